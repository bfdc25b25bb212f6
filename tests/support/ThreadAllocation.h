#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>

#if defined(SENTREL_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif

// The work a piece of code does, counted in the bytes it allocates on this thread: every
// allocation, Qt's own strings and lists included, whatever the machine's speed. Read from the
// program's allocator, so a test that includes this links sentrel_allocator; nothing where the
// test is built without it (a sanitizer's build).
namespace ThreadAllocation {

// Everything this thread has allocated since it started, in bytes.
inline std::optional<std::uint64_t> allocatedBytes()
{
#if defined(SENTREL_JEMALLOC)
    std::uint64_t allocated = 0;
    size_t size = sizeof(allocated);
    if (mallctl("thread.allocated", &allocated, &size, nullptr, 0) == 0)
        return allocated;
#endif
    return std::nullopt;
}

// Runs `work` and answers what it allocated on this thread.
template<typename Work>
std::optional<std::uint64_t> bytesAllocatedBy(Work&& work)
{
    const std::optional<std::uint64_t> before = allocatedBytes();
    std::forward<Work>(work)();
    const std::optional<std::uint64_t> after = allocatedBytes();
    if (!before || !after)
        return std::nullopt;
    return *after - *before;
}

// Types `keys` characters into `field` and compares what they allocate, all together, with what
// `once` allocates a single time: empty when the keys took less, else both figures. A keystroke
// that repeats work of the size of `once` fails this however fast the machine is.
template<typename Once>
QString typingOutweighs(QWidget* field, int keys, Once&& once, const QString& onceName)
{
    const std::optional<std::uint64_t> reference = bytesAllocatedBy(std::forward<Once>(once));
    const std::optional<std::uint64_t> typing = bytesAllocatedBy([&] { QTest::keyClicks(field, QString(keys, u'x')); });
    if (!reference || !typing || *typing < *reference)
        return {};
    return QStringLiteral("%1 keys allocated %2 bytes, %3 once %4").arg(keys).arg(*typing).arg(onceName).arg(*reference);
}

} // namespace ThreadAllocation
