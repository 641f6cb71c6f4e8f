/*
 * Runs a popup menu with at most one submenu open beside it, both painted into a single window
 * bitmap. Open closes an earlier menu, lays out the new one and gives it capture and focus, so
 * that pointer and keys arrive here. openRow names the row whose submenu is shown; whenever it
 * changes, Relayout must run to rebuild panels, window size and picture. Mouse and keys meet in
 * Activate, which opens a submenu or ends in Finish, and Finish tells the owner the result last.
 */
#include "windows/PopupListGump.h"

#include "config/ConfigOptions.h"
#include "gumps/GumpManager.h"
#include "render/UnicodeFont.h"
#include "windows/GameWindowUtil.h"
#include "windows/UnicodeFontScope.h"

#include <algorithm>
#include <cctype>

namespace popuplist_detail {

struct State {
    KeptPtr<CPopupListGump> current;
};

State& state()
{
    static State s;
    return s;
}

// Room at the right of every row for the submenu triangle, kept even when no row has one.
constexpr int ARROW_SPACE = 14;

render::Pixel ForDisplay(render::Pixel p)
{
    return Options::state().Use565 ? render::To565(p) : p;
}

// Each byte becomes one character, so an index into the shown text is also valid in the widened
// text. Repaint depends on this for the underline.
std::u16string Widen(const std::string& s)
{
    std::u16string out;
    for (unsigned char c : s)
        out.push_back(char16_t(c));
    return out;
}

// The index in the shown text of the marked letter, -1 for none.
int MarkedIndex(const std::string& text)
{
    // shown runs behind i by one for each "&&" passed. In "A && &B" the mark is found at i = 5
    // with shown = 4, the place of B in "A & B".
    int shown = 0;
    for (size_t i = 0; i < text.size(); ++i, ++shown) {
        if (text[i] != '&')
            continue;
        if (i + 1 < text.size() && text[i + 1] != '&')
            return shown;
        ++i; // "&&" shows one "&"
    }
    return -1;
}

} // namespace popuplist_detail

// Drops each single "&" and keeps the character after it, so "&&" leaves one "&". A lone "&" at
// the end vanishes.
std::string CPopupListGump::ShownText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

// Gives the marked letter in lower case, or 0 without a mark. OnKey compares only keys above 0, so
// 0 never matches.
char CPopupListGump::Mnemonic(const std::string& text)
{
    const int at = popuplist_detail::MarkedIndex(text);
    return at < 0 ? 0 : char(std::tolower(static_cast<unsigned char>(ShownText(text)[size_t(at)])));
}

CPopupListGump::CPopupListGump(std::vector<PopupListItem> list, CGump* owner) : items(std::move(list))
{
    name = "popup list";
    ownerWindow = owner;
    UnicodeFontScope font(UNICODE_FONT);
    int w = 0, third = 0;
    render::UnicodeCalcInfo(u"Jg", &w, &rowHeight, &third);
    // All text rows share this height, measured once in the menu's font; the lower bound of 1
    // keeps rows clickable when the font reports nothing.
    rowHeight = std::max(rowHeight, 1) + 2 * MARGIN_Y;
}

CPopupListGump::~CPopupListGump()
{
    popuplist_detail::State& s = popuplist_detail::state();
    // By the time this menu is destroyed another may already be current, and that one must stay
    // registered.
    if (s.current == this)
        s.current = nullptr;
}

CPopupListGump* CPopupListGump::Current()
{
    CPopupListGump* g = popuplist_detail::state().current;
    // A finished menu exists until its delayed deletion, but no longer counts as open.
    return g && !g->closing ? g : nullptr;
}

CPopupListGump* CPopupListGump::Open(std::vector<PopupListItem> list, int screenX, int screenY, CGump* owner)
{
    // The old menu goes first: its Finish releases capture and focus, which the new one takes at
    // the end, and its owner hears of the closing before the new menu appears.
    if (CPopupListGump* open = Current())
        open->Finish(0);
    auto* menu = new CPopupListGump(std::move(list), owner);
    menu->x = screenX;
    menu->y = screenY;
    CGumpManager::AddGump(menu, nullptr);
    // Needs the position set above, because it moves the menu back onto the screen.
    menu->Relayout();
    popuplist_detail::state().current = menu;
    CGumpManager::SetCapture(menu);
    CGumpManager::SetFocus(menu);
    return menu;
}

