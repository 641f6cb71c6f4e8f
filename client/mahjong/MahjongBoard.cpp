/*
 * These free functions open, replace, close and query the single board for the rest of the client.
 * They keep no state of their own: each reads the open pointer that the board's constructor sets
 * and its destructor clears.
 */
#include "mahjong/MahjongBoard.h"

#include "gumps/GumpManager.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongTable.h"

namespace mahjongboard {
namespace {

CMahjongBoardGump* OpenBoard()
{
    return CMahjongBoardGump::state().open;
}

} // namespace
} // namespace mahjongboard

using mahjongboard::OpenBoard;

void OpenMahjongBoard(uint32_t tableSerial)
{
    if (OpenBoard())
        return;
    CGumpManager::AddGump(new CMahjongBoardGump(tableSerial), nullptr);
}

void ReplaceMahjongBoard(uint32_t tableSerial)
{
    // The destructor clears the open pointer, so the call below finds no board and makes a new
    // one; deleting null does nothing.
    delete OpenBoard();
    OpenMahjongBoard(tableSerial);
}

void CloseMahjongBoard()
{
    CMahjongBoardGump* board = OpenBoard();
    if (!board)
        return;
    board->DropTable();
    delete board;
}

MahjongTable* GetMahjongTable()
{
    CMahjongBoardGump* board = OpenBoard();
    return board ? board->Table() : nullptr;
}

void MahjongTableObjectRemoved(uint32_t serial)
{
    CMahjongBoardGump* board = OpenBoard();
    if (board && board->Table() && board->Table()->GetSerial() == serial)
        CGumpManager::DeleteLater(board);
}

void MahjongPropertiesArrived(uint32_t serial)
{
    MahjongTable* table = GetMahjongTable();
    if (table && table->FindPlayer(serial))
        table->RedrawBoard();
}
