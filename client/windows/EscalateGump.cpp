/*
 * Builds and runs a scrolling, vertically resizable window in which a help-call note is typed and
 * then sent through StaffQueue or dropped. The constructor makes the child controls, and their
 * events come back through OnButton, OnScroll and OnResize. Typing and clicking change note and
 * cursor, then call ScrollToCaret before Redraw, because Redraw paints with the scroll it finds.
 * Redraw repaints the whole of frame 0, recomputes scrollRange and puts the thumb back in step
 * with scroll. NoteTop, NoteClip and ShownNote serve both painting and caret measuring, so the two
 * agree on the layout.
 */
#include "windows/EscalateGump.h"

#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/ThumbGump.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"
#include "windows/EditKeys.h"
#include "windows/FightingGump.h"
#include "windows/GameWindowUtil.h"
#include "windows/ResizeGump.h"
#include "windows/StaffQueue.h"
#include "windows/UnicodeFontScope.h"

#include <algorithm>

namespace escalate_detail {

// Tab and Escape arrive as plain character codes below 32, so OnKey's range test for printable
// keys would not accept them either.
constexpr int KEY_TAB = 9, KEY_ESCAPE = 27;
// The virtual-key base keeps Delete apart from the full stop, whose character code is also 0x2E.
constexpr int KEY_DELETE = editkeys::KEY_DELETE;

// Passes the current width as both width limits, so only the height can change. The greatest
// height leaves 20 pixels under the window but never drops below MIN_HEIGHT: on a screen 480 high,
// a window at y 90 may grow to 370, while one at y 300 would get 160 and is given 220.
void ResizeButton(CGump* parent)
{
    if (parent && gamewin::Live(parent) && parent->IsEscalateGump())
        CResizeGump::Open(parent, parent->width, CEscalateGump::MIN_HEIGHT, parent->width,
                          std::max(CEscalateGump::MIN_HEIGHT, CGumpManager::ScreenHeight() - parent->y - 20));
}

// The resize art's height is reserved at the bottom of the window, both when the controls are
// placed and when the background is drawn.
int ResizeHeight()
{
    return render::GumpArt::GetHeight(CEscalateGump::RESIZE_ART);
}

} // namespace escalate_detail

// Frame 0 is the full window and frame 1 the minimised picture. The controls are placed from
// height, so it must be set before them, and Redraw comes last because it also positions the
// thumb.
CEscalateGump::CEscalateGump(CGump* page) : CGump(170, 90, nullptr, nullptr, 2, 0, 0)
{
    name = "escalate gump";
    pageWindow = page;
    width = render::GumpArt::GetWidth(BACKGROUND_ART);
    height = HEIGHT;
    pitch = width;
    MakeFrame(0, width, height);
    int w1 = 0, h1 = 0;
    render::GumpArt::GetSize(FRAME1_ART, w1, h1);
    // A frame is at least 1 by 1, even if the art reports no size.
    if (render::Bitmap16* minimised = MakeFrame(1, std::max(w1, 1), std::max(h1, 1)))
        ArtToBitmap(FRAME1_ART, 0, 0, *minimised);
    const int b = escalate_detail::ResizeHeight();
    // The fourth argument is the lower end of the thumb's track, which OnResize later shifts
    // through maxY.
    thumb = new CThumbGump(256, 72, true, height - b - 56, this, 31);
    CGumpManager::AddGump(thumb, this);
    const struct {
        int x, art, hover, id;
    } buttons[] = {{65, OK_ART, OK_HOVER_ART, OK_ID}, {190, CANCEL_ART, CANCEL_HOVER_ART, CANCEL_ID}};
    for (const auto& look : buttons) {
        auto* button =
            new CButtonGump(look.x, 240, 0, CButtonGump::PUSH, 0, CallOnButton, look.art, look.art + 1, 0);
        // The id is what OnButton compares to tell OK from Cancel.
        button->hoverArt = look.hover;
        button->buttonId = look.id;
        button->storeId = true;
        CGumpManager::AddGump(button, this);
    }
    auto* resize = new CButtonGump(137, height - b - 3, 0, CButtonGump::PUSH, 0,
                                   escalate_detail::ResizeButton, RESIZE_ART, RESIZE_ART, 0);
    resize->hoverArt = RESIZE_HOVER_ART;
    CGumpManager::AddGump(resize, this);
    Redraw();
}

