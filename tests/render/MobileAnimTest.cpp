// The animation group and frame a body shows, per layout, facing, movement state and action. The
// expected groups are worked out from the group numbering: first group + groups per body x (body
// - first body) + action x 5 + stored facing. No ".def" table is loaded, so no body is remapped.
#include "render/MobileAnim.h"
#include "render/AnimatingMobiles.h"
#include "render/BodyTables.h"

#include "config/ConfigOptions.h"
#include "datafiles/DefTables.h"
#include "datakit/WorldFormats.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/Obj.h"
#include "world/TileData.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using mobileanim::AnimInput;

class MobileAnim : public ::testing::Test {
protected:
    void SetUp() override
    {
        BodyTables::InitBodyAnimClasses();
        // The expected groups hold only without remapping; a case before may have left the
        // tables of an installation loaded.
        DefTables::Teardown();
    }
};

TEST_F(MobileAnim, StoredFacingsAndMirroring)
{
    const int stored[8] = {3, 2, 1, 0, 1, 2, 3, 4};
    for (int facing = 0; facing < 8; ++facing) {
        EXPECT_EQ(mobileanim::StoredFacing(facing), stored[facing]) << facing;
        EXPECT_EQ(mobileanim::FacingIsMirrored(facing), facing <= 2) << facing;
    }
}

struct CycleCase {
    const char* name;
    int body;
    int facing;
    AnimInput in;
    int group;
    int frame;
    int action;
};

std::ostream& operator<<(std::ostream& os, const CycleCase& c)
{
    return os << c.name;
}

AnimInput Walking(int frame)
{
    AnimInput in;
    in.walkFrame = frame;
    return in;
}
AnimInput Running(int frame)
{
    AnimInput in = Walking(frame);
    in.running = true;
    return in;
}
AnimInput Idle(bool war = false)
{
    AnimInput in;
    in.idle = true;
    in.warMode = war;
    return in;
}
AnimInput WarWalk(int frame)
{
    AnimInput in = Walking(frame);
    in.warMode = true;
    return in;
}

class MobileAnimCycle : public MobileAnim, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(MobileAnimCycle, ChoosesTheGroupAndFrameOfTheCycle)
{
    const CycleCase& c = GetParam();
    int action = -1, group = -1, frame = -1;
    const int body = mobileanim::GetAnimIndex(c.body, c.facing, c.in, action, group, frame, nullptr);
    EXPECT_EQ(body, c.body);
    EXPECT_EQ(group, c.group);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(action, c.action);
}

// People 35000 + 175 per body from 400; monsters 110 per body from 0; animals 22000 + 65 per body
// from 200. The frame is the walk frame modulo the cycle length less one.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MobileAnimCycle,
    ::testing::Values(CycleCase{"man walking south-east", 400, 3, Walking(12), 35000, 3, 0},
                      CycleCase{"man walking north (mirrored west)", 400, 0, Walking(1), 35003, 1, 0},
                      CycleCase{"man walking north-west", 400, 7, Walking(9), 35004, 0, 0},
                      CycleCase{"woman walking south", 401, 4, Walking(2), 35176, 2, 0},
                      CycleCase{"man running east", 400, 2, Running(4), 35011, 4, 2},
                      CycleCase{"man standing", 400, 5, Idle(), 35022, 0, 4},
                      CycleCase{"man standing in war mode", 400, 6, Idle(true), 35038, 0, 7},
                      CycleCase{"man walking in war mode", 400, 1, WarWalk(3), 35077, 3, 15},
                      CycleCase{"monster walking", 17, 5, Walking(11), 1872, 2, 0},
                      CycleCase{"monster standing", 17, 3, Idle(), 1875, 0, 1},
                      CycleCase{"monster idling with action 8", 13, 4, Idle(), 1430 + 40 + 1, 0, 8},
                      CycleCase{"monster running with action 19", 9, 7, Running(2), 990 + 95 + 4, 2, 19},
                      CycleCase{"animal walking", 204, 3, Walking(6), 22260, 2, 0},
                      CycleCase{"animal running", 204, 2, Running(1), 22266, 1, 1},
                      CycleCase{"animal standing", 204, 0, Idle(), 22273, 0, 2},
                      CycleCase{"animal in the monster layout", 5, 4, Walking(3), 551, 3, 0},
                      CycleCase{"nine-action body standing", 150, 3, Idle(), 16500 + 10, 0, 2}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return "case" + std::to_string(info.index); });

