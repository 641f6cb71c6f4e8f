/*
 * Turns incoming mahjong messages into changes of the open table and writes the outgoing commands.
 * The handler reads the table serial and sub-command, deals with open and close itself and passes
 * the rest to Apply, which picks a reader for the body. The readers take in a whole record before
 * using it, turn seats and positions to the viewer's side and then update the table. That turn
 * depends on the viewer's seat, so the seat has to be set first. The builders share one header and
 * append their fields in wire order.
 */
#include "mahjong/MahjongMessages.h"

#include "core/VTReport.h"
#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongTable.h"
#include "net/PacketManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mjmessages {

bool ReadPlayer(PacketReader& m, MahjongPlayer& out)
{
    uint32_t serial = 0, score = 0, flags = 0;
    uint8_t state = 0, seat = 0, style = 0;
    const uint8_t* name = nullptr;
    if (!m.GetLong(serial) || !m.GetByte(state) || !m.GetByte(seat) || !m.GetLong(score) ||
        !m.GetLong(flags) || !m.GetBytes(name, MahjongMessages::NAME_BYTES) || !m.GetByte(style))
        return false;
    // The last name byte is always taken as the end of the text.
    const std::string text(reinterpret_cast<const char*>(name), MahjongMessages::NAME_BYTES - 1);
    // Assigned only after all 45 bytes of the record were read, so a failed read leaves out
    // unchanged. The text is built with a fixed length of 29 bytes, zero bytes included.
    out = MahjongPlayer(serial, state, seat, score, flags, text, style);
    return true;
}

bool ValidTurn(uint8_t value, const char* what)
{
    if (value < MAHJONG_SEATS)
        return true;
    VTReport::warning("Mahjong state: %s %u is out of range; record ignored.\n", what, value);
    return false;
}

// How many records of `size` the message still holds, at most `count`.
uint32_t CappedCount(PacketReader& m, uint16_t count, uint32_t size, const char* what)
{
    // With 100 bytes left and 45 per player only 2 records fit, so an announced count of 10
    // becomes 2 and the caller's loop stays within the message.
    const uint32_t fit = m.Remaining() / size;
    if (count <= fit)
        return count;
    VTReport::warning("Mahjong state: %u %s announced, only %u in the message.\n", count, what, fit);
    return fit;
}

void OnePlayer(MahjongTable& table, PacketReader& m, uint32_t ownSerial)
{
    MahjongPlayer player;
    if (!ReadPlayer(m, player)) {
        VTReport::warning("Mahjong state: player record cut short.\n");
        return;
    }
    if (!ValidTurn(player.seat, "seat"))
        return;
    // The seat is still in server terms here. SetViewerSeat must receive it before ToViewerCoords
    // turns it in place.
    if (player.serial == ownSerial)
        table.SetViewerSeat(player.seat);
    // Null coordinates and zero sizes are passed because a player has only a seat to turn.
    table.ToViewerCoords(nullptr, nullptr, player.GetSeatPtr(), 0, 0);
    table.SetPlayer(player);
    table.RedrawBoard();
    table.RaisePieces();
}

void AllPlayers(MahjongTable& table, PacketReader& m, uint32_t ownSerial)
{
    // The clearing comes before the count is read, so a message without a count still clears the
    // players.
    table.ClearPlayers();
    uint16_t announced = 0;
    if (!m.GetShort(announced)) {
        VTReport::warning("Mahjong state: player count missing.\n");
        return;
    }
    const uint32_t count = CappedCount(m, announced, MahjongMessages::PLAYER_RECORD_BYTES, "players");
    // The viewer's seat is known before any player of the message is placed.
    std::vector<MahjongPlayer> players;
    for (uint32_t i = 0; i < count; ++i) {
        MahjongPlayer player;
        if (!ReadPlayer(m, player))
            break;
        // The record was read in full, so skipping it leaves the reader at the start of the next
        // one.
        if (!ValidTurn(player.seat, "seat"))
            continue;
        if (player.serial == ownSerial)
            table.SetViewerSeat(player.seat);
        players.push_back(player);
    }
    // A second pass is needed because the viewer's record may come last; turning seats while
    // reading would have used the earlier viewer seat for the players before it.
    for (MahjongPlayer& player : players) {
        table.ToViewerCoords(nullptr, nullptr, player.GetSeatPtr(), 0, 0);
        table.AddPlayer(player);
    }
    table.RedrawBoard();
    table.RaisePieces();
}

