// The gump art of the mahjong table's pieces in the data kit: the dice faces, the four dealer
// indicator faces, the wall-break indicator, the score stick, the face-down tile and the tile
// faces, and the journal pane's scroll thumb. Every picture is lopsided (a mark near one corner)
// so that a golden picture shows which way a piece was turned.
#pragma once

#include "datakit/Installation.h"

namespace datakit {

void AddMahjongPieceArt(Installation& inst);

struct MahjongPieceArtIds {
    static constexpr int DIE_ONE = 11280; // 11280-11285: one to six pips, 20 x 20
    static constexpr int DEALER = 11300;  // 11300-11303: the four faces, 40 x 20
    static constexpr int WALL_BREAK = 11320;     // 25 x 25
    static constexpr int SCORE_STICK = 11321;    // 30 x 12: the board's trays and the score token
    static constexpr int TILE_BACK = 11340;      // face down, 20 x 30; 11340 + value face up
    static constexpr int TILE_FACES = 42;        // values 1 to 42
    static constexpr int PANE_THUMB = 9780;      // 14 x 16
    static constexpr int DIE_SIZE = 20;
    static constexpr int TILE_WIDTH = 20, TILE_HEIGHT = 30;
};

} // namespace datakit
