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

// The pieces that a double click acts on, each a child of the board that the gump manager does
// not tick.
enum class Piece { DICE, TILE, DEALER };

struct PieceCase {
    const char* label;
    Piece piece;
    int sent; // the sub-command of its double click
};

class MahjongPointerPieces : public MahjongPointerFixture, public ::testing::WithParamInterface<PieceCase> {
protected:
    CGump* piece(Piece p)
    {
        switch (p) {
        case Piece::DICE:
            return board->dice;
        case Piece::TILE:
            return tile(0);
        case Piece::DEALER:
            return table->DealerIndicator().window;
        }
        return nullptr;
    }
};

TEST_P(MahjongPointerPieces, TwoClicksFurtherApartThanTheDoubleClickTimeAreNoDoubleClick)
{
    const PieceCase& c = GetParam();
    seat(MAHJONG_STATE_ACTIVE);
    deal();
    table->SetDealerIndicatorPosition(400, 100);
    CGump* g = piece(c.piece);
    ASSERT_NE(g, nullptr);
    bringBoardPoint(g->GetX(), g->GetY(), {300, 300});
    Sent();
    click(middle(g));
    move({10, 10});
    frame(static_cast<int>(shell.DoubleClickTime() / FRAME_MS) + 1);
    click(middle(g));
    EXPECT_TRUE(subCommands().empty());
    doubleClick(middle(g));
    EXPECT_EQ(subCommands(), std::vector<int>{c.sent});
}

INSTANTIATE_TEST_SUITE_P(Pieces, MahjongPointerPieces,
                         ::testing::Values(PieceCase{"dice", Piece::DICE, MahjongMessages::ROLL_DICE},
                                           PieceCase{"tile", Piece::TILE, MahjongMessages::TILE_MOVE},
                                           PieceCase{"dealer_indicator", Piece::DEALER,
                                                     MahjongMessages::DEALER_INDICATOR}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
