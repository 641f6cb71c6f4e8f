// The map manager over the kit's demo world: heights, land cells, the statics window, the centre's
// movement and wrap, distances, line of sight and the difference lists.
#include "ObjectFixture.h"

#include "datakit/CoreFormats.h"
#include "datakit/WorldFormats.h"
#include "platform/Clock.h"
#include "render/GraphicManager.h"
#include "render/LandTile.h"
#include "world/LandPools.h"
#include "world/MapBlockCheck.h"
#include "world/ObjectPools.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

using W = datakit::DemoWorld;

// A land cell as the renderer would make it, remembering what it was made from.
class TestLand : public CDrawItem {
public:
    explicit TestLand(const LandCell& c) : cell(c)
    {
        locX = static_cast<int16_t>(c.x);
        locY = static_cast<int16_t>(c.y);
        locZ = static_cast<int16_t>(c.z);
        ++made;
    }
    bool IsLand() const override { return true; }
    bool IsDynamic() const override { return false; }
    void UpdateRect() override
    {
        SetDrawRect(render::Rect{isoColumn * 22 - 22, isoRow * 22 - locZ * 4, isoColumn * 22 + 22,
                                 isoRow * 22 - locZ * 4 + 44});
    }
    void DrawClip(const render::Rect&) override {}
    void AddToDrawList() override { InsertSorted(locZ - 1, false); }

    LandCell cell;
    static inline int made = 0;
};

CDrawItem* makeTestLand(const LandCell& cell)
{
    return new TestLand(cell);
}

class MapManagerTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        TestLand::made = 0;
        MapManager::SetLandTileMaker(makeTestLand);
        ObjectFixture::SetUp();
        MapManager::SetPosition(W::CENTRE_X, W::CENTRE_Y, 0);
    }
    void TearDown() override
    {
        MapManager::ResetWorldView();
        MapManager::SetLandTileMaker(nullptr);
        ObjectFixture::TearDown();
    }

    static std::vector<CObj*> staticsAt(int x, int y)
    {
        std::vector<CObj*> out;
        for (CObj* o = CObjectManager::state().lists.worldObjects.head; o; o = o->nextObj)
            if (!o->IsDynamic() && o->locX == x && o->locY == y)
                out.push_back(o);
        return out;
    }

    static const TestLand* landAt(int x, int y)
    {
        for (CDrawItem* it = DrawManager::Head(x, y); it; it = it->nextDraw)
            if (it->IsLand() && it->locX == x && it->locY == y)
                return static_cast<const TestLand*>(it);
        return nullptr;
    }
};

