// World objects drawn from the demo world's tile data: art choice, spans by tile flags and hue,
// hiding by roof and floors, picking by art pixel. Objects enter through the object manager.
#include "render/ObjectDraw.h"
#include "RenderTestSupport.h"
#include "render/MobileDraw.h"
#include "render/WorldDrawing.h"
#include "world/HouseDesigner.h"
#include "world/ObjectFixture.h"
#include "world/PreviewObj.h"

#include <algorithm>

namespace {

using W = datakit::DemoWorld;

class ObjectDrawTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        StartWorldDrawing(SCREEN_W, SCREEN_H);
        ObjectFixture::SetUp();
        rendertest::FillTestHues();
    }
    void TearDown() override
    {
        Options::state().ColorOutOfRange = 1;
        ObjectPainter::Install(nullptr);
        MapManager::SetLandTileMaker(nullptr);
        render::SetWorldArtSource(nullptr);
        ObjectFixture::TearDown();
    }
};

struct SpanCase {
    uint32_t flags;
    render::SpanFunc span;
};

TEST(ObjectSpans, ChosenByFlagValue)
{
    const SpanCase cases[] = {
        {0, render::SpanCopy},
        {2, render::RunHue},
        {0x20002, render::RunHue},
        {8, render::RunBlend75},
        {0x40008, render::RunBlend75},
        {10, render::RunHueBlend},
        {0x10, render::RunTint},
        {0x20008, render::RunBlend25},
        {0x60008, render::RunBlend25},
        {0x40002, render::RunHuePartial},
        {0x60002, render::RunHuePartial},
        {0x4000A, render::RunHuePartialBlend},
        {0x20000, render::SpanCopy},
        {0x40000, render::SpanCopy},
        {0x12, render::SpanCopy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(objectdraw::SpanForFlags(c.flags), c.span) << std::hex << c.flags;
}

TEST(ObjectGraphics, NeverDrawnAndFoliageGroups)
{
    for (int g : {1, 8600, 8605, 8610, 8612, 8636})
        EXPECT_TRUE(objectdraw::IsNeverDrawnGraphic(g)) << g;
    for (int g : {2, 8599, 8611, 8613, 8635, 8637})
        EXPECT_FALSE(objectdraw::IsNeverDrawnGraphic(g)) << g;
    EXPECT_EQ(objectdraw::FoliageGroup(3397), 0);
    EXPECT_EQ(objectdraw::FoliageGroup(3404), 0);
    EXPECT_EQ(objectdraw::FoliageGroup(3405), 1);
    EXPECT_EQ(objectdraw::FoliageGroup(4807), 8);
    EXPECT_EQ(objectdraw::FoliageGroup(3412), -1);
}

TEST(Notoriety, OutOfRangeGivesTheFirstEntry)
{
    EXPECT_EQ(GetNotorietyHue(nullptr), 0);
    CMobile mobile(0x1234, 400, 0);
    // A stored value of 100 or more counts by its last two digits.
    const std::pair<int, int> cases[] = {{0, 0},  {1, 89},   {3, 946},   {7, 53},   {8, 0},
                                         {-1, 0}, {101, 89}, {103, 946}, {107, 53}, {108, 0}};
    for (const auto& [notoriety, hue] : cases) {
        mobile.notoriety = notoriety;
        EXPECT_EQ(GetNotorietyHue(&mobile), hue) << notoriety;
    }
}

TEST_F(ObjectDrawTest, CoinsPickTheirArtByAmount)
{
    const int coins = 0x0EED;
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {5, 1}, {6, 2}, {60000, 2}};
    uint32_t serial = 0x200;
    for (const auto& [amount, step] : cases) {
        CDynamicObj* obj = item(serial++, coins, 32, 33, 0, static_cast<uint16_t>(amount));
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(objectdraw::DrawnArtId(*obj), 0x4000 + coins + step) << amount;
    }
}

TEST_F(ObjectDrawTest, DepthKeysFollowTileFlagsAndHeight)
{
    // Floor: background and flat, one below its z; crate: 6 high, one above.
    CDynamicObj* floor = item(0x300, W::FLOOR, 33, 33, 4);
    CDynamicObj* crate = item(0x301, W::CRATE, 33, 33, 4);
    EXPECT_EQ(floor->depthKey, 3);
    EXPECT_EQ(crate->depthKey, 5);
    EXPECT_EQ(player->depthKey, 1); // mobiles: z + 1
}

TEST_F(ObjectDrawTest, RoofsHideUnderAnyRoofLimitWallsWithTheirZ)
{
    CDynamicObj* roof = item(0x310, W::ROOF, 34, 34, 60);
    CDynamicObj* wall = item(0x311, W::WALL, 34, 35, 30);
    EXPECT_FALSE(roof->IsHiddenByRoof());
    DrawManager::state().maxObjectZ = 100;
    EXPECT_TRUE(roof->IsHiddenByRoof());
    EXPECT_FALSE(wall->IsHiddenByRoof());
    DrawManager::state().maxObjectZ = 30;
    EXPECT_TRUE(wall->IsHiddenByRoof());
    DrawManager::state().maxObjectZ = DrawManager::NO_ROOF_Z;
}

TEST_F(ObjectDrawTest, AMobileUnderACoveringFloorIsHidden)
{
    const int x = 36, y = 36;
    CMobile* mobile = new CMobile(0x77, 400, 0);
    CObjectManager::HandleMove(0x77, 400, 0, 1, x, y, 0, 2, 0, 0);
    ASSERT_TRUE(mobile->listed);
    const int cells[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
    std::vector<CDynamicObj*> floors;
    for (int i = 0; i < 5; ++i)
        floors.push_back(item(0x320 + i, W::FLOOR, x + cells[i][0], y + cells[i][1], 20));
    EXPECT_TRUE(mobile->IsHiddenByRoof());
    // One of the five cells open: drawn.
    floors[4]->RemoveFromWorld();
    floors[4]->Release();
    EXPECT_FALSE(mobile->IsHiddenByRoof());
    item(0x330, W::FLOOR, x + 2, y + 2, 19); // too low to cover
    EXPECT_FALSE(mobile->IsHiddenByRoof());
}

class ObjectPixels : public ObjectDrawTest {
protected:
    // Draws one object alone on a cleared target and returns the pixels it drew.
    std::vector<render::Pixel> DrawAlone(CObj* obj)
    {
        std::fill(buffer.begin(), buffer.end(), 0);
        render::SetDrawTarget(buffer.data(), SCREEN_W);
        DrawManager::state().viewOffsetX = obj->GetDrawRect().left - 100;
        DrawManager::state().viewOffsetY = obj->GetDrawRect().top - 100;
        obj->DrawClip({0, 0, SCREEN_W, SCREEN_H});
        std::vector<render::Pixel> drawn;
        for (render::Pixel p : buffer)
            if (p)
                drawn.push_back(p);
        return drawn;
    }
};

TEST_F(ObjectPixels, HueRulesAndLimits)
{
    Options::state().ColorOutOfRange = 0;
    CDynamicObj* plain = item(0x400, W::CRATE, 33, 31, 0);
    ASSERT_NE(plain, nullptr);
    const auto plainPixels = DrawAlone(plain);
    ASSERT_FALSE(plainPixels.empty());

    CDynamicObj* hued = item(0x401, W::CRATE, 33, 31, 0, 1, 33);
    const auto huedPixels = DrawAlone(hued);
    ASSERT_EQ(huedPixels.size(), plainPixels.size());
    EXPECT_EQ(huedPixels[0], render::HueColorByRed(render::HueRow(32), plainPixels[0]));

    // Beyond the update range: grey hue 995 with the option on, its own colours with it off.
    CDynamicObj* far = item(0x403, W::CRATE, 32 + 4, 32, 0);
    ASSERT_NE(far, nullptr);
    DrawManager::SetPlayerUpdateRange(3);
    EXPECT_EQ(DrawAlone(far), plainPixels);
    Options::state().ColorOutOfRange = 1;
    const auto greyPixels = DrawAlone(far);
    ASSERT_EQ(greyPixels.size(), plainPixels.size());
    EXPECT_EQ(greyPixels[0], render::HueColorByRed(render::HueRow(994), plainPixels[0]));
}

// The world view's object under the pointer, and the object a context menu or status window
// refers to, draw in the highlight hue over their own.
TEST_F(ObjectPixels, TheHoveredAndTheReferredObjectDrawInTheHighlightHue)
{
    struct Marks : NullMobileDrawServices {
        const CObj* hovered = nullptr;
        uint32_t serial = 0;
        const CObj* objectUnderPointer() override { return hovered; }
        uint32_t highlightSerial() override { return serial; }
    } marks;
    mobiledraw::SetServices(&marks);
    CDynamicObj* plain = item(0x420, W::CRATE, 33, 31, 0);
    CDynamicObj* hued = item(0x421, W::CRATE, 33, 31, 0, 1, 33);
    ASSERT_TRUE(plain && hued);
    const auto plainPixels = DrawAlone(plain);
    const auto huedPixels = DrawAlone(hued);
    ASSERT_FALSE(plainPixels.empty());
    const render::Pixel highlight =
        render::HueColorByRed(render::HueRow(objectdraw::HIGHLIGHT_HUE), plainPixels[0]);

    const struct {
        const CObj* hovered;
        uint32_t serial;
        bool plainLit, huedLit;
    } cases[] = {
        {nullptr, 0, false, false},
        {plain, 0, true, false},
        {hued, 0, false, true},
        {nullptr, hued->serial, false, true},
        {nullptr, 0x40000999, false, false},
    };
    for (const auto& c : cases) {
        marks.hovered = c.hovered;
        marks.serial = c.serial;
        EXPECT_EQ(DrawAlone(plain)[0], c.plainLit ? highlight : plainPixels[0]) << c.serial;
        EXPECT_EQ(DrawAlone(hued)[0], c.huedLit ? highlight : huedPixels[0]) << c.serial;
    }
    mobiledraw::SetServices(nullptr);
}

// What every object of a draw pass shares (the options, the pointer's mark) is read once a pass:
// a change between two passes shows in the next one.
TEST_F(ObjectPixels, ChangesBetweenDrawPassesShowInTheNext)
{
    struct Marks : NullMobileDrawServices {
        const CObj* hovered = nullptr;
        const CObj* objectUnderPointer() override { return hovered; }
    } marks;
    mobiledraw::SetServices(&marks);
    Options::state().ColorOutOfRange = 0;
    CDynamicObj* far = item(0x440, W::CRATE, 32 + 4, 32, 0);
    ASSERT_NE(far, nullptr);
    DrawManager::SetPlayerUpdateRange(3);
    DrawAlone(far);
    const auto opaque = std::find_if(buffer.begin(), buffer.end(), [](render::Pixel p) { return p != 0; });
    ASSERT_NE(opaque, buffer.end());
    const size_t at = static_cast<size_t>(opaque - buffer.begin());
    const render::Pixel plain = *opaque;
    // A whole pass over the view, the object among the land and whatever else lies there.
    const auto drawnInPass = [&] {
        std::fill(buffer.begin(), buffer.end(), 0);
        render::SetDrawTarget(buffer.data(), SCREEN_W);
        DrawManager::DrawRect({0, 0, SCREEN_W, SCREEN_H});
        return buffer[at];
    };

    const struct {
        bool colorOutOfRange;
        const CObj* hovered;
        int hueRow; // -1: the art's own colour
    } passes[] = {
        {false, nullptr, -1},
        {true, nullptr, objectdraw::GREY_HUE - 1},
        {true, far, objectdraw::HIGHLIGHT_HUE},
        {false, nullptr, -1},
    };
    for (const auto& p : passes) {
        Options::state().ColorOutOfRange = p.colorOutOfRange;
        marks.hovered = p.hovered;
        EXPECT_EQ(drawnInPass(),
                  p.hueRow < 0 ? plain : render::HueColorByRed(render::HueRow(p.hueRow), plain))
            << p.colorOutOfRange << " " << p.hovered;
    }
    mobiledraw::SetServices(nullptr);
}

TEST_F(ObjectPixels, PilesDrawTwiceAndGrowTheirRectangle)
{
    CDynamicObj* one = item(0x410, W::ALE, 33, 31, 0, 1);
    CDynamicObj* pile = item(0x411, W::ALE, 33, 31, 0, 5);
    EXPECT_EQ(pile->GetDrawRect().right - pile->GetDrawRect().left,
              one->GetDrawRect().right - one->GetDrawRect().left + 5);
    EXPECT_EQ(pile->GetDrawRect().bottom - pile->GetDrawRect().top,
              one->GetDrawRect().bottom - one->GetDrawRect().top + 5);
    EXPECT_GT(DrawAlone(pile).size(), DrawAlone(one).size());
}

// Graphics without art of their own that "art.def" shows as another graphic: 300 (no flags) as
// the glass pane (translucent), 301 as the roof, 302 as the floor (a surface), the table (a
// surface) as the glass pane, and the house designer's empty-floor mark as the floor.
constexpr int SHOWN_AS_GLASS = 300;
constexpr int SHOWN_AS_ROOF = 301;
constexpr int SHOWN_AS_FLOOR = 302;

class RemappedObjects : public ObjectPixels {
protected:
    RemappedObjects()
    {
        customise = [](datakit::Installation& inst) {
            auto line = [](int graphic, int shownAs) {
                return std::to_string(0x4000 + graphic) + " {" + std::to_string(0x4000 + shownAs) + "} 0\r\n";
            };
            inst.addTextFile("art.def", line(SHOWN_AS_GLASS, W::GLASS) + line(SHOWN_AS_ROOF, W::ROOF) +
                                            line(SHOWN_AS_FLOOR, W::FLOOR) + line(W::TABLE, W::GLASS) +
                                            line(CDesignTileObj::GRAPHIC, W::FLOOR));
        };
    }
};

// An object is drawn and hidden by the tile flags of the graphic it shows, not by its own.
TEST_F(RemappedObjects, DrawAndHideByTheFlagsOfTheGraphicShown)
{
    CDynamicObj* glass = item(0x500, W::GLASS, 33, 31, 0);
    CDynamicObj* shownAsGlass = item(0x501, SHOWN_AS_GLASS, 33, 31, 0);
    ASSERT_TRUE(glass && shownAsGlass);
    ASSERT_EQ(shownAsGlass->displayGraphic, W::GLASS);
    const auto translucent = DrawAlone(glass);
    ASSERT_FALSE(translucent.empty());
    EXPECT_EQ(DrawAlone(shownAsGlass), translucent);

    DrawManager::state().maxObjectZ = 100;
    EXPECT_TRUE(item(0x502, SHOWN_AS_ROOF, 34, 34, 60)->IsHiddenByRoof());
    DrawManager::state().maxObjectZ = DrawManager::NO_ROOF_Z;

    // A mobile with all five cells above it covered: by what shows as a floor, hidden; by tables
    // that show as glass, drawn.
    const struct {
        int graphic;
        bool covers;
    } cases[] = {{SHOWN_AS_FLOOR, true}, {W::TABLE, false}};
    const int cells[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
    uint32_t serial = 0x510;
    int x = 36;
    for (const auto& c : cases) {
        const uint32_t mobileSerial = 0x70 + static_cast<uint32_t>(x);
        CMobile* mobile = new CMobile(mobileSerial, 400, 0);
        CObjectManager::HandleMove(mobileSerial, 400, 0, 1, x, 36, 0, 2, 0, 0);
        ASSERT_TRUE(mobile->listed);
        for (const auto& cell : cells)
            ASSERT_NE(item(serial++, c.graphic, x + cell[0], 36 + cell[1], 20), nullptr);
        EXPECT_EQ(mobile->IsHiddenByRoof(), c.covers) << c.graphic;
        x += 4;
    }
}

// The house designer's empty-floor marks are drawn translucent in their storey's hue, whatever
// the tile data of the floor they show says: as a placing tool's translucent ghost of that floor.
TEST_F(RemappedObjects, AnEmptyFloorMarkDrawsTranslucent)
{
    constexpr uint16_t STOREY_2_HUE = 81;
    ASSERT_EQ(TileData::ItemFlags(W::FLOOR) & TILE_TRANSLUCENT, 0u);
    auto* mark = new CDesignTileObj(33, 31, 0, STOREY_2_HUE);
    ASSERT_EQ(mark->displayGraphic, W::FLOOR);
    auto* ghost = new CPreviewObj(W::FLOOR, 33, 31, STOREY_2_HUE, 1);
    ghost->PlaceInWorld(33, 31, 0);
    CDynamicObj* floor = item(0x520, W::FLOOR, 33, 31, 0, 1, STOREY_2_HUE);
    ASSERT_NE(floor, nullptr);
    const auto opaque = DrawAlone(floor);
    const auto translucent = DrawAlone(ghost);
    ASSERT_FALSE(opaque.empty());
    ASSERT_NE(translucent, opaque);
    EXPECT_EQ(DrawAlone(mark), translucent);
    ghost->Release();
    mark->Release();
}

TEST_F(ObjectDrawTest, PickingHitsArtPixelsOnly)
{
    CDynamicObj* crate = item(0x420, W::CRATE, 33, 33, 0);
    const render::Rect r = crate->ScreenRect();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    EXPECT_EQ(DrawManager::GetDrawItemAtScreenLoc(cx, cy, true), crate);
    EXPECT_EQ(DrawManager::GetDrawItemAtScreenLoc(r.left - 30, r.top - 30, true), nullptr);
}

// Foliage in front of the player hides (and is drawn faintly) after the roof limit's update;
// behind the player it stays.
TEST_F(ObjectDrawTest, FoliageInFrontOfThePlayerHides)
{
    auto leavesAt = [](int x, int y) -> CObj* {
        for (CDrawItem* it = DrawManager::Head(x, y); it; it = it->nextDraw)
            if (auto* obj = dynamic_cast<CObj*>(it); obj && obj->graphic == W::LEAVES)
                return obj;
        return nullptr;
    };
    auto standAt = [&](int x, int y) {
        CObjectManager::HandleMove(PLAYER_SERIAL, 400, 0, 1, x, y, 0, 2, 0, 0);
        MapManager::SetPosition(x, y, 0);
        DrawManager::UpdateMaxDrawZ();
    };
    standAt(14, 29); // the tree at (14, 30) is one row nearer the viewer
    CObj* leaves = leavesAt(14, 30);
    ASSERT_NE(leaves, nullptr);
    EXPECT_TRUE(leaves->IsHiddenByRoof());
    standAt(15, 31); // now the tree is behind
    leaves = leavesAt(14, 30);
    ASSERT_NE(leaves, nullptr);
    EXPECT_FALSE(leaves->IsHiddenByRoof());
}

TEST_F(ObjectDrawTest, ArtUpdatesRedrawWhatUsesTheGraphic)
{
    MapManager::SetPosition(W::CENTRE_X, W::CENTRE_Y, 0); // fills the land around the player
    CDynamicObj* crate = item(0x430, W::CRATE, 33, 33, 0);
    DrawManager::state().viewOffsetX = (33 - 33 + DrawManager::FacetWidth()) * 22 - SCREEN_W / 2;
    DrawManager::state().viewOffsetY = 66 * 22 - SCREEN_H / 2;
    DrawManager::DrawDirtyRects();
    ASSERT_EQ(DirtyRects::Count(), 0);
    DrawManager::RefreshItemsByGraphic(W::BARREL + 500);
    EXPECT_EQ(DirtyRects::Count(), 0);
    DrawManager::RefreshItemsByGraphic(W::CRATE);
    EXPECT_TRUE(crate->listed);
    EXPECT_GT(DirtyRects::Count(), 0);
    DrawManager::DrawDirtyRects();
    DrawManager::RedrawLandByGraphic(W::LAND_ROCK + 1000);
    EXPECT_EQ(DirtyRects::Count(), 0);
    DrawManager::RedrawLandByGraphic(W::LAND_GRASS | 0x8000); // only the low 15 bits count
    EXPECT_GT(DirtyRects::Count(), 0);
}

} // namespace
