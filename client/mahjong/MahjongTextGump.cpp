/*
 * Keeps a view of the journal, the thumb beside it and the frame of the follow switch in step.
 * They share pane.pinned: while it is false the view goes with new entries, and the track and the
 * switch both set it. A change of position ends in a redraw into frame 0, so the constructor makes
 * the frames before its first redraw. Mouse positions arrive relative to the pane, and those
 * passed on to the board are shifted by x and y first.
 */
#include "mahjong/MahjongTextGump.h"

#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/ThumbGump.h"
#include "mahjong/MahjongPieces.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "windows/ResizeGump.h"

#include <cstdlib>

namespace mahjongtext_detail {

constexpr int DRAG_DISTANCE = 4;

void FollowClicked(CGump* parent)
{
    // The IsMahjongText test is what makes the cast below valid; a null or unregistered parent is
    // dropped before any virtual call.
    if (parent && VALIDATE_RAW_POINTER(parent) && parent->IsMahjongText())
        static_cast<CMahjongTextGump*>(parent)->FollowSwitched();
}

// The text area's right edge lies on an odd column.
int OddRightEdge(int edge)
{
    // An edge of 320 becomes 319, while 321 stays.
    return edge % 2 == 0 ? edge - 1 : edge;
}

} // namespace mahjongtext_detail

CMahjongTextGump::CMahjongTextGump(CGump* boardWindow) : board(boardWindow)
{
    using namespace mahjongtext_detail;
    name = "text gump";
    x = normalX = PANE_X;
    y = normalY = PANE_Y;
    width = pitch = PANE_WIDTH;
    height = PANE_HEIGHT;
    frames.resize(2);
    MakeFrame(0, width, height);
    MakeFrame(1, width, height);
    pane.text = render::Rect{MARGIN, MARGIN, OddRightEdge(width - MARGIN), height - MARGIN};
    JournalLayout::ScrollToNewest(pane);
    RedrawText();
    const int thumbHeight = render::GumpArt::GetHeight(THUMB_ART);
    thumb = new CThumbGump(THUMB_X, MARGIN, true, height - thumbHeight, this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
    follow = new CButtonGump(FOLLOW_X, height - thumbHeight, 0, CButtonGump::TOGGLE, 0, FollowClicked, 0,
                             FOLLOW_ART, 0);
    // Its first frame shows nothing; the switch must still take a click there.
    follow->pixelHitTest = false;
    CGumpManager::AddGump(follow, this);
    PlaceThumb();
    if (board)
        CGumpManager::AddGump(this, board);
    // Registered last, when the frames, the thumb and the switch that a redraw or thumb placement
    // works on are in place. The destructor takes the view out again.
    TextManager::AddView(this);
}

CMahjongTextGump::~CMahjongTextGump()
{
    VTReport::message("CMahjongTextGump::~CMahjongTextGump()\n");
    TextManager::RemoveView(this);
}

void CMahjongTextGump::ShowFollowFrame()
{
    if (CButtonGump* button = follow)
        button->currentFrame = pane.pinned ? 1 : 0;
}

void CMahjongTextGump::RedrawText()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (frame)
        JournalLayout::RedrawText(pane, *frame);
}

void CMahjongTextGump::PlaceThumb()
{
    if (CThumbGump* bar = thumb)
        JournalLayout::PlaceThumb(pane, *bar);
}

void CMahjongTextGump::FollowSwitched()
{
    // Frame 0 of the switch means following and frame 1 pinned, the same mapping ShowFollowFrame
    // writes. Without a switch the pane follows.
    const bool following = !follow || follow->currentFrame == 0;
    pane.pinned = !following;
    if (!following)
        return;
    JournalLayout::ScrollToNewest(pane);
    PlaceThumb();
    RedrawText();
}

void CMahjongTextGump::TrackClick(int py)
{
    if (TextManager::Journal().empty())
        return;
    // Pinned before paging, so the pane stops following even when Page reports that nothing moved.
    pane.pinned = true;
    ShowFollowFrame();
    const CThumbGump* bar = thumb;
    const int thumbY = bar ? bar->y : 0;
    // With the thumb at 100, a press at 107 counts as above it (99 < 100) and one at 108 does not.
    if (!JournalLayout::Page(pane, py - TRACK_SLACK < thumbY, TRACK_PAGE))
        return;
    PlaceThumb();
    RedrawText();
}

