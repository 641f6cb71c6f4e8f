/*
 * Shows a server text, either a tip of the day or another notice, in a scrollable window.
 * OpenTipsWindow splits the text with SplitText, builds the window and places it; the window then
 * draws from `lines`, starting at `firstLine`. The thumb and held track presses change
 * `firstLine`, and RedrawText rebuilds the whole picture from it. Tip windows also carry buttons
 * that request the neighbouring tip and a toggle whose state is saved when the window is
 * destroyed.
 */
#include "windows/TipsGump.h"

#include "config/ConfigFile.h"
#include "config/ConfigKeys.h"
#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "gumps/ThumbGump.h"
#include "gumps/ToggleControlGump.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "windows/ResizeGump.h"

#include <algorithm>

namespace tipsgump_detail {

constexpr int TEXT_LEFT = 38;
constexpr int TEXT_TOP = 68;
constexpr int DRAG_DISTANCE = 4;

int ArtHeight(int art)
{
    return render::GumpArt::GetHeight(art);
}

void CloseTips(CGump* parent)
{
    if (parent && VALIDATE_RAW_POINTER(parent))
        CGumpManager::DeleteLater(parent);
}

// Next and Previous ask the server for the tip after or before the last one shown, and close this one.
void AskForTip(CGump* parent, uint8_t direction)
{
    PacketBuffer buffer(8);
    // The request names the last tip by the low 16 bits of LastTip, with direction 1 for the next
    // and 0 for the previous one.
    BuildTipRequest(buffer, static_cast<uint16_t>(Options::state().LastTip), direction);
    SendPacket(buffer);
    CloseTips(parent);
}

void NextTip(CGump* parent)
{
    AskForTip(parent, 1);
}

void PreviousTip(CGump* parent)
{
    AskForTip(parent, 0);
}

void MinimizeTips(CGump* parent)
{
    if (parent && VALIDATE_RAW_POINTER(parent))
        parent->Minimize();
}

void ResizeTips(CGump* parent)
{
    // Both width limits are the current width, so just the height can change, up to 20 pixels
    // short of the screen's bottom edge.
    if (parent && VALIDATE_RAW_POINTER(parent))
        CResizeGump::Open(parent, parent->width, CTipsGump::MIN_HEIGHT, parent->width,
                          CGumpManager::ScreenHeight() - parent->y - 20);
}

// Repeat buttons of the tips window's arrows: they are there and do nothing.
void Nothing(CGump*) {}

} // namespace tipsgump_detail

// The outer loop takes one paragraph at a time and the inner one breaks it into lines; both stop
// at MAX_LINES, and the rest of the text is dropped. Each of the two end characters closes a
// paragraph, so "a\r\nb" gives "a", an empty line and "b", while "a\r" gives just "a".
std::vector<std::string> CTipsGump::SplitText(const std::string& text)
{
    std::vector<std::string> out;
    // A carriage return, like the line end it stands for, ends the paragraph before it: the end
    // of the text after one starts none.
    size_t start = 0;
    while (start < text.size() && static_cast<int>(out.size()) < MAX_LINES) {
        // With no further line end the search returns npos, which min turns into the text size.
        // `end + 1` then lies past the text and finishes the loop instead of wrapping round to 0.
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::string paragraph = text.substr(start, end - start);
        // The body runs at least once, so an empty paragraph still yields its blank line.
        do {
            int wrap = render::FontManager::GetWrapPos(TEXT_FONT, paragraph.c_str(), WRAP_WIDTH);
            // The wrap position is the index of the last character on the line. When it is
            // negative or reaches the paragraph's end, the remainder goes out as one line;
            // otherwise `paragraph[cut]` below is sure to exist.
            if (wrap < 0 || static_cast<size_t>(wrap) + 1 >= paragraph.size()) {
                out.push_back(paragraph.substr(0, LINE_CHARS));
                paragraph.clear();
            } else {
                // The line runs up to and with the wrap position. The blank after it is the break
                // and goes; a word too long for a line has none, and its next letter starts the
                // next line.
                const size_t cut = static_cast<size_t>(wrap) + 1;
                // For "hello world" with wrap 4, cut is 5: "hello" goes out, the blank at 5 is
                // erased too, and "world" remains. At least one character goes each time, so the
                // loop ends. Characters beyond LINE_CHARS are dropped, not carried to the next
                // line.
                out.push_back(paragraph.substr(0, std::min(cut, LINE_CHARS)));
                paragraph.erase(0, paragraph[cut] == ' ' ? cut + 1 : cut);
            }
        } while (!paragraph.empty() && static_cast<int>(out.size()) < MAX_LINES);
        start = end + 1;
    }
    return out;
}