// Paints from top to bottom: background, prompt, divider, note. The prompt and note positions
// already have scroll subtracted, and the clips keep scrolled text off the top and bottom borders.
void CEscalateGump::Redraw()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    DrawThreePieceFrame(BACKGROUND_ART, 1, frame, 0, escalate_detail::ResizeHeight());
    // Font 1 stays selected to the end of the method, so the note is measured in the same font it
    // is drawn in.
    UnicodeFontScope font(1);
    render::UnicodeDrawStringWrap(frame.pixels.data(), width - 160, frame.width, PROMPT, 90, 61 - scroll,
                                  TEXT_COLOUR, render::Rect{90, 60, width - 70, height - 70}, false);
    const int noteY = NoteTop();
    const int dividerY = noteY - 50;
    const render::Rect dividerClip{0, 60, width, height - 70};
    int x = 40;
    ArtToBitmapClipped(DIVIDER_LEFT, dividerClip, x, dividerY, frame);
    x += render::GumpArt::GetWidth(DIVIDER_LEFT);
    // A step of at least 1 keeps the loop below from running forever if the middle piece has no
    // width.
    const int middle = std::max(render::GumpArt::GetWidth(DIVIDER_MIDDLE), 1);
    const int rightEnd = width - 50 - render::GumpArt::GetWidth(DIVIDER_RIGHT);
    for (; x < rightEnd; x += middle)
        ArtToBitmapClipped(DIVIDER_MIDDLE, dividerClip, x, dividerY, frame);
    // Drawn after the middle pieces, so it covers the last one where that runs past rightEnd.
    ArtToBitmapClipped(DIVIDER_RIGHT, dividerClip, rightEnd, dividerY, frame);
    const std::u16string shown = ShownNote();
    render::UnicodeDrawStringWrap(frame.pixels.data(), width - 90, frame.width, shown.c_str(), 40, noteY,
                                  TEXT_COLOUR, NoteClip(), false);
    int widest = 0, noteHeight = 0, third = 0;
    render::UnicodeCalcInfoWrap(shown.empty() ? u" " : shown.c_str(), width - 90, &widest, &noteHeight,
                                &third);
    // noteY contains minus scroll, so adding scroll back makes the range independent of the
    // current position. At height 300, with a prompt 36 high and a note 90 high, it is 146 + 36 +
    // 90 - 300 + 100 = 72. Scrolled that far, the note ends 100 pixels above the window's bottom
    // edge.
    scrollRange = std::max(0, noteY + noteHeight + scroll - height + 100);
    // The range passed on is at least 1, even when everything fits.
    if (thumb)
        thumb->SetPosition(scroll, std::max(scrollRange, 1));
}

// Works on a copy, so the caret mark never gets into the note that is sent. The position is capped
// at the length because insert throws beyond it.
std::u16string CEscalateGump::ShownNote() const
{
    std::u16string shown = note;
    if (CGumpManager::GetFocus() == this)
        shown.insert(std::min(cursor, shown.size()), u"_");
    return shown;
}

render::Rect CEscalateGump::NoteClip() const
{
    return render::Rect{40, 60, width - 50, height - 70};
}

// Selects the font itself because ScrollToCaret calls it with no font scope open.
int CEscalateGump::NoteTop() const
{
    UnicodeFontScope font(1);
    int widest = 0, promptHeight = 0, third = 0;
    render::UnicodeCalcInfoWrap(PROMPT, width - 160, &widest, &promptHeight, &third);
    return 61 - scroll + promptHeight + 35 + 50;
}

void CEscalateGump::ScrollToCaret()
{
    // Only the caret's own line counts: a thumb scroll of a focused note stays where it was put
    // until typing or a click asks for the caret again.
    if (CGumpManager::GetFocus() != this)
        return;
    const std::u16string shown = ShownNote();
    int caretX = 0, caretY = 0;
    {
        UnicodeFontScope font(1);
        render::UnicodeGetCharPosWrap(static_cast<int>(std::min(cursor, note.size())), shown.c_str(),
                                      width - 90, &caretX, &caretY);
    }
    // NoteTop falls by one for each pixel of scroll, so adding the overflow brings the bottom of
    // the caret's line exactly to the clip's bottom. At height 300 the clip ends at 230, and a
    // line ending at 244 adds 14.
    const int overflow = NoteTop() + caretY + render::UNICODE_LINE_HEIGHT - NoteClip().bottom;
    if (overflow > 0)
        scroll += overflow;
}

// A window already closing sends nothing, so a repeated OK cannot send the note again. The note is
// handed over before the window is queued for deletion.
void CEscalateGump::Accept()
{
    if (closing)
        return;
    StaffQueue::SendEscalation(note, pageWindow.get());
    CGumpManager::DeleteLater(this);
}

