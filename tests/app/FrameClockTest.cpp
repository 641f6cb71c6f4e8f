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
#include "platform/FakeEnv.h"
#include "platform/UserFolder.h"
#include "platform/Window.h"
#include "testhook/ZarnDriver.h"
#include "testhook/ZarnHost.h"
#include "world/Obj.h"
#include "world/ObjectPools.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
    // From the pool its release returns it to, as the object manager makes a plain item.
    CDynamicObj* talker = NewDynamicObj(0x40000001, 0x0E75, 0);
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

// The wait of a pass with nothing due, while an automation peer works: a peer that makes one call
// at a time sends the next as soon as it has the answer, and gets it within the peer's wait, not at
// the next tick; a tick after its last work the client sleeps to its ticks again.
TEST_F(DrivenLoop, TheWaitIsThePeersWhileTheAutomationPeerIsAtWork)
{
    ZarnHost::SetEnvironment(FakeEnv({{"VT_AUTOMATION", "1"}}));
    ASSERT_TRUE(ZarnHost::Load());
    ZarnDriver peer;
    // More than the socket holds: the rest of it stays queued until the peer reads.
    const std::vector<std::string> texts(64, std::string(65536, 'x'));
    const ZarnEventValue bigEvent[] = {ZarnEventValue(texts)};
    const auto quietTick = [&] { backend->advanceClock(MainLoop::PEER_QUIET_MS); };
    // The peer reads until three passes in a row bring it nothing more.
    const auto readAll = [&] {
        for (int quiet = 0, i = 0; quiet < 3 && i < 1000; ++i) {
            int code = 0;
            MainLoop::Pass(&code);
            quiet = peer.Drain() > 0 ? 0 : quiet + 1;
        }
    };
    const int PEER = MainLoop::PEER_WAIT_MS, TICK = platform::MAX_IDLE_WAIT_MS;
    struct Step {
        const char* what;
        std::function<void()> act;
        int wait;
    } steps[] = {
        {"listening, no peer", [] {}, TICK},
        {"a peer connected and sent nothing", [&] { ASSERT_TRUE(peer.Connect(UserPath(ZARN_SOCKET_NAME))); },
         TICK},
        {"a call ran",
         [&] {
             peer.SendCall(20, Xdr({0, 0}));
         },
         PEER},
        {"no call since, within the tick", [] {}, PEER},
        {"no call for a tick", quietTick, TICK},
        {"half a frame came",
         [&] {
             peer.SendRaw({0, 0, 0, 40, 0, 0});
         },
         PEER},
        {"the half frame is still held a tick later", quietTick, PEER},
        {"the frame's rest came and it ran", [&] { peer.SendRaw(std::vector<uint8_t>(38, 0)); }, PEER},
        {"nothing held, nothing ran for a tick", quietTick, TICK},
        {"an event waits for the peer to read it",
         [&] { ZarnHost::GetServer()->PostEvent(10, "S", bigEvent, 1); }, PEER},
        {"the event is still queued a tick later", quietTick, PEER},
        {"the peer read all, a tick ago", [&] { readAll(), quietTick(); }, TICK},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(step.act());
        int code = 0;
        ASSERT_TRUE(MainLoop::Pass(&code));
        EXPECT_EQ(MainLoop::WaitSlice(), step.wait);
    }
    peer.Close();
    ZarnHost::Unload();
    ZarnHost::SetEnvironment(nullptr);
}

} // namespace