// Takes at most MAX_LINES lines and cuts each to LINE_CHARS, whatever the caller passes. The given
// position applies to tips; other texts start at 20,20.
CTipsGump::CTipsGump(int ix, int iy, const std::vector<std::string>& tipLines, bool isTip)
    : lines(tipLines.begin(), tipLines.begin() + std::min<size_t>(tipLines.size(), MAX_LINES)), tip(isTip)
{
    using namespace tipsgump_detail;
    name = "tips gump";
    StartAt(isTip ? ix : 20, isTip ? iy : 20);
    for (std::string& line : lines)
        line.resize(std::min(line.size(), LINE_CHARS));
    width = (render::GumpArt::GetWidth(BACKGROUND_ART) + 7) / 8 * 8;
    height = 300;
    pitch = width;
    frames.resize(2);
    const int minimised = isTip ? 2507 : 2515;
    int mw = 0, mh = 0;
    render::GumpArt::GetSize(minimised, mw, mh);
    if (render::Bitmap16* mini = MakeFrame(1, std::max(mw, 1), std::max(mh, 1)))
        ArtToBitmap(minimised, 0, 0, *mini);
    const int b = ArtHeight(RESIZE_ART);
    CGumpManager::AddGump(
        new CButtonGump(137, 0, 0, CButtonGump::PUSH, 0, MinimizeTips, MINIMIZE_ART, MINIMIZE_ART, 0), this);
    auto* resize =
        new CButtonGump(137, height - b - 3, 0, CButtonGump::PUSH, 0, ResizeTips, RESIZE_ART, RESIZE_ART, 0);
    resize->hoverArt = RESIZE_ART + 1;
    CGumpManager::AddGump(resize, this);
    CGumpManager::AddGump(new CButtonGump(249, 56, 0, CButtonGump::REPEAT, 0, Nothing, 2084, 2084, 0), this);
    CGumpManager::AddGump(
        new CButtonGump(249, height - b - 52, 0, CButtonGump::REPEAT, 0, Nothing, 2085, 2085, 0), this);
    thumb = new CThumbGump(256, 72, true, height - b - 56, this, 31);
    CGumpManager::AddGump(thumb, this);
    // Just tips get the Next and Previous buttons and the toggle. The toggle starts checked when
    // ShowTips is 0, because it states the opposite of the option.
    if (tip) {
        CGumpManager::AddGump(
            new CButtonGump(251, height - b - 24, 0, CButtonGump::REPEAT, 0, NextTip, 2509, 2509, 0), this);
        CGumpManager::AddGump(
            new CButtonGump(35, height - b - 24, 0, CButtonGump::REPEAT, 0, PreviousTip, 2508, 2508, 0),
            this);
        dontShow = new CToggleControlGump(96, height - b - 27, 0, 2510, 2511, 9, 648, "Don't show again",
                                          Options::state().ShowTips == 0, 0, 0);
        CGumpManager::AddGump(dontShow, this);
    }
    // RedrawText returns at once when frame 0 has no bitmap, so the background has to be built
    // before the first call.
    BuildBackground();
    RedrawText();
}

// The toggle is read once, at the end: checked stores ShowTips 0 and writes "no", unchecked stores
// 1 and writes "yes". A window that is not a tip has no toggle and leaves the option alone.
CTipsGump::~CTipsGump()
{
    if (!tip || !dontShow)
        return;
    const bool show = !dontShow->checked;
    Options::state().ShowTips = show ? 1 : 0;
    saveConfigDirective(CFG_ShowTips, show ? "yes" : "no");
}

