// The client's clocks. Every timing reads GetTime, a replaceable function so that tests and the
// headless backend can drive time; UTC milliseconds are for the frame update's own clocks.
#pragma once

#include <cstdint>

using TickFunction = uint32_t (*)();

// Millisecond tick count of the running system (wraps after about 49.7 days).
extern TickFunction GetTime;

// The system's monotonic millisecond tick count; GetTime points here unless replaced.
uint32_t SystemTickCount();

// Wrap-safe difference now - then of two tick counts.
inline uint32_t TickDiff(uint32_t now, uint32_t then)
{
    return now - then;
}

// UTC wall-clock time in milliseconds since 1970.
uint64_t UtcMillis();

// Restores GetTime to the system tick count when it goes out of scope; tests use it to
// drive the clock without leaking a fake into the next case.
class ScopedTickFunction {
public:
    explicit ScopedTickFunction(TickFunction fn) : m_saved(GetTime) { GetTime = fn; }
    ~ScopedTickFunction() { GetTime = m_saved; }
    ScopedTickFunction(const ScopedTickFunction&) = delete;
    ScopedTickFunction& operator=(const ScopedTickFunction&) = delete;

private:
    TickFunction m_saved;
};
