/*
 * Produces both halves of a mahjong exchange: the messages that set a table up, built through the
 * fixtures, and the bytes expected back from the client. The expected messages go through
 * Outgoing, which shares no code with MahjongMessage, so the two directions are encoded
 * independently. Both use the same TABLE serial, which ties the item, the board and the answers
 * together.
 */
#include "testshard/MahjongScenario.h"

#include "testshard/MahjongFixtures.h"
#include "testshard/TestShard.h"

namespace testshard::mahjong {

namespace {

// The client's message written byte by byte: id, length, table, sub-command, body.
Bytes Outgoing(uint16_t subCommand, const Bytes& body)
{
    Bytes m{0xDA,
            0,
            0,
            uint8_t(TABLE >> 24),
            uint8_t(TABLE >> 16),
            uint8_t(TABLE >> 8),
            uint8_t(TABLE),
            uint8_t(subCommand >> 8),
            uint8_t(subCommand)};
    m.insert(m.end(), body.begin(), body.end());
    // The length is known only once the body is in, and it counts the whole message, id and length
    // bytes included: a bare sub-command gives 00 09, a tile move 00 18.
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

Bytes Be16(uint16_t v)
{
    return {uint8_t(v >> 8), uint8_t(v)};
}

} // namespace

Table Dealt(uint32_t viewer)
{
    Table table;
    // Fields are set by position: serial, state, seat, score, flags, name, name style. Reordering
    // the struct would silently change these values.
    table.players = {{0x601, 2, 0, 0, 0, "East", 0},
                     {0x602, 2, 1, 10, 0, "South", 0},
                     {0x603, 2, 2, 20, 0, "West", 1},
                     {viewer, 1, VIEWER_SEAT, 500, 0, "Viewer", 0}};
    table.tiles = {{0, 11, 100, 200, 0, 1, 0}, {1, 12, 300, 300, 0, 1, 0x10}};
    MahjongStateFixture& state = table.state;
    state.options = 1;
    state.die1 = 2;
    state.die2 = 5;
    state.dealerFace = 1;
    state.dealerX = 20;
    state.dealerY = 300;
    state.dealerOrientation = 1;
    state.wallBreakX = 200;
    state.wallBreakY = 140;
    return table;
}

std::vector<Bytes> OpenTable(const Table& table)
{
    return {MahjongOpenMessage(TABLE), MahjongPlayersMessage(TABLE, table.players),
            MahjongTilesMessage(TABLE, table.tiles), MahjongStateMessage(TABLE, table.state)};
}

std::vector<Bytes> SetUp(uint32_t viewer, uint16_t x, uint16_t y, int8_t z)
{
    Bytes item;
    AppendBe32(item, TABLE);
    AppendBe16(item, TABLE_GRAPHIC);
    // The cast keeps 16 bits: x = 32 puts the table at 33, and 65535 would wrap to 0.
    AppendBe16(item, uint16_t(x + 1));
    AppendBe16(item, y);
    item.push_back(uint8_t(z));
    std::vector<Bytes> messages{VariableMessage(0x1A, item)};
    // The Dealt temporary may go before the loop body runs, since OpenTable returns finished
    // messages by value.
    for (Bytes& m : OpenTable(Dealt(viewer)))
        messages.push_back(std::move(m));
    return messages;
}

Bytes CloseBoard()
{
    return MahjongCloseMessage(TABLE);
}

Bytes DeleteTable()
{
    // 0x1D carries no length field, just the serial: 1D 40 00 0F 21.
    Bytes m{0x1D};
    AppendBe32(m, TABLE);
    return m;
}

Bytes ExpectedTileMove(const TileMove& move)
{
    // Orientation and face go as old and new pairs, but the positions go whole, the old x, y, z
    // before the new.
    Bytes body{move.id, move.oldOrientation, move.newOrientation, move.oldFaceUp, move.newFaceUp};
    for (uint16_t v : {move.oldX, move.oldY}) {
        const Bytes b = Be16(v);
        body.insert(body.end(), b.begin(), b.end());
    }
    body.push_back(move.oldZ);
    for (uint16_t v : {move.newX, move.newY}) {
        const Bytes b = Be16(v);
        body.insert(body.end(), b.begin(), b.end());
    }
    body.push_back(move.newZ);
    return Outgoing(23, body);
}

Bytes ExpectedBare(uint16_t subCommand)
{
    return Outgoing(subCommand, {});
}

Bytes ExpectedSeat(uint16_t subCommand, uint8_t seat)
{
    // The braces make a body of one byte holding the seat, not a body of that many bytes.
    return Outgoing(subCommand, {seat});
}

Bytes ExpectedGivePoints(uint8_t seat, uint32_t amount)
{
    return Outgoing(
        10, {seat, uint8_t(amount >> 24), uint8_t(amount >> 16), uint8_t(amount >> 8), uint8_t(amount)});
}

Bytes ExpectedDealer(uint8_t orientation, uint8_t face, uint16_t x, uint16_t y)
{
    Bytes body{orientation, face};
    for (uint16_t v : {x, y}) {
        const Bytes b = Be16(v);
        body.insert(body.end(), b.begin(), b.end());
    }
    return Outgoing(24, body);
}

Bytes ExpectedWallBreak(uint16_t x, uint16_t y)
{
    Bytes body = Be16(x);
    const Bytes b = Be16(y);
    body.insert(body.end(), b.begin(), b.end());
    return Outgoing(21, body);
}

} // namespace testshard::mahjong
