#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Runs a give-back of free memory (MemoryPolicy::giveBackFreeMemory() in the app) on a thread of
// its own, at most once per interval: a request within the interval of the last give-back waits
// for its end, and any number of requests before then make one give-back. A request costs the
// caller a lock and a wake-up, never the give-back itself, which can take tens of milliseconds.
//
// The thread starts with the first request and is its own, not a pool's: it spends most of its
// life waiting out the interval, which would hold a pool thread that decoding wants.
class MemoryTrimmer
{
public:
    explicit MemoryTrimmer(std::function<void()> giveBack, std::chrono::milliseconds interval);
    // A request still waiting is dropped; a give-back already running ends first. The thread is
    // joined before this returns.
    ~MemoryTrimmer();
    MemoryTrimmer(const MemoryTrimmer &) = delete;
    MemoryTrimmer &operator=(const MemoryTrimmer &) = delete;

    // Asks for a give-back; from any thread.
    void request();

private:
    void run();

    const std::function<void()> m_giveBack;
    const std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    // When the last give-back started; read and written on the thread only.
    std::optional<std::chrono::steady_clock::time_point> m_lastGiveBack;
    std::thread m_thread;
};
