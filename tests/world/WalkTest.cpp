// The walk check and the path search on synthetic cell stacks: items of the server's item message
// stacked on the demo world's level grass (z 0, no statics around the test cells). A floor is a
// standable surface of height 0; a wall is solid and 20 high.
#include "ObjectFixture.h"

#include "app/LoginControl.h"

#include "datakit/WorldDemo.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/PathFind.h"
#include "world/WalkQueue.h"

#include <cstdlib>
#include <set>
#include <utility>

namespace {

using W = datakit::DemoWorld;

class Walk : public ObjectFixture {
protected:
    static constexpr int PX = 40;
    static constexpr int PY = 30;

    void SetUp() override
    {
        placePlayer = false;
        ObjectFixture::SetUp();
        WalkQueue::Clear();
        PathManager::startup();
        makePlayer(PX, PY, 0);
        MapManager::SetPosition(PX, PY, 0);
    }
    void TearDown() override
    {
        PathManager::shutdown();
        WalkQueue::Clear();
        ObjectFixture::TearDown();
    }

    void put(int graphic, int x, int y, int z) { item(nextSerial++, graphic, x, y, z); }
    void wall(int x, int y, int z = 0) { put(W::WALL, x, y, z); }

    uint32_t nextSerial = 0x1000;
};

// Standing heights on a cell east of level grass at z 0.
TEST_F(Walk, StandingHeightOverSyntheticStacks)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> items; // graphic, z
        bool free;
        int z;
    } cases[] = {
        {"level grass", {}, true, 0},
        {"a floor 2 up is a step", {{W::FLOOR, 2}}, true, 2},
        {"a floor 3 up is too high; the grass under it has no headroom", {{W::FLOOR, 3}}, false, 0},
        {"a floor 16 up leaves room on the grass", {{W::FLOOR, 16}}, true, 0},
        {"a wall on the ground", {{W::WALL, 0}}, false, 0},
        {"16 units of headroom under a wall", {{W::WALL, 16}}, true, 0},
        {"15 units of headroom under a wall", {{W::WALL, 15}}, false, 0},
        {"the nearer of two floors", {{W::FLOOR, 1}, {W::FLOOR, 40}}, true, 1},
    };
    // Each case on a row of its own, stepping east from the grass.
    int y = PY - 7;
    for (const Case& c : cases) {
        const int x = PX + 1;
        for (auto [graphic, z] : c.items)
            put(graphic, x, y, z);
        int z = -1;
        EXPECT_EQ(WalkQueue::CalcNewZ(x, y, 0, 2, z), c.free) << c.name;
        if (c.free) {
            EXPECT_EQ(z, c.z) << c.name;
        }
        y += 2;
    }
}

TEST_F(Walk, StandingOnAFloorTheNextFloorMayBeTwoHigher)
{
    put(W::FLOOR, PX, PY, 4);
    put(W::FLOOR, PX + 1, PY, 6);
    put(W::FLOOR, PX, PY + 1, 7);
    int z = -1;
    EXPECT_TRUE(WalkQueue::CalcNewZ(PX + 1, PY, 4, 2, z));
    EXPECT_EQ(z, 6);
    // Refused as a step up; the grass below is left for lack of headroom (7 < 16).
    EXPECT_FALSE(WalkQueue::CalcNewZ(PX, PY + 1, 4, 4, z));
}

struct Slide {
    const char* name;
    std::vector<std::pair<int, int>> walls; // offsets from the player
    int facing;
    bool allowed;
    int direction;
};

class WalkDiagonal : public Walk, public ::testing::WithParamInterface<Slide> {};

