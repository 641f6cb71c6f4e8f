// The mahjong scenario: what the shard sends to open a table in front of the client, seat the
// player at server seat 3 with three others and deal a few tiles, and the bytes the client must
// answer with, written out here in the server's coordinates so that an end-to-end run holds the
// client's turning of the board to the wire rather than to itself.
#pragma once

#include "testshard/MahjongFixtures.h"

#include <cstdint>
#include <vector>

namespace testshard::mahjong {

using Bytes = std::vector<uint8_t>;

// The table: the kit's game table beside the player.
constexpr uint32_t TABLE = 0x40000F21;
constexpr uint16_t TABLE_GRAPHIC = 240;
constexpr uint8_t VIEWER_SEAT = 3;

// The table item at (x + 1, y), the board opened, four players (the viewer active at seat 3), two
// tiles dealt (0 face down at (100, 200), 1 face up at (300, 300), both turned 1) and the table's
// state (dealer indicator turned 1 at (20, 300), wall-break indicator at (200, 140)).
std::vector<Bytes> SetUp(uint32_t viewer, uint16_t x, uint16_t y, int8_t z);
// The table as SetUp deals it, for a shard that plays on from there, and the messages that open a
// board on a table (sub-commands 25, 2, 4 and 5).
struct Table {
    std::vector<MahjongPlayerFixture> players;
    std::vector<MahjongTileFixture> tiles;
    MahjongStateFixture state;
};
Table Dealt(uint32_t viewer);
std::vector<Bytes> OpenTable(const Table& table);
// 0xDA sub-command 26 and 0x1D for the table item.
Bytes CloseBoard();
Bytes DeleteTable();

// The client's 0xDA: a tile's move (23) in server terms.
struct TileMove {
    uint8_t id, oldOrientation, newOrientation, oldFaceUp, newFaceUp;
    uint16_t oldX, oldY;
    uint8_t oldZ;
    uint16_t newX, newY;
    uint8_t newZ;
};
Bytes ExpectedTileMove(const TileMove& move);
// Sub-commands without a body (6, 11, 12, 13), with a seat (15, 16), points (10), the dealer
// indicator (24) and the wall-break indicator (21).
Bytes ExpectedBare(uint16_t subCommand);
Bytes ExpectedSeat(uint16_t subCommand, uint8_t seat);
Bytes ExpectedGivePoints(uint8_t seat, uint32_t amount);
Bytes ExpectedDealer(uint8_t orientation, uint8_t face, uint16_t x, uint16_t y);
Bytes ExpectedWallBreak(uint16_t x, uint16_t y);

} // namespace testshard::mahjong
