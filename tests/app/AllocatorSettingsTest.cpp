// The program's allocator as the program sets it up: this test links it the same way. A refresh
// frees megabytes on other threads and leaves holes between blocks still in use; that memory must
// go back to the system on its own, once it has lain free for as long as the allocator keeps freed
// pages for the next refresh, while the window's thread does nothing.
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(SENTREL_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif

using namespace std::chrono_literals;

namespace {

constexpr size_t MiB = 1024 * 1024;

// The process's anonymous resident memory: what the allocator holds, without the mapped libraries.
// It allocates nothing, so reading it neither leaves a block behind nor wakes the allocator.
double residentAnonymousMiB()
{
    char text[8192];
    const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1.0;
    ssize_t length = 0;
    for (ssize_t got = 1; got > 0 && length < ssize_t(sizeof text) - 1; length += got)
        got = std::max<ssize_t>(::read(file, text + length, sizeof text - 1 - size_t(length)), 0);
    ::close(file);
    text[length] = '\0';
    const char *field = std::strstr(text, "RssAnon:");
    return field ? std::strtod(field + 8, nullptr) / 1024.0 : -1.0; // kB
}

// How long the allocator keeps freed pages before it gives them back, as it took the program's
// setting; negative for never.
std::chrono::milliseconds freedPagesKept()
{
    ssize_t milliseconds = -1;
#if defined(SENTREL_JEMALLOC)
    size_t size = sizeof(milliseconds);
    if (mallctl("opt.dirty_decay_ms", &milliseconds, &size, nullptr, 0) != 0)
        milliseconds = -1;
#endif
    return std::chrono::milliseconds(milliseconds);
}

// Makes every arena, and every arena made from now on, keep freed pages for `time` only.
void keepFreedPagesFor(std::chrono::milliseconds time)
{
#if defined(SENTREL_JEMALLOC)
    ssize_t milliseconds = time.count();
    mallctl("arenas.dirty_decay_ms", nullptr, nullptr, &milliseconds, sizeof(milliseconds));
    unsigned arenas = 0;
    size_t size = sizeof(arenas);
    if (mallctl("arenas.narenas", &arenas, &size, nullptr, 0) != 0)
        return;
    for (unsigned arena = 0; arena < arenas; ++arena) {
        // An arena no thread has used yet answers an error, and takes the default when it starts.
        const std::string name = "arena." + std::to_string(arena) + ".dirty_decay_ms";
        mallctl(name.c_str(), nullptr, nullptr, &milliseconds, sizeof(milliseconds));
    }
#else
    Q_UNUSED(time);
#endif
}

char *touched(size_t size)
{
    auto *block = static_cast<char *>(std::malloc(size));
    if (block)
        std::memset(block, 1, size);
    return block;
}

} // namespace

class AllocatorSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
#if !defined(SENTREL_JEMALLOC)
        QSKIP("Built without jemalloc (a sanitizer's build, or SENTREL_JEMALLOC off): the C library's allocator "
              "keeps what it keeps.");
#endif
        if (qEnvironmentVariableIsSet("MALLOC_CONF"))
            QSKIP("MALLOC_CONF overrides the program's allocator settings.");
    }

    // The pages a refresh frees lie in dozens of runs between the records it keeps, and giving
    // each run back costs the machine a flush of its address translations. Kept until the next
    // refresh (a minute away by default), they are taken again by it instead, and an app at rest
    // gives next to nothing back and pays next to nothing.
    void freedPagesWaitForTheNextRefresh()
    {
        constexpr std::chrono::milliseconds timeBetweenRefreshes = 60s;
        const std::chrono::milliseconds kept = freedPagesKept();
        QVERIFY2(kept >= timeBetweenRefreshes, qPrintable(QStringLiteral("kept for %1 ms").arg(kept.count())));
    }

    // Two kinds of freed memory at once: sixteen megabytes another thread allocated in pieces
    // and freed after a large block had come and gone (which makes glibc keep a thread's heap),
    // and sixteen megabytes of holes between blocks this thread still uses (which no allocator
    // gives back by trimming a heap's top). Meanwhile this thread only sleeps: whatever gives the
    // memory back runs on a thread of the allocator's own.
    void freedMemoryGoesBackWhileTheWindowsThreadRests()
    {
        // The program keeps freed pages for minutes; waiting that long here would only show the
        // same. Ten seconds will do: what gives the pages back is still the program's own setup.
        keepFreedPagesFor(10s);
        const auto restore = qScopeGuard([] { keepFreedPagesFor(freedPagesKept()); });
        const double before = residentAnonymousMiB();
        QVERIFY(before > 0);

        std::thread worker([] {
            std::free(touched(16 * MiB));
            constexpr size_t pieceSize = 32 * 1024;
            std::vector<char *> pieces;
            pieces.reserve(16 * MiB / pieceSize);
            for (size_t i = 0; i < 16 * MiB / pieceSize; ++i)
                pieces.push_back(touched(pieceSize));
            for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
                std::free(*piece);
        });
        worker.join();

        constexpr size_t holeSize = 64 * 1024;
        constexpr size_t pairCount = 16 * MiB / holeSize;
        std::vector<char *> holes;
        std::vector<char *> kept;
        holes.reserve(pairCount);
        kept.reserve(pairCount);
        for (size_t i = 0; i < pairCount; ++i) {
            holes.push_back(touched(holeSize));
            kept.push_back(touched(holeSize));
        }
        for (char *hole : holes)
            std::free(hole);
        const double holding = residentAnonymousMiB();

        // The kept blocks stay; of the rest, no more than 4 MiB may stay resident. The allocator
        // gives back what has lain free for about ten seconds.
        double now = holding;
        const auto deadline = std::chrono::steady_clock::now() + 40s;
        while (now - before > 16.0 + 4.0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(250ms);
            now = residentAnonymousMiB();
        }
        for (char *block : kept)
            std::free(block);

        QVERIFY2(holding - before > 16.0 + 14.0,
                 qPrintable(QStringLiteral("the holes and kept blocks added only %1 MiB").arg(holding - before)));
        QVERIFY2(now - before <= 16.0 + 4.0,
                 qPrintable(QStringLiteral("%1 MiB of freed memory stayed resident").arg(now - before - 16.0)));
    }

    // A misspelt option is reported and dropped as the allocator starts, before main().
    void theAllocatorTakesEveryOption()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        QVERIFY(child.waitForFinished(30'000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(!errors.contains("<jemalloc>"), errors.constData());
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        std::free(touched(1024)); // the allocator starts, and reads its options
        return 0;
    }
    QCoreApplication app(argc, argv);
    AllocatorSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AllocatorSettingsTest.moc"
