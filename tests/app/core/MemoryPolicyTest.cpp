#include "MemoryPolicy.h"

#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// A sanitizer's allocator takes the place of the C library's. GCC says so with __SANITIZE_*__,
// clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {

constexpr size_t MiB = 1024 * 1024;

// The process's anonymous resident memory: what the allocator holds, without the mapped libraries.
// It allocates nothing, so reading it leaves no small block behind the ones the test frees.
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

} // namespace

class MemoryPolicyTest : public QObject
{
    Q_OBJECT

    // Why the memory tests cannot see the policy work here, if they cannot.
    static const char *whyThePolicyCannotWork()
    {
#if defined(SANITIZER_ALLOCATOR)
        return "A sanitizer's allocator takes the place of the C library's.";
#elif !defined(SENTREL_GLIBC_MALLOC)
        return "The policy applies to glibc's allocator only.";
#else
        if (MemoryPolicy::tunedByEnvironment(QProcessEnvironment::systemEnvironment()))
            return "The allocator is tuned from the environment, which the policy leaves alone.";
        return nullptr;
#endif
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(residentAnonymousMiB() > 0);
        MemoryPolicy::apply();
    }

    void theEnvironmentTunesTheAllocator_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("tuned");
        QTest::newRow("nothing set") << QString() << QString() << false;
        QTest::newRow("trim threshold") << "MALLOC_TRIM_THRESHOLD_" << "131072" << true;
        QTest::newRow("mapping threshold") << "MALLOC_MMAP_THRESHOLD_" << "131072" << true;
        QTest::newRow("top pad") << "MALLOC_TOP_PAD_" << "0" << true;
        QTest::newRow("mapping count") << "MALLOC_MMAP_MAX_" << "0" << true;
        QTest::newRow("set but empty") << "MALLOC_TRIM_THRESHOLD_" << "" << true;
        QTest::newRow("the tunable alone") << "GLIBC_TUNABLES" << "glibc.malloc.trim_threshold=131072" << true;
        QTest::newRow("a malloc tunable among others")
            << "GLIBC_TUNABLES" << "glibc.pthread.mutex_spin_count=50:glibc.malloc.top_pad=0" << true;
        QTest::newRow("other namespaces only")
            << "GLIBC_TUNABLES" << "glibc.pthread.mutex_spin_count=50:glibc.cpu.hwcaps=-AVX2" << false;
        QTest::newRow("malloc in a value is no tunable") << "GLIBC_TUNABLES" << "glibc.rtld.x=glibc.malloc." << false;
        QTest::newRow("another variable") << "MALLOC_CHECK" << "3" << false;
    }

    // Whoever tunes the allocator from the environment keeps those settings: apply() leaves them.
    void theEnvironmentTunesTheAllocator()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, tuned);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/user"));
        if (!name.isEmpty())
            environment.insert(name, value);
        QCOMPARE(MemoryPolicy::tunedByEnvironment(environment), tuned);
    }

    // The memory tests below show what the settings do; this, that they were taken.
    void theSettingsAreTakenWhereTheyCanWork()
    {
#if defined(SANITIZER_ALLOCATOR)
        QSKIP("A sanitizer's allocator takes the place of the C library's.");
#endif
        if (const char *why = whyThePolicyCannotWork()) {
            QVERIFY(!MemoryPolicy::isApplied());
            QSKIP(why);
        }
        QVERIFY(MemoryPolicy::isApplied());
    }

    // The pattern of a refresh: another thread allocates megabytes in pieces and frees them all.
    // Without the policy, the large block freed first would have raised the trim threshold to twice
    // its size, and the thread's heap would keep all sixteen megabytes resident.
    void memoryAThreadFreesGoesBackToTheSystem()
    {
        if (const char *why = whyThePolicyCannotWork())
            QSKIP(why);
        constexpr size_t large = 16 * MiB;
        char *block = static_cast<char *>(std::malloc(large));
        QVERIFY(block);
        std::memset(block, 1, large);
        std::free(block);

        constexpr size_t pieceSize = 32 * 1024;
        constexpr size_t pieceCount = 16 * MiB / pieceSize;
        const double before = residentAnonymousMiB();
        double held = 0.0;
        double after = 0.0;
        std::thread worker([&] {
            std::vector<char *> pieces;
            pieces.reserve(pieceCount); // below the pieces, so it does not pin the heap's top
            for (size_t i = 0; i < pieceCount; ++i) {
                pieces.push_back(static_cast<char *>(std::malloc(pieceSize)));
                std::memset(pieces.back(), 1, pieceSize);
            }
            held = residentAnonymousMiB();
            for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
                std::free(*piece);
            after = residentAnonymousMiB();
        });
        worker.join();

        QVERIFY2(held - before > 14.0, qPrintable(QStringLiteral("held %1 MiB more").arg(held - before)));
        QVERIFY2(after - before < 4.0,
                 qPrintable(QStringLiteral("%1 MiB more stays resident after the thread freed it all")
                                .arg(after - before)));
    }

    // Replaced lists leave holes between blocks still in use, which no threshold gives back: the
    // heap's top is not free. Giving free memory back after a refresh returns the holes' pages,
    // every time it is asked, not only the first (the pace is the trimmer's).
    void freedMemoryBetweenBlocksInUseGoesBackOnRequest()
    {
        if (const char *why = whyThePolicyCannotWork())
            QSKIP(why);
        MemoryPolicy::giveBackFreeMemory(); // not the process's first give-back, whatever ran before
        constexpr size_t pieceSize = 64 * 1024;
        constexpr size_t pairCount = 256;
        std::vector<char *> freed;
        std::vector<char *> kept;
        freed.reserve(pairCount);
        kept.reserve(pairCount);
        for (size_t i = 0; i < pairCount; ++i) {
            for (std::vector<char *> *pieces : {&freed, &kept}) {
                pieces->push_back(static_cast<char *>(std::malloc(pieceSize)));
                std::memset(pieces->back(), 1, pieceSize);
            }
        }
        for (char *piece : freed)
            std::free(piece);
        const double holesResident = residentAnonymousMiB();

        MemoryPolicy::giveBackFreeMemory();
        const double afterGivingBack = residentAnonymousMiB();
        for (char *piece : kept)
            std::free(piece);

        QVERIFY2(holesResident - afterGivingBack > 12.0,
                 qPrintable(QStringLiteral("only %1 of the holes' 16 MiB went back").arg(holesResident - afterGivingBack)));
    }
};

QTEST_GUILESS_MAIN(MemoryPolicyTest)
#include "MemoryPolicyTest.moc"