// South-east (3) from the player: the diagonal cell (+1, +1), side A east (+1, 0), side B south
// (0, +1).
TEST_P(WalkDiagonal, SlidesAlongTheFreeSide)
{
    const Slide& c = GetParam();
    for (auto [dx, dy] : c.walls)
        wall(PX + dx, PY + dy);
    player->direction = static_cast<uint8_t>(c.facing);
    int d = 3, z = -1;
    EXPECT_EQ(WalkQueue::CheckStep(d, z, 1), c.allowed);
    EXPECT_EQ(d, c.direction);
    if (c.allowed) {
        EXPECT_EQ(z, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corners, WalkDiagonal,
    ::testing::Values(Slide{"all free", {}, 2, true, 3},
                      Slide{"south blocked: slide east", {{0, 1}}, 2, true, 2},
                      Slide{"east blocked: slide south", {{1, 0}}, 2, true, 4},
                      Slide{"diagonal blocked: slide south", {{1, 1}}, 2, true, 4},
                      Slide{"both sides blocked, facing it: nothing", {{1, 0}, {0, 1}}, 3, false, 3},
                      Slide{"both sides blocked, facing away: a turn", {{1, 0}, {0, 1}}, 2, true, 3}),
    [](const ::testing::TestParamInfo<Slide>& info) { return "case" + std::to_string(info.index); });

TEST_F(Walk, StraightStepIntoAWallOnlyTurns)
{
    wall(PX, PY + 1);
    player->direction = 2;
    int d = 4, z = -1;
    EXPECT_TRUE(WalkQueue::CheckStep(d, z, 1)) << "turning south is still possible";
    player->direction = 4;
    EXPECT_FALSE(WalkQueue::CheckStep(d, z, 1)) << "already facing the wall";
    EXPECT_TRUE(WalkQueue::CheckStep(d = 2, z, 0)) << "a pure turn needs another facing";
    EXPECT_FALSE(WalkQueue::CheckStep(d = 4, z, 0));
}

struct SeamStep {
    const char* name;
    int x, y;      // where the player stands
    int direction; // the step, facing that way already
};

void PrintTo(const SeamStep& step, std::ostream* os)
{
    *os << step.name;
}

class WalkAcrossTheWrap : public Walk, public ::testing::WithParamInterface<SeamStep> {};

// The demo facet wraps at 2304 x 1600; the blocks there are missing and read as open land at z 0.
// The land beyond the edge is listed under the player's own coordinates (x -1 beside x 0), while
// the walk check asks for the wrapped cell (2303): both name the same ground.
TEST_P(WalkAcrossTheWrap, StepsOntoTheLandBeyondTheEdge)
{
    const SeamStep& c = GetParam();
    player->MoveTo(c.x, c.y, 0);
    MapManager::SetPosition(c.x, c.y, 0);
    player->direction = static_cast<uint8_t>(c.direction);
    int d = c.direction, z = -1;
    EXPECT_TRUE(WalkQueue::CheckStep(d, z, 1));
    EXPECT_EQ(d, c.direction);
    EXPECT_EQ(z, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, WalkAcrossTheWrap,
    ::testing::Values(SeamStep{"west from x 0", 0, 30, 6}, SeamStep{"east from the last column", 2303, 30, 2},
                      SeamStep{"north from y 0", 40, 0, 0}, SeamStep{"south from the last row", 40, 1599, 4},
                      SeamStep{"north-west over the corner", 0, 0, 7}),
    [](const ::testing::TestParamInfo<SeamStep>& info) { return "case" + std::to_string(info.index); });

// Every step of a found path is one the walk check allows, and none crosses a wall cell.
void ExpectWalkablePath(const PathNode* goal, int sx, int sy, const std::set<std::pair<int, int>>& walls)
{
    std::vector<const PathNode*> nodes;
    for (const PathNode* n = goal; n; n = n->parent)
        nodes.push_back(n);
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes.back()->x, sx);
    EXPECT_EQ(nodes.back()->y, sy);
    for (size_t i = nodes.size() - 1; i > 0; --i) {
        const PathNode* from = nodes[i];
        const PathNode* to = nodes[i - 1];
        EXPECT_FALSE(walls.count({to->x, to->y})) << to->x << "," << to->y;
        EXPECT_LE(std::abs(to->x - from->x), 1);
        EXPECT_LE(std::abs(to->y - from->y), 1);
        int z = -1;
        int d = -1;
        for (int i2 = 0; i2 < 8; ++i2)
            if (WalkQueue::DIR_X[i2] == to->x - from->x && WalkQueue::DIR_Y[i2] == to->y - from->y)
                d = i2;
        ASSERT_GE(d, 0);
        EXPECT_TRUE(WalkQueue::CalcNewZ(to->x, to->y, from->z, d, z));
        EXPECT_EQ(z, to->z);
    }
}

TEST_F(Walk, PathGoesAroundAWall)
{
    // A wall across x = 43 from y 26 to 34, the goal straight behind it.
    std::set<std::pair<int, int>> walls;
    for (int y = 26; y <= 34; ++y) {
        wall(43, y);
        walls.insert({43, y});
    }
    const PathNode* goal = PathManager::FindPath(PX, PY, 0, 46, 30, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->x, 46);
    EXPECT_EQ(goal->y, 30);
    EXPECT_LE(PathManager::NodeCount(), 500);
    ExpectWalkablePath(goal, PX, PY, walls);
    // Around the end of the wall: 6 across and 5 sideways, diagonals cutting no corner.
    int steps = 0;
    for (const PathNode* n = goal; n->parent; n = n->parent)
        ++steps;
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 14);
}

TEST_F(Walk, PathSearchStopsAtTheNodeLimit)
{
    // The goal is walled in: the search gives up after its node limit rather than fill the area.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                wall(46 + dx, 30 + dy);
    EXPECT_EQ(PathManager::FindPath(PX, PY, 0, 46, 30, 0, 200, 0), nullptr);
    EXPECT_LE(PathManager::NodeCount(), 201);
    EXPECT_LE(PathManager::state().nodes.size(), PathManager::MAX_NODES);
    // With tolerance 1 a cell beside the goal is enough, but every one is walled.
    EXPECT_EQ(PathManager::FindPath(PX, PY, 0, 46, 30, 0, 200, 1), nullptr);
    // Within reach without the walls' ring: tolerance 2 stops next to it.
    const PathNode* near = PathManager::FindPath(PX, PY, 0, 46, 30, 0, 500, 2);
    ASSERT_NE(near, nullptr);
    EXPECT_LE(std::abs(near->x - 46), 2);
}

// An open node that a search reaches again by a shorter way keeps its place in the open list, and
// each new node goes in before the first one whose f, as it now stands, is not smaller. Around
// these six walls that order takes the path north of the wall at (51, 20), over (51, 19); ordered
// by the f each node went in with, the search expands one node fewer and passes east and south of it.
TEST_F(Walk, NewOpenNodesAreOrderedByTheCostsAsTheyNowStand)
{
    for (const auto& [x, y] : {std::pair{46, 28}, {49, 22}, {51, 22}, {40, 29}, {51, 20}, {44, 27}})
        wall(x, y);
    const PathNode* goal = PathManager::FindPath(PX, PY, 0, 52, 19, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    std::vector<std::pair<int, int>> cells;
    for (const PathNode* n = goal; n; n = n->parent)
        cells.push_back({n->x, n->y});
    const std::vector<std::pair<int, int>> expected = {
        {52, 19}, {51, 19}, {50, 19}, {50, 20}, {50, 21}, {50, 22}, {50, 23}, {49, 24}, {48, 25},
        {47, 25}, {46, 26}, {45, 27}, {45, 28}, {44, 28}, {43, 28}, {42, 29}, {41, 30}, {PX, PY}};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(PathManager::NodeCount(), 54);
}

// Requests as the running client makes them: a game socket is there; each request is recorded.
struct SentRequests : NullWalkServices {
    std::vector<int> sequences;
    bool hasGameSocket() override { return true; }
    void sendWalkRequest(uint8_t, uint8_t sequence, uint32_t) override { sequences.push_back(sequence); }
    void viewMoved(int dx, int dy) override { scrolls.emplace_back(dx, dy); }
    std::vector<std::pair<int, int>> scrolls;
    void sendResyncRequest() override { ++resyncs; }
    int resyncs = 0;
};

class WalkRequests : public Walk {
protected:
    void SetUp() override
    {
        Walk::SetUp();
        WalkQueue::SetServices(&sent);
    }
    void TearDown() override
    {
        WalkQueue::SetServices(nullptr);
        Walk::TearDown();
    }
    SentRequests sent;
};

TEST_F(WalkRequests, AtMostFourWaitAndTheSequenceSkipsZeroWhenItWraps)
{
    constexpr int EAST = 3; // screen direction of walk direction 2
    player->direction = 2;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(WalkQueue::RequestStep(EAST, 0, 1)) << i;
    EXPECT_FALSE(WalkQueue::RequestStep(EAST, 0, 1)) << "a fifth while four wait";
    EXPECT_EQ(sent.sequences, (std::vector<int>{0, 1, 2, 3}));

    // Turns, each confirmed and played at once, carry the sequence round past 255.
    WalkQueue::ResetToPosition(-1, -1, -1, -1);
    sent.sequences.clear();
    for (int i = 0; i < 258; ++i) {
        const int screen = (player->direction & 7) == 2 ? 5 : 3; // turn south, then east again
        ASSERT_TRUE(WalkQueue::RequestStep(screen, 0, 0)) << i;
        WalkQueue::ConfirmStep(sent.sequences.back());
        WalkQueue::AnimateStep();
        ASSERT_EQ(WalkQueue::state().pending, 0) << i;
    }
    EXPECT_EQ(sent.sequences[0], 0);
    EXPECT_EQ(sent.sequences[255], 255);
    EXPECT_EQ(sent.sequences[256], 1) << "0 is not used again";
    EXPECT_EQ(sent.sequences[257], 2);
}

// The resynchronisation goes out once until the shard answers; when the world is left before it
// answers (logout, a new login), the next world's first step out of order asks again.
TEST_F(WalkRequests, AResyncUnansweredWhenTheWorldIsLeftIsAskedAgainInTheNext)
{
    constexpr int UNKNOWN = 9; // no step of this sequence waits
    WalkQueue::ConfirmStep(UNKNOWN);
    WalkQueue::ConfirmStep(UNKNOWN);
    EXPECT_EQ(sent.resyncs, 1) << "asked once until the shard answers";
    EXPECT_TRUE(WalkQueue::state().blocked);

    LoginControl::ResetWorldState();
    EXPECT_FALSE(WalkQueue::state().blocked);
    WalkQueue::ConfirmStep(UNKNOWN);
    EXPECT_EQ(sent.resyncs, 2) << "the next world asks for itself";
    WalkQueue::state().resyncSent = false;
}

// A step is played at the pace of the gait the animation is in, and the animation takes the gait
// of a step only as that step completes: the first step after a change of gait keeps the pace (and
// the pictures) of the steps before it.
TEST_F(WalkRequests, AStepTakesThePaceOfTheGaitTheAnimationIsIn)
{
    constexpr int EAST = 3; // screen direction of walk direction 2
    struct KeptSpeed {
        render::AnimSpeed& speed;
        const render::AnimSpeed saved = speed;
        ~KeptSpeed() { speed = saved; }
    } kept{render::GraphicManager::state().animSpeed[player->graphic % 1000]};
    kept.speed = render::AnimSpeed{4, 2};
    player->direction = 2;
    player->stamina = player->staminaMax = 50;
    struct Step {
        const char* name;
        int run;
        int frames;
        bool runningAfter;
    } steps[] = {
        {"the first run from rest keeps the walking pace", 1, 4, true},
        {"the next run runs", 1, 2, true},
        {"the first walk after running keeps the running pace", 0, 2, false},
        {"the next walk walks", 0, 4, false},
    };
    for (const Step& step : steps) {
        const int x = player->locX;
        ASSERT_TRUE(WalkQueue::RequestStep(EAST, step.run, 1)) << step.name;
        WalkQueue::ConfirmStep(sent.sequences.back());
        int frames = 0;
        while (player->locX == x && frames < 10) {
            WalkQueue::AnimateStep();
            ++frames;
        }
        EXPECT_EQ(frames, step.frames) << step.name;
        EXPECT_EQ(WalkQueue::state().animRunning, step.runningAfter) << step.name;
        EXPECT_EQ(WalkQueue::state().pending, 0) << step.name;
    }
}

// The path walker asks for one step per cell; where the path leaves the way the player faces, one
// request more turns the player first.
TEST_F(WalkRequests, APathCostsOneRequestPerCellAndOneMoreForEachTurn)
{
    player->stamina = player->staminaMax = 50;
    struct Case {
        const char* name;
        int facing;
        int gx, gy; // the goal, from the player
        std::vector<int> directions;
    } cases[] = {
        {"straight ahead", 2, 3, 0, {2, 2, 2}},
        {"straight, facing away first", 0, 3, 0, {2, 2, 2, 2}},
        {"a diagonal, turning to it first", 2, 2, -2, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        WalkQueue::ResetToPosition(0, PX, PY, 0);
        player->direction = static_cast<uint8_t>(c.facing);
        sent.sequences.clear();
        std::vector<int> directions;
        PathNode* goal = PathManager::FindPath(PX, PY, 0, PX + c.gx, PY + c.gy, 0, 500, 0);
        ASSERT_NE(goal, nullptr) << c.name;
        PathManager::StartWalker(goal, c.facing);
        for (int tick = 0; tick < 40 && PathManager::WalkerActive(); ++tick) {
            const size_t before = sent.sequences.size();
            PathWalkStep();
            if (sent.sequences.size() == before)
                continue;
            WalkQueue::ConfirmStep(sent.sequences.back());
            directions.push_back(WalkQueue::state().records[WalkQueue::state().pending - 1].direction);
            for (int frame = 0; frame < 10 && WalkQueue::state().pending > 0; ++frame)
                WalkQueue::AnimateStep();
        }
        EXPECT_FALSE(PathManager::WalkerActive()) << c.name;
        EXPECT_EQ(directions, c.directions) << c.name;
        EXPECT_EQ(player->locX, PX + c.gx) << c.name;
        EXPECT_EQ(player->locY, PY + c.gy) << c.name;
    }
}

// Walking west over x 0 carries the world and the view across the facet together: every frame
// scrolls the view by no more than a cell, and at rest the view is where the player's cell puts it.
TEST_F(WalkRequests, TheViewStaysOnThePlayerWhenTheCentreWrapsUnderIt)
{
    constexpr int WEST = 7; // screen direction of walk direction 6
    const int width = GetMapRWRAPByFacet(MapManager::Facet());
    ASSERT_GT(width, 0);
    player->stamina = player->staminaMax = 50;
    WalkQueue::ResetToPosition(0, 1, PY, 0);
    player->direction = 6;
    sent.scrolls.clear();
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(WalkQueue::RequestStep(WEST, 0, 1)) << step;
        WalkQueue::ConfirmStep(sent.sequences.back());
        for (int frame = 0; frame < 10 && WalkQueue::state().pending > 0; ++frame)
            WalkQueue::AnimateStep();
        ASSERT_EQ(WalkQueue::state().pending, 0) << step;
    }
    EXPECT_EQ(player->locX, width - 2);
    EXPECT_EQ(MapManager::CentreX(), width - 2);
    ASSERT_FALSE(sent.scrolls.empty());
    for (const auto& [dx, dy] : sent.scrolls) {
        EXPECT_LE(std::abs(dx), 44) << dx << "," << dy;
        EXPECT_LE(std::abs(dy), 44) << dx << "," << dy;
    }
    const int viewX = DrawManager::state().viewOffsetX, viewY = DrawManager::state().viewOffsetY;
    GetPlayerDrawZ(*player);
    EXPECT_EQ(DrawManager::state().viewOffsetX, viewX);
    EXPECT_EQ(DrawManager::state().viewOffsetY, viewY);
}

struct Bystander {
    const char* name;
    int facet;
    int stamina; // the player's, of 50
    uint8_t playerFlags;
    uint8_t mobileFlags;
    int body;
    bool blocks;
};

void PrintTo(const Bystander& c, std::ostream* os)
{
    *os << c.name;
}

class WalkPastMobiles : public Walk, public ::testing::WithParamInterface<Bystander> {};

// Only a tired player on the first facet is stopped by another mobile; it stands as a solid
// block 16 high on its cell.
TEST_P(WalkPastMobiles, OnlyATiredPlayerOnTheFirstFacetIsBlocked)
{
    const Bystander& c = GetParam();
    MapManager::SetFacet(c.facet);
    player->stamina = c.stamina;
    player->staminaMax = 50;
    player->statusFlags = c.playerFlags;
    CObjectManager::HandleMove(0x77, c.body, 0, 1, PX + 1, PY, 5, 0, 0, c.mobileFlags);
    CellStackEntry stack[WalkQueue::MAX_CELL_STACK];
    const int count = WalkQueue::BuildCellStack(stack, PX + 1, PY, WalkQueue::NORMAL);
    int mobiles = 0;
    for (int i = 0; i < count; ++i) {
        if (stack[i].item)
            continue;
        ++mobiles;
        EXPECT_EQ(stack[i].kind, CellStackEntry::SOLID);
        EXPECT_EQ(stack[i].baseZ, 5);
        EXPECT_EQ(stack[i].topZ, 21);
        EXPECT_EQ(stack[i].height, 16);
    }
    EXPECT_EQ(mobiles, c.blocks ? 1 : 0);
    EXPECT_EQ(WalkQueue::BuildCellStack(stack, PX + 1, PY, WalkQueue::PASS_THROUGH), count - mobiles)
        << "a ghost walks through";
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkPastMobiles,
                         ::testing::Values(Bystander{"tired on the first facet", 0, 49, 0, 0, 400, true},
                                           Bystander{"rested on the first facet", 0, 50, 0, 0, 400, false},
                                           Bystander{"tired on another facet", 2, 49, 0, 0, 400, false},
                                           Bystander{"the mobile is a ghost", 0, 49, 0, 0, 402, false},
                                           Bystander{"the mobile has flag 0x10", 0, 49, 0, 0x10, 400, false},
                                           Bystander{"the player has flag 0x10", 0, 49, 0x10, 0, 400, false}),
                         [](const ::testing::TestParamInfo<Bystander>& info) {
                             return "case" + std::to_string(info.index);
                         });

} // namespace
