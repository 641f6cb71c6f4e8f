// Golden images of the data kit's demo world, drawn headless at 640 x 480 by the client's own
// paths: the map manager fills the land, the object manager places the player and items, and the
// world frame draws the dirty rectangles. VT_UPDATE_GOLDEN=1 rewrites the images on purpose; a
// mismatch writes the actual frame into the build folder and reports the differing pixels.
#include "GoldenImage.h"
#include "RenderTestSupport.h"
#include "datakit/MultiDemo.h"
#include "render/ObjectDraw.h"
#include "render/TransparencyCircle.h"
#include "render/WorldDrawing.h"
#include "world/HouseDesigner.h"
#include "world/ObjectFixture.h"

#include <cstdlib>

namespace {

class WorldGolden : public ObjectFixture {
protected:
    // An open field of the demo world where a house fits.
    static constexpr int HOUSE_X = 40, HOUSE_Y = 42;

    void SetUp() override
    {
        placePlayer = false;
        StartWorldDrawing(SCREEN_W, SCREEN_H);
        ObjectFixture::SetUp();
        rendertest::FillTestHues();
        render::SetCurrentHue(0);
        render::ResetStipplePhase();
        Options::state().UseCircleTrans = 0;
    }
    void TearDown() override
    {
        HouseDesigner::Get().Reset();
        Options::state().UseCircleTrans = 0;
        ObjectPainter::Install(nullptr);
        MapManager::SetLandTileMaker(nullptr);
        render::SetWorldArtSource(nullptr);
        ObjectFixture::TearDown();
    }

    // The player enters at (x, y, z); the view centres on it and the whole world is drawn.
    void Show(int x, int y, int z)
    {
        makePlayer(x, y, z);
        // What the player's position message does after the object update.
        MapManager::SetPosition(x, y, z);
        DrawManager::state().viewOffsetX = (x - y + DrawManager::FacetWidth()) * 22 - SCREEN_W / 2;
        DrawManager::state().viewOffsetY = (x + y) * 22 - z * 4 - SCREEN_H / 2;
        DrawManager::UpdateMaxDrawZ();
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
    }

    void ExpectGolden(const std::string& name)
    {
        EXPECT_TRUE(rendertest::MatchesGolden(name, buffer.data(), SCREEN_W, SCREEN_H,
                                              platform::PixelLayout::RGB555));
    }
};

TEST_F(WorldGolden, RoomFromOutside)
{
    Show(23, 27, 0);
    EXPECT_EQ(DrawManager::state().maxObjectZ, DrawManager::NO_ROOF_Z);
    ExpectGolden("room_outside");
}

TEST_F(WorldGolden, RoomFromInsideHidesTheRoof)
{
    Show(22, 22, 0);
    EXPECT_EQ(DrawManager::state().maxObjectZ, datakit::DemoWorld::ROOF_Z);
    ExpectGolden("room_inside");
}

TEST_F(WorldGolden, YardWithStackedHuedAndTranslucentItems)
{
    Show(30, 32, 0);
    // A dropped pile of ale and coins, placed as the server's item messages place them.
    item(0x100, datakit::DemoWorld::ALE, 29, 33, 0, 5);
    item(0x101, datakit::DemoWorld::BARREL, 31, 31, 0, 1, 0x0040);
    DrawManager::DrawDirtyRects();
    ExpectGolden("yard");
}

TEST_F(WorldGolden, StretchedHill)
{
    Show(40, 20, 0);
    ExpectGolden("hill");
}

TEST_F(WorldGolden, CircleOfTransparency)
{
    Options::state().UseCircleTrans = 1;
    TransparencyCircle::Init(SCREEN_W, SCREEN_H);
    Show(15, 31, 0);
    ExpectGolden("circle");
}

// A ghost sees the land through the grey table, whether its body makes it one (the ghost bodies
// the server gives a dead player) or the server's ghost flag.
TEST_F(WorldGolden, AGhostSeesTheLandGrey)
{
    Show(30, 32, 0);
    // The screen's top left corner holds bare grass.
    const auto greyCorner = [] {
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const render::Pixel p = buffer[size_t(y * SCREEN_W + x)];
                if ((p >> 10 & 31) != (p >> 5 & 31) || (p >> 5 & 31) != (p & 31))
                    return false;
            }
        return true;
    };
    ASSERT_FALSE(greyCorner()) << "the living see the grass green";
    const struct {
        const char* what;
        int body;
        uint8_t flag;
    } cases[] = {
        {"a male ghost's body", 402, 0}, {"a female ghost's body", 403, 0}, {"the ghost flag", 400, 1}};
    for (const auto& c : cases) {
        player->graphic = uint16_t(c.body);
        player->ghost = c.flag;
        EXPECT_TRUE(greyCorner()) << c.what;
    }
}

