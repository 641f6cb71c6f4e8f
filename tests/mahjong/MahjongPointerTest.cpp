// The board's pieces under the pointer as the platform delivers it, on a screen smaller than the
// board: what a click, a double click and a drag reach and what they send.
#include "MahjongPointerFixture.h"

#include "gumps/ButtonGump.h"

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
enum class Piece { DICE, TILE, DEALER, WALL_BREAK };

struct PieceCase {
    const char* label;
    Piece piece;
    int sent; // the sub-command of its double click
};

class MahjongBoardPieces : public MahjongPointerFixture {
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
        case Piece::WALL_BREAK:
            return table->WallBreakIndicator().window;
        }
        return nullptr;
    }
    CGump* seatPickButton()
    {
        for (CGump* g = board->panel->firstChild; g; g = g->next)
            if (g->IsButton() && static_cast<CButtonGump*>(g)->buttonId == CMahjongCommandPanel::FIRST_SEAT)
                return g;
        return nullptr;
    }
};

class MahjongPointerPieces : public MahjongBoardPieces, public ::testing::WithParamInterface<PieceCase> {};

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

// A hand that shakes by a pixel between the second press and its release still double-clicks:
// pieces have no drag threshold, and a move does not take back the click already counted.
TEST_P(MahjongPointerPieces, ADoubleClickThatShakesByAPixelStillActs)
{
    const PieceCase& c = GetParam();
    seat(MAHJONG_STATE_ACTIVE);
    deal();
    table->SetDealerIndicatorPosition(400, 100);
    CGump* g = piece(c.piece);
    ASSERT_NE(g, nullptr);
    bringBoardPoint(g->GetX(), g->GetY(), {300, 300});
    Sent();
    const Point at = middle(g);
    click(at);
    move(at);
    press(at);
    move({at.x + 1, at.y});
    release({at.x + 1, at.y});
    EXPECT_EQ(subCommands(), std::vector<int>{c.sent});
    // The message is the double click's, not a one-pixel move's.
    switch (c.piece) {
    case Piece::TILE:
        EXPECT_TRUE(table->GetTile(0)->FaceUp());
        break;
    case Piece::DEALER:
        EXPECT_EQ(table->DealerIndicator().face, 1);
        break;
    default:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, MahjongPointerPieces,
                         ::testing::Values(PieceCase{"dice", Piece::DICE, MahjongMessages::ROLL_DICE},
                                           PieceCase{"tile", Piece::TILE, MahjongMessages::TILE_MOVE},
                                           PieceCase{"dealer_indicator", Piece::DEALER,
                                                     MahjongMessages::DEALER_INDICATOR}),
                         [](const auto& info) { return std::string(info.param.label); });

// A seat pick released over a piece that lies in a seat's area: the piece lets the release through
// to the board's pick, which sends for that seat (or nothing on the own side) and ends.
struct PickCase {
    const char* label;
    Piece piece;
    int boardTop;       // the board's screen y, so that the panel and the piece both show
    bool sendsForASeat; // the piece lies in another seat's area
};

class MahjongPointerSeatPick : public MahjongBoardPieces, public ::testing::WithParamInterface<PickCase> {};

TEST_P(MahjongPointerSeatPick, AReleaseOverAPieceIsThePicksAndLeavesThePieceInPlace)
{
    const PickCase& c = GetParam();
    seat(MAHJONG_STATE_ACTIVE);
    table->SetDealerIndicatorOrientation(1);
    table->SetDealerIndicatorPosition(210, 60);     // the top seat's area
    table->SetWallBreakIndicatorPosition(590, 300); // the right seat's area
    CGump* g = piece(c.piece);
    ASSERT_NE(g, nullptr);
    const int x = g->GetX(), y = g->GetY();
    // The panel docks to the board's right edge, off a 640-pixel screen until the board moves left.
    bringBoardPoint(board->width, 0, {480, c.boardTop});
    frame();
    Sent();
    click(middle(seatPickButton()));
    ASSERT_TRUE(shell.IsTargeting());
    click(middle(g));
    EXPECT_FALSE(shell.IsTargeting()) << "every release ends the pick";
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), c.sendsForASeat ? 1u : 0u);
    if (c.sendsForASeat) {
        EXPECT_EQ(sent[0][8], MahjongMessages::FIRST_SEAT_COMMAND);
    }
    EXPECT_EQ(g->GetX(), x);
    EXPECT_EQ(g->GetY(), y);
}

INSTANTIATE_TEST_SUITE_P(Pieces, MahjongPointerSeatPick,
                         ::testing::Values(PickCase{"dealer_indicator", Piece::DEALER, 0, true},
                                           PickCase{"wall_break_indicator", Piece::WALL_BREAK, 0, true},
                                           PickCase{"dice", Piece::DICE, -100, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
