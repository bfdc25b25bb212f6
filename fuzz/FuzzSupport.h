#pragma once

#include "DecodingError.h"
#include "StatusPageAPI.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>

// What every fuzz target shares: which outcomes are normal, and when an input took too long.
namespace FuzzSupport {

// An input of `size` bytes is read with runExpectingOnlyDecodingErrors: the reading layer's own
// errors are the normal answer to bad input; any other exception is a finding and aborts, so the
// fuzzer keeps the input. In the fuzzing build an input that takes longer than a generous budget
// (50 ms plus 5 ms a kilobyte each time it reads the input through, with the sanitizers' overhead
// in mind) is a finding too, when it reproduces. The budget counts this thread's CPU time, so a
// busy machine that keeps the fuzzer waiting does not make a finding.
inline std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Runs `read`, reporting the reading layer's own errors as normal and any other exception as a
// finding (it aborts, so the fuzzer keeps the input).
template <typename Read>
void runOnce(Read& read)
{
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
}

// `readings`: how many times `read` reads the input through (a target that builds a message five
// ways to compare them has five times the budget of one that builds it once).
template <typename Read>
void runExpectingOnlyDecodingErrors(std::size_t size, Read&& read, [[maybe_unused]] int readings = 1)
{
    const auto started = threadCpuTime();
    runOnce(read);
#ifdef SENTREL_FUZZ_TIME_LIMIT
    const auto budget = readings * (std::chrono::milliseconds(50) + std::chrono::microseconds(5 * size));
    const auto took = threadCpuTime() - started;
    if (took > budget) {
        // A slow run counts only when it reproduces: the input is read three times more, and it is
        // a finding when at least two of them are over the budget too. A machine busy with other
        // work (page faults, a sanitizer's housekeeping) slows one run, not most of them.
        int slow = 0;
        long long slowest = 0;
        for (int replay = 0; replay < 3; ++replay) {
            const auto again = threadCpuTime();
            runOnce(read);
            const auto replayTook = threadCpuTime() - again;
            if (replayTook > budget) {
                ++slow;
                slowest = std::max<long long>(
                    slowest, std::chrono::duration_cast<std::chrono::milliseconds>(replayTook).count());
            }
        }
        if (slow >= 2) {
            std::fprintf(stderr, "fuzz: %zu bytes took %lld ms (then over budget in %d of 3 replays, up to %lld ms)\n",
                         size,
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                         slow, slowest);
            std::abort();
        }
    }
#else
    (void)started;
    (void)size;
#endif
}

} // namespace FuzzSupport