bool OneTile(MahjongTable& table, PacketReader& m)
{
    uint8_t id = 0, value = 0, z = 0, orientation = 0, flags = 0;
    uint16_t x = 0, y = 0;
    if (!m.GetByte(id) || !m.GetByte(value) || !m.GetShort(x) || !m.GetShort(y) || !m.GetByte(z) ||
        !m.GetByte(orientation) || !m.GetByte(flags)) {
        VTReport::warning("Mahjong state: tile record cut short.\n");
        return false;
    }
    // A bad orientation returns true because all 9 bytes are consumed and the next record can
    // still be read. False means a truncated record, which ends the loop in Tiles.
    if (!ValidTurn(orientation, "tile orientation"))
        return true;
    MahjongPosition pos{x, y, z};
    table.ToViewerCoords(&pos.x, &pos.y, &orientation, MAHJONG_TILE_W, MAHJONG_TILE_H);
    table.UpdateTile(id, value, pos, orientation, flags);
    return true;
}

void Tiles(MahjongTable& table, PacketReader& m)
{
    uint16_t announced = 0;
    if (!m.GetShort(announced)) {
        VTReport::warning("Mahjong state: tile count missing.\n");
        return;
    }
    const uint32_t count = CappedCount(m, announced, MahjongMessages::TILE_RECORD_BYTES, "tiles");
    // Unlike AllPlayers, nothing is cleared first: the records update tiles by id, and the pieces
    // are raised once after the loop.
    for (uint32_t i = 0; i < count; ++i)
        if (!mjmessages::OneTile(table, m))
            return;
    table.RaisePieces();
}

void TableState(MahjongTable& table, PacketReader& m)
{
    uint32_t options = 0;
    uint8_t die1 = 0, die2 = 0, face = 0, orientation = 0;
    uint16_t dealerX = 0, dealerY = 0, breakX = 0, breakY = 0;
    if (!m.GetLong(options) || !m.GetByte(die1) || !m.GetByte(die2) || !m.GetByte(face) ||
        !m.GetShort(dealerX) || !m.GetShort(dealerY) || !m.GetByte(orientation) || !m.GetShort(breakX) ||
        !m.GetShort(breakY)) {
        VTReport::warning("Mahjong state: table state cut short.\n");
        return;
    }
    if (!ValidTurn(orientation, "dealer orientation"))
        return;
    // Nothing has been set on the table up to this point, so a short message or a bad orientation
    // leaves its state as it was.
    int dx = dealerX, dy = dealerY, bx = breakX, by = breakY;
    table.ToViewerCoords(&dx, &dy, &orientation, MAHJONG_DEALER_W, MAHJONG_DEALER_H);
    // Only there to satisfy the call. Its turned value is dropped, since the marker is square and
    // the setter takes just a place.
    uint8_t upright = 0;
    table.ToViewerCoords(&bx, &by, &upright, MAHJONG_WALL_BREAK_W, MAHJONG_WALL_BREAK_H);
    // Only the low byte of the 32-bit options is kept: 0x0103 becomes 0x03.
    table.SetOptionBits(static_cast<uint8_t>(options));
    table.SetDice(die1, die2);
    table.SetDealerIndicatorFace(face);
    table.SetDealerIndicatorPosition(dx, dy);
    table.SetDealerIndicatorOrientation(orientation);
    table.SetWallBreakIndicatorPosition(bx, by);
    table.RedrawBoard();
    table.RaisePieces();
}

void Start(PacketBuffer& b, uint32_t table, uint16_t subCommand)
{
    PacketStart(b, MahjongMessages::MESSAGE_ID);
    // Serial, then sub-command: the same order in which HandleMahjongState reads them from
    // incoming messages.
    PutLong(b, table);
    PutShort(b, subCommand);
}

} // namespace mjmessages

