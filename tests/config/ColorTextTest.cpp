/*
 * Checks that ParseColorText turns "#RRGGBB" or decimal text into a 15-bit colour, five bits per
 * channel with red highest.
 */
#include "config/ColorText.h"

#include <gtest/gtest.h>

namespace {

struct ColourText {
    const char* text;
    int value;
};

class ColourTexts : public ::testing::TestWithParam<ColourText> {};

TEST_P(ColourTexts, Parse)
{
    EXPECT_EQ(ParseColorText(GetParam().text), GetParam().value) << GetParam().text;
}

// A missing last digit counts as zero: "#0000F" gives blue 0xF0, and 0xF0 >> 3 is 30.
INSTANTIATE_TEST_SUITE_P(Texts, ColourTexts,
                         ::testing::Values(ColourText{"#FF0000", 0x7C00}, ColourText{"#ff0000", 0x7C00},
                                           ColourText{"16711680", 0x7C00}, ColourText{"#zz0000", 0},
                                           ColourText{"-5", -5}, ColourText{"#00FF00", 0x03E0},
                                           ColourText{"#0000F", 30}, ColourText{"#", 0}));

} // namespace