void CMahjongTextGump::Draw(const render::Rect& dirty)
{
    DrawWindowFrame(this, dirty);
}

bool CMahjongTextGump::HitTest(int px, int py)
{
    return WindowPixelHitTest(this, px, py) || ChildrenHitTest(this, px, py);
}

void CMahjongTextGump::OnLButtonDown(int px, int py)
{
    if (MahjongSeatPickBoard(this))
        return;
    // The pane stays under the pieces; the press raises the board it belongs to.
    if (CGump* b = board)
        b->BringToFront(false);
    click.buttonDown = true;
    pressX = px;
    pressY = py;
    // At a width of 336 the track takes x from 288 to 311, both included. An empty journal has
    // nothing to page, so the press then counts as an ordinary click.
    if (px >= width - TRACK_LEFT && px <= width - TRACK_RIGHT && py >= pane.text.top &&
        py <= pane.text.bottom && !TextManager::Journal().empty()) {
        trackHeld = true;
        repeatCount = 0;
        click.clickState = 0;
        TrackClick(py);
        return;
    }
    if (click.clickState == 1) {
        click.clickState = 2;
    } else {
        click.clickState = 1;
        click.clickTime = GetTime();
    }
}

void CMahjongTextGump::OnLButtonUp(int px, int py)
{
    if (MahjongReleaseToSeatPick(*this, px, py))
        return;
    trackHeld = false;
    WindowButtonUp(this, click);
}

void CMahjongTextGump::OnRButtonUp(int px, int py)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (CGump* b = board)
        b->OnRButtonUp(px + x, py + y);
}

void CMahjongTextGump::OnMouseOver(int px, int py)
{
    if (CGump* b = board)
        b->OnMouseOver(px + x, py + y);
    else
        CGump::OnMouseOver(px, py);
}

void CMahjongTextGump::OnMouseDrag(int px, int py)
{
    using namespace mahjongtext_detail;
    if (!click.buttonDown || trackHeld)
        return;
    if (!click.dragStarted &&
        (std::abs(px - pressX) > DRAG_DISTANCE || std::abs(py - pressY) > DRAG_DISTANCE)) {
        click.dragStarted = true;
        click.clickState = 0;
    }
    // The press point is not updated here: the pane travels with its board, so px - pressX is
    // again just the distance still to go.
    if (click.dragStarted)
        if (CGump* b = board)
            b->MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CMahjongTextGump::OnHoverTick()
{
    if (trackHeld && click.buttonDown) {
        // Pages by the stored press point, not the present pointer, and compares it afresh with
        // the thumb, which the previous page may have moved.
        if (++repeatCount % 2 == 0)
            TrackClick(pressY);
        return;
    }
    if (click.clickState == 1 && TickDiff(GetTime(), click.clickTime) >= Shell().DoubleClickTime())
        click.clickState = 0;
}

void CMahjongTextGump::OnScroll(int position, int range, CGump*)
{
    JournalLayout::ScrollToPosition(pane, position, range);
    // The thumb is not placed again, since the position came from it; the switch and the text have
    // to catch up.
    ShowFollowFrame();
    RedrawText();
}

void CMahjongTextGump::OnResize(int newWidth, int newHeight, int)
{
    using namespace mahjongtext_detail;
    // Rounds the width up to a multiple of 8: 337 becomes 344, 336 stays. The differences below
    // use the rounded width and must be taken before width and height are overwritten.
    newWidth = (newWidth + 7) / 8 * 8;
    const int dw = newWidth - width, dh = newHeight - height;
    MoveChildrenWithEdges(*this, thumb, nullptr, dw, dh);
    width = pitch = newWidth;
    height = newHeight;
    MakeFrame(0, width, height);
    MakeFrame(1, width, height);
    pane.text = render::Rect{MARGIN, MARGIN, OddRightEdge(width - 55), height - 78};
    // A pinned pane keeps the player's place through a resize.
    if (!pane.pinned)
        JournalLayout::ScrollToNewest(pane);
    PlaceThumb();
    RedrawText();
}
