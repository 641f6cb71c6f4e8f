// The windows of the board's pieces as the board and the table see them. Each piece record
// (MahjongTable.h) owns one CMahjongPieceGump: every setter of the record refreshes it, and the
// table's destructor makes it forget the record and deletes it; a window deleted first clears its
// record's pointer.
//
// The board makes its children through MahjongPieceServices, which the pieces' module installs,
// so that the board window and the piece windows stay apart; until then the defaults make nothing
// and the board shows the table without pieces.
#pragma once

#include "core/PointerRegistry.h"
#include "core/ServiceSlot.h"
#include "windows/IconGump.h"

#include <cstdint>

class CMahjongBoardGump;
struct MahjongDealerIndicator;
struct MahjongTile;
struct MahjongWallBreakIndicator;

// The board, the panel, the table and the pieces keep each other as KeptPtrs; a window that a
// caller hands in (a control's parent, a piece's board) is checked here before use.
inline bool MahjongLive(const ValidatedObject* object)
{
    return object && PointerRegistry::state().IsValid(object);
}

class CMahjongPieceGump : public CIconGump {
public:
    using CIconGump::CIconGump;

    // Re-reads the record, rebuilds the picture and places the window.
    virtual void Refresh() = 0;
    // The record goes away; the table deletes the window right after.
    virtual void ForgetRecord() = 0;
};

// The board whose seat pick waits for the next release, when `piece` lies on it; else null. While
// it waits, a press on a piece is not the piece's.
CMahjongBoardGump* MahjongSeatPickBoard(const CGump* piece);
// While the board's seat pick waits, a release over one of its pieces is the pick's: the piece lets
// the pointer go and the board takes the release at the same point. False when no pick waits.
bool MahjongReleaseToSeatPick(CGump& piece, int x, int y);

class MahjongPieceServices {
public:
    virtual ~MahjongPieceServices() = default;
    // The journal pane, a child of the board; null for none.
    virtual CGump* makeTextPane(CMahjongBoardGump& /*board*/) = 0;
    // One window per record, linked with it both ways and added to the board.
    virtual void makeTile(CMahjongBoardGump& /*board*/, MahjongTile& /*tile*/) = 0;
    virtual void makeDealerIndicator(CMahjongBoardGump& /*board*/, MahjongDealerIndicator& /*record*/) = 0;
    virtual void makeWallBreakIndicator(CMahjongBoardGump& /*board*/,
                                        MahjongWallBreakIndicator& /*record*/) = 0;
    // The two dice at (x, y) in the board, their action the table's roll; null for none.
    virtual CGump* makeDice(CMahjongBoardGump& /*board*/, int /*x*/, int /*y*/) = 0;
    // Both faces, then one repaint.
    virtual void setDice(CGump* /*dice*/, int /*die1*/, int /*die2*/) = 0;
    // The points entry at a screen point, the own score its maximum (the own tray's drag).
    virtual void openPointsEntry(CMahjongBoardGump& /*board*/, int /*x*/, int /*y*/,
                                 uint32_t /*maximum*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullMahjongPieceServices : public MahjongPieceServices {
public:
    CGump* makeTextPane(CMahjongBoardGump& /*board*/) override { return nullptr; }
    void makeTile(CMahjongBoardGump& /*board*/, MahjongTile& /*tile*/) override {}
    void makeDealerIndicator(CMahjongBoardGump& /*board*/, MahjongDealerIndicator& /*record*/) override {}
    void makeWallBreakIndicator(CMahjongBoardGump& /*board*/, MahjongWallBreakIndicator& /*record*/) override
    {
    }
    CGump* makeDice(CMahjongBoardGump& /*board*/, int /*x*/, int /*y*/) override { return nullptr; }
    void setDice(CGump* /*dice*/, int /*die1*/, int /*die2*/) override {}
    void openPointsEntry(CMahjongBoardGump& /*board*/, int /*x*/, int /*y*/, uint32_t /*maximum*/) override {}
};

namespace MahjongPieces {

struct State {
    ServiceSlot<MahjongPieceServices, NullMahjongPieceServices> services;
};
State& state();

// Null restores the defaults.
void SetServices(MahjongPieceServices* services);
MahjongPieceServices& Services();

} // namespace MahjongPieces
