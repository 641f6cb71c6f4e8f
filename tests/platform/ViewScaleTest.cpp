/*
 * Checks the arithmetic of showing a picture on a screen of another size: the centred viewport,
 * the way back from screen points to picture points, and the table of source indices for scaling
 * without blending. The point tests take their viewport from FitPicture, so a fault there shows up
 * in them as well.
 */
#include "platform/ViewScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FitCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    int pictureW, pictureH, screenW, screenH;
    platform::Viewport expected;
};

class ViewFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ViewFit, KeepsTheProportionsBetweenBars)
{
    const FitCase& c = GetParam();
    const platform::Viewport v = platform::FitPicture(c.pictureW, c.pictureH, c.screenW, c.screenH);
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.w, c.expected.w);
    EXPECT_EQ(v.h, c.expected.h);
    // 700 / 480 has no exact float value, so a few units of rounding are allowed.
    EXPECT_FLOAT_EQ(v.scale, c.expected.scale);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewFit,
                         ::testing::Values(FitCase{"sameSize", 640, 480, 640, 480, {0, 0, 640, 480, 1.0f}},
                                           FitCase{"sameShape", 640, 480, 1024, 768, {0, 0, 1024, 768, 1.6f}},
                                           // A wide screen: bars left and right.
                                           FitCase{"wide", 640, 480, 1920, 1080, {240, 0, 1440, 1080, 2.25f}},
                                           // A tall screen: bars above and below, the height rounded down.
                                           FitCase{"tall", 800, 600, 1280, 1024, {0, 32, 1280, 960, 1.6f}},
                                           FitCase{
                                               "odd", 640, 480, 1000, 700, {33, 0, 933, 700, 700.0f / 480}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewScale, ScreenPointsMapBackIntoThePicture)
{
    const platform::Viewport v = platform::FitPicture(640, 480, 1920, 1080);
    const platform::Point corner = platform::ScreenToPicture(v, 240, 0);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    // The last pixel inside the viewport: (1679 - 240) / 2.25 = 639.6 and 1079 / 2.25 = 479.6,
    // both rounded down, so the result stays within the picture.
    const platform::Point last = platform::ScreenToPicture(v, 1679, 1079);
    EXPECT_EQ(last.x, 639);
    EXPECT_EQ(last.y, 479);
    // 225 / 2.25 = 100 and 450 / 2.25 = 200; only x has a bar to subtract.
    const platform::Point middle = platform::ScreenToPicture(v, 240 + 225, 450);
    EXPECT_EQ(middle.x, 100);
    EXPECT_EQ(middle.y, 200);
    // In the bar to the left the point lies left of the picture.
    EXPECT_LT(platform::ScreenToPicture(v, 100, 10).x, 0);
    // 1:1 leaves points as they are.
    const platform::Point same = platform::ScreenToPicture(platform::Viewport{0, 0, 640, 480, 1.0f}, 17, 23);
    EXPECT_EQ(same.x, 17);
    EXPECT_EQ(same.y, 23);
}

TEST(ViewScale, EachScreenPixelShowsThePictureSpanUnderItsCentre)
{
    std::vector<int> map;
    // Entry i is (i + 0.5) * source / target, rounded down. Halving 6 to 3 therefore gives 1, 3, 5
    // and not 0, 2, 4.
    platform::NearestSource(4, 8, map); // doubled
    EXPECT_EQ(map, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    platform::NearestSource(4, 6, map); // one and a half: centres at 1/3, 1, 5/3, 7/3, 3, 11/3
    EXPECT_EQ(map, (std::vector<int>{0, 1, 1, 2, 3, 3}));
    platform::NearestSource(6, 3, map); // halved
    EXPECT_EQ(map, (std::vector<int>{1, 3, 5}));
    // The last centre is 1439.5 * 640 / 1440 = 639.8, so the final index is still a valid one.
    platform::NearestSource(640, 1440, map);
    EXPECT_EQ(map.front(), 0);
    EXPECT_EQ(map.back(), 639);
    // The vector still holds 1440 entries from the call before, so an empty target has to clear
    // it.
    platform::NearestSource(5, 0, map);
    EXPECT_TRUE(map.empty());
}

} // namespace
