/*
 * Keeps the table's pieces and players in the viewer's rotation and the piece windows in step with
 * them. Updates write a record and then refresh its window, if it has one; positions passed to
 * them must already be turned with ToViewerCoords. SetViewerSeat is the one step that turns the
 * pieces already held, going back through the server's view. The destructor deletes the piece
 * windows, so a record's window must not be used after its table is gone.
 */
#include "mahjong/MahjongTable.h"

#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongPieces.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstring>

namespace mjtable {

constexpr int WALL_ROW_TILES = 34;
constexpr int WALL_LAYER_TILES = 17;
constexpr int WALL_START = 323;
constexpr uint8_t WALL_ROW_ORIENTATION[4] = {3, 1, 0, 2};

// The board as seen from server seat `seat`: seat 1 is the server's own view, seat 0 a quarter turn
// one way, seat 2 the other, seat 3 a half turn. The piece's size is taken for its orientation
// before turning.
void Turn(uint8_t seat, int* x, int* y, uint8_t* orientation, int w, int h)
{
    int width = 0, height = 0;
    MahjongPieceSize(*orientation, w, h, width, height);
    // A null coordinate counts as 0 and is not written back, so a seat can be turned through the
    // orientation alone.
    const int sx = x ? *x : 0, sy = y ? *y : 0;
    int vx = sx, vy = sy, turn = 0;
    switch (seat) {
    // The turned piece's near edge is its old far edge, hence the width in the subtraction. On a
    // board of size 100, a piece 10 wide at (20, 30) lands at (30, 70); seat 2's turn, with the
    // piece now 10 high, brings it back to (20, 30).
    case 0:
        turn = 1;
        vx = sy;
        vy = MAHJONG_BOARD_SIZE - sx - width;
        break;
    case 2:
        turn = 3;
        vx = MAHJONG_BOARD_SIZE - sy - height;
        vy = sx;
        break;
    case 3:
        turn = 2;
        vx = MAHJONG_BOARD_SIZE - sx - width;
        vy = MAHJONG_BOARD_SIZE - sy - height;
        break;
    default:
        break;
    }
    *orientation = static_cast<uint8_t>((*orientation + turn) % MAHJONG_ORIENTATIONS);
    if (x)
        *x = vx;
    if (y)
        *y = vy;
}

} // namespace mjtable

uint32_t MahjongViewerSerial()
{
    // Without a player object the serial from the login stands in, so the viewer's record can
    // still be matched.
    if (const CPlayerMobile* player = CObjectManager::state().lists.player)
        return player->serial;
    return CObjectManager::state().loginPlayerSerial;
}

MahjongPlayer::MahjongPlayer(uint32_t serial_, uint8_t state_, uint8_t seat_, uint32_t score_,
                             uint32_t flags_, const std::string& name_, uint8_t nameStyle_)
    : serial(serial_), state(state_), seat(seat_), score(score_), flags(flags_), nameStyle(nameStyle_)
{
    // Without a NUL, find gives npos, the largest size_t, and the limit of 29 wins; with a NUL at
    // index 3, three characters stay.
    name = name_.substr(0, std::min(name_.find('\0'), size_t(MAHJONG_NAME_CHARS)));
}

MahjongTable::MahjongTable(uint32_t serial_) : serial(serial_)
{
    // The tiles start as four rows of 34 in two layers of 17, all at the same x and y. Tile 60 is
    // in row 60 / 34 = 1, so its orientation is 1, and its level is (60 % 34) / 17 = 1.
    for (int i = 0; i < MAHJONG_TILE_COUNT; ++i) {
        MahjongTile& t = tiles[i];
        t.id = static_cast<uint8_t>(i);
        t.pos = {mjtable::WALL_START, mjtable::WALL_START,
                 (i % mjtable::WALL_ROW_TILES) / mjtable::WALL_LAYER_TILES};
        t.orientation = mjtable::WALL_ROW_ORIENTATION[i / mjtable::WALL_ROW_TILES];
    }
}

