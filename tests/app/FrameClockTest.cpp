// The fixed tick's catch-up rule, the frame update's step clocks, the game clock, the speech
// spam decay, and the main loop with the frame update under a driven clock.
#include "ShellFixture.h"

#include "app/CApp.h"
#include "app/FrameClock.h"
#include "app/MainLoop.h"
#include "config/ConfigOptions.h"
#include "gumps/Gump.h"
#include "net/ConnectionManager.h"
#include "platform/Clock.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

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

INSTANTIATE_TEST_SUITE_P(Tick, FixedTickCases,
                         ::testing::Values(TickCase{"early", 49, true, false, false, 0},
                                           TickCase{"due", 50, true, false, true, 50},
                                           TickCase{"late70", 70, false, false, true, 50},
                                           TickCase{"late99", 99, true, false, true, 50},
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
    const Expect table[] = {{100000, true, true},  {100050, true, false},  {100100, true, true},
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
    FrameClock::state().gameClock = GameClockState{};
    for (int i = 0; i < 20; ++i)
        AdvanceGameClock();
    EXPECT_EQ(FrameClock::state().gameClock.minutes, 1);
    EXPECT_EQ(FrameClock::state().gameClock.steps, 0);
    FrameClock::state().gameClock = GameClockState{23, 59, 19};
    AdvanceGameClock();
    EXPECT_EQ(FrameClock::state().gameClock.hours, 0);
    EXPECT_EQ(FrameClock::state().gameClock.minutes, 0);
    EXPECT_EQ(FrameClock::state().gameClock.steps, 0);
}

TEST(SpeechSpam, DecaysBySpamLimitPerSecondAndStopsAtZero)
{
    Options::state().SpamLimit = 30;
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

// The main loop and the frame update under the headless backend's driven clock.
namespace {

class CountingGump : public CGump {
public:
    CountingGump() : CGump(0, 0, nullptr, nullptr, 1, 10, 10) {}
    void Update() override { ++updates; }
    int updates = 0;
};

class DrivenLoop : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        CApp::SetInstallInfo({}); // the application's start-up resets its clocks, then stops
        CApp::startup();
        MainLoop::ResetTick();
    }
    void TearDown() override
    {
        // The network pump made the first game connection object.
        ShutdownConnections();
        ShellFixture::TearDown();
    }
    // Runs passes until one does not update, as the loop does without new time.
    void settle()
    {
        int code = 0;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(MainLoop::Pass(&code));
    }
};

TEST_F(DrivenLoop, AOneSecondStallGivesOneUndrawnAndOneNormalUpdate)
{
    Options::state().FrameSkipping = 1;
    settle();
    const long updates = MainLoop::Updates(), skipped = MainLoop::SkippedDrawUpdates();
    backend->advanceClock(1000);
    settle();
    EXPECT_EQ(MainLoop::Updates() - updates, 1);
    EXPECT_EQ(MainLoop::SkippedDrawUpdates() - skipped, 1);
}

TEST_F(DrivenLoop, SeventyMillisecondsAdvanceTheBaseByFifty)
{
    settle();
    const long updates = MainLoop::Updates();
    backend->advanceClock(70);
    settle();
    EXPECT_EQ(MainLoop::Updates() - updates, 1);
    // The base moved by 50, so 30 ms later the next update is due already.
    backend->advanceClock(30);
    settle();
    EXPECT_EQ(MainLoop::Updates() - updates, 2);
    backend->advanceClock(49);
    settle();
    EXPECT_EQ(MainLoop::Updates() - updates, 2);
}

TEST_F(DrivenLoop, FastStepsUpdateGumpsAndWorldStepsDraw)
{
    auto* gump = new CountingGump;
    CGumpManager::AddGump(gump, nullptr);
    const long drawn = CApp::FramesDrawn();
    const uint64_t presented = backend->framesPresented();
    CApp::UpdateFrame(false); // both steps
    EXPECT_EQ(gump->updates, 1);
    EXPECT_EQ(CApp::FramesDrawn() - drawn, 1);
    backend->advanceClock(50); // fast step only
    CApp::UpdateFrame(false);
    EXPECT_EQ(gump->updates, 2);
    EXPECT_EQ(CApp::FramesDrawn() - drawn, 1);
    backend->advanceClock(50); // both again
    CApp::UpdateFrame(false);
    EXPECT_EQ(CApp::FramesDrawn() - drawn, 2);
    EXPECT_EQ(backend->framesPresented() - presented, 2u);
    backend->advanceClock(100); // a catch-up update: the world step runs without drawing
    CApp::UpdateFrame(true);
    EXPECT_EQ(gump->updates, 4);
    EXPECT_EQ(CApp::FramesDrawn() - drawn, 2);
}

// Gives every deleted object one overhead label to keep.
struct OneLabelServices : NullWorldServices {
    std::vector<OrphanBark> takeLabels(CObj*) override
    {
        OrphanBark bark;
        bark.text = "Hail!";
        return {bark};
    }
};

TEST_F(DrivenLoop, TheLabelsOfDeletedObjectsAgeOncePerSecond)
{
    OneLabelServices services;
    CObjectManager::SetServices(&services);
    auto* talker = new CDynamicObj(0x40000001, 0x0E75, 0);
    CObjectManager::KeepBarksOfDeleted(talker);
    talker->Release();
    ASSERT_EQ(CObjectManager::OrphanBarks().size(), 1u);
    CApp::UpdateFrame(false);
    const int first = CObjectManager::OrphanBarks().front().age;
    // A second of fast steps ages the label once, whatever the steps in between.
    for (int step = 0; step < 20; ++step) {
        backend->advanceClock(50);
        CApp::UpdateFrame(false);
    }
    ASSERT_EQ(CObjectManager::OrphanBarks().size(), 1u);
    EXPECT_EQ(CObjectManager::OrphanBarks().front().age, first + 1);
    // The label is dropped on its fifth second.
    for (int step = 0; step < (CObjectManager::ORPHAN_BARK_LIFETIME - first - 1) * 20; ++step) {
        backend->advanceClock(50);
        CApp::UpdateFrame(false);
    }
    EXPECT_TRUE(CObjectManager::OrphanBarks().empty());
    CObjectManager::SetServices(nullptr);
}

TEST_F(DrivenLoop, TheQuitEventEndsTheLoopWithItsCode)
{
    backend->quit(7);
    backend->injectChars(u"x"); // behind the quit: never dispatched
    int code = 0;
    EXPECT_FALSE(MainLoop::Pass(&code));
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(input->Text().empty());
}

} // namespace
