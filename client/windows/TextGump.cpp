/*
 * Shows the journal in a window that either follows the newest entry or stays pinned where the
 * reader left it. The pane's state is the top entry, a pixel offset into that entry and the pinned
 * flag; arrows, thumb, track presses and the follow button change it, then PlaceThumb and
 * RedrawText bring the controls and the picture into line. Frame 0 holds the open window and frame
 * 1 the minimised one. The window registers with TextManager as a view when built and leaves it in
 * the destructor.
 */
#include "windows/TextGump.h"

#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "gumps/ThumbGump.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "windows/ResizeGump.h"

#include <algorithm>
#include <list>

namespace textgump_detail {

constexpr int DRAG_DISTANCE = 4;
// A track press the paging did not reach puts the thumb's top this far above the press point.
constexpr int THUMB_ABOVE_PRESS = 8;

// The button callbacks receive a plain CGump pointer. It is validated before the virtual
// IsTextGump call, and each callback does nothing when this returns null.
CTextGump* Window(CGump* parent)
{
    return parent && VALIDATE_RAW_POINTER(parent) && parent->IsTextGump() ? static_cast<CTextGump*>(parent)
                                                                          : nullptr;
}

void Up(CGump* p)
{
    if (CTextGump* w = Window(p))
        w->ScrollUp();
}
void Down(CGump* p)
{
    if (CTextGump* w = Window(p))
        w->ScrollDown();
}
void Follow(CGump* p)
{
    if (CTextGump* w = Window(p))
        w->ToggleFollow();
}
void Minimise(CGump* p)
{
    if (CTextGump* w = Window(p))
        w->Minimize();
}
void Resize(CGump* p)
{
    // Passing the current width as both limits leaves just the height free. On a screen 600 high,
    // a window at y 100 can grow to 480.
    if (CTextGump* w = Window(p))
        CResizeGump::Open(w, w->width, CTextGump::MIN_HEIGHT, w->width,
                          CGumpManager::ScreenHeight() - w->y - 20);
}

using Journal = std::list<JournalEntry>;

// Turns the pane's entry pointer into a list position by comparing addresses. The pointer itself
// is not dereferenced, so an entry no longer in the journal, or null, simply gives end().
Journal::const_iterator Find(const JournalEntry* entry)
{
    const Journal& journal = TextManager::Journal();
    for (auto it = journal.begin(); it != journal.end(); ++it)
        if (&*it == entry)
            return it;
    return journal.end();
}

} // namespace textgump_detail

CTextGump::CTextGump(int ix, int iy)
{
    using namespace textgump_detail;
    name = "text gump";
    StartAt(ix, iy);
    // Rounds the art width up to a multiple of 8: 300 becomes 304, while 304 stays.
    width = pitch = (render::GumpArt::GetWidth(BACKGROUND_ART) + 7) / 8 * 8;
    height = 300;
    frames.resize(2);
    int mw = 0, mh = 0;
    render::GumpArt::GetSize(MINIMISED_ART, mw, mh);
    // Sizes are raised to at least 1 so that art without a size still asks for a valid frame.
    if (render::Bitmap16* small = MakeFrame(1, std::max(mw, 1), std::max(mh, 1)))
        ArtToBitmap(MINIMISED_ART, 0, 0, *small);
    const int b = render::GumpArt::GetHeight(RESIZE_ART);
    CGumpManager::AddGump(
        new CButtonGump(137, 0, 0, CButtonGump::PUSH, 0, Minimise, MINIMIZE_ART, MINIMIZE_ART, 0), this);
    auto* resize =
        new CButtonGump(137, height - b - 3, 0, CButtonGump::PUSH, 0, Resize, RESIZE_ART, RESIZE_ART, 0);
    resize->hoverArt = RESIZE_ART + 1;
    CGumpManager::AddGump(resize, this);
    CGumpManager::AddGump(new CButtonGump(249, 56, 0, CButtonGump::REPEAT, 0, Up, 2084, 2084, 0), this);
    CGumpManager::AddGump(
        new CButtonGump(249, height - b - 52, 0, CButtonGump::REPEAT, 0, Down, 2085, 2085, 0), this);
    thumb = new CThumbGump(256, 72, true, height - b - 56, this, 31);
    CGumpManager::AddGump(thumb, this);
    follow = new CButtonGump(233, height - b - 52, 0, CButtonGump::PUSH, 0, Follow, 0, FOLLOW_ART, 0);
    // While following the button shows no picture, yet a click there pins the view: it is hit
    // anywhere in its rectangle.
    follow->pixelHitTest = false;
    CGumpManager::AddGump(follow, this);
    // Layout must come first, since it sets the text rectangle that scrolling and drawing work
    // with. Registering as a view comes last, when the pane and the controls are complete.
    Layout();
    JournalLayout::ScrollToNewest(pane);
    RedrawText();
    PlaceThumb();
    TextManager::AddView(this);
}