namespace MahjongMessages {

void Apply(MahjongTable& table, uint16_t subCommand, PacketReader& body, uint32_t ownSerial)
{
    switch (subCommand) {
    case PLAYER:
        mjmessages::OnePlayer(table, body, ownSerial);
        break;
    case PLAYERS:
        mjmessages::AllPlayers(table, body, ownSerial);
        break;
    case TILE:
        if (mjmessages::OneTile(table, body))
            table.RaisePieces();
        break;
    case TILES:
        mjmessages::Tiles(table, body);
        break;
    case TABLE_STATE:
        mjmessages::TableState(table, body);
        break;
    default:
        break;
    }
}

} // namespace MahjongMessages

void HandleMahjongState(PacketReader& message)
{
    uint32_t serial = 0;
    uint16_t subCommand = 0;
    // A failed read is reported by the dispatcher.
    if (!message.GetLong(serial) || !message.GetShort(subCommand))
        return;
    // Handled before the lookup below, because at this moment there may be no table, or one with
    // another serial.
    if (subCommand == MahjongMessages::OPEN) {
        ReplaceMahjongBoard(serial);
        return;
    }
    MahjongTable* table = GetMahjongTable();
    // A message for a table other than the open one is dropped, a close included.
    if (!table || table->GetSerial() != serial)
        return;
    if (subCommand == MahjongMessages::CLOSE) {
        CloseMahjongBoard();
        return;
    }
    MahjongMessages::Apply(*table, subCommand, message, MahjongViewerSerial());
}

void RegisterMahjongHandlers()
{
    PacketManager::SetHandler(MahjongMessages::MESSAGE_ID, HandleMahjongState);
}

void BuildMahjongBare(PacketBuffer& buffer, uint32_t table, uint16_t subCommand)
{
    mjmessages::Start(buffer, table, subCommand);
}

void BuildMahjongGivePoints(PacketBuffer& buffer, uint32_t table, uint8_t seat, uint32_t amount)
{
    mjmessages::Start(buffer, table, MahjongMessages::GIVE_POINTS);
    PutByte(buffer, seat);
    PutLong(buffer, amount);
}

void BuildMahjongSeatCommand(PacketBuffer& buffer, uint32_t table, uint16_t subCommand, uint8_t seat)
{
    mjmessages::Start(buffer, table, subCommand);
    PutByte(buffer, seat);
}

void BuildMahjongOptions(PacketBuffer& buffer, uint32_t table, uint32_t options)
{
    mjmessages::Start(buffer, table, MahjongMessages::OPTIONS);
    // All 32 bits go out, whereas TableState keeps only the low byte of the options it receives.
    PutLong(buffer, options);
}

void BuildMahjongWallBreak(PacketBuffer& buffer, uint32_t table, uint16_t x, uint16_t y)
{
    mjmessages::Start(buffer, table, MahjongMessages::WALL_BREAK);
    PutShort(buffer, x);
    PutShort(buffer, y);
}

void BuildMahjongOwnFlags(PacketBuffer& buffer, uint32_t table, uint32_t flags)
{
    mjmessages::Start(buffer, table, MahjongMessages::OWN_FLAGS);
    PutLong(buffer, flags);
}

void BuildMahjongTileMove(PacketBuffer& buffer, uint32_t table, const MahjongMessages::TileMove& move)
{
    mjmessages::Start(buffer, table, MahjongMessages::TILE_MOVE);
    // The body is 15 bytes long. Its fields are put one by one in this order, so padding inside
    // TileMove never reaches the wire.
    PutByte(buffer, move.id);
    PutByte(buffer, move.oldOrientation);
    PutByte(buffer, move.newOrientation);
    PutByte(buffer, move.oldFaceUp);
    PutByte(buffer, move.newFaceUp);
    PutShort(buffer, move.oldX);
    PutShort(buffer, move.oldY);
    PutByte(buffer, move.oldZ);
    PutShort(buffer, move.newX);
    PutShort(buffer, move.newY);
    PutByte(buffer, move.newZ);
}

void BuildMahjongDealerIndicator(PacketBuffer& buffer, uint32_t table, uint8_t orientation, uint8_t face,
                                 uint16_t x, uint16_t y)
{
    mjmessages::Start(buffer, table, MahjongMessages::DEALER_INDICATOR);
    // Orientation comes first here, while TableState reads the face and the place before it, so
    // the two layouts are not interchangeable.
    PutByte(buffer, orientation);
    PutByte(buffer, face);
    PutShort(buffer, x);
    PutShort(buffer, y);
}
