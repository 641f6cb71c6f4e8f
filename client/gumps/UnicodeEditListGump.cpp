/*
 * Keeps a column of Unicode input fields and the background drawn behind them in step. An edit
 * reaches OnControl from the field, which appends or removes a line through AddLine or RemoveLine
 * and reports to the parent. Positions and visibility come from firstVisibleIndex and a line's
 * index, so a change to either has to be followed by a new layout and a background redraw. The
 * constructor adds no line: the owner has to call AddLine before there is anything to edit.
 */
#include "gumps/UnicodeEditListGump.h"

#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/PressCount.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int UP_ART = 2435;
constexpr int UP_HOVER_ART = 2436;
constexpr int DOWN_ART = 2437;
constexpr int DOWN_HOVER_ART = 2438;

// The kind test must pass before the static_cast; null or another kind of gump gives null, and the
// scroll is skipped.
CUnicodeEditListGump* AsEditList(CGump* gump)
{
    return gump && gump->IsUnicodeEditList() ? static_cast<CUnicodeEditListGump*>(gump) : nullptr;
}

void ScrollUpCallback(CGump* list)
{
    if (CUnicodeEditListGump* l = AsEditList(list))
        l->ScrollUp();
}

void ScrollDownCallback(CGump* list)
{
    if (CUnicodeEditListGump* l = AsEditList(list))
        l->ScrollDown();
}

} // namespace

// The background art sets the size, so GetSize has to fill width and height before MakeFrame and
// before the buttons are placed. A negative line limit becomes 0, which makes AddLine refuse every
// line.
CUnicodeEditListGump::CUnicodeEditListGump(int x_, int y_, int, int, int backgroundArt, int maxLines_,
                                           int maxCharsPerLine)
    : maxLines(std::max(maxLines_, 0)), maxChars(maxCharsPerLine), m_backgroundArt(backgroundArt)
{
    name = "unicode edit list gump";
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    render::GumpArt::GetSize(backgroundArt, width, height);
    pitch = width;
    MakeFrame(0, width, height);
    RedrawBackground();
    upButton = new CButtonGump(width - 14, 8, 0, CButtonGump::REPEAT, 0, ScrollUpCallback, UP_ART, UP_ART, 0);
    upButton->hoverArt = UP_HOVER_ART;
    upButton->visible = false;
    CGumpManager::AddGump(upButton, this);
    downButton = new CButtonGump(width - 14, height - 20, 0, CButtonGump::REPEAT, 0, ScrollDownCallback,
                                 DOWN_ART, DOWN_ART, 0);
    downButton->hoverArt = DOWN_HOVER_ART;
    downButton->visible = false;
    CGumpManager::AddGump(downButton, this);
}

std::list<CUnicodeEditListGump::LineNode>::iterator CUnicodeEditListGump::Find(const CGump* control)
{
    return std::find_if(m_lines.begin(), m_lines.end(),
                        [control](const LineNode& n) { return n.control == control; });
}

int CUnicodeEditListGump::LineHeightLimit() const
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(LINE_ART, w, h);
    return h + 1;
}

void CUnicodeEditListGump::RedrawBackground()
{
    render::Bitmap16* bitmap = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    ArtToBitmap(m_backgroundArt, 0, 0, *bitmap);
    const int count = LineCount();
    // The second art covers the background as far down as the lines reach: 3 lines with none
    // scrolled away give 29 x 3 + 13 = 100 pixels, with one scrolled away 71. This is why each
    // scroll redraws the background.
    if (count > 0)
        ArtToBitmapClipped(m_backgroundArt - 1,
                           render::Rect{0, 0, width, LINE_PITCH * (count - firstVisibleIndex) + 13}, 0, 0,
                           *bitmap);
}

// Every line sits at 29 x (index - first visible) + 7 and shows while it lies wholly in the list.
void CUnicodeEditListGump::LayOutLines()
{
    int index = 0;
    for (LineNode& node : m_lines) {
        // With a height of 100, tops 7, 36 and 65 show, since 65 + 29 = 94 fits, while a line at
        // 94 would end at 123 and hides. The line just above the view gets -22.
        const int top = LINE_PITCH * (index - firstVisibleIndex) + LINE_TOP;
        node.control->y = top;
        node.control->visible = top >= LINE_TOP && top + LINE_PITCH <= height;
        ++index;
    }
}

void CUnicodeEditListGump::AddLine(const std::u16string& text, int32_t value)
{
    const int count = LineCount();
    if (count >= maxLines)
        return;
    const int top = LINE_PITCH * (count - firstVisibleIndex) + LINE_TOP;
    if (firstVisibleIndex + 1 < count + 1)
        downButton->visible = true;
    // The field takes the inverse of newMode when it is built, so newMode has to be set before
    // lines are added.
    auto* line = new CUnicodeInputControlGump(LINE_X, top, 0, LINE_WIDTH, LINE_PITCH, 0, maxChars, 1,
                                              LINE_HUE, !newMode, false, false);
    line->visible = !(top < LINE_TOP || top + LINE_PITCH > height);
    m_lines.push_back(LineNode{KeptPtr<CUnicodeInputControlGump>(line)});
    CGumpManager::AddGump(line, this);
    line->text = text.substr(0, WideFieldText::CAPACITY);
    line->value = value;
    line->Redraw();
    RedrawBackground();
}

void CUnicodeEditListGump::AddLineAscii(const char* text, int32_t value)
{
    std::u16string wide;
    // The cast through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
    // U+00E9, not U+FFE9. A null text adds an empty line.
    for (const char* p = text; p && *p && wide.size() < MAX_ASCII_LINE; ++p)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    AddLine(wide, value);
}

