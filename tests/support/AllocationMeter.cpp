/*
 * Replaces the program's global operator new and delete so that each allocation adds its size to a
 * running total and each release subtracts it, keeping the highest total seen. reset() rebases
 * that high-water mark on the current total, and peakBytes() reports how far the total has risen
 * above it since.
 */
#include "AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation carries its size in front of it, so that freeing it can count it off.

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> base{0};

// The size is stored in a header one max-alignment wide, so the pointer handed out keeps the
// alignment malloc gave.
constexpr std::size_t header = alignof(std::max_align_t);

void* allocate(std::size_t size)
{
    // A zero-byte request still gets its own block, as operator new requires.
    void* block = std::malloc(header + (size == 0 ? 1 : size));
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = held.fetch_add(size) + size;
    std::size_t seen = peak.load();
    // Raises peak to now unless another thread has already recorded a higher value; a failed
    // exchange reloads seen and retries.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return static_cast<char*>(block) + header;
}

void release(void* pointer) noexcept
{
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - header;
    held.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

namespace AllocationMeter {

void reset()
{
    base = held.load();
    peak = base.load();
}

std::size_t peakBytes()
{
    return peak.load() - base.load();
}

} // namespace AllocationMeter

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* pointer) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}
