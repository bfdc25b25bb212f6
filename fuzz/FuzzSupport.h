#pragma once

#include "DecodingError.h"
#include "StatusPageAPI.h"

#include <chrono>
#include <ctime>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>

// What every fuzz target shares: which outcomes are normal, and when an input took too long.
namespace FuzzSupport {

// Runs `read` on an input of `size` bytes. The reading layer's own errors are the normal answer to
// bad input; any other exception is a finding and aborts, so the fuzzer keeps the input. In the
// fuzzing build an input that takes longer than a generous budget (50 ms plus 5 ms a kilobyte,
// with the sanitizers' overhead in mind) is a finding too. The budget counts this thread's CPU
// time, so a busy machine that keeps the fuzzer waiting does not make a finding.
inline std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

template <typename Read>
void runExpectingOnlyDecodingErrors(std::size_t size, Read&& read)
{
    const auto started = threadCpuTime();
    try {
        read();
    } catch (const DecodingError&) {
    } catch (const StatusPageAPI::APIError&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: unexpected exception: %s\n", e.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "fuzz: unexpected exception of unknown type\n");
        std::abort();
    }
#ifdef SENTREL_FUZZ_TIME_LIMIT
    const auto took = threadCpuTime() - started;
    const auto budget = std::chrono::milliseconds(50) + std::chrono::microseconds(5 * size);
    if (took > budget) {
        std::fprintf(stderr, "fuzz: %zu bytes took %lld ms\n", size,
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        std::abort();
    }
#else
    (void)started;
    (void)size;
#endif
}

} // namespace FuzzSupport
