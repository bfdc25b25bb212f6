#include "HeapStatistics.h"

#if defined(SENTREL_JEMALLOC)
#include <jemalloc/jemalloc.h>

#include <cstdint>
#endif

namespace HeapStatistics {

std::optional<double> inUseMiB()
{
#if defined(SENTREL_JEMALLOC)
    // The statistics are a snapshot taken when the epoch advances. What this thread's cache
    // holds counts as handed out until it goes back to its arena.
    mallctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
    std::uint64_t epoch = 1;
    size_t size = sizeof(epoch);
    if (mallctl("epoch", &epoch, &size, &epoch, size) != 0)
        return std::nullopt;
    size_t allocated = 0;
    size = sizeof(allocated);
    if (mallctl("stats.allocated", &allocated, &size, nullptr, 0) != 0)
        return std::nullopt;
    return double(allocated) / (1024.0 * 1024.0);
#else
    return std::nullopt;
#endif
}

void resetThreadPeak()
{
#if defined(SENTREL_JEMALLOC)
    mallctl("thread.peak.reset", nullptr, nullptr, nullptr, 0);
#endif
}

std::optional<double> threadPeakMiB()
{
#if defined(SENTREL_JEMALLOC)
    std::uint64_t peak = 0;
    size_t size = sizeof(peak);
    if (mallctl("thread.peak.read", &peak, &size, nullptr, 0) != 0)
        return std::nullopt;
    return double(peak) / (1024.0 * 1024.0);
#else
    return std::nullopt;
#endif
}

} // namespace HeapStatistics
