#include "app/FrameClock.h"

#include "platform/Clock.h"

#include <ctime>

GameClockState GameClock;

namespace {
uint32_t g_frameMillis = 0;
int64_t g_frameSeconds = 0;
} // namespace

FixedTick::Due FixedTick::step(uint32_t now, bool frameSkipping)
{
    Due due;
    const uint32_t elapsed = TickDiff(now, m_base);
    if (elapsed < INTERVAL)
        return due;
    due.update = true;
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
    return elapsed >= INTERVAL ? 0 : INTERVAL - elapsed;
}

void AdvanceGameClock()
{
    if (++GameClock.steps < 20)
        return;
    GameClock.steps = 0;
    if (++GameClock.minutes < 60)
        return;
    GameClock.minutes = 0;
    if (++GameClock.hours >= 24)
        GameClock.hours = 0;
}

uint32_t GetFrameMillis()
{
    return g_frameMillis;
}

int64_t GetFrameSeconds()
{
    return g_frameSeconds;
}

void FrameClockInternal::TakeFrameTime()
{
    // The frame clock only serves differences and animation bases, so the client's own tick
    // count serves: it is monotonic, wraps like a 32-bit millisecond count, and follows a clock
    // that tests drive.
    g_frameMillis = GetTime();
    g_frameSeconds = static_cast<int64_t>(std::time(nullptr));
}

FrameSteps::Due FrameSteps::step(uint32_t now)
{
    Due due;
    if (TickDiff(now, m_lastFast) >= FAST_STEP_MS) {
        m_lastFast = now;
        due.fast = true;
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
