/*
 * Shows one tile record as a window and turns the player's mouse actions into requests to the
 * table. When the record changes, Refresh starts a slide and Draw advances it, so the window moves
 * as it is painted. While dragging, only the window moves; the table hears of a new position on
 * release. The record may be taken away first, so the methods test tile, directly or through
 * CanTake, before using it.
 */
#include "mahjong/MahjongTileGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongTable.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/Spans.h"

void MahjongSlide::Start(uint32_t now, int x, int y, int targetX, int targetY, int targetLevel)
{
    running = true;
    start = now;
    fromX = x;
    fromY = y;
    toX = targetX;
    toY = targetY;
    level = targetLevel;
}

void MahjongSlide::Step(uint32_t now, int& x, int& y)
{
    if (!running)
        return;
    const uint32_t elapsed = TickDiff(now, start);
    // The end point is set outright, so rounding on the way cannot leave the window a pixel off.
    if (elapsed >= DURATION) {
        x = toX;
        y = toY;
        running = false;
        return;
    }
    // The factor is one over DURATION, and the two have to change together. Sliding from 100 to
    // 200, the window is at 125 after 250 ms.
    const double share = static_cast<double>(elapsed) * 0.001;
    x = static_cast<int>(fromX + (toX - fromX) * share);
    y = static_cast<int>(fromY + (toY - fromY) * share);
}

MahjongTable* MahjongPieceTable(const CGump* piece)
{
    CGump* board = piece ? piece->parent : nullptr;
    if (!MahjongLive(board) || !board->IsMahjongBoard())
        return nullptr;
    return static_cast<CMahjongBoardGump*>(board)->Table();
}

void MahjongPaintPiece(CGump& piece, int art, int orientation, int sizeArt)
{
    // The mask keeps the orientation in 0 to 3. Adding 3 below turns by one less without going
    // negative: orientation 1 is drawn unturned, 0 with three turns. Art of 40 by 60 in
    // orientation 2 gives a window of 60 by 40.
    const int o = orientation & 3;
    int w = 0, h = 0;
    render::GumpArt::GetSize(sizeArt >= 0 ? sizeArt : art, w, h);
    if (o % 2 == 0)
        std::swap(w, h);
    piece.width = piece.pitch = w;
    piece.height = h;
    render::Bitmap16* frame = piece.MakeFrame(0, w, h);
    if (!frame || frame->pixels.empty())
        return;
    const render::Rect clip{0, 0, w, h};
    render::GumpArt::DrawOriented(render::SpanCopyTransparent, art, clip, 0, 0, frame->pixels.data(),
                                  frame->width, frame->height, (o + 3) % 4);
}

CMahjongTileGump::CMahjongTileGump(MahjongTile* record) : CMahjongPieceGump(0, 0), tile(record)
{
    name = "mahjong tile gump";
    if (tile) {
        x = normalX = tile->pos.x;
        y = normalY = tile->pos.y;
    }
    Repaint();
}

CMahjongTileGump::~CMahjongTileGump()
{
    // The record may already point to another window, and that link must survive.
    if (tile && tile->window == this)
        tile->window = nullptr;
}

void CMahjongTileGump::ForgetRecord()
{
    // From here on CanTake fails, Refresh and Repaint return at once, and the destructor leaves
    // the record alone.
    tile = nullptr;
}

MahjongTable* CMahjongTileGump::Table() const
{
    return MahjongPieceTable(this);
}

bool CMahjongTileGump::CanTake() const
{
    const MahjongTable* table = Table();
    return table && tile && table->ViewerSeated() &&
           MahjongCanTakeTile(*table, 1, tile->orientation, tile->pos, tile->id);
}

void CMahjongTileGump::Repaint()
{
    if (!tile)
        return;
    // The face is only shown, never interpreted: a value without art of its own must not shrink
    // the tile out of reach.
    MahjongPaintPiece(*this, tile->FaceUp() ? BACK_ART + tile->value : BACK_ART, tile->orientation,
                      BACK_ART);
}

void CMahjongTileGump::Refresh()
{
    if (!tile)
        return;
    BringToFront(true);
    const MahjongPosition& to = tile->pos;
    // A window at rest is compared with its own place, a moving one with its slide's goal.
    // Refreshing again with the same goal therefore lets the slide run on instead of restarting
    // its second. A change of height alone starts nothing when the window is at rest.
    if (!slide.running) {
        if (to.x != x || to.y != y)
            slide.Start(GetTime(), x, y, to.x, to.y, to.z);
    } else if (to.x != slide.toX || to.y != slide.toY || to.z != slide.level) {
        slide.Start(GetTime(), x, y, to.x, to.y, to.z);
    }
    Repaint();
    // Raising the tile may have covered the wall break indicator, so it is raised afterwards.
    if (MahjongTable* table = Table())
        if (CGump* wallBreak = table->WallBreakIndicator().window)
            wallBreak->BringToFront(true);
}

void CMahjongTileGump::StepSlide()
{
    if (!slide.running)
        return;
    int nx = x, ny = y;
    slide.Step(GetTime(), nx, ny);
    x = nx;
    y = ny;
}

void CMahjongTileGump::Draw(const render::Rect& dirty)
{
    StepSlide();
    CIconGump::Draw(dirty);
}

void CMahjongTileGump::OnLButtonDown(int px, int py)
{
    if (!MahjongSeatPickBoard(this) && CanTake())
        CIconGump::OnLButtonDown(px, py);
}

void CMahjongTileGump::OnMouseDrag(int px, int py)
{
    if (!dragging || !CanTake() || (px == grabX && py == grabY))
        return;
    BringToFront(false);
    MahjongPosition target{x + px - grabX, y + py - grabY, 0};
    // The window takes the raw pointer position first. If MahjongPlaceTile refuses, it stays
    // there; if it accepts, the adjusted target replaces it.
    x = target.x;
    y = target.y;
    if (MahjongPlaceTile(*Table(), 1, tile->orientation, tile->pos, target, tile->id)) {
        x = target.x;
        y = target.y;
    }
}

void CMahjongTileGump::OnLButtonUp(int px, int py)
{
    if (MahjongReleaseToSeatPick(*this, px, py))
        return;
    // The base handler may end this window, so self is checked before any member is touched again.
    const KeptPtr<CMahjongTileGump> self(this);
    CIconGump::OnLButtonUp(px, py);
    if (!self || !CanTake())
        return;
    MahjongTable* table = Table();
    MahjongPosition target{x, y, 0};
    if (!MahjongPlaceTile(*table, 1, tile->orientation, tile->pos, target, tile->id)) {
        // Nowhere to rest: back to its place.
        Refresh();
        return;
    }
    x = target.x;
    y = target.y;
    // A tile put back where it was is no move, so no drop is sent to the table.
    if (target == tile->pos)
        table->RaisePieces();
    else
        table->DropTile(tile->id, target);
}

void CMahjongTileGump::Action()
{
    if (!CanTake())
        return;
    BringToFront(false);
    Table()->FlipTile(tile->id);
}

void CMahjongTileGump::OnRButtonUp(int, int)
{
    // Released before the test, so a tile that cannot be taken does not keep the mouse.
    CGumpManager::ReleaseCaptureOf(this);
    if (!CanTake())
        return;
    Table()->RotateTile(tile->id);
    BringToFront(false);
}
