// The house designer on the data kit's 10 x 10 house: limits, storeys and their placeholders,
// placing, replacing, erasing and staircases as the 0xD7 commands they send and the components
// and counts they leave, the fixture limit and the commit check.
#include "ObjectFixture.h"

#include "datakit/MultiDemo.h"
#include "world/HouseDesigner.h"
#include "world/MultiCache.h"
#include "world/PlacementPreview.h"
#include "world/WalkQueue.h"

#include <gtest/gtest.h>

#include <utility>

namespace house_designer_test {

using M = datakit::MultiDemo;
using W = datakit::DemoWorld;
using Sent = std::pair<int, std::vector<uint32_t>>;

class DesignerRecorder : public NullHouseDesignerServices {
public:
    void sendCommand(uint16_t sub, const std::vector<uint32_t>& args) override
    {
        sent.emplace_back(sub, args);
    }
    void systemMessage(const char* text, int, int) override { messages.push_back(text); }
    void openDesignWindow(int, int) override { ++windows; }
    void closeDesignWindow() override { --windows; }
    void redrawDesignWindow() override { ++redraws; }
    void showPartInWindow(int tile, int kind, int category, int key, bool alternate) override
    {
        shown.push_back({tile, kind, category, key, alternate ? 1 : 0});
    }
    void beginTargeting() override { ++targetings; }
    bool pointerCell(int yOffset, int& x, int& y) override
    {
        yOffsets.push_back(yOffset);
        x = cellX;
        y = cellY;
        return cellX >= 0;
    }
    CObj* objectAtPointer() override { return pointed; }
    std::vector<Sent> take() { return std::exchange(sent, {}); }

    std::vector<Sent> sent;
    std::vector<std::string> messages;
    int windows = 0;
    int redraws = 0;
    std::vector<std::vector<int>> shown;
    int targetings = 0;
    std::vector<int> yOffsets;
    int cellX = -1, cellY = -1;
    CObj* pointed = nullptr;
};

// A freed block goes to the next object of its size at once while a case runs.
struct ReuseAddresses {
    const bool was = PointerRegistry::AddressReuse();
    ReuseAddresses() { PointerRegistry::SetAddressReuse(true); }
    ~ReuseAddresses() { PointerRegistry::SetAddressReuse(was); }
};

class HouseDesignerTest : public ObjectFixture {
protected:
    static constexpr uint32_t HOUSE = 77;
    static constexpr int HX = W::CENTRE_X, HY = W::CENTRE_Y;

    void SetUp() override
    {
        ObjectFixture::SetUp();
        MultiCache::Clear();
        HouseDesigner::Get().Reset();
        HouseDesigner::SetServices(&rec);
        house = item(HOUSE, MULTI_GRAPHIC_BASE + M::HOUSE_10X10, HX, HY, 0);
        ASSERT_NE(house, nullptr);
        designer().StartDesign(house->serial);
    }
    void TearDown() override
    {
        HouseDesigner::Get().Reset();
        HouseDesigner::SetServices(nullptr);
        PlacementPreview::Cancel();
        MultiCache::Clear();
        ObjectFixture::TearDown();
    }

    static HouseDesigner& designer() { return HouseDesigner::Get(); }
    // The player standing on storey `level` inside the house.
    void standOn(int level) { player->MoveTo(HX, HY, level == 0 ? 0 : 20 * level - 13); }
    CObj* componentAt(int dx, int dy, int dz, int graphic)
    {
        MultiComponentEntry* e = house->multiComponents->Find(dx, dy, dz, graphic);
        return e ? e->object : nullptr;
    }
    int placeholdersVisibleAt(int dx, int dy, int z)
    {
        int n = 0;
        for (CDesignTileObj* p : designer().Placeholders())
            n += p->locX == HX + dx && p->locY == HY + dy && p->locZ == z && !p->detached;
        return n;
    }