void CTipsGump::BuildBackground()
{
    render::Bitmap16* frame = MakeFrame(0, pitch, height);
    if (!frame)
        return;
    DrawThreePieceFrame(BACKGROUND_ART, 1, *frame, tipsgump_detail::ArtHeight(MINIMIZE_ART) - 1,
                        tipsgump_detail::ArtHeight(RESIZE_ART));
}

void CTipsGump::RedrawText()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame)
        return;
    BuildBackground();
    // BuildBackground makes frame 0 again, so the pointer fetched above may be stale and is read
    // anew.
    frame = frames[0].bitmap.get();
    const int a = tipsgump_detail::ArtHeight(MINIMIZE_ART);
    const int b = tipsgump_detail::ArtHeight(RESIZE_ART);
    if (tip)
        ArtToBitmap(2506, 127, a + 9, *frame);
    else
        ArtToBitmap(2514, 112, a + 11, *frame);
    ArtToBitmap(2091, 30, a + 34, *frame);
    ArtToBitmap(2091, 31, height - b - 48, *frame);
    // At 304 by 300 these are 255 and 222, which leaves 217 pixels for the text from x 38.
    const int right = width - 49, bottom = height - 78;
    // A line is placed while its top is inside the text rectangle and then stands whole: cut at
    // the rectangle, the line that starts on its last row would not show at all.
    const render::Rect clip{0, 0, right + 1, frame->height};
    int ly = tipsgump_detail::TEXT_TOP;
    for (size_t i = static_cast<size_t>(std::max(firstLine, 0)); i < lines.size() && ly <= bottom; ++i) {
        int widest = 0, total = 0, ascent = 0;
        const int wrap = right - tipsgump_detail::TEXT_LEFT;
        render::FontManager::CalcInfoWrap(TEXT_FONT, lines[i].c_str(), wrap, &widest, &total, &ascent, 2);
        render::FontManager::DrawstringBuf(tipsgump_detail::TEXT_LEFT, ly, TEXT_FONT, 0, lines[i].c_str(),
                                           wrap, frame->pixels.data(), frame->width, clip, 2, LINE_HEIGHT,
                                           false);
        // Advances by the measured height rounded up to whole rows, at least one. Text one pixel
        // higher than LINE_HEIGHT takes two rows, so the next entry does not overlap it.
        ly += std::max(LINE_HEIGHT, (total + LINE_HEIGHT - 1) / LINE_HEIGHT * LINE_HEIGHT);
    }
}

void CTipsGump::ScrollTo(int position, int range)
{
    const int count = static_cast<int>(lines.size());
    if (position <= 1)
        firstLine = 0;
    else if (position >= range)
        firstLine = std::max(count - 1, 0);
    else
        firstLine = range > 0 ? static_cast<int>(static_cast<int64_t>(position) * count / range) : 0;
    RedrawText();
}

void CTipsGump::PageTowards(int py)
{
    CThumbGump* bar = thumb;
    if (!bar || lines.empty())
        return;
    // The direction is fixed by the first page of a held press. Later ticks go on the same way
    // until the thumb reaches the point, rather than swinging back and forth around it.
    if (trackDirection == 0)
        trackDirection = py < bar->y ? -1 : 1;
    if (trackDirection < 0 ? bar->y <= py : bar->y + bar->height > py)
        return;
    const int count = static_cast<int>(lines.size());
    // The early return for an empty text matters here: without lines the upper bound would be -1,
    // below the lower one.
    firstLine = std::clamp(firstLine + trackDirection * TRACK_PAGE, 0, count - 1);
    bar->SetPosition(firstLine, count);
    RedrawText();
}

void CTipsGump::OnScroll(int position, int range, CGump*)
{
    ScrollTo(position, range);
}

