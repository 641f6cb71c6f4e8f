#include "platform/FrameDiff.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct DiffCase {
    const char* name;
    std::vector<int> changed; // pixel indices of a 7 x 5 picture that differ
    bool differs;
    int top, bottom;
};

class FrameDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(FrameDiff, FindsTheBandBetweenTheFirstAndTheLastChangedRow)
{
    const DiffCase& c = GetParam();
    std::vector<uint16_t> before(7 * 5);
    for (size_t i = 0; i < before.size(); ++i)
        before[i] = uint16_t(i * 37 + 1);
    std::vector<uint16_t> after = before;
    for (int i : c.changed)
        after[size_t(i)] ^= 0x4000;
    int top = -1, bottom = -1;
    EXPECT_EQ(platform::ChangedRows(before.data(), after.data(), 7, 5, top, bottom), c.differs);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameDiff,
                         ::testing::Values(DiffCase{"alike", {}, false, 0, 0},
                                           DiffCase{"firstPixel", {0}, true, 0, 1},
                                           DiffCase{"lastPixel", {34}, true, 4, 5},
                                           // Rows between two changed ones belong to the band.
                                           DiffCase{"twoRowsApart", {8, 27}, true, 1, 4},
                                           DiffCase{"oneRowEnd", {20}, true, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameDiffBounds, NoPictureOrNoAreaIsNoChange)
{
    const uint16_t p[4] = {1, 2, 3, 4};
    int top = -1, bottom = -1;
    EXPECT_FALSE(platform::ChangedRows(nullptr, p, 2, 2, top, bottom));
    EXPECT_FALSE(platform::ChangedRows(p, p, 0, 2, top, bottom));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 0);
}

} // namespace