TEST_F(MapManagerTest, HeightsAndTilesComeFromTheBlocks)
{
    struct Case {
        int x, y, z, tile;
    };
    const Case cases[] = {
        {W::HILL_X, W::HILL_Y, 15, W::LAND_ROCK},
        {W::HILL_X + 2, W::HILL_Y - 1, 9, W::LAND_ROCK},
        {W::HILL_X + 5, W::HILL_Y, 0, W::LAND_ROCK},
        {30, 36, 0, W::LAND_DIRT},
        {10, 10, 0, W::LAND_GRASS},
        {100, 100, 0, MapManager::MISSING_LAND}, // past the kit's area
        {2303, 1599, 0, MapManager::MISSING_LAND},
        {-5, 10, 0, MapManager::MISSING_LAND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapManager::GetLandZ(c.x, c.y), c.z) << c.x << "," << c.y;
        EXPECT_EQ(MapManager::GetLandTileId(c.x, c.y), c.tile) << c.x << "," << c.y;
    }
    int8_t corners[4];
    MapManager::GetLandCornerZ(W::HILL_X - 1, W::HILL_Y - 1, corners);
    EXPECT_EQ(std::vector<int>(corners, corners + 4), (std::vector<int>{12, 12, 15, 12}));
    MapManager::GetLandCornerZ(-1, 5, corners);
    EXPECT_EQ(std::vector<int>(corners, corners + 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(MapManagerTest, LandCellsAreFlatOrStretched)
{
    struct Case {
        int x, y;
        bool stretched;
        int z;
        int tile;
    };
    const Case cases[] = {
        {10, 40, false, 0, W::LAND_GRASS},                      // no texture: always flat
        {30, 36, false, 0, W::LAND_DIRT},                       // textured, level all round
        {W::HILL_X - 1, W::HILL_Y - 1, true, 12, W::LAND_ROCK}, // corners 12, 12, 15, 12
        {W::HILL_X + 5, W::HILL_Y, true, 0, W::LAND_ROCK},      // level corners, a bend two cells away
    };
    for (const Case& c : cases) {
        LandCell cell = MapManager::ComputeLandCellWrapped(c.x, c.y);
        EXPECT_EQ(cell.stretched, c.stretched) << c.x << "," << c.y;
        EXPECT_EQ(cell.z, c.z) << c.x << "," << c.y;
        EXPECT_EQ(cell.tileIndex, c.tile) << c.x << "," << c.y;
        EXPECT_EQ(cell.x, c.x);
    }
    // Outside the map the wrapped read comes round to the far side; missing blocks give tile 1.
    LandCell far = MapManager::ComputeLandCellWrapped(-3, 10);
    EXPECT_EQ(far.x, -3);
    EXPECT_EQ(far.tileIndex, MapManager::MISSING_LAND & 0x7FFF);
    EXPECT_FALSE(far.stretched);
}

TEST_F(MapManagerTest, RefreshMakesEveryCellOfTheViewOnce)
{
    EXPECT_EQ(TestLand::made, 37 * 37);
    for (int y = W::CENTRE_Y - 18; y <= W::CENTRE_Y + 18; y += 6)
        for (int x = W::CENTRE_X - 18; x <= W::CENTRE_X + 18; x += 6)
            ASSERT_NE(landAt(x, y), nullptr) << x << "," << y;
    const TestLand* hill = landAt(W::HILL_X - 1, W::HILL_Y - 1);
    ASSERT_NE(hill, nullptr);
    EXPECT_TRUE(hill->cell.stretched);
    MapManager::Refresh();
    EXPECT_EQ(TestLand::made, 37 * 37);
    // One step east adds one column.
    MapManager::MoveCentre(1, 0, 0);
    EXPECT_EQ(TestLand::made, 37 * 38);
    EXPECT_NE(landAt(W::CENTRE_X + 19, W::CENTRE_Y), nullptr);
}

// The game-view clears the map manager asks of its services.
class GameViewClears : public NullWorldServices {
public:
    void clearGameView() override { ++clears; }
    int clears = 0;
};

class LandAboveTest : public MapManagerTest {
protected:
    void SetUp() override
    {
        MapManagerTest::SetUp();
        CObjectManager::SetServices(&services);
    }
    GameViewClears services;
};

TEST_F(LandAboveTest, TheGameViewIsClearedOnlyWhenLandAboveThePlayerBegins)
{
    ASSERT_EQ(MapManager::GetLandZ(W::CENTRE_X, W::CENTRE_Y), 0);
    // The mode is on while the land at the centre lies above the player's z + 16.
    struct Step {
        int z;
        bool landAbove;
        int clears;
    };
    const Step steps[] = {
        {-20, true, 1},  // switched on: the game view goes black
        {-30, true, 1},  // another limit: only redrawn
        {-16, false, 1}, // level with the limit: switched off
        {-17, true, 2},  // on again
        {-17, true, 2},  // unchanged
    };
    for (const Step& step : steps) {
        MapManager::SetPosition(W::CENTRE_X, W::CENTRE_Y, step.z);
        EXPECT_EQ(DrawManager::state().landAbove, step.landAbove) << step.z;
        EXPECT_EQ(services.clears, step.clears) << step.z;
    }
}

// The effect clears the map manager asks of its services.
class EffectClears : public NullWorldServices {
public:
    void mapCentreSet() override { ++clears; }
    int clears = 0;
};

class EffectClearTest : public MapManagerTest {
protected:
    void SetUp() override
    {
        MapManagerTest::SetUp();
        CObjectManager::SetServices(&services);
    }
    EffectClears services;
};

TEST_F(EffectClearTest, EffectsGoOnlyWhenTheCentreMovesUnderAPlacedPlayer)
{
    // A rejected step while the player is out of the world (between a facet change and the
    // player's next update) sets the centre too; effects in flight then stay.
    struct Case {
        const char* name;
        bool placed;
        int x;
        int clears;
    };
    const Case cases[] = {
        {"placed player", true, W::CENTRE_X + 1, 1},
        {"player out of the world", false, W::CENTRE_X + 1, 0},
        {"centre left as it is", true, -1, 0},
    };
    for (const Case& c : cases) {
        services.clears = 0;
        if (c.placed && player->detached)
            player->PlaceInWorld(W::CENTRE_X, W::CENTRE_Y, 0);
        if (!c.placed && !player->detached)
            player->RemoveFromWorld();
        MapManager::SetPosition(c.x, W::CENTRE_Y, 0);
        EXPECT_EQ(services.clears, c.clears) << c.name;
    }
}

TEST_F(MapManagerTest, SeasonRebuildKeepsTheViewOnThePlayer)
{
    // The rebuild of a season change relists everything; the view must come back to the player,
    // or the world view shows the facet's empty corner (a black screen) until the next step.
    GetPlayerDrawZ(*player);
    const int viewX = DrawManager::state().viewOffsetX, viewY = DrawManager::state().viewOffsetY;
    ASSERT_NE(viewX, 0);
    MapManager::ChangeSeason(1);
    EXPECT_EQ(DrawManager::state().viewOffsetX, viewX);
    EXPECT_EQ(DrawManager::state().viewOffsetY, viewY);
    EXPECT_TRUE(player->IsListed());
    EXPECT_NE(landAt(W::CENTRE_X, W::CENTRE_Y), nullptr);
    MapManager::ChangeSeason(0);
}

TEST_F(MapManagerTest, StaticsWindowPlacesTheBlocksStatics)
{
    // The crate stack at three heights and the top of the stack.
    std::vector<CObj*> crates = staticsAt(W::STACK_X, W::STACK_Y);
    ASSERT_EQ(crates.size(), 3u);
    std::set<int> zs;
    for (CObj* c : crates) {
        zs.insert(c->locZ);
        EXPECT_EQ(c->graphic, W::CRATE);
        EXPECT_TRUE(c->IsListed());
    }
    EXPECT_EQ(zs, (std::set<int>{0, 6, 12}));
    EXPECT_EQ(CObjectManager::GetStackTopZ(W::STACK_X, W::STACK_Y), 18);
    EXPECT_EQ(CObjectManager::FindObjectAt(W::STACK_X, W::STACK_Y, 7)->locZ, 6);
    // Bare land: the mean of the east and south corners (12 and 12), not the south-east one (15).
    EXPECT_EQ(CObjectManager::GetStackTopZ(W::HILL_X - 1, W::HILL_Y - 1), 12);

    // Room, roof, hue, light and an out-of-table graphic.
    std::vector<CObj*> corner = staticsAt(W::ROOM_FIRST, W::ROOM_FIRST);
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_NE(CObjectManager::FindObjectAt(22, 22, W::ROOF_Z), nullptr);
    EXPECT_TRUE(CObjectManager::FindObjectAt(22, 22, W::ROOF_Z)->GetTileFlags() & TILE_ROOF);
    std::vector<CObj*> barrel = staticsAt(28, 36);
    ASSERT_EQ(barrel.size(), 1u);
    EXPECT_EQ(barrel[0]->hue, W::BARREL_HUE);
    EXPECT_EQ(barrel[0]->drawHue, W::BARREL_HUE);
    std::vector<CObj*> lamp = staticsAt(21, 21);
    ASSERT_EQ(lamp.size(), 3u); // floor, lamp post, roof
    CObj* post = *std::find_if(lamp.begin(), lamp.end(), [](CObj* o) { return o->graphic == W::LAMP; });
    EXPECT_EQ(post->lightId, 3);
    EXPECT_TRUE(post->inLightList);
    std::vector<CObj*> odd = staticsAt(9, 9);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0]->graphic, 1);

    // Moving inside the window reads no block again; leaving it releases the far blocks' statics.
    int read = MapManager::StaticsBlocksRead();
    MapManager::MoveCentre(1, 1, 0);
    MapManager::MoveCentre(-1, -1, 0);
    EXPECT_EQ(MapManager::StaticsBlocksRead(), read);
    CObj* crate = crates[0];
    for (int i = 0; i < 24; ++i)
        MapManager::MoveCentre(1, 0, 0);
    EXPECT_FALSE(live(crate));
    EXPECT_TRUE(staticsAt(W::STACK_X, W::STACK_Y).empty());
    EXPECT_GT(MapManager::StaticsBlocksRead(), read);
    for (int i = 0; i < 24; ++i)
        MapManager::MoveCentre(-1, 0, 0);
    EXPECT_EQ(staticsAt(W::STACK_X, W::STACK_Y).size(), 3u);
}

TEST_F(MapManagerTest, DifferenceListsReplaceBlocks)
{
    int x = 52, y = 52; // inside the replaced block
    EXPECT_EQ(MapManager::GetLandTileId(x, y), W::LAND_GRASS);
    EXPECT_TRUE(MapManager::GetStaticsBlock(W::DIFF_BLOCK).empty());
    CDHDCache::SetDiffCounts(W::FACET, 1, 1);
    CDHDCache::LoadDiffLists();
    EXPECT_EQ(MapManager::GetLandTileId(x, y), W::LAND_DIRT);
    EXPECT_EQ(MapManager::GetLandZ(x, y), 3);
    std::vector<uint8_t> run = MapManager::GetStaticsBlock(W::DIFF_BLOCK);
    ASSERT_EQ(run.size(), 7u);
    EXPECT_EQ(run[0] | (run[1] << 8), W::GLASS);
    // The block's neighbour still reads the map file.
    EXPECT_EQ(MapManager::GetLandTileId(x, 46), W::LAND_GRASS);
    CDHDCache::SetDiffCounts(W::FACET, 0, 0);
    CDHDCache::LoadDiffLists();
}

TEST_F(MapManagerTest, UnknownFacetIsLoggedAndIgnored)
{
    int before = TestLand::made;
    MapManager::SetFacet(9);
    MapManager::SetFacet(-1);
    EXPECT_EQ(MapManager::Facet(), W::FACET);
    EXPECT_NE(std::strstr(VTReport::lastText(), "Unknown facet -1"), nullptr);
    EXPECT_EQ(reports.fatals(), 0);
    // Nothing was torn down.
    EXPECT_EQ(staticsAt(W::STACK_X, W::STACK_Y).size(), 3u);
    EXPECT_NE(landAt(W::CENTRE_X, W::CENTRE_Y), nullptr);
    // The same facet again does nothing either; another one resets the view and the walk queue.
    WalkQueue::state().pending = 2;
    WalkQueue::state().sequence = 5;
    MapManager::SetFacet(W::FACET);
    EXPECT_NE(landAt(W::CENTRE_X, W::CENTRE_Y), nullptr);
    EXPECT_EQ(WalkQueue::state().pending, 2);
    MapManager::SetFacet(3);
    EXPECT_EQ(landAt(W::CENTRE_X, W::CENTRE_Y), nullptr);
    EXPECT_EQ(WalkQueue::state().pending, 0);
    EXPECT_EQ(WalkQueue::state().sequence, 0);
    EXPECT_TRUE(staticsAt(W::STACK_X, W::STACK_Y).empty());
    EXPECT_EQ(player->detached, 1);
    EXPECT_EQ(TestLand::made, before);
}

TEST_F(MapManagerTest, DistanceAcrossTheWrap)
{
    MapManager::SetFacet(0);
    struct Case {
        int x1, y1, x2, y2, distance;
    };
    const Case cases[] = {
        {5119, 0, 0, 0, 1},  {5119, 0, 5120, 0, 9999}, {5120, 0, 5119, 0, 9999}, {5121, 0, 6000, 10, 879},
        {10, 10, 13, 17, 7}, {0, 4095, 0, 0, 1},       {100, 100, 100, 100, 0},  {2560, 0, 0, 0, 2560},
    };
    struct Position {
        int16_t x, y;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapManager::GetDistance(c.x1, c.y1, c.x2, c.y2), c.distance)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        const Position from{int16_t(c.x1), int16_t(c.y1)};
        EXPECT_EQ(MapManager::GetDistanceTo(from, c.x2, c.y2), c.distance)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(MapManagerTest, DistanceWrapsAtTheCurrentFacetsLimits)
{
    // Facet 2 wraps at its full size, so no point lies beyond its wrap line.
    MapManager::SetFacet(2);
    struct Case {
        int x1, y1, x2, y2, distance;
    };
    const Case cases[] = {
        {0, 0, 2303, 0, 1},    {0, 0, 0, 1599, 1},    {2303, 1599, 0, 0, 1},
        {1152, 0, 0, 0, 1152}, {10, 800, 20, 0, 800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapManager::GetDistance(c.x1, c.y1, c.x2, c.y2), c.distance)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    MapManager::SetFacet(0);
}

TEST_F(MapManagerTest, CentreWrapsAndShiftsTheItems)
{
    MapManager::SetFacet(0);
    SetCurrentFacet(0);
    player->MoveTo(5119, 10, 0);
    MapManager::SetPosition(5119, 10, 0);
    CDynamicObj* near = item(300, W::ALE, 5117, 12);
    ASSERT_NE(near, nullptr);
    MapManager::MoveCentre(1, 0, 0);
    EXPECT_EQ(MapManager::CentreX(), 0);
    EXPECT_EQ(near->locX, 5117 - 5120);
    EXPECT_EQ(near->locY, 12);
    EXPECT_TRUE(near->IsListed());
    EXPECT_EQ(MapManager::GetDistance(MapManager::CentreX(), 10, near->locX + 5120, 12), 3);
    MapManager::MoveCentre(-1, 0, 0);
    EXPECT_EQ(MapManager::CentreX(), 5119);
    EXPECT_EQ(near->locX, 5117);
    // East of the wrap area nothing wraps and land outside it reads tile 580.
    LandCell west = MapManager::ComputeLandCell(5119, 10);
    EXPECT_EQ(west.tileIndex, MapManager::OUTSIDE_WRAP_LAND);
    EXPECT_EQ(MapManager::ComputeLandCell(5130, 4096).tileIndex, MapManager::OUTSIDE_WRAP_LAND);
    player->MoveTo(5125, 10, 0);
    MapManager::SetPosition(5125, 10, 0);
    MapManager::MoveCentre(20, 0, 0);
    EXPECT_EQ(MapManager::CentreX(), 5145);
}

// A mobile caught mid-step, with another step queued, when the player crosses the wrap edge walks
// on from where the shift carried it: the cell it steps from and its queued step go with it, not
// back across the facet.
TEST_F(MapManagerTest, QueuedStepsCrossTheWrapEdgeWithTheirMobile)
{
    const int width = GetMapRWRAPByFacet(W::FACET);
    // Four frames a cell for the walker's body, given back however the case ends.
    struct SpeedKept {
        render::AnimSpeed& speed;
        render::AnimSpeed saved;
        ~SpeedKept() { speed = saved; }
    } kept{render::GraphicManager::state().animSpeed[400], render::GraphicManager::state().animSpeed[400]};
    kept.speed = render::AnimSpeed{4, 2};
    player->MoveTo(0, 32, 0);
    MapManager::SetPosition(0, 32, 0);
    constexpr uint32_t WALKER = 0x00000777;
    CObjectManager::HandleMove(WALKER, 400, 0, 1, 2, 32, 0, 6, 0, 0);
    auto* walker = static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(WALKER)));
    ASSERT_NE(walker, nullptr);
    CObjectManager::HandleMove(WALKER, 400, 0, 1, 1, 32, 0, 6, 0, 0);
    walker->UpdateMovement(GetTime());
    ASSERT_EQ(walker->locX, 1);
    ASSERT_EQ(walker->stepFramesLeft, 3);
    CObjectManager::HandleMove(WALKER, 400, 0, 1, 0, 32, 0, 6, 0, 0);
    ASSERT_EQ(walker->stepCount, 1);

    MapManager::MoveCentre(-1, 0, 0);
    EXPECT_EQ(walker->locX, width + 1);
    EXPECT_EQ(walker->prevX, width + 2);
    for (int frame = 0; frame < 4; ++frame)
        walker->UpdateMovement(GetTime());
    EXPECT_EQ(walker->locX, width);
    EXPECT_EQ(walker->locY, 32);
}

// The demo facet wraps at its full width: walking west over x 0 carries the statics of the first
// blocks beyond the east edge, and walking back brings them home; no crossing reads a block the
// window still holds, so each static stands once however often the edge is crossed.
TEST_F(MapManagerTest, CrossingTheWrapEdgeAndBackKeepsOneCopyOfEachStatic)
{
    auto staticCount = [] {
        size_t n = 0;
        for (CObj* o = CObjectManager::state().lists.worldObjects.head; o; o = o->nextObj)
            if (!o->IsDynamic())
                ++n;
        return n;
    };
    const int width = GetMapRWRAPByFacet(W::FACET);
    player->MoveTo(10, 32, 0);
    MapManager::SetPosition(10, 32, 0);
    ASSERT_EQ(staticsAt(9, 9).size(), 1u);
    const size_t before = staticCount();
    for (int crossing = 0; crossing < 2; ++crossing) {
        for (int i = 0; i < 11; ++i)
            MapManager::MoveCentre(-1, 0, 0);
        ASSERT_EQ(MapManager::CentreX(), width - 1);
        // Seen across the edge, where the wrapped land repeats the first cells.
        EXPECT_EQ(staticsAt(width + 9, 9).size(), 1u);
        for (int i = 0; i < 11; ++i)
            MapManager::MoveCentre(1, 0, 0);
        ASSERT_EQ(MapManager::CentreX(), 10);
        EXPECT_EQ(staticsAt(9, 9).size(), 1u);
        EXPECT_EQ(staticCount(), before);
    }
}

TEST_F(MapManagerTest, LineOfSightStopsAtImpassableTiles)
{
    struct Case {
        int x1, y1, z1, x2, y2, z2;
        bool clear;
    };
    const Case cases[] = {
        {23, 23, 0, 27, 23, 12, false},                                       // through the room's east wall
        {23, 23, 0, 24, 23, 12, true},                                        // neighbours: no point between
        {23, 23, 0, 23, 23, 0, true},                                         // the same cell
        {22, 27, 0, 22, 23, 12, true},                                        // through the door
        {10, 40, 0, 16, 40, 12, true},                                        // open grass
        {W::STACK_X - 2, W::STACK_Y, 0, W::STACK_X + 2, W::STACK_Y, 0, true}, // crates are not impassable
        {23, 23, 30, 27, 23, 30, true},                                       // above the wall
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapManager::LineOfSight(c.x1, c.y1, c.z1, c.x2, c.y2, c.z2, TILE_IMPASSABLE), c.clear)
            << c.x1 << "," << c.y1 << "->" << c.x2 << "," << c.y2;
    EXPECT_FALSE(MapManager::LineOfSight(W::STACK_X - 2, W::STACK_Y, 0, W::STACK_X + 2, W::STACK_Y, 0,
                                         TILE_CONTAINER));
}

// The map-block reports the map manager hands its services.
class BlockReports : public NullWorldServices {
public:
    void reportMapBlock(int32_t block, const uint8_t* data) override
    {
        reports.push_back({block, std::vector<uint8_t>(data, data + MapManager::MAP_BLOCK_SIZE)});
    }
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> reports;
};

class MapBlockCheckTest : public MapManagerTest {
protected:
    static constexpr int BLOCKS_Y = 1600 / 8;

    void SetUp() override
    {
        MapManagerTest::SetUp();
        CObjectManager::SetServices(&services);
    }
    // Reads a height in every block from 0 to `last` that the map has.
    static void ReadBlocks(int32_t last)
    {
        for (int32_t block = 0; block <= last; ++block)
            MapManager::GetLandZ((block / BLOCKS_Y) * 8 + 3, (block % BLOCKS_Y) * 8 + 3);
    }
    BlockReports services;
};

TEST_F(MapBlockCheckTest, EveryBlockOfTheShippedMapMatchesTheTable)
{
    MapManager::EnableBlockCheck();
    // The demo facet's mapped blocks and the zero-filled ones before them.
    constexpr int32_t LAST = 6 * BLOCKS_Y + 7;
    ReadBlocks(LAST);
    EXPECT_TRUE(services.reports.empty());
    if (!services.reports.empty()) {
        // What the table must hold for the data kit's map, to paste into it.
        std::vector<uint8_t> table((LAST + 2) / 2, 0);
        uint8_t data[MapManager::MAP_BLOCK_SIZE];
        for (int32_t block = 0; block <= LAST; ++block)
            if (MapManager::GetMapBlock(block, data))
                table[block / 2] |= mapblockcheck::CheckValue(data) << (block % 2 == 0 ? 4 : 0);
        std::string text;
        char hex[8];
        for (uint8_t b : table) {
            std::snprintf(hex, sizeof hex, "0x%02X, ", b);
            text += hex;
        }
        ADD_FAILURE() << "the table for the kit's map: " << text;
    }
}

// Block 0, which the kit's map leaves out, with cells of its own.
class ChangedBlockCheckTest : public MapBlockCheckTest {
protected:
    ChangedBlockCheckTest()
    {
        customise = [this](datakit::Installation& inst) {
            std::array<datakit::MapCellDesc, 64> cells{};
            cells.fill({static_cast<uint16_t>(W::LAND_GRASS), 5});
            block = datakit::MapBlockCells(0x0BAD, cells);
            inst.addFixedRecord(29, 0, block);
        };
    }
    datakit::Bytes block;
};

TEST_F(ChangedBlockCheckTest, ReportsADifferingBlockOnceAfterTheServerSwitchesItOn)
{
    int expected = -1;
    ASSERT_TRUE(mapblockcheck::ExpectedValue(0, expected));
    ASSERT_NE(mapblockcheck::CheckValue(block.data()), expected);
    EXPECT_EQ(MapManager::GetLandZ(1, 1), 5);
    EXPECT_TRUE(services.reports.empty());

    MapManager::EnableBlockCheck();
    EXPECT_EQ(MapManager::GetLandZ(2, 2), 5);
    EXPECT_EQ(MapManager::GetLandZ(3, 4), 5);
    ReadBlocks(6 * BLOCKS_Y + 7);
    ASSERT_EQ(services.reports.size(), 1u);
    EXPECT_EQ(services.reports[0].first, 0);
    EXPECT_EQ(services.reports[0].second, std::vector<uint8_t>(block.begin(), block.end()));
}

// A map that goes on past the table's blocks (zero-filled up to its last block).
class LongMapBlockCheckTest : public MapBlockCheckTest {
protected:
    static constexpr int32_t LAST_BLOCK = 20 * BLOCKS_Y - 1;
    LongMapBlockCheckTest()
    {
        customise = [](datakit::Installation& inst) {
            inst.addFixedRecord(29, LAST_BLOCK,
                                datakit::MapBlock(0x0F0F, static_cast<uint16_t>(W::LAND_GRASS), 0));
        };
    }
};

// Blocks past the table are not checked, and nothing is kept for them: a walk over the whole
// facet would otherwise keep a note per block.
TEST_F(LongMapBlockCheckTest, KeepsNothingForBlocksPastTheTable)
{
    MapManager::EnableBlockCheck();
    constexpr int32_t TABLE_END = 6 * BLOCKS_Y + 8; // the first block past the table
    int expected = 0;
    ASSERT_TRUE(mapblockcheck::ExpectedValue(TABLE_END - 1, expected));
    ASSERT_FALSE(mapblockcheck::ExpectedValue(TABLE_END, expected));
    ReadBlocks(TABLE_END - 1);
    const size_t held = MapManager::CheckedBlocks();
    EXPECT_EQ(held, static_cast<size_t>(TABLE_END));
    // Every further block of the facet read once, as a long walk reads them.
    uint8_t data[MapManager::MAP_BLOCK_SIZE];
    ASSERT_TRUE(MapManager::GetMapBlock(LAST_BLOCK, data));
    for (int32_t block = TABLE_END; block <= LAST_BLOCK; ++block)
        MapManager::GetLandZ((block / BLOCKS_Y) * 8 + 3, (block % BLOCKS_Y) * 8 + 3);
    EXPECT_EQ(MapManager::CheckedBlocks(), held);
    EXPECT_TRUE(services.reports.empty());
}

class PooledLandTest : public ObjectFixture {};

TEST_F(PooledLandTest, RefreshBuildsFlatAndStretchedTilesFromThePools)
{
    MapManager::SetLandTileMaker(nullptr);
    MapManager::SetPosition(W::CENTRE_X, W::CENTRE_Y, 0);
    const CDrawItem* hill = nullptr;
    const CDrawItem* grass = nullptr;
    int cells = 0;
    for (int y = W::CENTRE_Y - 18; y <= W::CENTRE_Y + 18; ++y) {
        for (int x = W::CENTRE_X - 18; x <= W::CENTRE_X + 18; ++x) {
            for (CDrawItem* it = DrawManager::Head(x, y); it; it = it->nextDraw) {
                if (!it->IsLand() || it->locX != x || it->locY != y)
                    continue;
                ++cells;
                if (x == W::HILL_X - 1 && y == W::HILL_Y - 1)
                    hill = it;
                if (x == 20 && y == 40)
                    grass = it;
            }
        }
    }
    EXPECT_EQ(cells, 37 * 37);
    ASSERT_TRUE(hill && grass);
    ASSERT_TRUE(hill->IsStretchedLand());
    EXPECT_EQ(static_cast<const CStretchedLandTile*>(hill)->landGraphic, W::LAND_ROCK);
    EXPECT_EQ(static_cast<const CStretchedLandTile*>(hill)->corner[2], 15);
    EXPECT_FALSE(grass->IsStretchedLand());
    EXPECT_EQ(static_cast<const CLandTile*>(grass)->landGraphic, W::LAND_GRASS);
    LandPoolStats stats = GetLandPoolStats();
    EXPECT_GE(stats.flatBlocks * LAND_POOL_BLOCK - stats.flatFree + stats.stretchedBlocks * LAND_POOL_BLOCK -
                  stats.stretchedFree,
              37u * 37u);

    // The view reset gives every tile back; a kept pointer fails the check.
    MapManager::ResetWorldView();
    EXPECT_FALSE(live(hill));
    EXPECT_FALSE(live(grass));
    LandPoolStats after = GetLandPoolStats();
    EXPECT_EQ(after.flatFree, after.flatBlocks * LAND_POOL_BLOCK);
    EXPECT_EQ(after.stretchedFree, after.stretchedBlocks * LAND_POOL_BLOCK);
}

} // namespace
