/*
 * Carries points from the entry to another seat. ConfirmPoints closes the entry and hands the
 * amount to MahjongPlaceScoreToken, which puts a held token under the pointer; releasing the token
 * turns that point into a seat and asks the table to give the points. The token slot is shared
 * state, so at most one token is current, and both windows reach the table through BoardTable,
 * which gives null when there is no mahjong board.
 */
#include "mahjong/MahjongScoreGumps.h"

#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/ThumbGump.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongPieces.h"
#include "mahjong/MahjongTable.h"
#include "render/ArtLookup.h"

namespace mahjongscore_detail {

struct State {
    KeptPtr<CMahjongScoreDragGump> token;
};

State& state()
{
    static State s;
    return s;
}

MahjongTable* BoardTable(CGump* board)
{
    if (!board || !board->IsMahjongBoard())
        return nullptr;
    return static_cast<CMahjongBoardGump*>(board)->Table();
}

} // namespace mahjongscore_detail

// --- the score token -----------------------------------------------------------------------------

CMahjongScoreDragGump::CMahjongScoreDragGump(CGump* boardWindow, uint32_t points)
    : CIconGump(0, 0), board(boardWindow), amount(points)
{
    name = "mahjong score drag gump";
    int w = 0, h = 0;
    render::GumpArt::GetSize(STICK_ART, w, h);
    // The sticks lie side by side in one frame: with art 20 wide they start at 0, 20 and 40 in a
    // picture 60 wide.
    width = pitch = STICKS * w;
    height = h;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    if (frame && !frame->pixels.empty())
        for (int i = 0; i < STICKS; ++i)
            ArtToBitmap(STICK_ART, i * w, 0, *frame);
    mahjongscore_detail::state().token = this;
}

CMahjongScoreDragGump::~CMahjongScoreDragGump()
{
    // A newer token may hold the slot while this one waits for deletion, so the slot is cleared
    // only if it still names this one.
    if (mahjongscore_detail::state().token == this)
        mahjongscore_detail::state().token = nullptr;
}

CMahjongScoreDragGump* CMahjongScoreDragGump::Current()
{
    CMahjongScoreDragGump* token = mahjongscore_detail::state().token;
    // A closing token counts as gone, so the next placement makes a new one instead of moving it.
    return token && !token->closing ? token : nullptr;
}

void CMahjongScoreDragGump::OnLButtonUp(int px, int py)
{
    dragging = false;
    clickState = 0;
    CGumpManager::ReleaseCaptureOf(this);
    // Deletion is deferred because members are still read below, and it precedes the table check
    // so that the token goes away even without a table.
    CGumpManager::DeleteLater(this);
    MahjongTable* table = mahjongscore_detail::BoardTable(board);
    if (!table)
        return;
    // The token is not a child of the board, so the point goes through screen coordinates to reach
    // the board's own.
    int bx = px, by = py;
    GumpToScreenCoords(bx, by);
    board->ScreenToGumpCoords(bx, by);
    const int seat = MahjongSeatAt(bx, by);
    if (seat >= 0)
        table->SendGivePoints(seat, amount);
}

void MahjongPlaceScoreToken(CGump* board, uint32_t amount)
{
    if (amount == 0)
        return;
    CMahjongScoreDragGump* token = CMahjongScoreDragGump::Current();
    if (!token) {
        token = new CMahjongScoreDragGump(board, amount);
        CGumpManager::AddGump(token, nullptr);
    }
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    token->MoveTo(px - token->width / 2, py - token->height / 2, true, nullptr, false);
    token->BringToFront(false);
    token->HandOver();
}

// --- the points entry ----------------------------------------------------------------------------

CMahjongPointsGump::CMahjongPointsGump(CGump* boardWindow, int px, int py, uint32_t most)
    : CStackGump(px, py, nullptr), board(boardWindow)
{
    // Scores are signed: a player in debt has nothing to give.
    maximum = static_cast<int32_t>(most) < 0 ? 0 : most;
    amount = 0;
    text.assign(1, '0');
    // The maximum is at most 0x7FFFFFFF by now, so the cast to int keeps its value.
    if (slider)
        slider->SetPosition(0, static_cast<int>(maximum));
    if (okButton)
        okButton->callback = [](CGump* owner) {
            if (MahjongLive(owner) && owner->IsStackGump())
                static_cast<CMahjongPointsGump*>(owner)->ConfirmPoints();
        };
    // The size is known once the base is built, so centring happens here: a window 200 wide with
    // px 500 gets x 400.
    x = normalX = px - width / 2;
    y = normalY = py - height / 2;
    Redraw();
}

void CMahjongPointsGump::FollowPointer()
{
    following = true;
    // OnMouseDrag moves by the distance from the press point, so setting that to the centre keeps
    // the centre under the pointer.
    pressX = width / 2;
    pressY = height / 2;
    BringToFront(false);
    CGumpManager::SetFocus(this);
    CGumpManager::SetCapture(this);
    Redraw();
}

void CMahjongPointsGump::OnLButtonDown(int px, int py)
{
    following = false;
    held = true;
    CStackGump::OnLButtonDown(px, py);
}

void CMahjongPointsGump::OnLButtonUp(int px, int py)
{
    held = false;
    CStackGump::OnLButtonUp(px, py);
}

void CMahjongPointsGump::OnMouseDrag(int px, int py)
{
    if (following || held)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CMahjongPointsGump::OnKey(int key)
{
    if (key == 13)
        ConfirmPoints();
    else
        CStackGump::OnKey(key);
}

void CMahjongPointsGump::ConfirmPoints()
{
    // Confirming again while the entry is closing must not place the token a second time.
    if (closing)
        return;
    const uint32_t chosen = amount;
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
    if (chosen != 0 && mahjongscore_detail::BoardTable(board))
        MahjongPlaceScoreToken(board, chosen);
}