CTextGump::~CTextGump()
{
    VTReport::message("CTextGump::~CTextGump()\n");
    // Without this the text manager would keep a pointer to a destroyed view.
    TextManager::RemoveView(this);
}

CTextGump* CTextGump::Open(int ix, int iy)
{
    auto* window = new CTextGump(ix, iy);
    CGumpManager::AddGump(window, nullptr);
    return window;
}

// Derives the text rectangle from the window size and makes frame 0 anew, so it has to run after
// each change of width or height. At 304 by 300 the rectangle runs from 38,68 to 249,222.
void CTextGump::Layout()
{
    pane.text = render::Rect{38, 68, width - 55, height - 78};
    render::Bitmap16* frame = MakeFrame(0, pitch, height);
    if (frame)
        DrawThreePieceFrame(BACKGROUND_ART, 1, *frame, render::GumpArt::GetHeight(MINIMIZE_ART) - 1,
                            render::GumpArt::GetHeight(RESIZE_ART));
}

void CTextGump::RedrawText()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame)
        return;
    const int a = render::GumpArt::GetHeight(MINIMIZE_ART);
    const int b = render::GumpArt::GetHeight(RESIZE_ART);
    // Painting the background again wipes the old text; the title, the two dividers and the
    // entries then go on top in that order.
    DrawThreePieceFrame(BACKGROUND_ART, 1, *frame, a - 1, b);
    ArtToBitmap(TITLE_ART, 111, a + 10, *frame);
    ArtToBitmap(2091, 30, a + 34, *frame);
    ArtToBitmap(2091, 31, height - b - 48, *frame);
    if (!TextManager::Journal().empty())
        JournalLayout::DrawEntries(pane, *frame);
}

// A Unicode entry is measured as a single blank, and so is an empty one. The result is at least 1,
// which keeps the `h - 1` in ScrollDown from going negative.
int CTextGump::ArrowHeight(const JournalEntry& entry) const
{
    int widest = 0, h = 0, third = 0;
    const char* text = entry.unicode ? " " : (entry.text.empty() ? " " : entry.text.c_str());
    render::FontManager::CalcInfoWrap(ARROW_FONT, text, pane.WrapWidth(), &widest, &h, &third,
                                      JournalLayout::CONTINUATION_INDENT);
    return std::max(h, 1);
}

// The offset counts the pixels of the top entry already scrolled past. From offset 2 a step of 6
// gives -4; if the entry before is 18 high it becomes the top one with offset 14. At the oldest
// entry, or when the top one is not found, the offset stops at 0.
void CTextGump::ScrollUp()
{
    using namespace textgump_detail;
    pane.pinned = true;
    pane.offset -= ARROW_STEP;
    if (pane.offset < 0) {
        auto it = Find(pane.top);
        if (it != TextManager::Journal().end() && it != TextManager::Journal().begin()) {
            --it;
            pane.top = &*it;
            pane.offset += ArrowHeight(*it);
        } else {
            pane.offset = 0;
        }
    }
    PlaceThumb();
    RedrawText();
}

void CTextGump::ScrollDown()
{
    using namespace textgump_detail;
    pane.pinned = true;
    auto it = Find(pane.top);
    if (it != TextManager::Journal().end()) {
        pane.offset += ARROW_STEP;
        const int h = ArrowHeight(*it);
        // With an entry 18 high, offset 14 plus 6 is 20, so the next entry becomes the top one
        // with offset 2. On the last entry the offset stops at 17, leaving its final pixel row in
        // view.
        if (pane.offset >= h) {
            auto next = std::next(it);
            if (next != TextManager::Journal().end()) {
                pane.top = &*next;
                pane.offset -= h;
            } else {
                pane.offset = h - 1;
            }
        }
    }
    PlaceThumb();
    RedrawText();
}

void CTextGump::ScrollToPosition(int position, int range)
{
    JournalLayout::ScrollToPosition(pane, position, range);
    // The view is pinned now: the follow button shows it, and the thumb stands where the text is.
    PlaceThumb();
    RedrawText();
}

void CTextGump::PageTowards(int py)
{
    CThumbGump* bar = thumb;
    const int barTop = bar ? bar->y : 0, barBottom = bar ? bar->y + bar->height : 0;
    // The side of the thumb the press was on holds while it is held: a page that carried the thumb
    // past the point does not turn it back.
    if (trackDirection == 0)
        trackDirection = py < barTop ? -1 : 1;
    // Paging stops once the thumb has reached the press: its top at or above the point when going
    // to older entries, its bottom below the point when going to newer ones.
    if (bar && (trackDirection < 0 ? barTop <= py : barBottom > py))
        return;
    if (!JournalLayout::Page(pane, trackDirection < 0, TRACK_PAGE))
        return;
    PlaceThumb();
    // The page left the thumb short of the press, so it is put there directly and the text
    // follows. A press at 200 puts its top at 192, which with minY 72 is position 120. The inner
    // max keeps the clamp's upper bound from falling below its lower one, which std::clamp does
    // not allow.
    if (bar && (trackDirection < 0 ? bar->y > py : bar->y + bar->height <= py)) {
        bar->y =
            std::clamp(py - textgump_detail::THUMB_ABOVE_PRESS, bar->minY, std::max(bar->minY, bar->maxY));
        JournalLayout::ScrollToPosition(pane, bar->y - bar->minY, bar->maxY - bar->minY);
    }
    RedrawText();
}

