#pragma once

#include <optional>

// What the allocator has handed out and not had back, in MiB: unlike the resident size, it does
// not include the free pages the allocator still holds. Read from jemalloc, the allocator the
// program links; nothing where the benchmark is built without it.
namespace HeapStatistics {

std::optional<double> inUseMiB();

// The most this thread has had in use at once (allocated and not freed) since resetThreadPeak,
// counted from what it had in use then.
void resetThreadPeak();
std::optional<double> threadPeakMiB();

// Gives the free pages the allocator keeps back to the system now, rather than a few seconds
// later: the resident size then holds only what is in use.
void releaseFreePages();

} // namespace HeapStatistics