// The data kit's 10 x 10 house in the open, seen from outside.
TEST_F(WorldGolden, HouseFromOutside)
{
    Show(HOUSE_X + 2, HOUSE_Y + 9, 0);
    ASSERT_NE(item(0x177, MULTI_GRAPHIC_BASE + datakit::MultiDemo::HOUSE_10X10, HOUSE_X, HOUSE_Y, 0),
              nullptr);
    DrawManager::DrawDirtyRects();
    ExpectGolden("house_outside");
}

// The same house designed from inside, on storey 1: that storey's tall parts translucent, a barrel
// the check grid refuses (on the north row) in the designer's hue, the upper storeys' placeholders
// away while the player stands below them.
TEST_F(WorldGolden, HouseInDesignMode)
{
    Show(HOUSE_X, HOUSE_Y, 7);
    CDynamicObj* house =
        item(0x177, MULTI_GRAPHIC_BASE + datakit::MultiDemo::HOUSE_10X10, HOUSE_X, HOUSE_Y, 0);
    ASSERT_NE(house, nullptr);
    HouseDesigner& designer = HouseDesigner::Get();
    designer.StartDesign(house->serial);
    ASSERT_TRUE(designer.InDesignMode());
    designer.CycleLevelView(1);
    designer.AddComponent(house->serial, {datakit::DemoWorld::BARREL, 0, 1, -4, 7});
    EXPECT_EQ(
        designer.GetDesignHue(house->multiComponents->Find(1, -4, 7, datakit::DemoWorld::BARREL)->object),
        43);
    DrawManager::UpdateMaxDrawZ();
    DrawManager::ResetScreen();
    DrawManager::DrawDirtyRects();
    ExpectGolden("house_design");
}

// While a house is designed the circle of transparency fades nothing, and what it would fade can
// be picked: the design tools reach the parts over the player's head.
TEST_F(WorldGolden, DesigningPicksWhatTheCircleWouldFade)
{
    using W = datakit::DemoWorld;
    Show(HOUSE_X, HOUSE_Y, 7);
    CDynamicObj* house =
        item(0x177, MULTI_GRAPHIC_BASE + datakit::MultiDemo::HOUSE_10X10, HOUSE_X, HOUSE_Y, 0);
    ASSERT_NE(house, nullptr);
    HouseDesigner& designer = HouseDesigner::Get();
    designer.StartDesign(house->serial);
    ASSERT_TRUE(designer.InDesignMode());
    // A barrel on the player's storey, 8 above the player, one cell west of it.
    designer.AddComponent(house->serial, {W::BARREL, 0, -1, 0, 15});
    CObj* barrel = house->multiComponents->Find(-1, 0, 15, W::BARREL)->object;
    DrawManager::UpdateMaxDrawZ();

    // A point of the barrel's picture that picks it with the circle off.
    const render::Rect r = barrel->ScreenRect();
    int px = -1, py = -1;
    for (int y = r.top; y < r.bottom && px < 0; ++y)
        for (int x = r.left; x < r.right && px < 0; ++x)
            if (DrawManager::GetDrawItemAtScreenLoc(x, y, true) == barrel)
                px = x, py = y;
    ASSERT_GE(px, 0);
    TransparencyCircle::Init(SCREEN_W, SCREEN_H);
    Options::state().UseCircleTrans = 1;
    ASSERT_TRUE(TransparencyCircle::Covers(barrel->IsDynamic(), barrel->displayGraphic,
                                           barrel->locZ + barrel->GetHeight(), player->locZ, r));
    EXPECT_EQ(DrawManager::GetDrawItemAtScreenLoc(px, py, true), barrel) << "designing";
    designer.SetMode(HouseDesigner::NONE);
    EXPECT_NE(DrawManager::GetDrawItemAtScreenLoc(px, py, true), barrel) << "faded outside the design";
}

} // namespace