// Pinning leaves the text where it stands and needs no redraw. Going back to following jumps to
// the newest entry, so thumb and text are both renewed.
void CTextGump::ToggleFollow()
{
    if (!pane.pinned) {
        pane.pinned = true;
    } else {
        pane.pinned = false;
        JournalLayout::ScrollToNewest(pane);
        PlaceThumb();
        RedrawText();
    }
    if (follow)
        follow->currentFrame = pane.pinned ? 1 : 0;
}

// Also sets the follow button's frame from the pinned flag, so a method that changes the pane gets
// both controls right with this one call.
void CTextGump::PlaceThumb()
{
    if (follow)
        follow->currentFrame = pane.pinned ? 1 : 0;
    if (thumb)
        JournalLayout::PlaceThumb(pane, *thumb);
}

void CTextGump::OnScroll(int position, int range, CGump*)
{
    ScrollToPosition(position, range);
}

void CTextGump::OnResize(int newWidth, int newHeight, int)
{
    newWidth = (newWidth + 7) / 8 * 8;
    newHeight = std::max(newHeight, MIN_HEIGHT);
    // The differences are taken after rounding and the minimum height, so the children move by
    // what the window really changes: asking for 180 at height 300 gives 220 and a dh of -80.
    const int dw = newWidth - width, dh = newHeight - height;
    MoveChildrenWithEdges(*this, thumb, follow, dw, dh);
    width = pitch = newWidth;
    height = newHeight;
    Layout();
    // A changed height holds a different number of entries, so a following view has to find its
    // place at the newest one again. A pinned view keeps its top entry.
    if (!pane.pinned)
        JournalLayout::ScrollToNewest(pane);
    PlaceThumb();
    RedrawText();
}

void CTextGump::Draw(const render::Rect& dirty)
{
    DrawFrameThenChildren(this, IsMinimized() ? 1 : 0, dirty, !IsMinimized());
}

bool CTextGump::HitTest(int px, int py)
{
    if (WindowPixelHitTest(this, px, py))
        return true;
    // Children are tried as well because one can be hit where the window's own picture is not,
    // such as the follow button with its whole rectangle. Minimised, the children are not drawn
    // and must not catch the mouse.
    return !IsMinimized() && ChildrenHitTest(this, px, py);
}

void CTextGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    click.buttonDown = true;
    pressX = px;
    pressY = py;
    // The strip between 48 and 25 pixels from the right edge is the scroll track: x 256 to 279 in
    // a window 304 wide. A press there starts paging in OnHoverTick and clears the click state, so
    // it cannot count towards a double click.
    if (!IsMinimized() && px >= width - 48 && px <= width - 25 && py >= pane.text.top &&
        py <= pane.text.bottom) {
        trackHeld = true;
        trackY = py;
        trackTicks = 0;
        trackDirection = 0;
        click.clickState = 0;
        return;
    }
    CountPress(click.clickState, click.clickTime);
}

void CTextGump::OnLButtonUp(int, int)
{
    trackHeld = false;
    trackDirection = 0;
    WindowButtonUp(this, click);
}

void CTextGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CTextGump::OnMouseDrag(int px, int py)
{
    if (!click.buttonDown || trackHeld)
        return;
    // A movement of 4 pixels still counts as a click, 5 starts a drag. Starting one clears the
    // click state, so the release is not taken for part of a double click.
    if (!click.dragStarted && (std::abs(px - pressX) > textgump_detail::DRAG_DISTANCE ||
                               std::abs(py - pressY) > textgump_detail::DRAG_DISTANCE)) {
        click.dragStarted = true;
        click.clickState = 0;
    }
    if (click.dragStarted) {
        Shell().SetPointerCursor(0);
        // The coordinates are relative to the window, which moves along with the pointer. The
        // distance from the press point is therefore what is still to be moved, and pressX and
        // pressY stay unchanged.
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
    }
}

void CTextGump::OnMouseLeave()
{
    ResolvePendingClick(click);
    CGump::OnMouseLeave();
}

void CTextGump::OnHoverTick()
{
    if (trackHeld && click.buttonDown) {
        if (trackTicks++ % 2 == 0)
            PageTowards(trackY);
        return;
    }
    // A first click that no second one followed within the double-click time is forgotten here.
    if (click.clickState == 1 && TickDiff(GetTime(), click.clickTime) >= Shell().DoubleClickTime())
        click.clickState = 0;
}
