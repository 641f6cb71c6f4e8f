// The viewer's commands: each is refused silently for an onlooker, turned back into the server's
// orientation and sent as one 0xDA; moves of pieces are applied to the model at once, and the
// server's next record overrides them.
#include "mahjong/MahjongTable.h"

#include "mahjong/MahjongMessages.h"
#include "mahjong/MahjongPieces.h"

#include <algorithm>

namespace mjcommands {

// The seat every move of the viewer is judged for: the own seat lies at the bottom.
constexpr int VIEW_SEAT = 1;
constexpr int TURN_SHIFT_TILE = 5;
constexpr int TURN_SHIFT_DEALER = 10;
constexpr uint32_t MOVE_MESSAGE_BYTES = 32;

// A buffer that reports a failure is dropped whole, so a partly built message does not go out.
void Send(const PacketBuffer& buffer)
{
    if (!buffer.Failed())
        SendPacket(buffer);
}

void Refresh(CMahjongPieceGump* window)
{
    if (window)
        window->Refresh();
}

} // namespace mjcommands

// The position is in the viewer's orientation, like the model's own. A refused drop leaves the
// model untouched and refreshes the window, so that it shows the tile where the table still has
// it.
void MahjongTable::DropTile(int id, const MahjongPosition& pos)
{
    MahjongTile* t = GetTile(id);
    if (!t || !ViewerSeated())
        return;
    if (MahjongCanMoveTile(*this, mjcommands::VIEW_SEAT, t->orientation, t->pos, t->orientation, pos, id))
        SendTileMove(id, t->orientation, t->FaceUp(), pos);
    else
        mjcommands::Refresh(t->window);
}

void MahjongTable::RotateTile(int id)
{
    MahjongTile* t = GetTile(id);
    if (!t || !ViewerSeated())
        return;
    const uint8_t turned = static_cast<uint8_t>((t->orientation + 1) % MAHJONG_ORIENTATIONS);
    // The tile turns about its centre.
    const int shift = t->orientation % 2 == 0 ? mjcommands::TURN_SHIFT_TILE : -mjcommands::TURN_SHIFT_TILE;
    // x and y shift by opposite amounts and the sign alternates: a tile at (100, 200) with
    // orientation 0 aims at (105, 195), and the next turn, from orientation 1, aims back at (100,
    // 200). Without the alternation, repeated turns would walk the tile across the board.
    MahjongPosition target{t->pos.x + shift, t->pos.y - shift, t->pos.z};
    if (MahjongPlaceTile(*this, mjcommands::VIEW_SEAT, turned, t->pos, target, id))
        SendTileMove(id, turned, t->FaceUp(), target);
    else
        mjcommands::Refresh(t->window);
}

void MahjongTable::FlipTile(int id)
{
    const MahjongTile* t = GetTile(id);
    if (!t || !ViewerSeated())
        return;
    // No placement check: position and orientation stay the same, only the face changes.
    SendTileMove(id, t->orientation, !t->FaceUp(), t->pos);
}

