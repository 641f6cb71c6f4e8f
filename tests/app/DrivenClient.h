// The running client driven from another thread: WinMain runs on a thread of its own on this
// backend, which first plays a road of scripted steps (a login) and then stands still in its event
// poll between the commands of the driving thread. A command runs a function on the client's
// thread (Job), lets the client run until a condition holds (Until) or for a number of ticks
// (Ticks), or has it quit. While the client stands still nothing of it runs, so the driving
// thread may read what the last command left; every question about the client's state is asked
// on the client's thread. While Until waits, the driven clock goes no faster than real time (what
// is waited for mostly comes from a shard over loopback); Ticks lets the clock run free.
//
// It notes at every poll the sounds that channels take up and the songs that become current.
#pragma once

#include "ScriptedRoad.h"

#include "app/MainLoop.h"
#include "app/StartupState.h"
#include "app/WinMain.h"
#include "audio/CStreamBuf.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "platform/Clock.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace scripted {

class DrivenClient : public ScriptedRoad {
public:
    using Clock = std::chrono::steady_clock;

    DrivenClient(platform::HeadlessOptions options, std::vector<scripted::Step> steps)
        : ScriptedRoad(std::move(options), steps), m_stepCount(steps.size())
    {
        m_channels.fill(CStreamBuf::FREE);
    }

    bool pollEvent(platform::Event& event) override
    {
        if (!m_serving) {
            m_serving = true;
            Note();
            Serve();
            m_serving = false;
        }
        return ScriptedRoad::pollEvent(event);
    }

    // While a condition is waited for, the client's clock goes no faster than real time: what is
    // waited for mostly comes from the shard, in real time.
    bool waitEvent(platform::Event& event, int maxMillis) override
    {
        bool fresh = false;
        if (maxMillis > 0 && stepsStarted() == m_stepCount && Holding(fresh)) {
            const uint32_t now = GetTime();
            if (fresh) {
                m_holdFrom.real = Clock::now();
                m_holdFrom.client = now;
            }
            const auto real =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_holdFrom.real);
            if (int64_t(now - m_holdFrom.client) > real.count()) {
                std::this_thread::sleep_for(HOLD_STEP);
                return pollEvent(event);
            }
        }
        return ScriptedRoad::waitEvent(event, maxMillis);
    }

    // Commands of the test thread; each returns once the client has done it (false when the
    // client ended first, or the condition did not hold in time).
    bool Job(const std::function<void()>& fn)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_job = fn;
        return Command(lock, Mode::Job);
    }

    bool Until(const std::function<bool()>& holds, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_holdFresh = true;
        m_condition = holds;
        m_deadline = Clock::now() + limit;
        return Command(lock, Mode::Until);
    }

    bool Ticks(int ticks, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_tickTarget = MainLoop::Updates() + ticks;
        m_deadline = Clock::now() + limit;
        return Command(lock, Mode::Ticks);
    }

    // The client quits at its next poll and runs on to its end from then on.
    void Quit()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_mode = Mode::Quit;
        m_wake.notify_all();
    }

    void Ended(int code)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ended = true;
        m_exitCode = code;
        m_wake.notify_all();
    }

    bool HasEnded() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ended;
    }

    int ExitCode() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_exitCode;
    }

    // WinMain on a thread of its own, from a fresh start-up state; Stop has it quit and waits for
    // its end (the exit handlers are the caller's to run).
    void Start(const WinMainSettings& settings)
    {
        FreshStartupState();
        m_thread = std::thread([this, settings] { Ended(WinMain(*this, settings)); });
    }

    void Stop()
    {
        if (!m_thread.joinable())
            return;
        Quit();
        m_thread.join();
    }

    // Read on the client's thread (or while it stands still).
    const std::vector<int>& Sounds() const { return m_sounds; }
    const std::vector<int>& Songs() const { return m_songs; }

private:
    enum class Mode { Park, Job, Until, Ticks, Quit, Run };

    // `fresh`: the wait began since the last call.
    bool Holding(bool& fresh)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        fresh = std::exchange(m_holdFresh, false);
        return m_mode == Mode::Until;
    }

    bool Command(std::unique_lock<std::mutex>& lock, Mode mode)
    {
        if (m_ended)
            return false;
        m_mode = mode;
        m_done = false;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_done || m_ended; });
        return m_done && m_result;
    }

    void Finish(std::unique_lock<std::mutex>& lock, bool result)
    {
        (void)lock;
        m_result = result;
        m_done = true;
        m_mode = Mode::Park;
        m_wake.notify_all();
    }

    // Sounds are noted when a channel takes them up, songs when they become current.
    void Note()
    {
        for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i) {
            const CStreamBuf* channel = SoundManager::GetChannel(i);
            const int id = channel ? channel->soundId() : CStreamBuf::FREE;
            if (id != m_channels[size_t(i)] && id != CStreamBuf::FREE)
                m_sounds.push_back(id);
            m_channels[size_t(i)] = id;
        }
        const int song = MusicManager::GetCurrentSong();
        if (song != m_song && song >= 0)
            m_songs.push_back(song);
        m_song = song;
    }

    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            switch (m_mode) {
            case Mode::Run:
                return;
            case Mode::Quit:
                m_mode = Mode::Run;
                lock.unlock();
                quit(0);
                return;
            case Mode::Park:
                m_wake.wait(lock);
                continue;
            case Mode::Job: {
                const std::function<void()> job = m_job;
                lock.unlock();
                job();
                lock.lock();
                Finish(lock, true);
                continue;
            }
            case Mode::Until: {
                const std::function<bool()> condition = m_condition;
                lock.unlock();
                const bool holds = condition();
                lock.lock();
                if (holds || Clock::now() >= m_deadline) {
                    Finish(lock, holds);
                    continue;
                }
                return;
            }
            case Mode::Ticks:
                if (MainLoop::Updates() >= m_tickTarget || Clock::now() >= m_deadline) {
                    Finish(lock, MainLoop::Updates() >= m_tickTarget);
                    continue;
                }
                return;
            }
        }
    }

    const size_t m_stepCount;
    bool m_serving = false;
    // Where real time and the client's time stood when the wait began.
    struct HoldStart {
        Clock::time_point real;
        uint32_t client = 0;
    } m_holdFrom;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    Mode m_mode = Mode::Park;
    std::function<void()> m_job;
    std::function<bool()> m_condition;
    Clock::time_point m_deadline;
    long m_tickTarget = 0;
    bool m_done = false, m_result = false, m_ended = false, m_holdFresh = false;
    int m_exitCode = 0;

    std::array<int, SoundManager::CHANNEL_COUNT> m_channels{};
    int m_song = -1;
    std::vector<int> m_sounds, m_songs;
    std::thread m_thread;
};

} // namespace scripted
