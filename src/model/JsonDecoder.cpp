#include "JsonDecoder.h"

#include <QRunnable>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace JsonDecoding {

void requireArray(const JsonValue& value, const CodingPath& path)
{
    const JsonValue::Type type = value.type();
    if (type == JsonValue::Type::Array)
        return;
    if (type == JsonValue::Type::Null || type == JsonValue::Type::Undefined)
        throw DecodingError::valueNotFound(path, u"a list");
    throw DecodingError::typeMismatch(path, u"a list", value);
}

void requireObject(const JsonValue& value, const CodingPath& path)
{
    const JsonValue::Type type = value.type();
    if (type == JsonValue::Type::Object)
        return;
    if (type == JsonValue::Type::Null || type == JsonValue::Type::Undefined)
        throw DecodingError::valueNotFound(path, u"an object");
    throw DecodingError::typeMismatch(path, u"an object", value);
}

namespace {

// Set while a thread reads ranges of a list: a list inside one of its records is read in order.
thread_local bool readingInParallel = false;

constexpr qsizetype parallelThreshold = 512;
constexpr int maxThreads = 4;

// SENTREL_DECODE_THREADS, when set, replaces the core count: the thread checker's runs read long
// lists on several threads even on a machine with one core.
int threadCount()
{
    static const int count = [] {
        bool isSet = false;
        const int wanted = qEnvironmentVariableIntValue("SENTREL_DECODE_THREADS", &isSet);
        return std::clamp(isSet ? wanted : QThread::idealThreadCount(), 1, maxThreads);
    }();
    return count;
}

// Qt's thread pool and semaphore are not built with the thread checker, which therefore cannot
// see that a helper's work is handed to it before it starts and its results back once it is
// waited for. In such a build these two tell it; in any other they do nothing.
#if defined(__SANITIZE_THREAD__)
void handOver(void* token)
{
    __tsan_release(token);
}
void takeOver(void* token)
{
    __tsan_acquire(token);
}
#else
void handOver(void*) {}
void takeOver(void*) {}
#endif

// A helper thread's share of the ranges: it reads until none is left, then says it is done.
class RangeReader final : public QRunnable
{
public:
    RangeReader(const std::function<void()>& work, QSemaphore& finished)
        : m_work(work)
        , m_finished(finished)
    {
    }

    void run() override
    {
        takeOver(this); // before any member is read
        m_work();
        handOver(&m_finished);
        m_finished.release();
    }

private:
    const std::function<void()>& m_work;
    QSemaphore& m_finished;
};

} // namespace

bool worthReadingInParallel(qsizetype count)
{
    return count >= parallelThreshold && !readingInParallel && threadCount() > 1;
}

void readInParallel(qsizetype count, qsizetype rangeSize, const std::function<void(qsizetype, qsizetype)>& readRange)
{
    constexpr qsizetype none = std::numeric_limits<qsizetype>::max();
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> firstFailure{none};
    std::mutex failureMutex;
    std::exception_ptr failure;

    // Every thread, the caller included, takes the next range until none is left.
    const std::function<void()> work = [&] {
        readingInParallel = true;
        const auto done = qScopeGuard([] { readingInParallel = false; });
        for (;;) {
            const qsizetype begin = next.fetch_add(rangeSize);
            if (begin >= count || begin > firstFailure.load())
                return;
            try {
                readRange(begin, std::min(begin + rangeSize, count));
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (begin < firstFailure.load()) {
                    firstFailure.store(begin);
                    failure = std::current_exception();
                }
            }
        }
    };

    QThreadPool* const pool = QThreadPool::globalInstance();
    QSemaphore finished;
    QList<QRunnable*> helpers;
    for (int i = 1; i < threadCount(); ++i) {
        auto* helper = new RangeReader(work, finished);
        helpers.append(helper);
        handOver(helper);
        pool->start(helper);
    }
    work();
    // A helper that has not started by now is not needed; the others are waited for, as they
    // refer to this frame.
    int running = 0;
    for (QRunnable* helper : std::as_const(helpers)) {
        if (pool->tryTake(helper))
            delete helper;
        else
            ++running;
    }
    finished.acquire(running);
    takeOver(&finished);

    if (failure)
        std::rethrow_exception(failure);
}

} // namespace JsonDecoding