void CUnicodeEditListGump::RemoveLine(CUnicodeInputControlGump* line)
{
    auto it = Find(line);
    if (it == m_lines.end())
        return;
    const int index = static_cast<int>(std::distance(m_lines.begin(), it));
    if (firstVisibleIndex >= index)
        firstVisibleIndex = std::max(firstVisibleIndex - 1, 0);
    if (m_current == line)
        m_current = nullptr;
    m_lines.erase(it);
    // The line may be the one whose key handler led here: it goes at the next safe point.
    CGumpManager::DeleteLater(line);
    const int count = LineCount();
    if (firstVisibleIndex >= count)
        firstVisibleIndex = std::max(count - 1, 0);
    if (firstVisibleIndex + 1 >= count)
        downButton->visible = false;
    LayOutLines();
    RedrawBackground();
    if (parent)
        parent->OnControl(this);
}

void CUnicodeEditListGump::ScrollUp()
{
    if (firstVisibleIndex <= 0)
        return;
    --firstVisibleIndex;
    LayOutLines();
    upButton->visible = firstVisibleIndex > 0;
    downButton->visible = true;
    RedrawBackground();
}

void CUnicodeEditListGump::ScrollDown()
{
    if (firstVisibleIndex + 1 >= LineCount())
        return;
    ++firstVisibleIndex;
    LayOutLines();
    downButton->visible = firstVisibleIndex < LineCount() - 1;
    upButton->visible = true;
    RedrawBackground();
}

bool CUnicodeEditListGump::HitTest(int px, int py)
{
    return InsideCurrentBitmap(px, py);
}

void CUnicodeEditListGump::OnControl(CGump* child)
{
    auto it = Find(child);
    if (it == m_lines.end())
        return;
    CUnicodeInputControlGump* line = it->control;
    const bool last = std::next(it) == m_lines.end();
    if (last && !line->text.empty()) {
        AddLine(newMode ? u"(new)" : u"", 0);
        line->Redraw();
        if (parent)
            parent->OnControl(this);
        return;
    }
    if (last || !line->text.empty()) {
        line->Redraw();
        if (parent)
            parent->OnControl(this);
        return;
    }
    CUnicodeInputControlGump* target = nullptr;
    if (it != m_lines.begin())
        target = std::prev(it)->control;
    else if (std::next(it) != m_lines.end())
        target = std::next(it)->control;
    // The focus moves to a neighbour before the removal, so it isn't left on a gump about to be
    // deleted. The first line hands over to the second.
    if (target) {
        CGumpManager::CommitFocus();
        CGumpManager::SetFocus(target);
        target->OnKey(GUMP_KEY_END);
        target->Redraw();
        // A target at y 7 moves to 36, and one hidden at -22 moves to 7; with firstVisibleIndex at
        // 0 ScrollUp does nothing.
        if (target->y < 8)
            ScrollUp();
    }
    RemoveLine(line);
    if (target && parent)
        parent->OnControl(this);
}

void CUnicodeEditListGump::OnTab()
{
    auto it = Find(CGumpManager::GetFocus());
    if (it == m_lines.end() || std::next(it) == m_lines.end())
        return;
    CUnicodeInputControlGump* next = std::next(it)->control;
    CGumpManager::CommitFocus();
    CGumpManager::SetFocus(next);
    next->Redraw();
    if (next->y + LineHeightLimit() > height)
        ScrollDown();
}

void CUnicodeEditListGump::OnInputFocus(CGump* child)
{
    if (m_current)
        m_current->Redraw();
    auto it = Find(child);
    m_current = it == m_lines.end() ? nullptr : it->control;
    if (m_current) {
        savedColour = m_current->colour;
        m_current->Redraw();
    }
    CGumpManager::SetFocus(this);
}

void CUnicodeEditListGump::OnFocusCommitted()
{
    if (m_current)
        m_current->Redraw();
    m_current = nullptr;
}

void CUnicodeEditListGump::OnKey(int key)
{
    if (!newMode || key != GUMP_KEY_DELETE || !m_current)
        return;
    auto it = Find(m_current);
    // The last line is spared, so the line for new entries can't be deleted.
    if (it != m_lines.end() && std::next(it) != m_lines.end())
        RemoveLine(m_current);
}

void CUnicodeEditListGump::OnLButtonDown(int px, int py)
{
    pressX = px;
    pressY = py;
    buttonDown = true;
    BringToFront(false);
    CountPress(clickState, pressTime);
}

void CUnicodeEditListGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown)
        return;
    const int dx = px - pressX, dy = py - pressY;
    CGump* window = parent ? parent : this;
    window->MoveBy(dx, dy, true, nullptr, true);
    // The window follows from the first pixel, but the press counts as a drag only beyond 4
    // pixels: an offset of 4 leaves clickState alone, 5 clears it.
    if (std::abs(dx) > 4 || std::abs(dy) > 4) {
        moved = true;
        clickState = 0;
    }
}

void CUnicodeEditListGump::OnHoverTick()
{
    if (clickState == 1 && TickDiff(GetTime(), pressTime) > Shell().DoubleClickTime()) {
        clickState = 0;
        // A press held past the double-click time is marked like a drag, and OnLButtonUp then
        // clears it as one.
        if (buttonDown)
            moved = true;
    }
}

void CUnicodeEditListGump::OnLButtonUp(int, int)
{
    // A clickState of 1 survives a release without a drag, so a second press can still be counted
    // until OnHoverTick drops it.
    buttonDown = false;
    if (moved) {
        moved = false;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
    }
    CGumpManager::SetCapture(nullptr);
}

void CUnicodeEditListGump::OnRButtonUp(int, int)
{
    if (parent)
        parent->OnRButtonUp(0, 0);
}
