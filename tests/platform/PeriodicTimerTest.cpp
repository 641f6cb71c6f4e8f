/*
 * Checks that a timer calls its callback repeatedly from another thread, and that start() and
 * stop() keep their promises about that thread. The tests share atomics with the callback and wait
 * for them with Eventually() rather than counting ticks against the clock. After stop() returns to
 * another thread, no callback may be running or still to come.
 */
#include "platform/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Waits (generously) until the condition holds; the timer's pace is not what is tested.
template <typename Pred> bool Eventually(Pred pred)
{
    // Gives up after 2000 sleeps of at least 1 ms, so about two seconds or more. The last call
    // below still counts a condition that came true during the final sleep.
    for (int i = 0; i < 2000 && !pred(); ++i)
        std::this_thread::sleep_for(1ms);
    return pred();
}

TEST(PeriodicTimer, TicksUntilStoppedAndNeverAfter)
{
    PeriodicTimer timer;
    std::atomic<int> ticks{0};
    ASSERT_TRUE(timer.start(2ms, [&] { ++ticks; }));
    EXPECT_TRUE(timer.running());
    ASSERT_TRUE(Eventually([&] { return ticks >= 3; }));
    timer.stop();
    EXPECT_FALSE(timer.running());
    const int after = ticks;
    // Ten periods of 2 ms: a timer still alive would very likely tick in this time.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, after);
}

TEST(PeriodicTimer, StopWaitsForARunningCallback)
{
    PeriodicTimer timer;
    std::atomic<bool> inside{false}, finished{false};
    ASSERT_TRUE(timer.start(1ms, [&] {
        inside = true;
        std::this_thread::sleep_for(30ms);
        finished = true;
    }));
    ASSERT_TRUE(Eventually([&] { return inside.load(); }));
    // Called while the callback is in its 30 ms sleep; a stop() that returned at once would leave
    // finished false.
    timer.stop();
    EXPECT_TRUE(finished);
}

TEST(PeriodicTimer, RefusesBadStartsAndRestartsAfterStop)
{
    PeriodicTimer timer;
    EXPECT_FALSE(timer.start(0ms, [] {}));
    EXPECT_FALSE(timer.start(5ms, nullptr));
    ASSERT_TRUE(timer.start(PeriodicTimer::CURSOR_PERIOD, [] {}));
    EXPECT_FALSE(timer.start(5ms, [] {})) << "one thread at a time";
    timer.stop();
    timer.stop(); // a second stop is harmless
    std::atomic<int> ticks{0};
    ASSERT_TRUE(timer.start(1ms, [&] { ++ticks; }));
    EXPECT_TRUE(Eventually([&] { return ticks > 0; }));
}

TEST(PeriodicTimer, CallbackMayStopItsOwnTimer)
{
    std::atomic<int> ticks{0};
    {
        PeriodicTimer timer;
        ASSERT_TRUE(timer.start(1ms, [&] {
            // Here stop() runs on the timer's own thread, which can't join itself, so it may only
            // tell the loop to end.
            if (++ticks == 2)
                timer.stop();
        }));
        ASSERT_TRUE(Eventually([&] { return !timer.running(); }));
        std::this_thread::sleep_for(10ms);
        EXPECT_EQ(ticks, 2);
    } // the destructor joins the ended thread
}

} // namespace