void CTipsGump::OnResize(int newWidth, int newHeight, int)
{
    newWidth = (newWidth + 7) / 8 * 8;
    const int dw = newWidth - width, dh = newHeight - height;
    MoveChildrenWithEdges(*this, thumb, nullptr, dw, dh);
    width = pitch = newWidth;
    height = std::max(newHeight, MIN_HEIGHT);
    // The thumb is placed again for the same first line, since its track has a new length.
    // RedrawText then makes the frame at the new size.
    if (thumb)
        thumb->SetPosition(firstLine, static_cast<int>(lines.size()));
    RedrawText();
}

void CTipsGump::Draw(const render::Rect& dirty)
{
    DrawFrameThenChildren(this, IsMinimized() ? 1 : 0, dirty, !IsMinimized());
}

// Tests the full rectangle of the frame being shown, transparent pixels included. Coordinates are
// relative to the window.
bool CTipsGump::HitTest(int px, int py)
{
    const size_t shown = IsMinimized() ? 1 : 0;
    const render::Bitmap16* bitmap = shown < frames.size() ? frames[shown].bitmap.get() : nullptr;
    return visible && !closing && bitmap && px >= 0 && py >= 0 && px < bitmap->width && py < bitmap->height;
}

void CTipsGump::OnLButtonDown(int px, int py)
{
    pressX = px;
    pressY = py;
    BringToFront(false);
    // A press on the track leaves `dragging` false, so OnMouseDrag ignores it and the window stays
    // put while paging.
    if (!IsMinimized() && px >= width - 48 && px <= width - 25 && py >= tipsgump_detail::TEXT_TOP &&
        py <= height - 78) {
        trackHeld = true;
        trackY = py;
        trackTicks = 0;
        trackDirection = 0;
        clickState = 0;
        return;
    }
    dragging = true;
    // The press is also kept in screen coordinates: the window follows the pointer, so a distance
    // relative to the window would stay near 0 during a drag.
    pressScreenX = px;
    pressScreenY = py;
    GumpToScreenCoords(pressScreenX, pressScreenY);
    CountPressWithinDoubleClickTime(clickState, clickTime);
}

// The window moves from the first pixel on. The drag distance decides just whether the press still
// counts as a click, so a slightly shaky double click still works.
void CTipsGump::OnMouseDrag(int px, int py)
{
    if (!dragging)
        return;
    int sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    if (std::abs(sx - pressScreenX) > tipsgump_detail::DRAG_DISTANCE ||
        std::abs(sy - pressScreenY) > tipsgump_detail::DRAG_DISTANCE)
        clickState = 0;
    Shell().SetPointerCursor(0);
    MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CTipsGump::OnLButtonUp(int, int)
{
    dragging = false;
    trackHeld = false;
    trackDirection = 0;
    CGumpManager::ReleaseCaptureOf(this);
    // A double click restores a minimised window; on an open one it merely resets the count.
    if (clickState == 2) {
        clickState = 0;
        if (IsMinimized())
            Restore();
    }
}

void CTipsGump::OnHoverTick()
{
    // Pages on every second tick, beginning with the first, and towards the original press point
    // rather than the pointer's present place.
    if (trackHeld) {
        if (trackTicks++ % 2 == 0)
            PageTowards(trackY);
        return;
    }
    if (clickState == 1 && TickDiff(GetTime(), clickTime) >= Shell().DoubleClickTime())
        clickState = 0;
}

void CTipsGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

// The window opens at the pointer when a layout was loaded and the screen is at least 800 by 600.
// Otherwise it keeps its starting position, clamped to the screen. It is added to the gump manager
// before either placement.
CTipsGump* OpenTipsWindow(bool tip, const std::string& text, bool layoutLoaded)
{
    const bool large = CGumpManager::ScreenWidth() >= 800 && CGumpManager::ScreenHeight() >= 600;
    const bool atPointer = layoutLoaded && large;
    auto* window =
        new CTipsGump(atPointer ? 450 : 200, atPointer ? 500 : 100, CTipsGump::SplitText(text), tip);
    CGumpManager::AddGump(window, nullptr);
    if (atPointer)
        window->PlaceAtMouse();
    else
        window->ClampToScreen();
    return window;
}
