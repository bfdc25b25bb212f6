#pragma once

#include <QProcessEnvironment>

#include <chrono>

// How the C library's allocator gives freed memory back to the system. Set once, first thing in
// main(), before any thread starts.
//
// Every refresh frees megabytes of answers and records, much of it allocated on other threads (the
// network thread, the decoding helpers), each of which has a heap of its own. Left to itself
// glibc's allocator raises its trim threshold to twice the largest block it has freed, up to
// 64 MiB, and from then on keeps the free pages of those heaps: over days of polling the resident
// size creeps up while the memory in use stays flat. Fixed thresholds keep it flat too: blocks of
// a megabyte or more get mappings of their own, so a long-lived one never pins a heap's top, and a
// heap gives back what lies free at its top once that reaches a megabyte. What lies free between
// blocks still in use is given back after a refresh has freed the lists it replaced, at most once
// a minute and on a thread of its own (MemoryTrimmer, giveBackFreeMemory()): giving back a dozen
// megabytes takes tens of milliseconds, which the window must not wait for.
//
// The price is time: a refresh touches fresh pages instead of reused ones. Keeping free pages for
// it (a pad at each heap's top, a higher trim or mapping threshold) saves that time, but the
// resident size then creeps up again.
//
// Only where glibc is the C library and the build keeps SENTREL_GLIBC_MALLOC_TUNING on; elsewhere
// every function here does nothing.
namespace MemoryPolicy {

// From this size on, an allocation is a mapping of its own, given back when freed.
constexpr int mmapThreshold = 1024 * 1024;
// A heap whose free top reaches this size gives it back.
constexpr int trimThreshold = 1024 * 1024;
// At most one give-back per interval: the next allocations touch fresh pages again, and a burst
// of refreshes (Refresh pressed again and again, tabs reloading) should not pay that each time.
constexpr std::chrono::seconds trimInterval{60};

// Sets the thresholds, unless the allocator's settings come from the environment (see
// tunedByEnvironment()): whoever set them keeps them. Also does nothing where the allocator is not
// glibc's, or where a sanitizer's allocator has taken its place.
void apply();

// Whether apply() set the thresholds; only then is giving memory back worth a thread.
bool isApplied();

// Whether `environment` tunes glibc's allocator: one of its MALLOC_*_ variables, or a glibc.malloc
// tunable in GLIBC_TUNABLES.
bool tunedByEnvironment(const QProcessEnvironment &environment);

// Gives the free pages of every heap back to the system now, if apply() set the policy. Safe on
// any thread; it can take tens of milliseconds, so never on the main one (MemoryTrimmer).
void giveBackFreeMemory();

} // namespace MemoryPolicy