struct ActionCase {
    const char* name;
    int body;
    int facing;
    int action;
    int actionFrame;
    int group;
    int frame;
};

std::ostream& operator<<(std::ostream& os, const ActionCase& c)
{
    return os << c.name;
}

class MobileAnimAction : public MobileAnim, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(MobileAnimAction, TranslatesTheActionIntoItsGroup)
{
    const ActionCase& c = GetParam();
    AnimInput in;
    in.actionFrame = c.actionFrame;
    int action = c.action, group = -1, frame = -1;
    mobileanim::GetAnimIndex(c.body, c.facing, in, action, group, frame, nullptr);
    EXPECT_EQ(group, c.group);
    EXPECT_EQ(frame, c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, MobileAnimAction,
    ::testing::Values(ActionCase{"people have action 12", 400, 3, 12, 2, 35060, 2},
                      ActionCase{"a monster without action 12 plays 4", 17, 3, 12, 1, 1870 + 20, 1},
                      ActionCase{"an animal without action 12 plays 5", 204, 3, 12, 1, 22260 + 25, 1},
                      ActionCase{"monster actions past 21 become 1", 17, 4, 30, 2, 1870 + 5 + 1, 2},
                      ActionCase{"animal actions past 12 become 2", 204, 4, 20, 2, 22260 + 10 + 1, 2},
                      ActionCase{"a people action past 34 plays 0 from frame 0", 400, 3, 40, 3, 35000, 0},
                      ActionCase{"bodies 782 and 806 stand with 5", 782, 3, 4, 0, 86020 + 25, 0},
                      ActionCase{"bodies 22, 68, 69 fold 7-16 into 4", 68, 3, 9, 0, 7480 + 20, 0},
                      ActionCase{"bodies 8, 66, 129 remap 11 to 17", 8, 3, 11, 0, 880 + 85, 0},
                      ActionCase{"bodies 12, 46, 49 map 21 to 10", 46, 3, 21, 0, 5060 + 50, 0},
                      ActionCase{"body 5 stands with 4 in the monster layout", 5, 3, 5, 0, 550 + 20, 0}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(MobileAnim, BodyZeroHasNoGroup)
{
    int action = 3, group = -1, frame = -1;
    EXPECT_EQ(mobileanim::GetAnimIndex(0, 3, Walking(4), action, group, frame, nullptr), 0);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(frame, 0);
}

TEST_F(MobileAnim, CorpsePosesByLayout)
{
    struct Case {
        int body;
        int facingByte;
        int group;
        int frame;
    } cases[] = {
        {400, 3, 35000 + 21 * 5, 5},     // people: 21
        {400, 0x83, 35000 + 22 * 5, 5},  // the second pose: 22
        {17, 3, 1870 + 2 * 5, 3},        // monster: 2, frame 3
        {17, 0x84, 1870 + 3 * 5 + 1, 3}, // monster second pose: 3
        {204, 3, 22260 + 8 * 5, 5},      // animal: 8
        {204, 0x83, 22260 + 12 * 5, 5},  // animal second pose: 12
    };
    for (const Case& c : cases) {
        int group = -1, frame = -1;
        mobileanim::GetCorpseAnimIndex(c.body, c.facingByte, group, frame);
        EXPECT_EQ(group, c.group) << c.body << " " << c.facingByte;
        EXPECT_EQ(frame, c.frame) << c.body << " " << c.facingByte;
    }
}

TEST_F(MobileAnim, LayerOrderPutsTheMountFirstAndFacingDecidesTheRest)
{
    // Facing 3 (towards the viewer) draws the cloak (20) right after the mount; the side facings
    // draw it last but one, the back facings last.
    EXPECT_EQ(mobileanim::LayerOrder(3, false)[0], 25);
    EXPECT_EQ(mobileanim::LayerOrder(3, false)[1], 20);
    EXPECT_EQ(mobileanim::LayerOrder(2, false)[23], 20);
    EXPECT_EQ(mobileanim::LayerOrder(0, false)[24], 20);
    // The alternate order moves layer 13 before layer 5.
    EXPECT_EQ(mobileanim::LayerOrder(3, true)[2], 13);
    EXPECT_EQ(mobileanim::LayerOrder(3, true)[3], 5);
}

// A robe on layer 13 whose animation is 921-925 takes the alternate order only where item
// properties are on: the character list's flag 0x20 or a direct server address. The feature
// message's mask has no say, whatever its bit 0x20.
TEST_F(MobileAnim, AlternateOrderFollowsTheCharacterListsItemPropertiesFlag)
{
    constexpr int ROBE = 0x1F03, PLAIN = 0x1F04;
    TileData::startup();
    const int group = TileData::ITEM_GROUP_FIRST + ROBE / TileData::GROUP_ROWS;
    const datakit::Bytes rows = datakit::ItemTileGroup(
        {{ROBE, 0, 0, 0, 0, 921, 0, 0, 0, "robe"}, {PLAIN, 0, 0, 0, 0, 926, 0, 0, 0, "cloak"}}, group);
    ASSERT_TRUE(TileData::SetItemGroup(group, rows.data(), rows.size(), nullptr));

    struct Case {
        uint32_t charListFlags;
        uint32_t mask;
        uint8_t editServer;
        int graphic;
        bool alternate;
    };
    const Case cases[] = {
        {0x20, 0x00, 0, ROBE, true},   {0x20, 0x0A, 0, ROBE, true},   {0x00, 0x20, 0, ROBE, false},
        {0x08, 0x3F, 0, ROBE, false},  {0x00, 0x00, 127, ROBE, true}, {0x00, 0x00, 0, ROBE, false},
        {0x20, 0x20, 0, PLAIN, false},
    };
    for (const Case& c : cases) {
        ClientFeatureFlags::SetFromCharList(c.charListFlags);
        ClientFeatureFlags::SetMask(c.mask);
        Options::state().EditServerAddress[0] = c.editServer;
        auto robe = std::make_unique<CDynamicObj>(0x40000001, c.graphic, 0);
        EXPECT_EQ(mobileanim::AlternateLayerOrder(robe.get()), c.alternate)
            << "flags 0x" << std::hex << c.charListFlags << " mask 0x" << c.mask << " edit " << std::dec
            << int(c.editServer) << " graphic " << c.graphic;
    }
    EXPECT_FALSE(mobileanim::AlternateLayerOrder(nullptr));
    ClientFeatureFlags::Reset();
    Options::state().EditServerAddress[0] = 0;
    TileData::shutdown();
}

// The last step of a repetition moves on to the next one until the count is played; a count of 0
// never ends, its 16-bit repetition index running on past 127 and wrapping only at 65536 (the
// index is added to the action before the tables and the 7-bit cut).
TEST(MobileAnimSteps, ARepetitionEndsByItsCountAndItsIndexRunsToSixteenBits)
{
    struct Case {
        uint16_t repeatCount;
        uint16_t lastFrame;
        int nextLastFrame; // -1: the animation stops
    };
    const Case cases[] = {{3, 1, 2}, {3, 2, -1}, {0, 126, 127}, {0, 127, 128}, {0, 65535, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.repeatCount << " index " << c.lastFrame);
        CMobile m(0x1234, 400, 0);
        m.actionActive = 1;
        m.actionFrameCount = 4;
        m.actionFrame = 3;
        m.actionRepeatCount = c.repeatCount;
        m.actionLastFrame = c.lastFrame;
        StartMobileAnimation(&m);
        StepMobileAnimation(&m);
        if (c.nextLastFrame < 0) {
            EXPECT_EQ(m.animSlot, -1);
            EXPECT_EQ(m.actionActive, 0);
            continue;
        }
        EXPECT_EQ(m.actionLastFrame, c.nextLastFrame);
        EXPECT_EQ(m.actionFrame, 0);
        EXPECT_EQ(m.animSlot, 1);
        StopMobileAnimation(&m, false);
    }
}

} // namespace
