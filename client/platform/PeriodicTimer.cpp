/*
 * Runs one worker thread that sleeps on a condition variable until the next due time or a stop
 * request. The mutex guards the thread handle and the stop flag, and is not held while the
 * callback runs.
 */
#include "platform/PeriodicTimer.h"

namespace platform {

bool PeriodicTimer::start(std::chrono::milliseconds period, std::function<void()> callback)
{
    if (period.count() <= 0 || !callback)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A thread that ended through a stop from its own callback is still joinable, so start refuses
    // until stop is called from another thread.
    if (m_thread.joinable())
        return false;
    m_stopRequested = false;
    m_callback = std::move(callback);
    m_thread = std::thread([this, period] { run(period); });
    return true;
}

void PeriodicTimer::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
        if (!m_thread.joinable())
            return;
        if (m_thread.get_id() == std::this_thread::get_id())
            return; // the thread ends after this callback; the owner joins it later
        // The handle is moved out so the join happens without the mutex; the worker needs that
        // mutex after its callback, and joining under it would deadlock.
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    thread.join();
}

bool PeriodicTimer::running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread.joinable() && !m_stopRequested;
}

void PeriodicTimer::run(std::chrono::milliseconds period)
{
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + period;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_wake.wait_until(lock, next, [this] { return m_stopRequested; }))
            return;
        // Unlocked so the callback may itself call stop or running.
        lock.unlock();
        m_callback();
        lock.lock();
        // With a period of 25 and a tick due at 100, a callback done by 110 leaves the next at
        // 125. One done at 160 has missed 125, so the next is 185.
        next += period;
        const auto now = Clock::now();
        if (next <= now)
            next = now + period;
    }
}

} // namespace platform
