/*
 * Routes a mouse release over a piece to the board while its seat pick waits, and holds the
 * process-wide slot through which the board reaches the installed piece services.
 */
#include "mahjong/MahjongPieces.h"

#include "gumps/GumpManager.h"
#include "mahjong/MahjongBoardGump.h"

CMahjongBoardGump* MahjongSeatPickBoard(const CGump* piece)
{
    CGump* board = piece ? piece->parent : nullptr;
    if (!MahjongLive(board) || !board->IsMahjongBoard())
        return nullptr;
    auto* b = static_cast<CMahjongBoardGump*>(board);
    return b->SeatPickWaits() ? b : nullptr;
}

bool MahjongReleaseToSeatPick(CGump& piece, int x, int y)
{
    CMahjongBoardGump* board = MahjongSeatPickBoard(&piece);
    if (!board)
        return false;
    CGumpManager::ReleaseCaptureOf(&piece);
    // The point is relative to the piece, so the piece's offset is added: a release at x 5 on a
    // piece at x 100 reaches the board as 105.
    board->OnLButtonUp(x + piece.GetX(), y + piece.GetY());
    return true;
}

namespace MahjongPieces {

State& state()
{
    static State s;
    return s;
}

void SetServices(MahjongPieceServices* services)
{
    state().services.install(services);
}

MahjongPieceServices& Services()
{
    return state().services.get();
}

} // namespace MahjongPieces
