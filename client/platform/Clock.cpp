/*
 * Routes time reads and pauses through two replaceable function pointers shared by the whole
 * process. Passing null to a setter brings the real function back, so the pointers are never null
 * when called. UtcMillis bypasses them and reads the system clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {

void RealSleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace clocksource {

struct State {
    TickFunction tick = &SystemTickCount;
    SleepFunction sleep = &RealSleep;
};

State& state()
{
    static State s;
    return s;
}

} // namespace clocksource

} // namespace

uint32_t SystemTickCount()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps to 0; TickDiff(0x10, 0xFFFFFFF0) still
    // gives 32.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t GetTime()
{
    return clocksource::state().tick();
}

TickFunction GetTickFunction()
{
    return clocksource::state().tick;
}

void SetTickFunction(TickFunction fn)
{
    clocksource::state().tick = fn ? fn : &SystemTickCount;
}

void SleepMillis(uint32_t ms)
{
    clocksource::state().sleep(ms);
}

SleepFunction GetSleepFunction()
{
    return clocksource::state().sleep;
}

void SetSleepFunction(SleepFunction fn)
{
    clocksource::state().sleep = fn ? fn : &RealSleep;
}

uint64_t UtcMillis()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}
