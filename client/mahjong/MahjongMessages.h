// Message 0xDA both ways: the server's changes of the open table (players, tiles, table state)
// and its open and close, and the viewer's commands back. Every position on the wire is in the
// server's orientation; the table turns them (MahjongTable::ToViewerCoords / FromViewerCoords).
//
// Reading is bounded by the message: a count is capped by the records that fit in what is left,
// a truncated record ends the handler, and a record whose seat or orientation is 4 or more is
// logged and ignored, since a turn is defined only for 0 to 3.
#pragma once

#include "net/PacketBuffer.h"
#include "net/PacketReader.h"

#include <cstdint>

class MahjongTable;

namespace MahjongMessages {

constexpr uint8_t MESSAGE_ID = 0xDA;
constexpr uint32_t PLAYER_RECORD_BYTES = 45;
constexpr uint32_t TILE_RECORD_BYTES = 9;
constexpr uint32_t NAME_BYTES = 30;

enum SubCommand : uint16_t {
    PLAYER = 1,
    PLAYERS = 2,
    TILE = 3,
    TILES = 4,
    TABLE_STATE = 5,
    CLOSE_BY_VIEWER = 6,
    GIVE_POINTS = 10,
    ROLL_DICE = 11,
    FIRST_COMMAND = 12,
    SECOND_COMMAND = 13,
    FIRST_SEAT_COMMAND = 15,
    SECOND_SEAT_COMMAND = 16,
    OPTIONS = 17,
    WALL_BREAK = 21,
    OWN_FLAGS = 22,
    TILE_MOVE = 23,
    DEALER_INDICATOR = 24,
    OPEN = 25,
    CLOSE = 26
};

// A tile's move as sub-command 23 carries it (server coordinates).
struct TileMove {
    uint8_t id = 0;
    uint8_t oldOrientation = 0, newOrientation = 0;
    uint8_t oldFaceUp = 0, newFaceUp = 0;
    uint16_t oldX = 0, oldY = 0;
    uint8_t oldZ = 0;
    uint16_t newX = 0, newY = 0;
    uint8_t newZ = 0;
};

// Applies the body of sub-commands 1 to 5 to a table; `ownSerial` is the player character's.
// Other sub-commands are ignored.
void Apply(MahjongTable& table, uint16_t subCommand, PacketReader& body, uint32_t ownSerial);

} // namespace MahjongMessages

// The handler of 0xDA.
void HandleMahjongState(PacketReader& message);
// Installs it in the dispatcher.
void RegisterMahjongHandlers();

// The outgoing sub-commands; seats, positions and orientations already in server terms.
// 6, 11, 12 and 13 carry no body.
void BuildMahjongBare(PacketBuffer& buffer, uint32_t table, uint16_t subCommand);
void BuildMahjongGivePoints(PacketBuffer& buffer, uint32_t table, uint8_t seat, uint32_t amount);
// 15 or 16.
void BuildMahjongSeatCommand(PacketBuffer& buffer, uint32_t table, uint16_t subCommand, uint8_t seat);
void BuildMahjongOptions(PacketBuffer& buffer, uint32_t table, uint32_t options);
void BuildMahjongWallBreak(PacketBuffer& buffer, uint32_t table, uint16_t x, uint16_t y);
void BuildMahjongOwnFlags(PacketBuffer& buffer, uint32_t table, uint32_t flags);
void BuildMahjongTileMove(PacketBuffer& buffer, uint32_t table, const MahjongMessages::TileMove& move);
void BuildMahjongDealerIndicator(PacketBuffer& buffer, uint32_t table, uint8_t orientation, uint8_t face,
                                 uint16_t x, uint16_t y);