MahjongTable::~MahjongTable()
{
    auto release = [](KeptPtr<CMahjongPieceGump>& window) {
        // The record's pointer is cleared first, so nothing that runs during the deletion can
        // reach the dying window through it. ForgetRecord comes before the delete so that the
        // window's destructor does not touch the record.
        CMahjongPieceGump* w = window;
        window = nullptr;
        if (w) {
            w->ForgetRecord();
            delete w;
        }
    };
    for (MahjongTile& t : tiles)
        release(t.window);
    release(dealer.window);
    release(wallBreak.window);
}

void MahjongTable::SetBoard(CMahjongBoardGump* window)
{
    board = window;
}

CMahjongBoardGump* MahjongTable::GetBoard() const
{
    return board;
}

// --- rotation ----------------------------------------------------------------------------------

void MahjongTable::ToViewerCoords(int* x, int* y, uint8_t* orientation, int w, int h) const
{
    mjtable::Turn(viewerSeat, x, y, orientation, w, h);
}

void MahjongTable::FromViewerCoords(int* x, int* y, uint8_t* orientation, int w, int h) const
{
    // Seats 0 and 2 turn the board a quarter each way, so each one's way back is the other's way in;
    // seats 1 and 3 are their own inverses.
    mjtable::Turn(static_cast<uint8_t>(viewerSeat % 2 == 0 ? 2 - viewerSeat : viewerSeat), x, y, orientation,
                  w, h);
}

void MahjongTable::SetViewerSeat(uint8_t seat)
{
    // A seat out of range or unchanged leaves the table as it is, without any refresh.
    if (seat >= MAHJONG_SEATS || seat == viewerSeat)
        return;
    const uint8_t oldSeat = viewerSeat;
    // Both conversions read viewerSeat, so it is switched to the old seat to undo the old view and
    // then to the new seat to apply the new one. Leaving out the first switch would turn every
    // piece after the first back from the wrong seat.
    auto turn = [&](MahjongPosition& pos, uint8_t& orientation, int w, int h) {
        viewerSeat = oldSeat;
        FromViewerCoords(&pos.x, &pos.y, &orientation, w, h);
        viewerSeat = seat;
        ToViewerCoords(&pos.x, &pos.y, &orientation, w, h);
    };
    for (MahjongTile& t : tiles)
        turn(t.pos, t.orientation, MAHJONG_TILE_W, MAHJONG_TILE_H);
    turn(dealer.pos, dealer.orientation, MAHJONG_DEALER_W, MAHJONG_DEALER_H);
    // This record has no orientation, so a local one supplies the value the conversion needs and
    // is then dropped.
    uint8_t upright = 0;
    turn(wallBreak.pos, upright, MAHJONG_WALL_BREAK_W, MAHJONG_WALL_BREAK_H);
    viewerSeat = seat;
    // The windows are refreshed after all the records have turned, so no refresh sees a
    // half-turned table.
    for (MahjongTile& t : tiles)
        RefreshPiece(t.window);
    RefreshPiece(dealer.window);
    RefreshPiece(wallBreak.window);
}

// --- updates -----------------------------------------------------------------------------------

void MahjongTable::RefreshPiece(CMahjongPieceGump* window)
{
    if (window)
        window->Refresh();
}

void MahjongTable::SetPlayer(const MahjongPlayer& player)
{
    // The match is by seat alone, whatever the player's serial or state, so a newcomer takes over
    // the record of whoever held that seat.
    for (MahjongPlayer& p : players)
        if (p.seat == player.seat) {
            p = player;
            return;
        }
    players.push_back(player);
}

void MahjongTable::ClearPlayers()
{
    players.clear();
}

void MahjongTable::AddPlayer(const MahjongPlayer& player)
{
    // Unlike SetPlayer, this does not look for an equal seat; the seat lookups then return the
    // first match in the list.
    players.push_back(player);
}

