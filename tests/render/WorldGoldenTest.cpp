// Golden images of the data kit's demo world, drawn headless at 640 x 480 by the client's own
// paths: the map manager fills the land, the object manager places the player and items, and the
// world frame draws the dirty rectangles. VT_UPDATE_GOLDEN=1 rewrites the images on purpose; a
// mismatch writes the actual frame beside the golden one and reports the differing pixels.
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

} // namespace
