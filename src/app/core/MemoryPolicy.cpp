#include "MemoryPolicy.h"

#include <QByteArray>
#include <QtGlobal>
#include <QTimer>

#include <atomic>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryPolicy {

namespace {

std::atomic<bool> applied{false};
// Read and written on the main thread only.
std::optional<std::chrono::steady_clock::time_point> lastTrim;
bool trimWaiting = false;

bool tunedFromEnvironment()
{
    for (const char *name : {"MALLOC_TRIM_THRESHOLD_", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TOP_PAD_"}) {
        if (qEnvironmentVariableIsSet(name))
            return true;
    }
    return qgetenv("GLIBC_TUNABLES").contains("glibc.malloc.");
}

} // namespace

void apply()
{
#if defined(__GLIBC__)
    if (tunedFromEnvironment())
        return;
    // Setting either turns off the allocator's own adjustment of both for good.
    mallopt(M_MMAP_THRESHOLD, mmapThreshold);
    mallopt(M_TRIM_THRESHOLD, trimThreshold);
    applied = true;
#endif
}

void giveBackFreeMemory()
{
#if defined(__GLIBC__)
    if (!applied)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (lastTrim && now - *lastTrim < trimInterval) {
        // One give-back waits for the end of the interval, however many calls come before it.
        if (!trimWaiting) {
            trimWaiting = true;
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*lastTrim + trimInterval - now);
            QTimer::singleShot(wait, [] {
                trimWaiting = false;
                giveBackFreeMemory();
            });
        }
        return;
    }
    lastTrim = now;
    malloc_trim(0);
#endif
}

} // namespace MemoryPolicy
