#include "platform/FrameDiff.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using Rects = std::vector<std::tuple<int, int, int, int>>;

// A picture of 100 x 20 pixels (four cells across the last cut short, three bands the last cut
// short) with the given pixels changed.
Rects Changed(const std::vector<std::pair<int, int>>& points, bool* differs = nullptr)
{
    constexpr int W = 100, H = 20;
    std::vector<uint16_t> before(W * H);
    for (size_t i = 0; i < before.size(); ++i)
        before[i] = uint16_t(i * 37 + 1);
    std::vector<uint16_t> after = before;
    for (const auto& [x, y] : points)
        after[size_t(y) * W + size_t(x)] ^= 0x4000;
    std::vector<platform::PixelRect> out(3);
    const bool any = platform::ChangedRects(before.data(), after.data(), W, H, out);
    if (differs)
        *differs = any;
    Rects rects;
    for (const platform::PixelRect& r : out)
        rects.emplace_back(r.x, r.y, r.w, r.h);
    return rects;
}

struct DiffCase {
    const char* name;
    std::vector<std::pair<int, int>> changed;
    Rects expected;
};

class FrameDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(FrameDiff, PutsOutTheChangedCells)
{
    bool differs = false;
    EXPECT_EQ(Changed(GetParam().changed, &differs), GetParam().expected);
    EXPECT_EQ(differs, !GetParam().expected.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDiff,
    ::testing::Values(DiffCase{"alike", {}, {}}, DiffCase{"firstPixel", {{0, 0}}, {{0, 0, 32, 8}}},
                      // The last cell of a row and band are cut at the picture's edges.
                      DiffCase{"lastPixel", {{99, 19}}, {{96, 16, 4, 4}}},
                      // Neighbouring cells in a band make one rectangle; a gap makes two.
                      DiffCase{"runOfCells", {{31, 3}, {32, 5}}, {{0, 0, 64, 8}}},
                      DiffCase{"gapBetweenCells", {{0, 3}, {70, 3}}, {{0, 0, 32, 8}, {64, 0, 32, 8}}},
                      // Bands below each other over the same cells join; over others they do not.
                      DiffCase{"bandsJoin", {{40, 7}, {40, 8}, {40, 19}}, {{32, 0, 32, 20}}},
                      DiffCase{"bandsApart", {{40, 2}, {40, 18}}, {{32, 0, 32, 8}, {32, 16, 32, 4}}},
                      DiffCase{
                          "otherColumns", {{40, 2}, {40, 9}, {70, 9}}, {{32, 0, 32, 8}, {32, 8, 64, 8}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every other cell changed, the changed cells moving by one from band to band so that no run
// joins another: three bands stay single rectangles, five are more than a backend would put out
// one by one and become one rectangle per band.
TEST(FrameDiffBounds, ManyRectanglesBecomeOnePerBand)
{
    constexpr int W = 64 * platform::DIFF_CELL_WIDTH;
    for (const int bands : {3, 5}) {
        const int h = bands * platform::DIFF_CELL_HEIGHT;
        std::vector<uint16_t> before(size_t(W) * size_t(h), 1), after = before;
        for (int band = 0; band < bands; ++band)
            for (int cell = band % 2; cell < 64; cell += 2)
                after[size_t(band * platform::DIFF_CELL_HEIGHT + 4) * W +
                      size_t(cell * platform::DIFF_CELL_WIDTH + 9)] = 2;
        std::vector<platform::PixelRect> out;
        ASSERT_TRUE(platform::ChangedRects(before.data(), after.data(), W, h, out));
        if (bands == 3) {
            EXPECT_EQ(out.size(), 3u * 32u);
            continue;
        }
        ASSERT_GT(5u * 32u, platform::MAX_DIFF_RECTS);
        ASSERT_EQ(out.size(), 5u);
        for (int band = 0; band < bands; ++band) {
            EXPECT_EQ(out[size_t(band)].y, band * platform::DIFF_CELL_HEIGHT);
            EXPECT_EQ(out[size_t(band)].h, platform::DIFF_CELL_HEIGHT);
            EXPECT_EQ(out[size_t(band)].x, band % 2 * platform::DIFF_CELL_WIDTH);
            EXPECT_EQ(out[size_t(band)].w, W - platform::DIFF_CELL_WIDTH);
        }
    }
}

TEST(FrameDiffBounds, NoPictureOrNoAreaIsNoChange)
{
    const uint16_t p[4] = {1, 2, 3, 4};
    std::vector<platform::PixelRect> out(2);
    EXPECT_FALSE(platform::ChangedRects(nullptr, p, 2, 2, out));
    EXPECT_FALSE(platform::ChangedRects(p, p, 0, 2, out));
    EXPECT_TRUE(out.empty());
}

} // namespace