// The common end of drop, turn and flip. It builds the message from the old and the new pose, then
// writes the new pose into the model, so the old one must be read before that. Whether the place
// is allowed is for the caller to decide.
void MahjongTable::SendTileMove(int id, uint8_t orientation, bool faceUp, const MahjongPosition& pos)
{
    MahjongTile* t = GetTile(id);
    if (!t || !ViewerSeated() || orientation >= MAHJONG_ORIENTATIONS)
        return;
    // Copies, because FromViewerCoords writes through its pointers while the model keeps the
    // viewer's orientation.
    int oldX = t->pos.x, oldY = t->pos.y, newX = pos.x, newY = pos.y;
    uint8_t oldO = t->orientation, newO = orientation;
    FromViewerCoords(&oldX, &oldY, &oldO, MAHJONG_TILE_W, MAHJONG_TILE_H);
    FromViewerCoords(&newX, &newY, &newO, MAHJONG_TILE_W, MAHJONG_TILE_H);
    MahjongMessages::TileMove move;
    move.id = t->id;
    move.oldOrientation = oldO;
    move.newOrientation = newO;
    move.oldFaceUp = t->FaceUp() ? 1 : 0;
    move.newFaceUp = faceUp ? 1 : 0;
    move.oldX = static_cast<uint16_t>(oldX);
    move.oldY = static_cast<uint16_t>(oldY);
    move.oldZ = static_cast<uint8_t>(t->pos.z);
    move.newX = static_cast<uint16_t>(newX);
    move.newY = static_cast<uint16_t>(newY);
    move.newZ = static_cast<uint8_t>(pos.z);
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongTileMove(buffer, serial, move);
    mjcommands::Send(buffer);
    t->pos = pos;
    t->orientation = orientation;
    // Face up adds its bit to the others; face down clears the whole flag byte.
    t->flags = faceUp ? static_cast<uint8_t>(t->flags | MAHJONG_FACE_UP) : 0;
    mjcommands::Refresh(t->window);
    RaisePieces();
}

