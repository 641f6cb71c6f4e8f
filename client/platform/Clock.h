// The client's clocks. Every timing reads GetTime, whose source is replaceable so that tests and
// the headless backend can drive time; UTC milliseconds are for the frame update's own clocks.
#pragma once

#include <cstdint>

using TickFunction = uint32_t (*)();

// Millisecond tick count of the running system (wraps after about 49.7 days), read through the
// current tick source.
uint32_t GetTime();

// The current tick source, and a replacement for it (null restores the system tick count).
TickFunction GetTickFunction();
void SetTickFunction(TickFunction fn);

// The system's monotonic millisecond tick count; the tick source unless replaced.
uint32_t SystemTickCount();

// Wrap-safe difference now - then of two tick counts.
inline uint32_t TickDiff(uint32_t now, uint32_t then)
{
    return now - then;
}

// Pauses the calling thread for `ms` milliseconds through the current sleep function: a
// backend whose clock is driven replaces it, so that a pause moves that clock instead of
// stalling a test in real time. Null restores the real sleep.
using SleepFunction = void (*)(uint32_t ms);
void SleepMillis(uint32_t ms);
SleepFunction GetSleepFunction();
void SetSleepFunction(SleepFunction fn);

// UTC wall-clock time in milliseconds since 1970.
uint64_t UtcMillis();

// Restores the tick source it replaced when it goes out of scope; tests use it to drive the
// clock without leaking a fake into the next case.
class ScopedTickFunction {
public:
    explicit ScopedTickFunction(TickFunction fn) : m_saved(GetTickFunction()) { SetTickFunction(fn); }
    ~ScopedTickFunction() { SetTickFunction(m_saved); }
    ScopedTickFunction(const ScopedTickFunction&) = delete;
    ScopedTickFunction& operator=(const ScopedTickFunction&) = delete;

private:
    TickFunction m_saved;
};