void MahjongTable::UpdateTile(int id, uint8_t value, const MahjongPosition& pos, uint8_t orientation,
                              uint8_t flags)
{
    MahjongTile* t = GetTile(id);
    if (!t)
        return;
    t->value = value;
    t->pos = pos;
    t->orientation = orientation;
    t->flags = flags;
    RefreshPiece(t->window);
}

void MahjongTable::SetOptionBits(uint8_t bits)
{
    optionBits = bits;
}

void MahjongTable::SetDice(uint8_t die1, uint8_t die2)
{
    // The faces are only stored here; showing them is left to RedrawBoard.
    dice[0] = die1;
    dice[1] = die2;
}

void MahjongTable::SetDealerIndicatorFace(uint8_t face)
{
    dealer.face = face;
    RefreshPiece(dealer.window);
}

void MahjongTable::SetDealerIndicatorPosition(int x, int y)
{
    dealer.pos = {x, y, 0};
    RefreshPiece(dealer.window);
}

void MahjongTable::SetDealerIndicatorOrientation(uint8_t orientation)
{
    dealer.orientation = orientation;
    RefreshPiece(dealer.window);
}

void MahjongTable::SetWallBreakIndicatorPosition(int x, int y)
{
    // The level is kept, unlike the dealer indicator's, which is reset to 0.
    wallBreak.pos.x = x;
    wallBreak.pos.y = y;
    RefreshPiece(wallBreak.window);
}

void MahjongTable::RedrawBoard()
{
    if (board)
        board->Repaint();
}

void MahjongTable::RaisePieces()
{
    if (!board)
        return;
    // Each raised window goes above those raised before it, so the order of the calls below is the
    // stacking order, with the notice on top.
    auto raise = [](CGump* g) {
        if (g)
            g->BringToFront(true);
    };
    raise(board->textPane);
    raise(dealer.window);
    // Pointers are sorted rather than the tiles, because a tile's index must stay its id. The
    // stable sort keeps id order within a level: tiles 0, 1 and 2 at levels 1, 0 and 0 are raised
    // as 1, 2, 0.
    std::array<const MahjongTile*, MAHJONG_TILE_COUNT> order;
    for (int i = 0; i < MAHJONG_TILE_COUNT; ++i)
        order[i] = &tiles[i];
    std::stable_sort(order.begin(), order.end(),
                     [](const MahjongTile* a, const MahjongTile* b) { return a->pos.z < b->pos.z; });
    for (const MahjongTile* t : order)
        raise(t->window);
    raise(board->dice);
    raise(wallBreak.window);
    raise(board->notice);
}

// --- lookups -----------------------------------------------------------------------------------

const MahjongPlayer* MahjongTable::GetOwnPlayer() const
{
    const uint32_t own = MahjongViewerSerial();
    // A record with the viewer's serial but neither seated state is passed over, which leaves the
    // viewer an onlooker.
    for (const MahjongPlayer& p : players)
        if (p.Seated() && p.serial == own)
            return &p;
    return nullptr;
}

bool MahjongTable::ViewerActive() const
{
    const MahjongPlayer* own = GetOwnPlayer();
    return own && own->state == MAHJONG_STATE_ACTIVE;
}

const MahjongPlayer* MahjongTable::FindPlayerBySeat(int viewSeat) const
{
    for (const MahjongPlayer& p : players)
        if (p.Seated() && p.seat == viewSeat)
            return &p;
    return nullptr;
}

const MahjongPlayer* MahjongTable::FindPlayer(uint32_t playerSerial) const
{
    for (const MahjongPlayer& p : players)
        if (p.serial == playerSerial)
            return &p;
    return nullptr;
}

MahjongTile* MahjongTable::GetTile(int id)
{
    // The id is tested before it is used as an index, so -1 and 136 both give null, and callers
    // must check for that.
    return id >= 0 && id < MAHJONG_TILE_COUNT ? &tiles[id] : nullptr;
}

const MahjongTile* MahjongTable::GetTile(int id) const
{
    return id >= 0 && id < MAHJONG_TILE_COUNT ? &tiles[id] : nullptr;
}
