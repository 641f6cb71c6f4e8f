// The fixed tick's catch-up rule, the frame update's step clocks, the game clock and the speech
// spam decay.
#include "app/CApp.h"
#include "app/ConfigOptions.h"
#include "app/FrameClock.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

struct TickCase {
    const char* name;
    uint32_t elapsed;
    bool frameSkipping;
    bool skipDrawUpdate;
    bool update;
    uint32_t newBaseOffset; // base after the step, relative to the old base
};

class FixedTickCases : public ::testing::TestWithParam<TickCase> {};

TEST_P(FixedTickCases, DecidesUpdatesAndMovesTheBase)
{
    const TickCase& c = GetParam();
    const uint32_t base = 0xFFFFFFF0u; // the tick count wraps during most cases
    FixedTick tick;
    tick.reset(base);
    const FixedTick::Due due = tick.step(base + c.elapsed, c.frameSkipping);
    EXPECT_EQ(due.skipDrawUpdate, c.skipDrawUpdate);
    EXPECT_EQ(due.update, c.update);
    EXPECT_EQ(tick.base(), base + c.newBaseOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Tick, FixedTickCases,
    ::testing::Values(TickCase{"early", 49, true, false, false, 0}, TickCase{"due", 50, true, false, true, 50},
                      TickCase{"late70", 70, false, false, true, 50}, TickCase{"late99", 99, true, false, true, 50},
                      TickCase{"stall100", 100, false, false, true, 100},
                      TickCase{"stall1sSkipping", 1000, true, true, true, 1000},
                      TickCase{"stall1sNoSkipping", 1000, false, false, true, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixedTick, ALateTickIsMadeUpOnTheFollowingPasses)
{
    FixedTick tick;
    tick.reset(0);
    int updates = 0;
    // The first pass comes 70 ms late; then passes every 10 ms. The base keeps its 50 ms
    // steps, so the updates fall at 70, 100, 150, 200, 250 and 300.
    for (uint32_t now = 70; now <= 300; now += 10) {
        const FixedTick::Due due = tick.step(now, true);
        EXPECT_FALSE(due.skipDrawUpdate) << now;
        updates += due.update;
    }
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(tick.base(), 300u);
}

TEST(FixedTick, AStallGivesNoBurst)
{
    FixedTick tick;
    tick.reset(1000);
    int updates = 0, skipped = 0;
    for (uint32_t now = 2000; now < 2010; ++now) {
        const FixedTick::Due due = tick.step(now, true);
        updates += due.update;
        skipped += due.skipDrawUpdate;
    }
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(tick.base(), 2000u);
    EXPECT_EQ(tick.untilDue(2010), 40u);
}

TEST(FrameSteps, FastEvery33WorldEvery76)
{
    FrameSteps steps;
    // Ticks every 50 ms from a frame clock that starts far from 0.
    struct Expect {
        uint32_t t;
        bool fast, world;
    };
    const Expect table[] = {{100000, true, true}, {100050, true, false}, {100100, true, true},
                            {100150, true, false}, {100175, false, false}, {100200, true, true}};
    for (const Expect& e : table) {
        const FrameSteps::Due due = steps.step(e.t);
        EXPECT_EQ(due.fast, e.fast) << e.t;
        EXPECT_EQ(due.world, e.world) << e.t;
    }
}

TEST(FrameSteps, NewSecondOnlyOnFastSteps)
{
    FrameSteps steps;
    int seconds = 0;
    for (uint32_t t = 50000; t < 50000 + 10000; t += 50)
        seconds += steps.step(t).newSecond;
    EXPECT_EQ(seconds, 10);
}

TEST(GameClock, TwentySecondsMakeAMinuteAndTheDayWraps)
{
    GameClock = GameClockState{};
    for (int i = 0; i < 20; ++i)
        AdvanceGameClock();
    EXPECT_EQ(GameClock.minutes, 1);
    EXPECT_EQ(GameClock.steps, 0);
    GameClock = GameClockState{23, 59, 19};
    AdvanceGameClock();
    EXPECT_EQ(GameClock.hours, 0);
    EXPECT_EQ(GameClock.minutes, 0);
    EXPECT_EQ(GameClock.steps, 0);
}

TEST(SpeechSpam, DecaysBySpamLimitPerSecondAndStopsAtZero)
{
    Options::SpamLimit = 30;
    CApp::DecaySpeechCount(5000); // base at 5000
    CApp::AddSpeechCount(90 - CApp::SpeechCount());
    CApp::DecaySpeechCount(6000);
    EXPECT_EQ(CApp::SpeechCount(), 60);
    CApp::DecaySpeechCount(8000);
    EXPECT_EQ(CApp::SpeechCount(), 0);
    CApp::DecaySpeechCount(20000);
    EXPECT_EQ(CApp::SpeechCount(), 0);
}

} // namespace
