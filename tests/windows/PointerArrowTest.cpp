// The server's pointer arrow (0xBA): its direction table with the arts, the first message making
// a hidden or shown arrow, its place on the target's cell or at the game area's edge, and the
// clicks it reports.
#include "windows/WindowFixture.h"

#include "app/LoginControl.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "windows/PointerGump.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

class PointerArrowTest : public WindowFixture {
protected:
    // The view's place is the draw manager's for the whole process: a case that moves it puts it back.
    void SetUp() override
    {
        WindowFixture::SetUp();
        savedView = {DrawManager::state().viewOffsetX, DrawManager::state().viewOffsetY};
    }
    void TearDown() override
    {
        std::tie(DrawManager::state().viewOffsetX, DrawManager::state().viewOffsetY) = savedView;
        WindowFixture::TearDown();
    }
    std::pair<int32_t, int32_t> savedView;

    void arrowMessage(bool on, int x, int y)
    {
        deliver({0xBA, uint8_t(on ? 1 : 0), uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y)});
    }
};

struct Direction {
    const char* name;
    int dx, dy;
    int angle;
    int art;
};

class PointerDirections : public PointerArrowTest, public ::testing::WithParamInterface<Direction> {};

TEST_P(PointerDirections, TheArrowPointsFromThePlayerWithItsSectorsArt)
{
    const Direction& d = GetParam();
    EXPECT_EQ(CalcAngle256(PX, PY, PX + d.dx, PY + d.dy), d.angle);
    arrowMessage(true, PX + d.dx, PY + d.dy);
    pointgump* arrow = PointerArrow::Current();
    ASSERT_NE(arrow, nullptr);
    arrow->Update();
    EXPECT_EQ(arrow->shownArt, d.art);
}

INSTANTIATE_TEST_SUITE_P(
    Compass, PointerDirections,
    ::testing::Values(Direction{"east", 7, 0, 64, 4503}, Direction{"north", 0, -7, 0, 4501},
                      Direction{"west", -7, 0, 192, 4507}, Direction{"south", 0, 7, 128, 4505},
                      Direction{"north_west", -5, -5, 224, 4500}),
    [](const ::testing::TestParamInfo<Direction>& info) { return std::string(info.param.name); });

TEST_F(PointerArrowTest, TheFirstMessageMakesTheArrowAndLaterOnesMoveShowOrHideIt)
{
    arrowMessage(false, PX + 2, PY);
    pointgump* arrow = PointerArrow::Current();
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->visible) << "an arrow made by an off message starts hidden";
    arrowMessage(true, PX + 3, PY + 1);
    EXPECT_EQ(PointerArrow::Current(), arrow) << "there is one arrow";
    EXPECT_TRUE(arrow->visible);
    EXPECT_EQ(arrow->targetX, PX + 3);
    arrowMessage(false, 0, 0);
    EXPECT_FALSE(arrow->visible);
    EXPECT_EQ(arrow->targetX, PX + 3) << "an off message only hides";
}

TEST_F(PointerArrowTest, TheArrowSitsOnItsTargetsCellOrAtTheGameAreasNearestEdge)
{
    // The game area starts off the screen's corner, so no place is the arrow's first one by chance,
    // and the view is centred on the player.
    shell.areaX = 10;
    shell.areaY = 20;
    DrawManager::state().viewOffsetX =
        (PX - PY + DrawManager::FacetWidth()) * 22 - render::GraphicManager::GetScreenWidth() / 2;
    DrawManager::state().viewOffsetY = (PX + PY) * 22 - render::GraphicManager::GetScreenHeight() / 2;
    arrowMessage(true, PX, PY);
    pointgump* arrow = PointerArrow::Current();
    ASSERT_NE(arrow, nullptr);
    const int left = 10, top = 20;
    const int right = left + render::GraphicManager::GetScreenWidth() - arrow->width;
    const int bottom = top + render::GraphicManager::GetScreenHeight() - arrow->height;
    const auto cell = [&](int dx, int dy) {
        int sx = 0, sy = 0;
        render::GraphicManager::TileToScreen(PX + dx, PY + dy, sx, sy);
        return std::pair(left + sx, top + sy);
    };
    const auto [nearX, nearY] = cell(2, 1);
    ASSERT_TRUE(nearX > left && nearX < right && nearY > top && nearY < bottom) << "a near cell lies inside";
    // In turn, so that each place differs from the one before; 30 cells from the player reach past every
    // edge.
    const struct {
        const char* name;
        int dx, dy;
        std::pair<int, int> at;
    } places[] = {
        {"beside", 2, 1, cell(2, 1)},         {"far east", 30, 0, {right, bottom}},
        {"far north", 0, -30, {right, top}},  {"far west", -30, 0, {left, top}},
        {"far south", 0, 30, {left, bottom}}, {"back beside", 1, 2, cell(1, 2)},
    };
    for (const auto& p : places) {
        arrowMessage(true, PX + p.dx, PY + p.dy);
        arrow->Update();
        EXPECT_EQ(std::pair(arrow->x, arrow->y), p.at) << p.name;
    }
}

// Every eleventh tick the arrow's art goes through the highlight hue; the ticks between show it
// plain.
TEST_F(PointerArrowTest, EveryEleventhTickTheArrowFlashesInTheHighlightHue)
{
    arrowMessage(true, PX + 7, PY);
    pointgump* arrow = PointerArrow::Current();
    ASSERT_NE(arrow, nullptr);
    arrow->Update();
    const std::vector<render::Pixel> plain = arrow->CurrentBitmap()->pixels;
    std::vector<render::Pixel> highlighted = plain;
    for (render::Pixel& p : highlighted)
        if (p)
            p = render::HueColorByRed(render::HueRow(pointgump::HIGHLIGHT_HUE), p);
    ASSERT_NE(highlighted, plain);
    for (int tick = 2; tick <= 23; ++tick) {
        arrow->Update();
        EXPECT_EQ(arrow->CurrentBitmap()->pixels, tick % 11 == 0 ? highlighted : plain) << "tick " << tick;
    }
}

TEST_F(PointerArrowTest, ClicksReportTheButtonAndTheArrowStays)
{
    arrowMessage(true, PX + 2, PY);
    pointgump* arrow = PointerArrow::Current();
    sent();
    arrow->OnLButtonUp(1, 1);
    arrow->OnRButtonUp(1, 1);
    EXPECT_EQ(sentWithId(0xBF), (std::vector<Bytes>{{0xBF, 0x00, 0x06, 0x00, 0x07, 0x00},
                                                    {0xBF, 0x00, 0x06, 0x00, 0x07, 0x01}}));
    EXPECT_EQ(PointerArrow::Current(), arrow);
}

// The arrow outlives the world's windows: shown at logout, it would point the next character to
// the last one's place.
TEST_F(PointerArrowTest, LoggingOutHidesTheArrowUntilAServerShowsItAgain)
{
    arrowMessage(true, PX + 2, PY);
    pointgump* arrow = PointerArrow::Current();
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->visible);
    LoginControl::LogoutToMainMenu();
    CGumpManager::DeletePending();
    ASSERT_EQ(PointerArrow::Current(), arrow) << "the arrow is kept, only hidden";
    EXPECT_FALSE(arrow->visible);
    arrowMessage(true, PX + 3, PY);
    EXPECT_TRUE(arrow->visible);
}

} // namespace