// Level 0 is the menu and level 1 the open submenu. With no submenu open, level 1 also gives the
// menu, so callers check openRow first.
const std::vector<PopupListItem>& CPopupListGump::Items(int level) const
{
    return level == 1 && openRow >= 0 ? items[size_t(openRow)].submenu : items;
}

CPopupListGump::Panel CPopupListGump::Layout(const std::vector<PopupListItem>& list, int px, int py) const
{
    UnicodeFontScope font(UNICODE_FONT);
    Panel p;
    p.x = px;
    p.y = py;
    int widest = 0;
    int top = BORDER_WIDTH;
    for (const PopupListItem& item : list) {
        // Row tops are relative to the panel, which RowRect adds back. Separators are lower than
        // text rows and do not count for the width.
        p.rowTops.push_back(top);
        top += item.separator ? SEPARATOR_HEIGHT : rowHeight;
        if (!item.separator)
            widest = std::max(
                widest, render::UnicodeStringWidth(popuplist_detail::Widen(ShownText(item.text)).c_str()));
    }
    p.width = widest + 2 * MARGIN_X + popuplist_detail::ARROW_SPACE;
    p.height = top + BORDER_WIDTH;
    return p;
}

void CPopupListGump::Relayout()
{
    panels[0] = Layout(items, 0, 0);
    panels[1] = Panel{};
    // The submenu overlaps the menu's right edge. Raising it by the border puts its first row,
    // which starts BORDER_WIDTH below its top, level with the parent row.
    if (openRow >= 0)
        panels[1] = Layout(items[size_t(openRow)].submenu, panels[0].width - BORDER_WIDTH - 1,
                           panels[0].rowTops[size_t(openRow)] - BORDER_WIDTH);
    // The window covers both panels, so opening a submenu near the right edge of the screen shifts
    // the menu left as well. If it is larger than the screen, the outer max keeps its left and top
    // edges visible.
    width = std::max(panels[0].width, panels[1].x + panels[1].width);
    height = std::max(panels[0].height, panels[1].y + panels[1].height);
    pitch = width;
    // The whole menu stays on the screen, the submenu included.
    x = std::max(0, std::min(x, CGumpManager::ScreenWidth() - width));
    y = std::max(0, std::min(y, CGumpManager::ScreenHeight() - height));
    Repaint();
}

render::Rect CPopupListGump::RowRect(int level, int row) const
{
    const Panel& p = panels[level == 1 ? 1 : 0];
    const std::vector<PopupListItem>& list = Items(level);
    // The empty rectangle contains no point, so a bad row is never hit.
    if (row < 0 || size_t(row) >= list.size() || size_t(row) >= p.rowTops.size())
        return {0, 0, 0, 0};
    const int top = p.y + p.rowTops[size_t(row)];
    const int h = list[size_t(row)].separator ? SEPARATOR_HEIGHT : rowHeight;
    return {p.x + BORDER_WIDTH, top, p.x + p.width - BORDER_WIDTH, top + h};
}

// level and row are written only on success. Separators are reported like other rows, and the
// callers sort them out.
bool CPopupListGump::RowAt(int px, int py, int& level, int& row) const
{
    // The submenu lies over the menu's edge: it is asked first.
    for (int l : {1, 0}) {
        if (l == 1 && openRow < 0)
            continue;
        const std::vector<PopupListItem>& list = Items(l);
        for (size_t i = 0; i < list.size(); ++i) {
            const render::Rect r = RowRect(l, int(i));
            if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) {
                level = l;
                row = int(i);
                return true;
            }
        }
    }
    return false;
}

