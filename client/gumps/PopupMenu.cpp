/*
 * Requests an object's context menu, shows the reply as a popup and sends back the tag of the
 * chosen row. Request records the press position and serial, HandleMenuMessage stores the entries
 * of a matching reply in the shared state, and Show builds a popup from all three, so they must be
 * set before one is constructed. The short form leaves out extended entries and, when there are
 * such, adds an arrow that rebuilds the menu in full from the same stored entries. Two pictures
 * are painted once per popup, and the mouse handlers copy from them into the visible frame.
 */
#include "gumps/PopupMenu.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "core/UnicodeString.h"
#include "core/VTReport.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/LanguageManager.h"
#include "gumps/WorldInput.h"
#include "render/DirtyRects.h"
#include "render/DrawItem.h"
#include "render/UnicodeFont.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>

using render::Bitmap16;
using render::Rect;

namespace {

// Reads the menu message with every read bounded by its end.
class MenuReader {
public:
    // Null data counts as zero bytes, so every read then fails without touching the pointer.
    MenuReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}
    bool Short(uint16_t& out)
    {
        // The position never passes the size, so this unsigned subtraction cannot wrap.
        if (m_size - m_at < 2)
            return false;
        out = uint16_t(m_data[m_at] << 8 | m_data[m_at + 1]);
        m_at += 2;
        return true;
    }
    bool Long(uint32_t& out)
    {
        uint16_t high, low;
        // Checking all four bytes first means a failed read consumes nothing, rather than stopping
        // after the high half.
        if (m_size - m_at < 4 || !Short(high) || !Short(low))
            return false;
        out = uint32_t(high) << 16 | low;
        return true;
    }
    bool Byte(uint8_t& out)
    {
        if (m_at >= m_size)
            return false;
        out = m_data[m_at++];
        return true;
    }
    size_t Remaining() const { return m_size - m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

bool ContextMenusOn()
{
    const Options::State& o = Options::state();
    const bool editServer = std::any_of(std::begin(o.EditServerAddress), std::end(o.EditServerAddress),
                                        [](uint8_t b) { return b != 0; });
    return ClientFeatureFlags::state().contextMenus || editServer;
}

CPlayerMobile* MenuPlayer()
{
    // A pointer the registry no longer knows becomes null, so callers need only one test.
    CPlayerMobile* player = CObjectManager::state().lists.player;
    return player && PointerRegistry::state().IsValid(player) ? player : nullptr;
}

// The smallest entry: tag, text number and flags.
constexpr size_t MIN_ENTRY_BYTES = 6;

} // namespace

CPopupMenuMgr::State& CPopupMenuMgr::state()
{
    static State s;
    return s;
}

void CPopupMenuMgr::Request(uint32_t serial)
{
    if (!ContextMenusOn())
        return;
    // The old menu goes before the new serial and press position are stored; both must be in place
    // before the request is sent, since the reply is matched and placed by them.
    Close();
    State& s = state();
    worldinput::Services().pressPos(s.pressX, s.pressY);
    s.requestedSerial = serial;
    worldinput::Services().sendPopupRequest(serial);
}

void CPopupMenuMgr::HandleMenuMessage(const uint8_t* data, size_t size)
{
    State& s = state();
    MenuReader r(data, size);
    uint16_t unused;
    uint32_t serial;
    uint8_t count;
    if (!r.Short(unused) || !r.Long(serial) || !r.Byte(count)) {
        VTReport::warning("CPopupMenuMgr::HandleMenuMessage: the message ends before its entry count.\n");
        return;
    }
    // Drops a reply to an earlier request, and one whose object has gone in the meantime.
    if (serial != s.requestedSerial || !CObjectManager::GetObjBySerial(serial))
        return;
    // A count larger than the bytes can hold is cut to what is there.
    const size_t fitting = std::min<size_t>(count, r.Remaining() / MIN_ENTRY_BYTES);
    // Entries are gathered locally, so a message cut short leaves the stored entries and a menu
    // already showing as they were.
    std::vector<PopupMenuEntry> entries;
    entries.reserve(fitting);
    for (size_t i = 0; i < fitting; ++i) {
        PopupMenuEntry e;
        uint16_t number, skipped;
        // An entry is 6 bytes plus optional words in this fixed order. Flags 0x04 and 0x80 share a
        // single skipped word and 0x40 adds another, so 0x04 with 0x40 takes 10 bytes before any
        // colour. These extra words can use up the bytes of later entries, which is why each read
        // is still checked after the count was cut.
        if (!r.Short(e.tag) || !r.Short(number) || !r.Short(e.flags) ||
            ((e.flags & 0x84) && !r.Short(skipped)) || ((e.flags & 0x40) && !r.Short(skipped)) ||
            ((e.flags & PopupMenuEntry::COLOURED) && !r.Short(e.colour))) {
            VTReport::warning(
                "CPopupMenuMgr::HandleMenuMessage: entry %u of %u is cut short; menu ignored.\n",
                unsigned(i + 1), unsigned(count));
            return;
        }
        e.textId = PopupMenuEntry::TEXT_ID_BASE + number;
        entries.push_back(e);
    }
    // Replacing the entries while the old popup still exists is fine, because a popup keeps copies
    // of its tags and pictures and no pointers into this list.
    s.entries = std::move(entries);
    Close();
    ShowShort();
}

void CPopupMenuMgr::ShowShort()
{
    Show(SHORT_FORM);
}

void CPopupMenuMgr::ShowFull()
{
    Show(FULL_FORM);
}

void CPopupMenuMgr::Show(int kind)
{
    Close();
    auto* popup = new CPopupMenuMgr(kind);
    State& s = state();
    s.current = popup;
    s.open = true;
    CGumpManager::AddGump(popup, nullptr);
    popup->BringToFront(false);
}

void CPopupMenuMgr::Close()
{
    State& s = state();
    s.open = false;
    CPopupMenuMgr* popup = s.current;
    if (!popup)
        return;
    // Cleared before the deferred delete, so that a new popup can take the place at once and the
    // old one's destructor leaves it alone.
    s.current = nullptr;
    if (!PointerRegistry::state().IsValid(popup))
        return;
    popup->DirtyObject();
    // The menu may be closing from inside one of its own handlers.
    CGumpManager::DeleteLater(popup);
}

bool CPopupMenuMgr::IsOpen()
{
    return state().open;
}

bool CPopupMenuMgr::Enabled()
{
    return ContextMenusOn();
}

bool CPopupMenuMgr::MenuHitTest(int screenX, int screenY)
{
    CPopupMenuMgr* popup = state().current;
    // A popup waiting to be deleted takes no more hits.
    if (!popup || !PointerRegistry::state().IsValid(popup) || popup->closing)
        return false;
    popup->ScreenToGumpCoords(screenX, screenY);
    return popup->HitTest(screenX, screenY);
}

namespace {

void ExpandCallback(CGump*)
{
    CPopupMenuMgr::ShowFull();
}

std::u16string EntryText(const PopupMenuEntry& e)
{
    UnicodeString text;
    LanguageManager::getString(text, e.textId);
    const char16_t* units = text.GetBuffer();
    // A string cannot be built from a null buffer, so missing text becomes an empty row.
    return units ? units : u"";
}

// Row i starts at MARGIN + i * rowHeight; RowAt and SetHighlightedRow use the same layout and must
// change with it. The disabled colour wins over an entry's own colour, and the highlighted picture
// ignores own colours.
void DrawRows(Bitmap16& picture, const std::vector<const PopupMenuEntry*>& rows, int rowHeight,
              bool highlight)
{
    const Rect clip{0, 0, picture.width, picture.height};
    for (size_t i = 0; i < rows.size(); ++i) {
        const PopupMenuEntry& e = *rows[i];
        render::Pixel colour = CPopupMenuMgr::TEXT_COLOUR;
        if (e.flags & PopupMenuEntry::DISABLED)
            colour = CPopupMenuMgr::DISABLED_COLOUR;
        else if (!highlight && (e.flags & PopupMenuEntry::COLOURED))
            colour = e.colour;
        const std::u16string text = EntryText(e);
        render::UnicodeDrawString(picture.pixels.data(), picture.width, text.c_str(), CPopupMenuMgr::MARGIN,
                                  CPopupMenuMgr::MARGIN + int(i) * rowHeight, colour, clip);
    }
}

} // namespace

CPopupMenuMgr::CPopupMenuMgr(int kind_) : kind(kind_)
{
    name = "popup menu";
    State& s = state();
    objectSerial = s.requestedSerial;
    int w = 0, third = 0;
    render::UnicodeCalcInfo(u"jL", &w, &rowHeight, &third);
    // RowAt divides by the row height, so it must not be zero.
    rowHeight = std::max(rowHeight, 1);

    std::vector<const PopupMenuEntry*> rows;
    for (const PopupMenuEntry& e : s.entries)
        if (kind == FULL_FORM || !(e.flags & PopupMenuEntry::EXTENDED))
            rows.push_back(&e);
    for (const PopupMenuEntry* e : rows) {
        textWidth = std::max(textWidth, render::UnicodeStringWidth(EntryText(*e).c_str()));
        // Tags follow the visible rows, not the stored entries: with A, extended B and C, the
        // short form holds the tags of A and C, and row 1 sends C's.
        tags.push_back(e->tag);
    }
    rowsHeight = int(rows.size()) * rowHeight;
    width = textWidth + 2 * MARGIN;
    height = rowsHeight + 2 * MARGIN;
    pitch = width;

    if (kind == SHORT_FORM && rows.size() < s.entries.size()) {
        auto* arrow = new CButtonGump(22, rowsHeight + 19, 0, CButtonGump::PUSH, 0, ExpandCallback, ARROW_ART,
                                      ARROW_PRESSED_ART, 0);
        arrow->hoverArt = ARROW_PRESSED_ART;
        CGumpManager::AddGump(arrow, this);
        // The height must be final before the pictures below are made. rowsHeight stays as it was,
        // so the arrow's strip is no row.
        height += arrow->height + MARGIN;
    }

    normal = Bitmap16(uint16_t(width), uint16_t(height));
    DrawNinePieceFrame(FRAME_ART, normal, true);
    // Zeroes every second pixel of every second row, before the text is drawn so that the letters
    // stay whole.
    for (int py = 1; py < height; py += 2)
        for (int px = 1; px < width; px += 2)
            normal.at(px, py) = 0;
    DrawRows(normal, rows, rowHeight, false);
    highlight = Bitmap16(uint16_t(width), uint16_t(height), HIGHLIGHT_FILL);
    DrawRows(highlight, rows, rowHeight, true);
    MakeFrame(0, width, height);
    // The frame gets its own copy; the plain picture stays untouched for SetHighlightedRow to
    // restore from.
    frames[0].bitmap->pixels = normal.pixels;

    // Opens at the press, moved in from the right and bottom edges when it would pass them.
    const int screenW = CGumpManager::ScreenWidth(), screenH = CGumpManager::ScreenHeight();
    // On an 800 wide screen, a menu 120 wide pressed at 700 would reach 820, so it opens at 670.
    // One too large for the screen starts at 0.
    x = s.pressX + width < screenW ? s.pressX : screenW - width - 10;
    y = s.pressY + height < screenH ? s.pressY : screenH - height - 10;
    x = std::max(x, 0);
    y = std::max(y, 0);
}

CPopupMenuMgr::~CPopupMenuMgr()
{
    State& s = state();
    // Deletion is deferred, so a newer popup may already be current; its state must survive this
    // one's end.
    if (s.current == this) {
        s.current = nullptr;
        s.open = false;
    }
    if (CPlayerMobile* player = MenuPlayer(); player && player->highlightWindow == this) {
        player->highlightSerial = 0;
        player->highlightWindow = nullptr;
    }
}

void CPopupMenuMgr::Draw(const Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CPopupMenuMgr::HitTest(int px, int py)
{
    return px >= 0 && px < width && py >= 0 && py < height;
}

// Gives -1 in the margins and beside the text. With rows 18 high, a point 37 below the top margin
// is in row 2.
int CPopupMenuMgr::RowAt(int px, int py) const
{
    if (py < MARGIN || py >= MARGIN + rowsHeight || px < MARGIN || px >= MARGIN + textWidth)
        return -1;
    return (py - MARGIN) / rowHeight;
}

void CPopupMenuMgr::DirtyObject() const
{
    // Looked up by serial each time, since the object may vanish while the menu is open.
    if (CDynamicObj* obj = CObjectManager::GetObjBySerial(objectSerial))
        DirtyRect_DrawItem(obj);
}

void CPopupMenuMgr::SetHighlightedRow(int row)
{
    if (row == highlightedRow || frames.empty() || !frames[0].bitmap)
        return;
    highlightedRow = row;
    Bitmap16& frame = *frames[0].bitmap;
    // Restoring the whole plain picture first removes the old highlight, so at most one row is
    // lit; row -1 leaves none.
    frame.pixels = normal.pixels;
    if (row >= 0) {
        const int top = MARGIN + row * rowHeight, bottom = std::min(top + rowHeight, int(frame.height));
        for (int py = top; py < bottom; ++py)
            std::copy_n(&highlight.at(MARGIN, py), std::min(textWidth, int(frame.width) - MARGIN),
                        &frame.at(MARGIN, py));
    }
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    const Rect area{sx, sy, sx + width, sy + height};
    DirtyRect(&area);
}

void CPopupMenuMgr::OnMouseOver(int px, int py)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(objectSerial);
    CPlayerMobile* player = MenuPlayer();
    // The object is redrawn when the highlight passes to this menu, not on each mouse move.
    if (obj && player && (player->highlightSerial != objectSerial || player->highlightWindow != this)) {
        player->highlightSerial = objectSerial;
        player->highlightWindow = this;
        DirtyRect_DrawItem(obj);
    }
    Shell().SetPointerCursor(0);
    SetHighlightedRow(RowAt(px, py));
}

void CPopupMenuMgr::OnMouseLeave()
{
    DirtyObject();
    SetHighlightedRow(-1);
}

void CPopupMenuMgr::OnLButtonUp(int px, int py)
{
    const int row = RowAt(px, py);
    // A release outside the rows, or after the object has gone, sends nothing but still closes the
    // menu.
    if (row >= 0 && row < int(tags.size()) && CObjectManager::GetObjBySerial(objectSerial))
        worldinput::Services().sendPopupChoice(objectSerial, tags[size_t(row)]);
    CGumpManager::ReleaseCaptureOf(this);
    Close();
}

void CPopupMenuMgr::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    Close();
}
