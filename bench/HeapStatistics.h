#pragma once

#include <optional>

// What the allocator has handed out and not had back, in MiB: unlike the resident size, it does
// not include the free pages the allocator still holds. Read from jemalloc, the allocator the
// program links; nothing where the benchmark is built without it.
namespace HeapStatistics {

std::optional<double> inUseMiB();

} // namespace HeapStatistics
