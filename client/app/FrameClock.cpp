/*
 * Keeps the main loop's time: when an update is due, which of its steps run, and what the game
 * clock shows. TakeFrameTime samples the clocks into shared state, and the getters return that
 * sample until the next call, so one frame sees one time. FixedTick and FrameSteps hold their own
 * bases and judge only the time passed in.
 */
#include "app/FrameClock.h"

#include "platform/Clock.h"

#include <ctime>

FrameClock::State& FrameClock::state()
{
    static State s;
    return s;
}

FixedTick::Due FixedTick::step(uint32_t now, bool frameSkipping)
{
    Due due;
    const uint32_t elapsed = TickDiff(now, m_base);
    if (elapsed < INTERVAL)
        return due;
    due.update = true;
    // With a base of 1000, a call at 1070 moves it to 1050, so the next update is due at 1100; a
    // call at 1130 moves it to 1130.
    if (elapsed < 2 * INTERVAL) {
        m_base += INTERVAL;
    } else {
        due.skipDrawUpdate = frameSkipping;
        m_base = now;
    }
    return due;
}

uint32_t FixedTick::untilDue(uint32_t now) const
{
    const uint32_t elapsed = TickDiff(now, m_base);
    // The test keeps the unsigned subtraction from wrapping to a huge wait.
    return elapsed >= INTERVAL ? 0 : INTERVAL - elapsed;
}

void AdvanceGameClock()
{
    FrameClock::State& s = FrameClock::state();
    // Each carry happens only when the unit below overflows: 23:59 at step 19 becomes 0:00 at step
    // 0.
    if (++s.gameClock.steps < 20)
        return;
    s.gameClock.steps = 0;
    if (++s.gameClock.minutes < 60)
        return;
    s.gameClock.minutes = 0;
    if (++s.gameClock.hours >= 24)
        s.gameClock.hours = 0;
}

uint32_t GetFrameMillis()
{
    return FrameClock::state().frameMillis;
}

int64_t GetFrameSeconds()
{
    return FrameClock::state().frameSeconds;
}

void FrameClockInternal::TakeFrameTime()
{
    FrameClock::State& st = FrameClock::state();
    // The frame clock only serves differences and animation bases, so the client's own tick
    // count serves: it is monotonic, wraps like a 32-bit millisecond count, and follows a clock
    // that tests drive.
    st.frameMillis = GetTime();
    st.frameSeconds = static_cast<int64_t>(std::time(nullptr));
}

FrameSteps::Due FrameSteps::step(uint32_t now)
{
    Due due;
    if (TickDiff(now, m_lastFast) >= FAST_STEP_MS) {
        m_lastFast = now;
        due.fast = true;
        // Tested only inside a fast step, so a new second can come late: with the last fast step
        // at 980, a second due at 1000 is reported at 1013.
        if (TickDiff(now, m_lastSecond) >= SECOND_MS) {
            m_lastSecond = now;
            due.newSecond = true;
        }
    }
    if (TickDiff(now, m_lastWorld) >= WORLD_STEP_MS) {
        m_lastWorld = now;
        due.world = true;
    }
    return due;
}
