// A thread that calls a function at a fixed period until stopped. The cursor redraw runs on it
// every 25 ms; a late tick is not made up, the schedule moves on from now.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class PeriodicTimer {
public:
    static constexpr std::chrono::milliseconds CURSOR_PERIOD{25};

    PeriodicTimer() = default;
    ~PeriodicTimer() { stop(); }
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // False when a timer already runs or the period is not positive.
    bool start(std::chrono::milliseconds period, std::function<void()> callback);
    // Returns after a running callback has finished; no callback starts afterwards. Called from
    // the callback itself it only asks the thread to end.
    void stop();
    bool running() const;

private:
    void run(std::chrono::milliseconds period);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_callback;
    std::thread m_thread;
    bool m_stopRequested = false;
};

} // namespace platform
