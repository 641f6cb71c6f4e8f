// The windows of the board's pieces, made for the board through its piece services: the journal
// pane, one window per tile, the two indicators, the dice (whose double click asks the server to
// roll) and the points entry of the own tray's drag.
#pragma once

#include "mahjong/MahjongPieces.h"

class MahjongPieceWindows : public MahjongPieceServices {
public:
    CGump* makeTextPane(CMahjongBoardGump& board) override;
    void makeTile(CMahjongBoardGump& board, MahjongTile& tile) override;
    void makeDealerIndicator(CMahjongBoardGump& board, MahjongDealerIndicator& record) override;
    void makeWallBreakIndicator(CMahjongBoardGump& board, MahjongWallBreakIndicator& record) override;
    CGump* makeDice(CMahjongBoardGump& board, int x, int y) override;
    void setDice(CGump* dice, int die1, int die2) override;
    void openPointsEntry(CMahjongBoardGump& board, int x, int y, uint32_t maximum) override;
};

// Installs the piece windows for the process's life; calling it again changes nothing.
void InstallMahjongPieceWindows();
