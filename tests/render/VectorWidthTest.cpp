#include "render/VectorWidth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct WidthCase {
    const char* setting;
    int widest;
    int chosen;
    bool complains;
};

class VectorWidthSetting : public ::testing::TestWithParam<WidthCase> {};

// What VT_VECTOR_WIDTH chooses on processors of each widest width: a width it has as asked, one it
// lacks and any other text the widest it has, each of those with a complaint for the log.
TEST_P(VectorWidthSetting, ChoosesAWidthTheProcessorHas)
{
    const WidthCase c = GetParam();
    const char* complaint = "left over";
    EXPECT_EQ(render::ChooseVectorWidth(c.setting, c.widest, complaint), c.chosen);
    EXPECT_EQ(complaint != nullptr, c.complains) << (complaint ? complaint : "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, VectorWidthSetting,
    ::testing::Values(WidthCase{nullptr, 512, 512, false}, WidthCase{"", 256, 256, false},
                      WidthCase{"512", 512, 512, false}, WidthCase{"256", 512, 256, false},
                      WidthCase{"128", 512, 128, false}, WidthCase{"128", 256, 128, false},
                      WidthCase{"512", 256, 256, true}, WidthCase{"256", 128, 128, true},
                      WidthCase{"64", 512, 512, true}, WidthCase{"avx2", 256, 256, true},
                      WidthCase{"256 ", 512, 512, true}, WidthCase{"0512", 512, 512, true}));

// The width put in use never passes the processor's widest, and a request between two widths
// takes the narrower.
TEST(VectorWidthInUse, NeverWiderThanTheProcessor)
{
    const int before = render::VectorWidth();
    const int widest = render::WidestVectorWidth();
    for (const int bits : {1024, 512, 300, 256, 128, 64}) {
        const int inUse = render::UseVectorWidth(bits);
        EXPECT_LE(inUse, widest) << bits;
        EXPECT_LE(inUse, std::max(bits, 128)) << bits;
        EXPECT_EQ(inUse, render::VectorWidth()) << bits;
    }
    EXPECT_EQ(render::UseVectorWidth(widest), widest);
    render::UseVectorWidth(before);
}

} // namespace