void CPopupListGump::Repaint()
{
    using popuplist_detail::ForDisplay;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    if (!frame)
        return;
    UnicodeFontScope font(UNICODE_FONT);
    const render::Rect clip{0, 0, frame->width, frame->height};
    for (int level : {0, 1}) {
        const Panel& p = panels[level];
        if (level == 1 && openRow < 0)
            continue;
        // Filling the whole panel in the border colour and then one pixel further in leaves a one
        // pixel frame.
        render::BitmapFillRect(p.x, p.y, p.x + p.width - 1, p.y + p.height - 1, ForDisplay(BORDER), *frame);
        render::BitmapFillRect(p.x + 1, p.y + 1, p.x + p.width - 2, p.y + p.height - 2, ForDisplay(FILL),
                               *frame);
        const std::vector<PopupListItem>& list = Items(level);
        for (size_t i = 0; i < list.size(); ++i) {
            const render::Rect r = RowRect(level, int(i));
            const PopupListItem& item = list[i];
            if (item.separator) {
                const int mid = (r.top + r.bottom) / 2;
                render::BitmapDrawLine(r.left + 2, mid, r.right - 3, mid, ForDisplay(BORDER), *frame);
                continue;
            }
            const bool lit = highlightLevel == level && highlightRow == int(i);
            if (lit)
                render::BitmapFillRect(r.left, r.top, r.right - 1, r.bottom - 1, ForDisplay(HIGHLIGHT),
                                       *frame);
            const render::Pixel ink = ForDisplay(lit ? HIGHLIGHT_TEXT : TEXT);
            const std::string shown = ShownText(item.text);
            const std::u16string text = popuplist_detail::Widen(shown);
            const int textX = r.left + MARGIN_X - BORDER_WIDTH, textY = r.top + MARGIN_Y;
            render::UnicodeDrawString(frame->pixels.data(), frame->width, text.c_str(), textX, textY, ink,
                                      clip);
            const int marked = popuplist_detail::MarkedIndex(item.text);
            if (marked >= 0) {
                // The underline spans the marked letter: from the width of the text before it to
                // the width including it, less the gap at its end, and never less than one pixel.
                const int from = textX + render::UnicodeStringWidthN(marked, text.c_str());
                const int to = textX + render::UnicodeStringWidthN(marked + 1, text.c_str()) - 1;
                render::BitmapDrawLine(from, r.bottom - 2, std::max(from, to - 1), r.bottom - 2, ink, *frame);
            }
            if (!item.submenu.empty()) {
                // A small triangle pointing right marks a row that opens a submenu.
                const int ax = r.right - popuplist_detail::ARROW_SPACE + 4, ay = (r.top + r.bottom) / 2;
                // Four upright lines, from ay - 3 to ay + 3 down to the single point ay, make the
                // triangle.
                for (int k = 0; k < 4; ++k)
                    render::BitmapDrawLine(ax + k, ay - 3 + k, ax + k, ay + 3 - k, ink, *frame);
            }
        }
    }
}

void CPopupListGump::Highlight(int level, int row)
{
    if (level == highlightLevel && row == highlightRow)
        return;
    highlightLevel = level;
    highlightRow = row;
    Repaint();
}

// Does what a row stands for: a plain row finishes the menu with its id, a row with a submenu
// opens it. Separators, bad rows and the row already open do nothing, and neither does a submenu
// inside a submenu, as there are only two panels.
void CPopupListGump::Activate(int level, int row)
{
    const std::vector<PopupListItem>& list = Items(level);
    if (row < 0 || size_t(row) >= list.size() || list[size_t(row)].separator)
        return;
    const PopupListItem& item = list[size_t(row)];
    if (item.submenu.empty()) {
        Finish(item.id);
        return;
    }
    if (level == 0 && openRow != row) {
        openRow = row;
        highlightLevel = 0;
        highlightRow = row;
        Relayout();
    }
}

// Closes the menu and tells the owner once. Id 0 means closed without a choice, so an item needs
// another id to arrive as a command.
void CPopupListGump::Finish(int id)
{
    if (closing)
        return;
    popuplist_detail::State& s = popuplist_detail::state();
    if (s.current == this)
        s.current = nullptr;
    CGumpManager::ReleaseCaptureOf(this);
    if (CGumpManager::GetFocus() == this)
        CGumpManager::SetFocus(nullptr);
    CGumpManager::DeleteLater(this);
    // The owner is called last, when current, capture and focus are free again, so its handler can
    // open another menu. An owner that is itself closing is not called.
    CGump* owner = ownerWindow && !ownerWindow->closing ? ownerWindow.get() : nullptr;
    if (!owner)
        return;
    if (id != 0)
        owner->OnCommand(id, 0, 0);
    else
        owner->OnPopupClosed();
}

void CPopupListGump::Draw(const render::Rect& dirty)
{
    BlitCurrentBitmap(dirty);
}

