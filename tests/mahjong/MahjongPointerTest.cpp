// The board's pieces under the pointer as the platform delivers it, on a screen smaller than the
// board: what a click, a double click and a drag reach and what they send.
#include "MahjongPointerFixture.h"

namespace {

using MahjongPointer = MahjongPointerFixture;

TEST_F(MahjongPointer, TheDiceOfABoardTallerThanTheScreenRollOnADoubleClickAndStayWhereTheyLie)
{
    seat(MAHJONG_STATE_ACTIVE);
    CGump* dice = board->dice;
    ASSERT_NE(dice, nullptr);
    // The dice lie below the screen's bottom until the board is dragged up.
    bringBoardPoint(CMahjongBoardGump::DICE_X, CMahjongBoardGump::DICE_Y, {300, 300});
    ASSERT_EQ(on(dice, 0, 0).y, 300);
    Sent();
    doubleClick(middle(dice));
    EXPECT_EQ(subCommands(), std::vector<int>{MahjongMessages::ROLL_DICE});
    EXPECT_EQ(dice->GetX(), CMahjongBoardGump::DICE_X);
    EXPECT_EQ(dice->GetY(), CMahjongBoardGump::DICE_Y) << "a press does not throw the dice up the board";
}

} // namespace
