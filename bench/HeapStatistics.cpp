#include "HeapStatistics.h"

#if defined(SENTREL_JEMALLOC)
#include <jemalloc/jemalloc.h>

#include <cstdint>
#include <string>
#endif

namespace HeapStatistics {

#if defined(SENTREL_JEMALLOC)
namespace {

// A figure of jemalloc's, in bytes, as MiB.
template<typename Figure>
std::optional<double> readMiB(const char* name)
{
    Figure figure = 0;
    size_t size = sizeof(figure);
    if (mallctl(name, &figure, &size, nullptr, 0) != 0)
        return std::nullopt;
    return double(figure) / (1024.0 * 1024.0);
}

} // namespace
#endif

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
    return readMiB<size_t>("stats.allocated");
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
    return readMiB<std::uint64_t>("thread.peak.read");
#else
    return std::nullopt;
#endif
}

void releaseFreePages()
{
#if defined(SENTREL_JEMALLOC)
    // What this thread's cache holds first, so that it is among the free pages.
    mallctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
    const std::string purge = "arena." + std::to_string(MALLCTL_ARENAS_ALL) + ".purge";
    mallctl(purge.c_str(), nullptr, nullptr, nullptr, 0);
#endif
}

} // namespace HeapStatistics
