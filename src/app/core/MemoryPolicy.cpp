#include "MemoryPolicy.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryPolicy {

namespace {

std::atomic<bool> applied{false};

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
    if (applied)
        malloc_trim(0);
#endif
}

} // namespace MemoryPolicy
