#include "MemoryPolicy.h"

#include <QStringList>

#include <algorithm>
#include <atomic>

#if defined(SENTREL_GLIBC_MALLOC)
#include <malloc.h>
#endif

namespace MemoryPolicy {

namespace {

std::atomic<bool> applied{false};

} // namespace

bool tunedByEnvironment(const QProcessEnvironment &environment)
{
    for (const char *name : {"MALLOC_TRIM_THRESHOLD_", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TOP_PAD_", "MALLOC_MMAP_MAX_"}) {
        if (environment.contains(QLatin1String(name)))
            return true;
    }
    // "glibc.malloc.trim_threshold=...:glibc.malloc.top_pad=..."; other namespaces leave it alone.
    const QStringList tunables = environment.value(QStringLiteral("GLIBC_TUNABLES")).split(u':');
    return std::any_of(tunables.cbegin(), tunables.cend(),
                       [](const QString &tunable) { return tunable.startsWith(QLatin1String("glibc.malloc.")); });
}

void apply()
{
#if defined(SENTREL_GLIBC_MALLOC)
    if (tunedByEnvironment(QProcessEnvironment::systemEnvironment()))
        return;
    // Setting either turns off the allocator's own adjustment of both for good. A sanitizer's
    // allocator, which takes the place of glibc's, refuses them.
    applied = mallopt(M_MMAP_THRESHOLD, mmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, trimThreshold) == 1;
#endif
}

bool isApplied()
{
    return applied;
}

void giveBackFreeMemory()
{
#if defined(SENTREL_GLIBC_MALLOC)
    if (applied)
        malloc_trim(0);
#endif
}

} // namespace MemoryPolicy