    DesignerRecorder rec;
    CDynamicObj* house = nullptr;
};

TEST_F(HouseDesignerTest, LimitsStoreysAndPlaceholders)
{
    EXPECT_EQ(rec.windows, 1);
    EXPECT_EQ(designer().LevelCount(), 3);
    EXPECT_EQ(designer().MaxComponents(), 456);
    EXPECT_EQ(designer().MaxFixtures(), 22);
    EXPECT_EQ(designer().ComponentCount(), 100 + 36);
    EXPECT_EQ(designer().FixtureCount(), 0);
    EXPECT_EQ(designer().DesignCost(), 136 * 500);
    EXPECT_TRUE(designer().CountsChanged());
    EXPECT_FALSE(designer().CountsChanged());
    // Storeys 2 and 3 get a placeholder over each inner cell (9 x 9), hued by storey; the player
    // on the ground sees none of them.
    ASSERT_EQ(designer().Placeholders().size(), 162u);
    EXPECT_EQ(designer().Placeholders().front()->drawHue, 81);
    EXPECT_EQ(designer().Placeholders().back()->drawHue, 86);
    EXPECT_TRUE(designer().Placeholders().front()->detached);
    EXPECT_NE(designer().Placeholders().front()->GetTileFlags() & TILE_TRANSLUCENT, 0u);
    EXPECT_EQ(TileData::ItemFlags(CDesignTileObj::GRAPHIC) & TILE_TRANSLUCENT, 0u)
        << "the tile data is untouched";
    standOn(2);
    designer().UpdatePlaceholderVisibility();
    EXPECT_EQ(placeholdersVisibleAt(1, 1, 27), 1);
    EXPECT_EQ(placeholdersVisibleAt(1, 1, 47), 0);
    EXPECT_EQ(designer().CurrentLevel(), 2);

    // Storey buttons outside 1-4 send nothing.
    rec.take();
    for (int level = 0; level <= 5; ++level)
        designer().SelectLevel(level);
    EXPECT_EQ(rec.take(), (std::vector<Sent>{{18, {1}}, {18, {2}}, {18, {3}}, {18, {4}}}));
}

TEST_F(HouseDesignerTest, PlacingReplacingAndErasing)
{
    rec.take();
    designer().SetMode(HouseDesigner::PLACE);
    designer().SetSelectedPart(W::FLOOR);
    standOn(1);
    // Storey 1 parts lie 7 above the house, storey 2 parts 27; the same part twice is sent once.
    EXPECT_TRUE(designer().PlaceAt(HX + 1, HY + 1));
    EXPECT_FALSE(designer().PlaceAt(HX + 1, HY + 1));
    standOn(2);
    EXPECT_TRUE(designer().PlaceAt(HX + 1, HY + 1));
    EXPECT_EQ(rec.take(), (std::vector<Sent>{{6, {W::FLOOR, 1, 1}}, {6, {W::FLOOR, 1, 1}}}));
    ASSERT_NE(componentAt(1, 1, 7, W::FLOOR), nullptr);
    ASSERT_NE(componentAt(1, 1, 27, W::FLOOR), nullptr);
    EXPECT_EQ(designer().ComponentCount(), 138);
    EXPECT_EQ(placeholdersVisibleAt(1, 1, 27), 0) << "a floor takes its placeholder's place";

    // A tall part on the same cell leaves the floor; another floor replaces it.
    designer().SetSelectedPart(W::BARREL);
    EXPECT_TRUE(designer().PlaceAt(HX + 1, HY + 1));
    EXPECT_NE(componentAt(1, 1, 27, W::FLOOR), nullptr);
    designer().SetSelectedPart(HouseDesigner::FLOOR_TILE);
    EXPECT_TRUE(designer().PlaceAt(HX + 1, HY + 1));
    EXPECT_EQ(componentAt(1, 1, 27, W::FLOOR), nullptr);
    EXPECT_NE(componentAt(1, 1, 27, HouseDesigner::FLOOR_TILE), nullptr);
    EXPECT_NE(componentAt(1, 1, 27, W::BARREL), nullptr);
    EXPECT_EQ(placeholdersVisibleAt(1, 1, 27), 0);
    rec.take();

    // Erasing on storey 2 brings the placeholder back; on storey 1 the plain floor takes its place.
    designer().SetMode(HouseDesigner::ERASE);
    EXPECT_TRUE(designer().EraseObject(componentAt(1, 1, 27, HouseDesigner::FLOOR_TILE)));
    EXPECT_EQ(placeholdersVisibleAt(1, 1, 27), 1);
    standOn(1);
    EXPECT_TRUE(designer().EraseObject(componentAt(1, 1, 7, W::FLOOR)));
    EXPECT_NE(componentAt(1, 1, 7, HouseDesigner::FLOOR_TILE), nullptr);
    EXPECT_EQ(rec.take(),
              (std::vector<Sent>{{5, {HouseDesigner::FLOOR_TILE, 1, 1, 27}}, {5, {W::FLOOR, 1, 1, 7}}}));
    // A part of another storey is out of reach.
    EXPECT_FALSE(designer().EraseObject(componentAt(1, 1, 27, W::BARREL)));
}

// A floor taken away gives its cell a placeholder in the hue of the storey its height lies in.
TEST_F(HouseDesignerTest, APlaceholderGivenBackTakesItsStoreysHue)
{
    const struct {
        int16_t z;
        int hue;
    } rows[] = {{7, 0},   {26, 0},  {27, 81}, {30, 81}, {46, 81},
                {47, 86}, {60, 86}, {67, 91}, {86, 91}, {87, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.z);
        const MultiComponentRecord floor{static_cast<uint16_t>(W::FLOOR), 0, 2, 2, row.z};
        designer().AddComponent(house->serial, floor);
        designer().RemoveComponent(house->serial, floor);
        int hue = -1;
        for (CDesignTileObj* p : designer().Placeholders())
            if (p->locX == HX + 2 && p->locY == HY + 2 && p->locZ == row.z)
                hue = p->drawHue;
        EXPECT_EQ(hue, row.hue);
    }
}

// The map manager releases the placeholders it took for statics without telling the designer (a
// season change reloads the terrain); the next placeholder made takes a freed one's block, as the
// optimised build's allocator does at once, and must not pass for the old one.
TEST_F(HouseDesignerTest, PlaceholdersTheMapManagerReleasedStayForgotten)
{
    const ReuseAddresses reuse;
    designer().SetMode(HouseDesigner::PLACE);
    designer().SetSelectedPart(W::FLOOR);
    standOn(2);
    designer().UpdatePlaceholderVisibility();
    ASSERT_TRUE(designer().PlaceAt(HX + 1, HY + 1));
    ASSERT_EQ(placeholdersVisibleAt(2, 2, 27), 1);
    // Nothing asks for the placeholders between the reload and the erase.
    MapManager::ChangeSeason(1);

    designer().SetMode(HouseDesigner::ERASE);
    ASSERT_TRUE(designer().EraseObject(componentAt(1, 1, 27, W::FLOOR)));
    EXPECT_EQ(placeholdersVisibleAt(1, 1, 27), 1) << "the erased floor's cell gets one placeholder";
    designer().SetMode(HouseDesigner::PLACE);
    EXPECT_TRUE(designer().PlaceAt(HX + 1, HY + 1));
    EXPECT_EQ(placeholdersVisibleAt(1, 1, 27), 0) << "and the floor placed again takes it";
    MapManager::ChangeSeason(0);
}

// A house 14 cells wide and 8 deep: its width alone gives it a fourth storey, and its part limit
// weighs width and depth differently (2 x 8 + 3 x 14), so the two cannot be swapped unseen.
TEST_F(HouseDesignerTest, ALongHouseHasAFourthStoreyAndLimitsByWidthAndDepth)
{
    CDynamicObj* longHouse = item(HOUSE + 2, MULTI_GRAPHIC_BASE + M::HOUSE_14X8, HX + 20, HY, 0);
    ASSERT_NE(longHouse, nullptr);
    designer().StartDesign(longHouse->serial);
    EXPECT_EQ(designer().LevelCount(), 4);
    // W 14, D 8, S 4, A 13 x 7 = 91: 4 x (91 + 44 - 4) + 91 + 16 + 42 - 5.
    EXPECT_EQ(designer().MaxComponents(), 668);
    EXPECT_EQ(designer().MaxFixtures(), 33);
    // Storeys 2, 3 and 4 each get the 13 x 7 inner cells; the fourth storey's are hued 91.
    ASSERT_EQ(designer().Placeholders().size(), 3u * 13u * 7u);
    EXPECT_EQ(designer().Placeholders().back()->locZ, 67);
    EXPECT_EQ(designer().Placeholders().back()->drawHue, 91);
}

TEST_F(HouseDesignerTest, TheFixtureLimitRefusesTheNextDoor)
{
    designer().SetMode(HouseDesigner::PLACE);
    designer().SetSelectedPart(W::GLASS);
    standOn(1);
    int placed = 0;
    for (int dy = -3; dy <= 5 && placed < 23; ++dy)
        for (int dx = -3; dx <= 5 && placed < 23; ++dx, ++placed)
            EXPECT_EQ(designer().PlaceAt(HX + dx, HY + dy), placed < 22) << placed;
    EXPECT_EQ(designer().FixtureCount(), 22);
    // On the west column, where nothing stands yet (storey 2), only west-edge pieces may stand:
    // the wall may, the barrel not. Where the house's wall stands (storey 1), any other tall part
    // takes its place, edge or not.
    struct Case {
        int storey, part;
        bool allowed;
    };
    for (Case c : {Case{2, W::WALL, true}, {2, W::BARREL, false}, {1, W::WALL, true}, {1, W::BARREL, true}}) {
        standOn(c.storey);
        designer().SetSelectedPart(c.part);
        EXPECT_EQ(designer().CanPlace(HX - 4, HY + 2), c.allowed)
            << "storey " << c.storey << " part " << c.part;
    }
    EXPECT_FALSE(designer().CanPlace(HX + 6, HY + 2)) << "outside the house";
}

TEST_F(HouseDesignerTest, StaircasesAndTheCommitCheck)
{
    rec.take();
    standOn(0);
    designer().SetMode(HouseDesigner::STAIRCASE);
    designer().SetSelectedPart(M::STAIRCASE);
    EXPECT_FALSE(designer().CanPlace(HX - 4, HY)) << "on the west column";
    ASSERT_TRUE(designer().PlaceAt(HX, HY - 2));
    EXPECT_EQ(rec.take(), (std::vector<Sent>{{13, {M::STAIRCASE, 0, static_cast<uint32_t>(-2)}}}));
    for (int step = 0; step < 4; ++step)
        EXPECT_NE(componentAt(0, 1 - step, step * 5, W::STAIRS), nullptr) << step;

    // The demo house's walls stand on the edges of a floor: legal; a barrel on the north row is not.
    EXPECT_TRUE(designer().Commit());
    EXPECT_EQ(rec.take(), (std::vector<Sent>{Sent{4, {}}}));
    designer().AddComponent(house->serial, {static_cast<uint16_t>(W::BARREL), 0, 1, -4, 7});
    EXPECT_FALSE(designer().Commit());
    EXPECT_TRUE(rec.take().empty());
    EXPECT_EQ(rec.messages,
              (std::vector<std::string>{"Illegal Object!", "House not legal, not committing!"}));
    EXPECT_EQ(designer().GetDesignHue(componentAt(1, -4, 7, W::BARREL)), 43);

    // Closing sends the close command and leaves nothing behind.
    designer().SetMode(HouseDesigner::NONE);
    designer().CloseDesign();
    EXPECT_EQ(rec.take(), (std::vector<Sent>{Sent{12, {}}}));
    EXPECT_TRUE(designer().Placeholders().empty());
    EXPECT_EQ(designer().Grid(), nullptr);
}

TEST_F(HouseDesignerTest, AHouseWithoutMultiDataHasNoCheckGridAndCommitsUnjudged)
{
    // A multi id the installation's multi data lacks: no bounds, so no check grid.
    CDynamicObj* unknown = item(HOUSE + 1, MULTI_GRAPHIC_BASE + 0x3FFE, HX + 12, HY, 0);
    ASSERT_NE(unknown, nullptr);
    designer().StartDesign(unknown->serial);
    ASSERT_EQ(designer().Grid(), nullptr);
    rec.take();
    rec.messages.clear();

    EXPECT_TRUE(designer().Commit());
    EXPECT_EQ(rec.take(), (std::vector<Sent>{Sent{4, {}}}));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(HouseDesignerTest, ToolsTargetAndPlaceAtThePointersCell)
{
    standOn(1);
    player->drawZ = 7;
    designer().SetSelectedPart(W::FLOOR);
    designer().SetMode(HouseDesigner::PLACE);
    designer().ArmPlaceTool();
    EXPECT_EQ(rec.targetings, 1);
    EXPECT_STREQ(PlacementPreview::Name(), "objlist");
    rec.take();
    // The pointer's cell is looked up 28 pixels lower: the storey stands 7 above the ground.
    rec.cellX = HX + 2;
    rec.cellY = HY + 2;
    designer().OnTarget(nullptr);
    EXPECT_EQ(rec.yOffsets, (std::vector<int>{28}));
    EXPECT_EQ(rec.take(), (std::vector<Sent>{{6, {W::FLOOR, 2, 2}}}));
    EXPECT_NE(componentAt(2, 2, 7, W::FLOOR), nullptr);
    EXPECT_EQ(rec.targetings, 2) << "the tool is armed again";
    // A cell the part may not take sends nothing and tints the ghost.
    rec.cellX = HX + 9;
    designer().OnTarget(nullptr);
    EXPECT_TRUE(rec.take().empty());
    ASSERT_FALSE(PlacementPreview::Components().empty());
    EXPECT_EQ(PlacementPreview::Components().front().hue, 38);
    rec.cellX = HX + 1;
    designer().UpdateHover(true);
    EXPECT_EQ(PlacementPreview::Components().front().hue, 0);

    // Without the house the target only forgets it.
    designer().SetMode(HouseDesigner::PICK);
    designer().SetHouseSerial(0x4000FFFF);
    designer().OnTarget(nullptr);
    EXPECT_EQ(designer().HouseSerial(), 0u);
}

TEST_F(HouseDesignerTest, TheStairsToolPlacesItsStaircaseAtThePointersCell)
{
    standOn(0);
    designer().SetSelectedPart(M::STAIRCASE);
    designer().SetMode(HouseDesigner::STAIRCASE);
    rec.take();
    const int armed = rec.targetings;
    rec.cellX = HX;
    rec.cellY = HY - 2;
    designer().OnTarget(nullptr);
    EXPECT_EQ(rec.targetings, armed + 1) << "the tool is armed again";
    EXPECT_STREQ(PlacementPreview::Name(), "multi") << "with the staircase's ghost";
    EXPECT_EQ(rec.take(), (std::vector<Sent>{{13, {M::STAIRCASE, 0, static_cast<uint32_t>(-2)}}}));
    for (int step = 0; step < 4; ++step)
        EXPECT_NE(componentAt(0, 1 - step, step * 5, W::STAIRS), nullptr) << step;
    // The staircase's first record is not shown in its multi, yet it is a part of the design too.
    EXPECT_NE(componentAt(0, -2, 0, 1), nullptr);
}

TEST_F(HouseDesignerTest, HoverHighlightsWhatTheToolWouldMeet)
{
    standOn(1);
    CObj* wall = componentAt(-4, 0, 7, W::WALL);
    ASSERT_NE(wall, nullptr);
    // Erasing: the part under the pointer turns hue 38, and back when the pointer leaves it.
    designer().SetMode(HouseDesigner::ERASE);
    designer().ArmEraseTool();
    rec.pointed = wall;
    designer().UpdateHover(false);
    EXPECT_EQ(designer().GetDesignHue(wall), 38);
    rec.pointed = nullptr;
    designer().UpdateHover(false);
    EXPECT_EQ(designer().GetDesignHue(wall), -1);
    // Placing a tall part over a wall marks the wall 52; a floor part marks nothing.
    designer().SetSelectedPart(W::BARREL);
    designer().SetMode(HouseDesigner::PLACE);
    designer().ArmPlaceTool();
    rec.cellX = HX - 4;
    rec.cellY = HY;
    designer().UpdateHover(false);
    EXPECT_EQ(designer().GetDesignHue(wall), 52);
    designer().SetSelectedPart(W::FLOOR);
    designer().ArmPlaceTool();
    designer().UpdateHover(false);
    EXPECT_EQ(designer().GetDesignHue(wall), -1);
    // A staircase marks what stands in its footprint: tall parts 38, floors 52.
    designer().SetSelectedPart(M::STAIRCASE);
    designer().SetMode(HouseDesigner::STAIRCASE);
    designer().ArmStairsTool();
    EXPECT_STREQ(PlacementPreview::Name(), "multi");
    designer().AddComponent(house->serial, {W::BARREL, 0, 1, 1, 7});
    designer().AddComponent(house->serial, {W::FLOOR, 0, 1, 2, 7});
    rec.cellX = HX + 1;
    rec.cellY = HY + 1;
    designer().UpdateHover(false);
    EXPECT_EQ(designer().GetDesignHue(componentAt(1, 1, 7, W::BARREL)), 38);
    EXPECT_EQ(designer().GetDesignHue(componentAt(1, 2, 7, W::FLOOR)), 52);
    // Ending the tool drops every highlight and the ghost.
    designer().EndTool();
    EXPECT_TRUE(designer().Highlights().empty());
    EXPECT_FALSE(PlacementPreview::IsActive());
}

TEST_F(HouseDesignerTest, PickShowsThePartsRecord)
{
    designer().SetMode(HouseDesigner::PICK);
    designer().ArmPickTool();
    EXPECT_FALSE(PlacementPreview::IsActive()) << "pick has no ghost";
    designer().OnTarget(componentAt(-4, 0, 7, W::WALL));
    designer().OnTarget(nullptr);
    EXPECT_EQ(rec.shown, (std::vector<std::vector<int>>{{W::WALL, HOUSE_WALLS, M::WALL_CATEGORY, 0, 0}}));
}

// A step taken while designing shows the placeholders of the height the player now stands at, and
// the design window is drawn again, its storey buttons marking the storey the player is on.
TEST_F(HouseDesignerTest, AStepWhileDesigningRedrawsTheDesignWindow)
{
    struct Connected : NullWalkServices {
        bool hasGameSocket() override { return true; }
    } walking;
    WalkQueue::Clear();
    WalkQueue::SetServices(&walking);
    standOn(2);
    MapManager::SetPosition(HX, HY, player->locZ);
    ASSERT_EQ(placeholdersVisibleAt(1, 1, 27), 0) << "not yet updated for the new height";
    player->direction = 2;
    WalkQueue::ForcedStep(2);
    for (int tick = 0; tick < 30 && player->locX == HX; ++tick)
        WalkQueue::AnimateStep();
    WalkQueue::SetServices(nullptr);
    WalkQueue::Clear();
    ASSERT_EQ(player->locX, HX + 1) << "the step was taken";
    EXPECT_EQ(placeholdersVisibleAt(1, 1, 27), 1);
    EXPECT_EQ(rec.redraws, 1);
}

// A stairs table whose pieces differ: the block (tile 9) and the four facings (tiles 1-4), so an
// erased piece tells which way its staircase runs.
class HouseStaircaseRemovalTest : public HouseDesignerTest {
protected:
    static constexpr int BLOCK = W::STAIRS, NORTH = W::TRUNK, EAST = W::SIGN, SOUTH = W::HOUSE_SIGN,
                         WEST = W::FOUNTAIN;
    HouseStaircaseRemovalTest()
    {
        customise = [](datakit::Installation& kit) {
            kit.addTextFile("stairs.txt", "# stairs\r\n# columns\r\n0 " + std::to_string(BLOCK) + " " +
                                              std::to_string(NORTH) + " " + std::to_string(EAST) + " " +
                                              std::to_string(SOUTH) + " " + std::to_string(WEST) +
                                              " 0 0 0 0 " + std::to_string(M::STAIRCASE) + " 0 0 0\r\n");
        };
    }
};

TEST_F(HouseStaircaseRemovalTest, ErasingAPieceTakesItsWholeStaircase)
{
    struct Case {
        const char* name;
        std::vector<MultiComponentRecord> parts; // the first is erased
        std::vector<std::pair<int, int>> cleared;
    } cases[] = {
        {"facing 1 runs along y downward",
         {{NORTH, 0, 1, 1, 7}, {NORTH, 0, 1, 0, 12}, {W::BARREL, 0, 1, -2, 7}},
         {{1, 1}, {1, 0}, {1, -1}, {1, -2}}},
        {"facing 3 runs along y upward from y - d",
         {{SOUTH, 0, 1, 1, 12}, {SOUTH, 0, 1, 0, 7}},
         {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {"a block climbs to the facing above it",
         {{BLOCK, 0, 2, 1, 7}, {EAST, 0, 2, 1, 12}, {W::BARREL, 0, 1, 1, 7}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
    };
    standOn(1);
    designer().SetMode(HouseDesigner::ERASE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const MultiComponentRecord& r : c.parts)
            designer().AddComponent(house->serial, r);
        const MultiComponentRecord& erased = c.parts.front();
        ASSERT_TRUE(designer().EraseObject(componentAt(erased.x, erased.y, erased.z, erased.graphic)));
        for (const MultiComponentRecord& r : c.parts)
            EXPECT_EQ(componentAt(r.x, r.y, r.z, r.graphic), nullptr) << r.x << "," << r.y << "," << r.z;
        for (auto [x, y] : c.cleared)
            EXPECT_NE(componentAt(x, y, 7, HouseDesigner::FLOOR_TILE), nullptr) << x << "," << y;
    }
}

} // namespace house_designer_test