// The window is the box around both panels and can have corners that belong to neither; a pixel of
// 0 there counts as outside.
bool CPopupListGump::HitTest(int px, int py)
{
    return InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void CPopupListGump::OnMouseOver(int px, int py)
{
    int level = -1, row = -1;
    if (!RowAt(px, py, level, row)) {
        // Off the rows the submenu's parent row stays lit.
        if (highlightLevel == 1)
            Highlight(0, openRow);
        return;
    }
    const PopupListItem& item = Items(level)[size_t(row)];
    if (item.separator)
        return;
    // Hovering is enough to open a submenu, and it also swaps one open submenu for another.
    if (level == 0 && !item.submenu.empty()) {
        Activate(level, row);
        return;
    }
    if (level == 0 && openRow >= 0) {
        // Another row of the menu closes the open submenu.
        openRow = -1;
        // Set directly and not through Highlight, as Relayout repaints anyway.
        highlightLevel = 0;
        highlightRow = row;
        Relayout();
        return;
    }
    Highlight(level, row);
}

void CPopupListGump::OnMouseDrag(int px, int py)
{
    // The menu holds the capture: the pointer's moves arrive here.
    OnMouseOver(px, py);
}

// Acts on the press, not the release. A press on a row activates it, one on the border or between
// does nothing, and one outside the menu, which arrives through the capture, closes it.
void CPopupListGump::OnLButtonDown(int px, int py)
{
    int level = -1, row = -1;
    if (RowAt(px, py, level, row))
        Activate(level, row);
    else if (!HitTest(px, py))
        Finish(0);
}

void CPopupListGump::OnLButtonUp(int, int)
{
    // The capture stays with the menu until it closes.
}

void CPopupListGump::OnRButtonDown(int px, int py)
{
    OnLButtonDown(px, py);
}

void CPopupListGump::OnRButtonUp(int, int) {}

void CPopupListGump::OnKey(int key)
{
    // Keys work in the submenu only while the highlight is there; a submenu opened by hovering
    // leaves them with the menu.
    const int level = highlightLevel == 1 && openRow >= 0 ? 1 : 0;
    const std::vector<PopupListItem>& list = Items(level);
    switch (key) {
    case 27:
        // Key 27 goes back one level at a time: an open submenu closes and its parent row is lit,
        // and only without one does the menu close.
        if (openRow >= 0) {
            const int parent = openRow;
            openRow = -1;
            highlightLevel = 0;
            highlightRow = parent;
            Relayout();
        } else {
            Finish(0);
        }
        return;
    case 13:
        if (highlightLevel >= 0)
            Activate(highlightLevel, highlightRow);
        return;
    case GUMP_KEY_UP:
    case GUMP_KEY_DOWN: {
        if (list.empty())
            return;
        const int step = key == GUMP_KEY_DOWN ? 1 : -1;
        int row = highlightLevel == level ? highlightRow : -1;
        for (size_t tries = 0; tries < list.size(); ++tries) {
            // Adding the size before the remainder wraps both ways: of three rows, down from 2
            // gives 0 and up from 0 gives 2. The count of tries ends the loop even if each row is
            // a separator.
            row = (row + step + int(list.size())) % int(list.size());
            if (!list[size_t(row)].separator)
                break;
        }
        Highlight(level, row);
        return;
    }
    case GUMP_KEY_RIGHT:
        if (level == 0 && highlightRow >= 0 && !list[size_t(highlightRow)].submenu.empty()) {
            // If hovering has already opened this submenu, Activate does nothing and only the
            // highlight moves into it.
            Activate(0, highlightRow);
            Highlight(1, 0);
        }
        return;
    case GUMP_KEY_LEFT:
        if (level == 1)
            OnKey(27);
        return;
    default:
        break;
    }
    if (key <= 0 || key >= 128)
        return;
    // Letters match in either case, and the first matching row wins when two share a letter.
    const char letter = char(std::tolower(key));
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].separator && Mnemonic(list[i].text) == letter) {
            Activate(level, int(i));
            // After a letter opens a submenu, the highlight enters it, so the next letter is
            // looked up there.
            if (level == 0 && !list[i].submenu.empty() && !closing)
                Highlight(1, 0);
            return;
        }
}
