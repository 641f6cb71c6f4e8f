// The server's pointer arrow (0xBA): its direction table with the arts, the first message making
// a hidden or shown arrow, the clamp to the game area, and the clicks it reports.
#include "windows/WindowFixture.h"

#include "render/GraphicManager.h"
#include "windows/PointerGump.h"

#include <gtest/gtest.h>

namespace {

class PointerArrowTest : public WindowFixture {
protected:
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

TEST_F(PointerArrowTest, AFarTargetKeepsTheArrowInsideTheGameArea)
{
    for (const auto& [dx, dy] : {std::pair{4000, 0}, std::pair{-4000, -4000}, std::pair{0, 4000}}) {
        arrowMessage(true, std::max(PX + dx, 0), std::max(PY + dy, 0));
        pointgump* arrow = PointerArrow::Current();
        arrow->Update();
        const GumpScreen screen = Shell().Screen();
        EXPECT_GE(arrow->x, screen.areaX);
        EXPECT_LE(arrow->x, screen.areaX + render::GraphicManager::GetScreenWidth() - arrow->width);
        EXPECT_GE(arrow->y, screen.areaY);
        EXPECT_LE(arrow->y, screen.areaY + render::GraphicManager::GetScreenHeight() - arrow->height);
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

} // namespace
