#include "MemoryTrimmer.h"

#include <system_error>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define SENTREL_THREAD_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SENTREL_THREAD_CHECKER 1
#endif
#endif
#if defined(SENTREL_THREAD_CHECKER)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// The thread is started inside libstdc++, which is not built with the thread checker, so the
// checker does not see what the starting thread wrote before it as handed over. In such a build
// these two tell it, around every change of the state the lock guards; in any other they do
// nothing.
void handOver([[maybe_unused]] void *state)
{
#if defined(SENTREL_THREAD_CHECKER)
    __tsan_release(state);
#endif
}

void takeOver([[maybe_unused]] void *state)
{
#if defined(SENTREL_THREAD_CHECKER)
    __tsan_acquire(state);
#endif
}

} // namespace

MemoryTrimmer::MemoryTrimmer(std::function<void()> giveBack, std::chrono::milliseconds interval)
    : m_giveBack(std::move(giveBack))
    , m_interval(interval)
{
}

MemoryTrimmer::~MemoryTrimmer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        handOver(this);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void MemoryTrimmer::request()
{
    {
        std::lock_guard lock(m_mutex);
        takeOver(this);
        if (m_stopping || m_requested)
            return;
        m_requested = true;
        handOver(this);
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error &) {
                // No thread to be had now: this give-back is skipped, the next request tries again.
                m_requested = false;
                handOver(this);
            }
            return;
        }
    }
    m_wake.notify_all();
}

void MemoryTrimmer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] {
            takeOver(this);
            return m_stopping || m_requested;
        });
        if (m_lastGiveBack) {
            m_wake.wait_until(lock, *m_lastGiveBack + m_interval, [this] {
                takeOver(this);
                return m_stopping;
            });
        }
        if (m_stopping)
            return;
        // Requests from now on ask for the next give-back, an interval after this one.
        m_requested = false;
        handOver(this);
        m_lastGiveBack = std::chrono::steady_clock::now();
        lock.unlock();
        m_giveBack();
        lock.lock();
    }
}
