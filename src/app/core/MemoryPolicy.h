#pragma once

#include <chrono>

// How the C library's allocator gives freed memory back to the system. Set once, first thing in
// main(), before any thread starts.
//
// Every refresh frees megabytes of answers and records, much of it allocated on other threads (the
// network thread, the decoding helpers), each of which has a heap of its own. Left to itself the
// allocator raises its trim threshold to twice the largest block it has freed, up to 64 MiB, and
// from then on keeps the free pages of those heaps: over days of polling the resident size creeps
// up while the memory in use stays flat. Fixed thresholds keep it flat too: blocks of a megabyte
// or more get mappings of their own, so a long-lived one never pins a heap's top, and a heap gives
// back what lies free at its top once that reaches a megabyte. What lies free between blocks still
// in use is given back after a refresh has freed the lists it replaced, at most once a minute
// (giveBackFreeMemory()).
//
// The price is time: a refresh touches fresh pages instead of reused ones, some milliseconds for a
// large account, in a refresh that runs in the background. Keeping free pages for it (a pad at
// each heap's top, a higher trim or mapping threshold) saves that time, but the resident size
// then creeps up again.
namespace MemoryPolicy {

// From this size on, an allocation is a mapping of its own, given back when freed.
constexpr int mmapThreshold = 1024 * 1024;
// A heap whose free top reaches this size gives it back.
constexpr int trimThreshold = 1024 * 1024;

// Does nothing where the allocator is not glibc's, or when the allocator's settings come from the
// environment (MALLOC_*_ variables or glibc.malloc tunables): whoever set them keeps them.
void apply();

// Gives the free pages of every heap back to the system, if apply() set the policy: at once, or,
// within trimInterval of the last time, when that interval ends. For a moment when much has just
// been freed and nothing waits; on the main thread. The next allocations touch fresh pages again,
// some milliseconds for a large refresh: the interval keeps a burst of refreshes (Refresh pressed
// again and again, tabs reloading) from paying that each time.
void giveBackFreeMemory();

constexpr std::chrono::seconds trimInterval{60};

} // namespace MemoryPolicy
