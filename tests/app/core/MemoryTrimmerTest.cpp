#include "MemoryTrimmer.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Records each give-back: when it started and on which thread. Shared with the trimmer's
// function, so a test also sees when the trimmer let go of it.
struct GiveBacks
{
    std::mutex mutex;
    std::vector<Clock::time_point> startedAt;
    std::vector<std::thread::id> threads;
    // How long each give-back takes.
    std::chrono::milliseconds lasting{0};
    std::atomic<bool> lastEnded{false};

    int count()
    {
        std::lock_guard lock(mutex);
        return int(startedAt.size());
    }
};

std::function<void()> recordInto(const std::shared_ptr<GiveBacks> &giveBacks)
{
    return [giveBacks] {
        {
            std::lock_guard lock(giveBacks->mutex);
            giveBacks->startedAt.push_back(Clock::now());
            giveBacks->threads.push_back(std::this_thread::get_id());
            giveBacks->lastEnded = false;
        }
        std::this_thread::sleep_for(giveBacks->lasting);
        giveBacks->lastEnded = true;
    };
}

} // namespace

class MemoryTrimmerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFirstRequestGivesBackAtOnceOnAnotherThread()
    {
        auto giveBacks = std::make_shared<GiveBacks>();
        MemoryTrimmer trimmer(recordInto(giveBacks), 60s);
        QCOMPARE(giveBacks->count(), 0); // nothing before a request

        trimmer.request();
        QTRY_COMPARE(giveBacks->count(), 1);
        std::lock_guard lock(giveBacks->mutex);
        QVERIFY(giveBacks->threads.front() != std::this_thread::get_id());
    }

    // A burst of requests within the interval (refreshes in a row) makes one give-back, at the
    // interval's end and not before; requests never pile up.
    void requestsWithinTheIntervalMakeOneGiveBackAtItsEnd()
    {
        constexpr auto interval = 400ms;
        auto giveBacks = std::make_shared<GiveBacks>();
        MemoryTrimmer trimmer(recordInto(giveBacks), interval);
        trimmer.request();
        QTRY_COMPARE(giveBacks->count(), 1);
        for (int i = 0; i < 50; ++i)
            trimmer.request();

        QTRY_COMPARE_WITH_TIMEOUT(giveBacks->count(), 2, 10'000);
        {
            std::lock_guard lock(giveBacks->mutex);
            QVERIFY(giveBacks->startedAt[1] - giveBacks->startedAt[0] >= interval);
        }
        QTest::qWait(int(3 * interval.count()));
        QCOMPARE(giveBacks->count(), 2);
    }

    // Requests that come while a give-back runs ask for the next one, an interval after it started.
    void requestsDuringAGiveBackMakeOneMore()
    {
        constexpr auto interval = 300ms;
        auto giveBacks = std::make_shared<GiveBacks>();
        giveBacks->lasting = 200ms;
        MemoryTrimmer trimmer(recordInto(giveBacks), interval);
        trimmer.request();
        QTRY_COMPARE(giveBacks->count(), 1);
        for (int i = 0; i < 10; ++i)
            trimmer.request();

        QTRY_COMPARE_WITH_TIMEOUT(giveBacks->count(), 2, 10'000);
        QTest::qWait(int(3 * interval.count()));
        QCOMPARE(giveBacks->count(), 2);
        std::lock_guard lock(giveBacks->mutex);
        QVERIFY(giveBacks->startedAt[1] - giveBacks->startedAt[0] >= interval);
    }

    // A request waiting out the interval is dropped when the trimmer goes: the application is
    // quitting. Its thread is gone when the destructor returns, and with it the function.
    void destructionDropsAWaitingRequest()
    {
        auto giveBacks = std::make_shared<GiveBacks>();
        std::weak_ptr<GiveBacks> held = giveBacks;
        auto trimmer = std::make_unique<MemoryTrimmer>(recordInto(giveBacks), 1h);
        trimmer->request();
        QTRY_COMPARE(giveBacks->count(), 1);
        trimmer->request();

        trimmer.reset(); // would wait an hour if it waited for the request
        QCOMPARE(giveBacks->count(), 1);
        giveBacks.reset();
        QVERIFY(held.expired());
    }

    // A give-back that has started ends before the destructor returns: nothing runs on after it.
    void destructionWaitsForARunningGiveBack()
    {
        auto giveBacks = std::make_shared<GiveBacks>();
        giveBacks->lasting = 300ms;
        auto trimmer = std::make_unique<MemoryTrimmer>(recordInto(giveBacks), 60s);
        trimmer->request();
        QTRY_COMPARE(giveBacks->count(), 1);

        trimmer.reset();
        QVERIFY(giveBacks->lastEnded);
    }

    void aTrimmerNeverAskedGoesQuietly()
    {
        auto giveBacks = std::make_shared<GiveBacks>();
        {
            MemoryTrimmer trimmer(recordInto(giveBacks), 0ms);
        }
        QCOMPARE(giveBacks->count(), 0);
    }
};

QTEST_GUILESS_MAIN(MemoryTrimmerTest)
#include "MemoryTrimmerTest.moc"
