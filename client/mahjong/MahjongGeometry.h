// The fixed geometry of the mahjong board: the 670 x 670 square seen from the viewer's seat, the
// sizes of its pieces in their four orientations, its fourteen regions, and the rules that decide
// where a tile may rest, be taken from and be dropped. Positions are view coordinates of a piece's
// top-left corner; a piece's far corner is inclusive.
//
// Seats and orientations run 0 to 3: view seat 0 is the left side, 1 the bottom (the viewer), 2
// the right side and 3 the top. A piece of nominal size w x h lies w wide in orientations 1 and 3
// and h wide in orientations 0 and 2.
#pragma once

#include <cstdint>

class MahjongTable;

constexpr int MAHJONG_BOARD_SIZE = 670;
constexpr int MAHJONG_SEATS = 4;
constexpr int MAHJONG_ORIENTATIONS = 4;
constexpr int MAHJONG_TILE_W = 20;
constexpr int MAHJONG_TILE_H = 30;
constexpr int MAHJONG_DEALER_W = 40;
constexpr int MAHJONG_DEALER_H = 20;
constexpr int MAHJONG_WALL_BREAK_W = 25;
constexpr int MAHJONG_WALL_BREAK_H = 25;
// Tiles rest on this grid.
constexpr int MAHJONG_GRID = 5;
constexpr int MAHJONG_REGION_COUNT = 14;
constexpr int MAHJONG_NO_REGION = 255;
// The whole board; regions 0 to 3 are the seats' edge strips, 4 to 7 the wall rows, 8 to 11 the
// seats' areas under the strips, 12 the centre.
constexpr int MAHJONG_REGION_BOARD = 13;
// Region codes of a tile position for a seat.
constexpr int MAHJONG_CODE_OPEN = 0;
constexpr int MAHJONG_CODE_OWN_STRIP = 1;
constexpr int MAHJONG_CODE_FOREIGN_STRIP = 6;

struct MahjongPosition {
    int x = 0;
    int y = 0;
    int z = 0; // stack level: 0 on the table, 1 on a tile, ...
    bool operator==(const MahjongPosition&) const = default;
};

// Inclusive corners.
struct MahjongRect {
    int left, top, right, bottom;
};

const MahjongRect& MahjongRegionRect(int region);

// The size of a piece of nominal w x h in an orientation; 4 or more gives -1 x -1.
void MahjongPieceSize(int orientation, int w, int h, int& width, int& height);

// The first region (in table order) holding the point, or MAHJONG_NO_REGION.
int MahjongRegionAt(int x, int y);
// The other seat whose wall row or area holds the point (where the seat pick and the score token
// point), or -1: the own side, the strips, the centre and off the board are no seat.
int MahjongSeatAt(int x, int y);
// The first region a tile's rectangle overlaps, or MAHJONG_NO_REGION.
int MahjongTileRegion(int orientation, const MahjongPosition& pos);
// MAHJONG_CODE_OWN_STRIP when that region is the seat's strip, MAHJONG_CODE_FOREIGN_STRIP for
// another seat's strip, MAHJONG_CODE_OPEN otherwise.
int MahjongRegionCode(int seat, int orientation, const MahjongPosition& pos);

// The level a tile laid at pos would lie on: one above the highest tile it overlaps (the excluded
// tile, the one being moved, does not count).
int MahjongStackLevel(const MahjongTable& table, int excludedId, int orientation, const MahjongPosition& pos);
// Nothing lies on the tile, it does not float, and it is not in another seat's strip.
bool MahjongCanTakeTile(const MahjongTable& table, int seat, int orientation, const MahjongPosition& pos,
                        int id);
// On the grid, wholly on the board, and in no strip but the seat's own.
bool MahjongIsValidTilePosition(int seat, int orientation, const MahjongPosition& pos);
bool MahjongCanMoveTile(const MahjongTable& table, int seat, int oldOrientation,
                        const MahjongPosition& oldPos, int newOrientation, const MahjongPosition& newPos,
                        int id);
// A tile lying in another seat's strip is moved to the nearest free place just outside it; false
// when there is none (or the tile lies off the board).
bool MahjongFindFreeSpot(const MahjongTable& table, int seat, int orientation, MahjongPosition& pos, int id);
// Cuts the position to the grid, pulls the piece onto the board and lays it on the table (z 0).
void MahjongSnapToBoard(int orientation, int w, int h, int gridX, int gridY, MahjongPosition& pos);
// Where a tile dragged to target comes to rest; false when it cannot.
bool MahjongPlaceTile(const MahjongTable& table, int seat, int orientation, const MahjongPosition& from,
                      MahjongPosition& target, int id);
