// jemalloc's options, which it reads as it starts, before main(). This file is part of every
// executable that links sentrel_allocator, and only where jemalloc is its allocator.
//
// Why jemalloc: every refresh frees megabytes of answers and records, much of it allocated on other
// threads (the network thread, the decoding helpers). glibc's allocator keeps the free pages of
// each thread's heap, so over days of polling the resident size creeps up while the memory in use
// stays flat; making it give them back costs every refresh fresh pages and, done after a refresh,
// tens of milliseconds. jemalloc gives pages back on its own and reuses what it keeps without that
// cost.
//
// background_thread: that giving back happens on a thread of jemalloc's own, never in an allocation
// the window's thread makes; one such thread is enough for an app this size.
//
// dirty_decay_ms: how long freed pages are kept before they go back. What a refresh frees lies
// in dozens of runs between the records still in use, and each run goes back in a call of its own,
// which costs the whole machine a flush of its address translations: a millisecond or so apiece on
// a busy one. Given back within seconds, as by default, the pages a refresh freed cost that after
// every refresh, only for the next one (a minute later, half a minute at the least) to take them
// again. Kept for a minute, the time between refreshes, most of them are there for the next
// refresh, and an app at rest between refreshes does next to nothing; memory that no refresh takes
// again (after a larger answer, a smaller account) still goes back, a few minutes later. Kept much
// longer, refreshes in quick succession hold tens of megabytes more, for minutes.
#include <jemalloc/jemalloc.h>

const char *malloc_conf = "background_thread:true,max_background_threads:1,dirty_decay_ms:60000";
