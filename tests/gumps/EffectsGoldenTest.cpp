// Golden images of the graphic effects and the weather from the data kit's art: projectiles in
// flight (plain, hued, turned toward their target, blended), an explosion and lightning drawn in
// the world frame over the demo world; rain and snow particles drawn as windows over a patterned
// screen. Random frames and places come from seeded sources.
#include "WorldGumpFixture.h"
#include "render/GoldenImage.h"
#include "render/RenderTestSupport.h"

#include "datakit/EffectDemo.h"
#include "gumps/MissileGump.h"
#include "render/AnimData.h"
#include "render/WorldArt.h"
#include "render/WorldDrawing.h"
#include "windows/WeatherManager.h"
#include "world/ObjectPainter.h"

namespace {

using E = datakit::EffectDemo;
using Demo = datakit::DemoWorld;

class EffectsGolden : public WorldGumpFixture {
protected:
    static constexpr int X = Demo::CENTRE_X - 2, Y = Demo::CENTRE_Y + 2;

    void SetUp() override
    {
        placePlayer = false;
        StartWorldDrawing(SCREEN_W, SCREEN_H);
        WorldGumpFixture::SetUp();
        rendertest::FillTestHues();
        render::SetCurrentHue(0);
        render::ResetStipplePhase();
        AnimData::LoadAnimData();
        CMissileGump::SeedRandom(3);
        WeatherManager::startup();
        WeatherManager::Seed(5);
    }
    void TearDown() override
    {
        WeatherManager::shutdown();
        CGumpManager::DeleteEffectGumps();
        AnimData::Reset();
        ObjectPainter::Install(nullptr);
        MapManager::SetLandTileMaker(nullptr);
        render::SetWorldArtSource(nullptr);
        WorldGumpFixture::TearDown();
    }

    void ShowWorld()
    {
        makePlayer(X, Y, 0);
        MapManager::SetPosition(X, Y, 0);
        DrawManager::state().viewOffsetX = (X - Y + DrawManager::FacetWidth()) * 22 - SCREEN_W / 2;
        DrawManager::state().viewOffsetY = (X + Y) * 22 - SCREEN_H / 2;
        DrawManager::UpdateMaxDrawZ();
    }
    void DrawWorld()
    {
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
    }
    void fillScreen()
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                shell.at(x, y) = render::MakePixel(4 + (x / 40) % 4, 6 + (y / 30) % 4, 10) | 1;
    }
};

TEST_F(EffectsGolden, ProjectilesExplosionAndLightning)
{
    ShowWorld();
    // Four projectiles as they leave their cells around the player: plain and unturned, hued,
    // turned toward a target up and to the right, blended and turned toward one down the screen.
    struct Shot {
        int sx, sy, tx, ty;
        bool fixedDirection;
        int hue, mode;
    } shots[] = {{X - 3, Y, X + 3, Y - 6, true, 0, 0},
                 {X - 2, Y + 1, X + 4, Y - 5, true, 33, 0},
                 {X + 1, Y - 2, X + 9, Y - 6, false, 0, 0},
                 {X + 2, Y + 2, X + 8, Y + 8, false, 0, 2}};
    for (const Shot& s : shots)
        CMissileGump::Moving(E::BOLT, nullptr, s.sx, s.sy, 0, nullptr, s.tx, s.ty, 0, 1, s.fixedDirection,
                             false, s.hue, s.mode);
    CMissileGump::FixedAtCell(E::EXPLOSION_CELL + 6, X + 3, Y - 3, 0, 10, 13, false, false, 0, 0);
    CObjectManager::HandleMove(0x300, 400, 0, 1, X - 3, Y + 3, 0, 2, 0, 0);
    CDynamicObj* npc = CObjectManager::GetObjBySerial(0x300);
    ASSERT_TRUE(npc && npc->IsMobile());
    ASSERT_NE(CMissileGump::Lightning(static_cast<CMobile*>(static_cast<CObj*>(npc)), 0, 0), nullptr);
    DrawWorld();
    EXPECT_TRUE(rendertest::MatchesGolden("effects", buffer.data(), SCREEN_W, SCREEN_H,
                                          platform::PixelLayout::RGB555, "gumps/golden"));
}

TEST_F(EffectsGolden, RainAndSnow)
{
    for (auto [type, name] : {std::pair{0, "rain"}, {2, "snow"}}) {
        WeatherManager::Clear();
        WeatherManager::Seed(5);
        WeatherManager::SetWeather(type, 70, 0);
        for (int i = 0; i < 3; ++i)
            WeatherManager::Update();
        fillScreen();
        EXPECT_TRUE(rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "gumps/golden"));
    }
}

} // namespace
