/*
 * Lets the active player drag two board markers: a shared base handles press, drag and release,
 * while each marker supplies its footprint, its record's position and the way a drop reaches the
 * table. Refresh copies the record's place into the gump, and a release hands a changed place to
 * the table. Gump and record point at each other, so the link must be cut from whichever side goes
 * away first.
 */
#include "mahjong/MahjongIndicatorGumps.h"

#include "gumps/GumpManager.h"
#include "mahjong/MahjongTable.h"
#include "mahjong/MahjongTileGump.h"

// --- the shared drag and drop -------------------------------------------------------------------

MahjongTable* CMahjongMarkerGump::Table() const
{
    return MahjongPieceTable(this);
}

bool CMahjongMarkerGump::MayMove() const
{
    const MahjongTable* table = Table();
    return table && table->ViewerActive();
}

MahjongPosition CMahjongMarkerGump::Snapped() const
{
    int orientation = 0, w = 0, h = 0;
    Footprint(orientation, w, h);
    MahjongPosition pos{x, y, 0};
    // A one-pixel grid cuts nothing, so only the clamp acts: the dealer marker stops at x 630 in
    // orientation 1 and at x 650 in orientation 0.
    MahjongSnapToBoard(orientation, w, h, 1, 1, pos);
    return pos;
}

void CMahjongMarkerGump::OnLButtonDown(int px, int py)
{
    if (!MahjongSeatPickBoard(this) && MayMove())
        CIconGump::OnLButtonDown(px, py);
}

void CMahjongMarkerGump::OnMouseDrag(int px, int py)
{
    // MayMove is asked again on each event, so the marker stops following the pointer once the
    // viewer is no longer the active player.
    if (!dragging || !MayMove() || (px == grabX && py == grabY))
        return;
    x += px - grabX;
    y += py - grabY;
    const MahjongPosition pos = Snapped();
    x = pos.x;
    y = pos.y;
}

void CMahjongMarkerGump::OnLButtonUp(int px, int py)
{
    if (MahjongReleaseToSeatPick(*this, px, py))
        return;
    // Guards against the base handler destroying this gump: no member is touched after that call
    // until self has been tested.
    const KeptPtr<CMahjongMarkerGump> self(this);
    CIconGump::OnLButtonUp(px, py);
    if (!self || !MayMove())
        return;
    const MahjongPosition pos = Snapped();
    x = pos.x;
    y = pos.y;
    const MahjongPosition was = RecordPosition();
    MahjongTable* table = Table();
    // Snapped gives z 0 whatever the record holds, so only x and y are compared. The table is not
    // null here, because MayMove has just returned true.
    if (pos.x != was.x || pos.y != was.y)
        Drop(*table, pos);
    else
        table->RaisePieces();
}

// --- the dealer indicator ------------------------------------------------------------------------

CMahjongDealerIndicatorGump::CMahjongDealerIndicatorGump(MahjongDealerIndicator* r)
    : CMahjongMarkerGump(0, 0), record(r)
{
    name = "mahjong dealer indicator gump";
    if (record) {
        x = normalX = record->pos.x;
        y = normalY = record->pos.y;
        MahjongPaintPiece(*this, FACE_ART + record->face, record->orientation);
    }
}

CMahjongDealerIndicatorGump::~CMahjongDealerIndicatorGump()
{
    // A record that already points to another window keeps it. ForgetRecord must run before the
    // record is destroyed, since this test reads through the pointer.
    if (record && record->window == this)
        record->window = nullptr;
}

void CMahjongDealerIndicatorGump::ForgetRecord()
{
    record = nullptr;
}

void CMahjongDealerIndicatorGump::Refresh()
{
    if (!record)
        return;
    x = record->pos.x;
    y = record->pos.y;
    MahjongPaintPiece(*this, FACE_ART + record->face, record->orientation);
}

void CMahjongDealerIndicatorGump::Footprint(int& orientation, int& w, int& h) const
{
    orientation = record ? record->orientation : 1;
    w = MAHJONG_DEALER_W;
    h = MAHJONG_DEALER_H;
}

MahjongPosition CMahjongDealerIndicatorGump::RecordPosition() const
{
    // Without a record the current place is returned, so a release sees no change and drops
    // nothing.
    return record ? record->pos : MahjongPosition{x, y, 0};
}

void CMahjongDealerIndicatorGump::Drop(MahjongTable& table, const MahjongPosition& pos)
{
    table.DropDealerIndicator(pos);
}

void CMahjongDealerIndicatorGump::Action()
{
    if (MayMove())
        Table()->NextDealerFace();
}

void CMahjongDealerIndicatorGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (MayMove())
        Table()->RotateDealerIndicator();
}

int CMahjongDealerIndicatorGump::TooltipFor(int face)
{
    // Adding 3 steps back by one without a negative remainder: face 0 gives 1062713 and face 1
    // gives 1062710.
    return TOOLTIP_BASE + (face + 3) % 4;
}

void CMahjongDealerIndicatorGump::GetTooltip(std::u16string& out, int, int)
{
    out = record ? GetTooltipText(TooltipFor(record->face)) : std::u16string();
}

// --- the wall-break indicator --------------------------------------------------------------------

CMahjongWallBreakIndicatorGump::CMahjongWallBreakIndicatorGump(MahjongWallBreakIndicator* r)
    : CMahjongMarkerGump(0, 0), record(r)
{
    name = "mahjong wall break indicator gump";
    if (record) {
        x = normalX = record->pos.x;
        y = normalY = record->pos.y;
    }
    // Drawn upright: orientation 1 turns by nothing.
    MahjongPaintPiece(*this, ART, 1);
}

CMahjongWallBreakIndicatorGump::~CMahjongWallBreakIndicatorGump()
{
    if (record && record->window == this)
        record->window = nullptr;
}

void CMahjongWallBreakIndicatorGump::ForgetRecord()
{
    record = nullptr;
}

void CMahjongWallBreakIndicatorGump::Refresh()
{
    if (!record)
        return;
    // The art is the same for every state of the record, so only the place is copied and nothing
    // is repainted.
    x = record->pos.x;
    y = record->pos.y;
}

void CMahjongWallBreakIndicatorGump::Footprint(int& orientation, int& w, int& h) const
{
    // Either orientation would do, since the marker is 25 by 25 and swapping its sides changes
    // nothing.
    orientation = 0;
    w = MAHJONG_WALL_BREAK_W;
    h = MAHJONG_WALL_BREAK_H;
}

MahjongPosition CMahjongWallBreakIndicatorGump::RecordPosition() const
{
    return record ? record->pos : MahjongPosition{x, y, 0};
}

void CMahjongWallBreakIndicatorGump::Drop(MahjongTable& table, const MahjongPosition& pos)
{
    table.SendWallBreakIndicator(pos);
}

void CMahjongWallBreakIndicatorGump::OnLButtonDown(int px, int py)
{
    // There is no MayMove test here; the shared drag and release handlers still keep other viewers
    // from moving the marker.
    if (!MahjongSeatPickBoard(this))
        CIconGump::OnLButtonDown(px, py);
}

void CMahjongWallBreakIndicatorGump::Action()
{
    BringToFront(false);
}

void CMahjongWallBreakIndicatorGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    BringToFront(false);
}
