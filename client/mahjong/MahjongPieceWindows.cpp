/*
 * Makes the windows for a board's pieces and offers them through the piece services. Tiles and
 * indicators go through Attach, which links record and window before the window joins the board,
 * while the dice yield to a waiting seat pick before acting on the mouse.
 * InstallMahjongPieceWindows has to run before the board makes its children, or the defaults make
 * none.
 */
#include "mahjong/MahjongPieceWindows.h"

#include "gumps/GumpManager.h"
#include "mahjong/DiceGump.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongIndicatorGumps.h"
#include "mahjong/MahjongScoreGumps.h"
#include "mahjong/MahjongTable.h"
#include "mahjong/MahjongTextGump.h"
#include "mahjong/MahjongTileGump.h"

#include <cstring>

namespace mahjongpieces_detail {

// setDice writes dice 0 and 1, so this count must not drop below 2.
constexpr int DICE_COUNT = 2;

// The dice of a board ask its table to roll.
void RollOnTheTable(CDiceGump* dice)
{
    if (MahjongTable* table = MahjongPieceTable(dice))
        table->SendRollDice();
}

// The board's dice: a click on them while the board waits for a seat pick is the pick's.
class BoardDice : public CDiceGump {
public:
    using CDiceGump::CDiceGump;

    void OnLButtonDown(int px, int py) override
    {
        if (!MahjongSeatPickBoard(this))
            CDiceGump::OnLButtonDown(px, py);
    }
    void OnLButtonUp(int px, int py) override
    {
        if (!MahjongReleaseToSeatPick(*this, px, py))
            CDiceGump::OnLButtonUp(px, py);
    }
};

// The window keeps working from the record's address, so the record must not move while the window
// lives.
template <class Window, class Record> void Attach(CMahjongBoardGump& board, Record& record)
{
    auto* window = new Window(&record);
    record.window = window;
    CGumpManager::AddGump(window, &board);
}

} // namespace mahjongpieces_detail

CGump* MahjongPieceWindows::makeTextPane(CMahjongBoardGump& board)
{
    return new CMahjongTextGump(&board);
}

void MahjongPieceWindows::makeTile(CMahjongBoardGump& board, MahjongTile& tile)
{
    mahjongpieces_detail::Attach<CMahjongTileGump>(board, tile);
}

void MahjongPieceWindows::makeDealerIndicator(CMahjongBoardGump& board, MahjongDealerIndicator& record)
{
    mahjongpieces_detail::Attach<CMahjongDealerIndicatorGump>(board, record);
}

void MahjongPieceWindows::makeWallBreakIndicator(CMahjongBoardGump& board, MahjongWallBreakIndicator& record)
{
    mahjongpieces_detail::Attach<CMahjongWallBreakIndicatorGump>(board, record);
}

CGump* MahjongPieceWindows::makeDice(CMahjongBoardGump& board, int x, int y)
{
    auto* dice = new mahjongpieces_detail::BoardDice(x, y, mahjongpieces_detail::DICE_COUNT);
    dice->action = mahjongpieces_detail::RollOnTheTable;
    CGumpManager::AddGump(dice, &board);
    return dice;
}

void MahjongPieceWindows::setDice(CGump* dice, int die1, int die2)
{
    // The liveness test comes first because it also covers null; the name then serves as the type
    // check for the cast below.
    if (!MahjongLive(dice) || std::strcmp(dice->GetName(), "dice gump") != 0)
        return;
    auto* d = static_cast<CDiceGump*>(dice);
    // The repaint waits for the second die, so the two new faces appear together.
    d->SetDie(0, die1, false);
    d->SetDie(1, die2, true);
}

void MahjongPieceWindows::openPointsEntry(CMahjongBoardGump& board, int x, int y, uint32_t maximum)
{
    auto* entry = new CMahjongPointsGump(&board, x, y, maximum);
    // The entry gets no parent, since x and y are screen coordinates.
    CGumpManager::AddGump(entry, nullptr);
    entry->FollowPointer();
}

void InstallMahjongPieceWindows()
{
    static MahjongPieceWindows windows;
    MahjongPieces::SetServices(&windows);
}