void CEscalateGump::Cancel()
{
    if (!closing)
        CGumpManager::DeleteLater(this);
}

void CEscalateGump::OnButton(int id)
{
    if (id == OK_ID)
        Accept();
    else if (id == CANCEL_ID)
        Cancel();
}

void CEscalateGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CEscalateGump::HitTest(int px, int py)
{
    if (InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0)
        return true;
    // The resize handle stands mostly below the scroll's last piece, where the picture is clear.
    return !IsMinimized() && ChildrenHitTest(this, px, py);
}

// Only records the press and takes the capture; whether it was a click or a move is settled by
// OnMouseDrag and OnLButtonUp.
void CEscalateGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressX = px;
    pressY = py;
    pressTime = GetTime();
    dragging = true;
    moving = false;
    CGumpManager::SetCapture(this);
}

void CEscalateGump::OnMouseDrag(int px, int py)
{
    if (!dragging)
        return;
    // Once moving, the window keeps to the pointer pixel by pixel; only the click's tremor is
    // held back.
    if (!moving && (std::abs(px - pressX) > 4 || std::abs(py - pressY) > 4 ||
                    TickDiff(GetTime(), pressTime) >= Shell().DoubleClickTime()))
        moving = true;
    if (moving)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CEscalateGump::OnLButtonUp(int, int)
{
    dragging = false;
    // Kept before the flag is cleared, since the click test below still needs it.
    const bool moved = moving;
    moving = false;
    CGumpManager::ReleaseCaptureOf(this);
    // A click takes the keyboard with the cursor at the end of the note; a move of the window, or
    // a press held past the double-click time, is no click.
    if (moved || TickDiff(GetTime(), pressTime) >= Shell().DoubleClickTime())
        return;
    CGumpManager::SetFocus(this);
    cursor = note.size();
    ScrollToCaret();
    Redraw();
}

void CEscalateGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    Cancel();
}

// Edits at the cursor, which stays between 0 and the note's length. Cases that break go on to
// scroll and repaint; those that return leave the note as it was.
void CEscalateGump::OnKey(int key)
{
    using namespace editkeys;
    if (CGumpManager::GetFocus() != this)
        return;
    switch (key) {
    case KEY_BACKSPACE:
        if (cursor > 0)
            note.erase(--cursor, 1);
        break;
    case escalate_detail::KEY_DELETE:
        if (cursor < note.size())
            note.erase(cursor, 1);
        break;
    case KEY_LEFT:
        cursor = cursor > 0 ? cursor - 1 : 0;
        break;
    case KEY_RIGHT:
        cursor = std::min(cursor + 1, note.size());
        break;
    case KEY_HOME:
    // Up and Down do not go line by line: they jump to the start and end of the note, like Home
    // and End.
    case KEY_UP:
        cursor = 0;
        break;
    case KEY_END:
    case KEY_DOWN:
        cursor = note.size();
        break;
    case escalate_detail::KEY_TAB:
        return;
    case escalate_detail::KEY_ESCAPE:
        CGumpManager::CommitFocus();
        return;
    default:
        // Enter is stored as character 13 and skips the glyph check. At 254 characters one more is
        // accepted, at 255 none.
        if ((key == KEY_ENTER || (key >= 32 && key < GUMP_KEY_VIRTUAL_BASE)) && note.size() < NOTE_LIMIT &&
            (key == KEY_ENTER || render::UnicodeHasGlyph(char16_t(key)))) {
            note.insert(cursor, 1, char16_t(key));
            ++cursor;
        } else {
            return;
        }
        break;
    }
    ScrollToCaret();
    Redraw();
}

void CEscalateGump::OnScroll(int position, int range, CGump*)
{
    if (range <= 0)
        return;
    // Converts thumb units to pixels: position 30 of 60 with a scrollRange of 72 gives 36. The
    // early return above prevents a division by zero.
    scroll = std::clamp(position, 0, range) * scrollRange / range;
    Redraw();
}

void CEscalateGump::OnResize(int, int newHeight, int)
{
    const int delta = newHeight - height;
    if (delta == 0)
        return;
    // Children in the lower half follow the bottom edge, so this must run while height still holds
    // the old value. Growing from 300 to 400 moves OK and Cancel from y 240 to 340. The thumb is
    // left out because its track is lengthened instead.
    for (CGump* child = firstChild; child; child = child->next)
        if (child != thumb && child->y > height / 2)
            child->y += delta;
    if (thumb)
        thumb->maxY += delta;
    height = newHeight;
    MakeFrame(0, width, height);
    Redraw();
}
