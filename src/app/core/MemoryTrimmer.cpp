#include "MemoryTrimmer.h"

#include <system_error>
#include <utility>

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
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void MemoryTrimmer::request()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_requested)
            return;
        m_requested = true;
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error &) {
                // No thread to be had now: this give-back is skipped, the next request tries again.
                m_requested = false;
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
        m_wake.wait(lock, [this] { return m_stopping || m_requested; });
        if (m_lastGiveBack)
            m_wake.wait_until(lock, *m_lastGiveBack + m_interval, [this] { return m_stopping; });
        if (m_stopping)
            return;
        // Requests from now on ask for the next give-back, an interval after this one.
        m_requested = false;
        m_lastGiveBack = std::chrono::steady_clock::now();
        lock.unlock();
        m_giveBack();
        lock.lock();
    }
}
