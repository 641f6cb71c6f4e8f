// The update range: the send rule with its 750 ms spacing, the automatic range from the view's
// width, the server's answer releasing what falls outside, and the report texts.
#include "ObjectFixture.h"

#include "platform/Clock.h"
#include "render/GraphicManager.h"
#include "world/UpdateRange.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// A global because the clock hook is given a plain function, which cannot reach the fixture's
// members.
uint32_t g_fakeNow = 0;

uint32_t FakeNow()
{
    return g_fakeNow;
}

// Stands in for the client's side of the update range: it keeps every range sent and every
// message, copying the text so that it does not depend on the caller's buffer.
struct Recorder : NullUpdateRangeServices {
    bool inGame = true;
    std::vector<int> sent;
    std::vector<std::string> lines;
    bool inGameWorld() override { return inGame; }
    void sendUpdateRange(int range) override { sent.push_back(range); }
    void systemMessage(const char* text) override { lines.emplace_back(text); }
};

class UpdateRangeTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        g_fakeNow = 10000;
        UpdateRange::SetServices(&services);
        UpdateRange::Reset();
    }
    void TearDown() override
    {
        UpdateRange::Reset();
        // The recorder is a member of the fixture and dies with it, so the static UpdateRange must
        // let go of its pointer first.
        UpdateRange::SetServices(nullptr);
        ObjectFixture::TearDown();
    }

    ScopedTickFunction clock{FakeNow};
    Recorder services;
};

TEST_F(UpdateRangeTest, ChangesAreSpacedBy750Milliseconds)
{
    UpdateRange::SetDesired(12);
    EXPECT_EQ(services.sent, std::vector<int>{12});
    // The first request went out at 10000. This change to 11 comes at 10300 and stays pending;
    // AutoUpdate() at 10750 sees a gap of exactly 750 and still waits, and at 10751 it sends.
    g_fakeNow += 300;
    UpdateRange::Decrease();
    EXPECT_EQ(services.sent, std::vector<int>{12}) << "held back";
    g_fakeNow += 450;
    UpdateRange::AutoUpdate();
    EXPECT_EQ(services.sent, std::vector<int>{12}) << "750 ms is not more than 750 ms";
    g_fakeNow += 1;
    UpdateRange::AutoUpdate();
    EXPECT_EQ(services.sent, (std::vector<int>{12, 11})) << "the automatic mode ended with the first change";
    EXPECT_FALSE(UpdateRange::state().pending);
}

TEST_F(UpdateRangeTest, LimitsChangeNothingButEndTheAutomaticMode)
{
    // The range starts at its maximum of 18, so there is nothing to send, yet asking by hand still
    // switches the automatic mode off.
    UpdateRange::Increase();
    EXPECT_TRUE(services.sent.empty());
    EXPECT_FALSE(UpdateRange::state().automatic);
    UpdateRange::SetMinimum();
    // The clock is moved past the spacing so that the missing second request can be put down to
    // the minimum of 5, not to the wait.
    g_fakeNow += 1000;
    UpdateRange::Decrease();
    UpdateRange::AutoUpdate();
    EXPECT_EQ(services.sent, std::vector<int>{5});
    UpdateRange::SetDesired(40);
    EXPECT_EQ(UpdateRange::state().desired, 18);
}

// A macro's step is read from its text and may be any 32-bit number.
TEST_F(UpdateRangeTest, StepsOfAnySizeStopAtTheLimits)
{
    struct Case {
        // From 10, a step of INT_MAX - 9 is the smallest whose plain sum no longer fits an int,
        // since 10 + (INT_MAX - 9) is INT_MAX + 1. It must end at 18 and not wrap round to the
        // minimum.
        int delta, desired;
    } cases[] = {{-3, 7}, {100, 18}, {INT_MAX, 18}, {INT_MAX - 9, 18}, {INT_MIN, 5}};
    for (const Case& c : cases) {
        UpdateRange::Reset();
        UpdateRange::SetDesired(10);
        UpdateRange::Apply(10);
        UpdateRange::Change(c.delta);
        EXPECT_EQ(UpdateRange::state().desired, c.desired) << c.delta;
    }
}

TEST_F(UpdateRangeTest, NothingIsSentOutsideTheGameWorld)
{
    services.inGame = false;
    UpdateRange::SetDesired(9);
    UpdateRange::AutoUpdate();
    EXPECT_TRUE(services.sent.empty());
    // The clock has not moved since the refused attempts, so they neither dropped the wish for 9
    // nor started the 750 ms wait.
    services.inGame = true;
    UpdateRange::AutoUpdate();
    EXPECT_EQ(services.sent, std::vector<int>{9});
}

TEST_F(UpdateRangeTest, TheAutomaticRangeFollowsTheViewWidth)
{
    struct Case {
        int width, range;
    } cases[] = {{640, 18}, {300, 10}, {100, 6}, {2000, 18}};
    for (const Case& c : cases) {
        UpdateRange::Reset();
        services.sent.clear();
        // Moves past the spacing, so a case that sends nothing does so because of its range.
        g_fakeNow += 1000;
        render::GraphicManager::state().screenWidth = c.width;
        UpdateRange::AutoUpdate();
        EXPECT_EQ(UpdateRange::state().desired, c.range) << c.width;
        // No answer is applied in this test, so the current range stays 18 and a computed 18 needs
        // no request.
        EXPECT_EQ(services.sent.size(), c.range == 18 ? 0u : 1u) << c.width;
    }
    // The screen width is static state shared with other tests, so it is put back.
    render::GraphicManager::state().screenWidth = SCREEN_W;
}

TEST_F(UpdateRangeTest, AShorterAnswerReleasesWhatFallsOutside)
{
    CDynamicObj* near = item(0x100, datakit::DemoWorld::CRATE, player->locX + 4, player->locY, 0);
    ASSERT_NE(near, nullptr);
    item(0x101, datakit::DemoWorld::CRATE, player->locX + 9, player->locY, 0);
    // The items stand 4 and 9 cells away, so a range of 6 keeps the first and releases the second.
    UpdateRange::Apply(6);
    EXPECT_EQ(player->GetUpdateRange(), 6);
    EXPECT_NE(CObjectManager::GetObjBySerial(itemSerial(0x100)), nullptr);
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(0x101)), nullptr);
    // The answer also clears the record of the last request; -1 means none is outstanding.
    EXPECT_EQ(UpdateRange::state().lastSent, -1);
}

TEST_F(UpdateRangeTest, ReportSaysWhatTheServerHasNotConfirmed)
{
    UpdateRange::Report();
    UpdateRange::SetDesired(10);
    UpdateRange::Report();
    // Once the answer makes current and desired equal, the report returns to its short form.
    UpdateRange::Apply(10);
    UpdateRange::Report();
    EXPECT_EQ(services.lines, (std::vector<std::string>{"Current update range is 18",
                                                        "Desired update range is 10, current is 18",
                                                        "Current update range is 10"}));
}

} // namespace
