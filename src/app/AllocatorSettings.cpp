// jemalloc's options, which it reads as it starts, before main(). This file is part of every
// executable that links sentrel_allocator, and only where jemalloc is its allocator.
//
// Why jemalloc: every refresh frees megabytes of answers and records, much of it allocated on other
// threads (the network thread, the decoding helpers). glibc's allocator keeps the free pages of
// each thread's heap, so over days of polling the resident size creeps up while the memory in use
// stays flat; making it give them back costs every refresh fresh pages and, done after a refresh,
// tens of milliseconds. jemalloc gives pages back on its own, a few seconds after they were freed,
// and reuses what it keeps without that cost.
//
// background_thread: that giving back happens on a thread of jemalloc's own, never in an allocation
// the window's thread makes; one such thread is enough for an app this size.
#include <jemalloc/jemalloc.h>

const char *malloc_conf = "background_thread:true,max_background_threads:1";
