// The scroll windows' art: a parchment whose text area no band or line crosses, however many middle
// pieces a window stacks, and a picture for every piece the journal, the tips, the notices and the
// message view name.
#include "datakit/ScrollWindowArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace scroll_window_art_test {

using Ids = datakit::ScrollArtIds;

std::vector<uint16_t> Row(const datakit::Image& image, int y)
{
    return std::vector<uint16_t>(image.pixels.begin() + long(y) * image.width,
                                 image.pixels.begin() + long(y + 1) * image.width);
}

// The windows stack the middle piece under the top one and end with the bottom one; text runs
// over all three, so every row between the two rolls must be the same sheet.
TEST(ScrollWindowArt, NoBandCrossesTheSheetBetweenTheRolls)
{
    const datakit::Image top = datakit::ScrollWindowPicture(Ids::SCROLL);
    const datakit::Image middle = datakit::ScrollWindowPicture(Ids::SCROLL + 1);
    const datakit::Image bottom = datakit::ScrollWindowPicture(Ids::SCROLL + 2);
    ASSERT_EQ(middle.width, Ids::SCROLL_WIDTH);
    ASSERT_EQ(middle.height, Ids::SCROLL_MIDDLE_HEIGHT);
    ASSERT_EQ(top.width, middle.width);
    ASSERT_EQ(bottom.width, middle.width);
    const std::vector<uint16_t> sheet = Row(middle, 0);
    for (int y = 0; y < middle.height; ++y)
        EXPECT_EQ(Row(middle, y), sheet) << "middle piece row " << y;
    for (int y = Ids::ROLL_ROWS; y < top.height; ++y)
        EXPECT_EQ(Row(top, y), sheet) << "top piece row " << y;
    for (int y = 0; y < bottom.height - Ids::ROLL_ROWS; ++y)
        EXPECT_EQ(Row(bottom, y), sheet) << "bottom piece row " << y;
    // The rolls are there, unlike the sheet.
    EXPECT_NE(Row(top, Ids::ROLL_ROWS / 2), sheet);
    EXPECT_NE(Row(bottom, bottom.height - Ids::ROLL_ROWS / 2), sheet);
}

TEST(ScrollWindowArt, EveryPieceTheWindowsNameHasAPicture)
{
    for (int id : {Ids::SCROLL, Ids::SCROLL + 1, Ids::SCROLL + 2, Ids::JOURNAL_TITLE, Ids::JOURNAL_MINIMISED,
                   Ids::MINIMISE, Ids::RESIZE, Ids::RESIZE_HOVER, Ids::TIPS_TITLE, Ids::TIPS_MINIMISED,
                   Ids::PREVIOUS, Ids::NEXT, Ids::BOX, Ids::BOX_CHECKED, Ids::NOTICE_TITLE,
                   Ids::NOTICE_MINIMISED, Ids::MESSAGE_TITLE, Ids::REPLY, Ids::POST}) {
        const datakit::Image image = datakit::ScrollWindowPicture(id);
        EXPECT_GT(image.width * image.height, 0) << id;
        EXPECT_TRUE(std::any_of(image.pixels.begin(), image.pixels.end(), [](uint16_t p) { return p != 0; }))
            << id << " is see-through";
    }
    EXPECT_NE(datakit::ScrollWindowPicture(Ids::BOX).pixels,
              datakit::ScrollWindowPicture(Ids::BOX_CHECKED).pixels);
    EXPECT_NE(datakit::ScrollWindowPicture(Ids::RESIZE).pixels,
              datakit::ScrollWindowPicture(Ids::RESIZE_HOVER).pixels);
}

} // namespace scroll_window_art_test