void MahjongTable::SendDealerIndicator(uint8_t orientation, uint8_t face, const MahjongPosition& pos)
{
    // Moving the indicators needs the active viewer; for tiles a seat is enough.
    if (!ViewerActive() || orientation >= MAHJONG_ORIENTATIONS)
        return;
    int x = pos.x, y = pos.y;
    uint8_t o = orientation;
    FromViewerCoords(&x, &y, &o, MAHJONG_DEALER_W, MAHJONG_DEALER_H);
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongDealerIndicator(buffer, serial, o, face, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    mjcommands::Send(buffer);
    dealer.orientation = orientation;
    dealer.face = face;
    dealer.pos = pos;
    mjcommands::Refresh(dealer.window);
    RedrawBoard();
    RaisePieces();
}

void MahjongTable::DropDealerIndicator(const MahjongPosition& pos)
{
    int w = 0, h = 0;
    MahjongPieceSize(dealer.orientation, MAHJONG_DEALER_W, MAHJONG_DEALER_H, w, h);
    // Uses the sides as they lie in this orientation: with an indicator 40 wide on a board 670
    // wide, a drop at x 700 ends at 630 and one at -5 ends at 0.
    const MahjongPosition limited{std::clamp(pos.x, 0, MAHJONG_BOARD_SIZE - w),
                                  std::clamp(pos.y, 0, MAHJONG_BOARD_SIZE - h), pos.z};
    SendDealerIndicator(dealer.orientation, dealer.face, limited);
}

void MahjongTable::RotateDealerIndicator()
{
    const uint8_t turned = static_cast<uint8_t>((dealer.orientation + 1) % MAHJONG_ORIENTATIONS);
    // The signs are the reverse of a tile's: orientation 0 shifts by (-10, +10) and orientation 1
    // by (+10, -10), so before the snap two turns cancel out.
    const int shift =
        dealer.orientation % 2 == 1 ? mjcommands::TURN_SHIFT_DEALER : -mjcommands::TURN_SHIFT_DEALER;
    MahjongPosition pos{dealer.pos.x + shift, dealer.pos.y - shift, dealer.pos.z};
    MahjongSnapToBoard(turned, MAHJONG_DEALER_W, MAHJONG_DEALER_H, 1, 1, pos);
    SendDealerIndicator(turned, dealer.face, pos);
}

void MahjongTable::NextDealerFace()
{
    // Faces run from 0 to 3, and 3 wraps to 0.
    SendDealerIndicator(dealer.orientation, static_cast<uint8_t>((dealer.face + 1) % 4), dealer.pos);
}

void MahjongTable::SendWallBreakIndicator(const MahjongPosition& pos)
{
    if (!ViewerActive())
        return;
    int x = pos.x, y = pos.y;
    // This indicator has no orientation; the variable only gives FromViewerCoords something to
    // turn and is not sent.
    uint8_t upright = 0;
    FromViewerCoords(&x, &y, &upright, MAHJONG_WALL_BREAK_W, MAHJONG_WALL_BREAK_H);
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongWallBreak(buffer, serial, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    mjcommands::Send(buffer);
    // Only x and y are taken over: the message is given no height, and the stored z stays.
    wallBreak.pos.x = pos.x;
    wallBreak.pos.y = pos.y;
    mjcommands::Refresh(wallBreak.window);
    RaisePieces();
}

void MahjongTable::SendGivePoints(int viewSeat, uint32_t amount)
{
    if (!ViewerSeated() || viewSeat < 0 || viewSeat >= MAHJONG_SEATS)
        return;
    uint8_t seat = static_cast<uint8_t>(viewSeat);
    // A seat number turns like an orientation, so the same conversion serves, with no coordinates
    // and no size. The range check comes before the cast, which would make 255 of -1.
    FromViewerCoords(nullptr, nullptr, &seat, 0, 0);
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongGivePoints(buffer, serial, seat, amount);
    mjcommands::Send(buffer);
}

void MahjongTable::SendRollDice()
{
    if (!ViewerSeated())
        return;
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongBare(buffer, serial, MahjongMessages::ROLL_DICE);
    mjcommands::Send(buffer);
}

void MahjongTable::SendFirstCommand()
{
    if (!ViewerActive())
        return;
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongBare(buffer, serial, MahjongMessages::FIRST_COMMAND);
    mjcommands::Send(buffer);
}

void MahjongTable::SendSecondCommand()
{
    if (!ViewerActive())
        return;
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongBare(buffer, serial, MahjongMessages::SECOND_COMMAND);
    mjcommands::Send(buffer);
}

void MahjongTable::SendSeatCommand(uint16_t subCommand, int viewSeat)
{
    if (!ViewerActive() || viewSeat < 0 || viewSeat >= MAHJONG_SEATS ||
        (subCommand != MahjongMessages::FIRST_SEAT_COMMAND &&
         subCommand != MahjongMessages::SECOND_SEAT_COMMAND))
        return;
    uint8_t seat = static_cast<uint8_t>(viewSeat);
    FromViewerCoords(nullptr, nullptr, &seat, 0, 0);
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongSeatCommand(buffer, serial, subCommand, seat);
    mjcommands::Send(buffer);
}

void MahjongTable::SetOptionBit0(bool on)
{
    if (!ViewerActive())
        return;
    // The model changes before the message is built because the message carries all the option
    // bits, and the other bit must go along unchanged.
    optionBits = on ? optionBits | MAHJONG_OPTION_SHOW_SCORES : optionBits & ~MAHJONG_OPTION_SHOW_SCORES;
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongOptions(buffer, serial, optionBits);
    mjcommands::Send(buffer);
}

void MahjongTable::SetOptionBit1(bool on)
{
    if (!ViewerActive())
        return;
    optionBits = on ? optionBits | MAHJONG_OPTION_SECOND : optionBits & ~MAHJONG_OPTION_SECOND;
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongOptions(buffer, serial, optionBits);
    mjcommands::Send(buffer);
}

void MahjongTable::SendOwnSwitch(bool on)
{
    const MahjongPlayer* own = GetOwnPlayer();
    if (!own)
        return;
    // Works on a copy: the flags in the model stay as they were, and the whole flag word is sent.
    const uint32_t flags =
        on ? own->flags | MAHJONG_PLAYER_OWN_SWITCH : own->flags & ~MAHJONG_PLAYER_OWN_SWITCH;
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongOwnFlags(buffer, serial, flags);
    mjcommands::Send(buffer);
}

// No seat or activity check: an onlooker's window reports its closing too. The board's destructor
// calls this while the table still exists.
void MahjongTable::SendClose()
{
    PacketBuffer buffer(mjcommands::MOVE_MESSAGE_BYTES);
    BuildMahjongBare(buffer, serial, MahjongMessages::CLOSE_BY_VIEWER);
    mjcommands::Send(buffer);
}
