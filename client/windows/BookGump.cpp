/*
 * Shows a book as two facing pages and, when it may be edited, handles typing, line wrapping and
 * the caret. leftPage is even: 0 is the cover, with the title and author fields on the left and
 * page 1 on the right. A writable book keeps its pages in m_pages and sends the changed ones when
 * the spread is shown anew or the window is destroyed; a read-only book holds just the two visible
 * pages and asks for them at each turn. Editing keys change the lines, Reflow and InsertLine carry
 * overflow onward, and FollowCaret turns the book after the caret.
 */
#include "windows/BookGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/PressCount.h"
#include "gumps/WorldInput.h"
#include "net/PacketBuffer.h"
#include "net/WindowBuilders.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"
#include "windows/EditKeys.h"
#include "world/Obj.h"

#include <algorithm>
#include <cstdio>

namespace bookgump_detail {

using namespace editkeys;

constexpr int LEFT_AREA_RIGHT = 194;
constexpr int RIGHT_AREA_RIGHT = 380;
constexpr int DRAG_DISTANCE = 4;

// The book windows of every item: the item's open-book reference lives here, the world object
// has no slot of its own for it.
bool IsOpenFor(CGump* g, CDynamicObj* item)
{
    // A window already closing does not count, so a book being deleted is not found as the item's
    // open one.
    return g->IsBookGump() && !g->closing && static_cast<CBookGump*>(g)->item == item;
}

void DrawWide(render::Bitmap16& frame, const std::u16string& text, int x, int y, render::Pixel colour)
{
    render::UnicodeDrawString(frame.pixels.data(), frame.width, text.c_str(), x, y, colour,
                              render::Rect{0, 0, frame.width, frame.height});
}

std::u16string Number(int n)
{
    // Room for the longest 32-bit number, 11 characters with its sign, and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace bookgump_detail

// Sets up the window and its frame alone. The public header, the fields and the first page request
// come from the longer constructor, which delegates to this one.
CBookGump::CBookGump(int ix, int iy, int artId, CDynamicObj* bookItem) : item(bookItem), art(artId)
{
    name = "book gump";
    StartAt(ix, iy);
    render::GumpArt::GetSize(art, width, height);
    pitch = width;
    MakeFrame(0, width, height);
}

CBookGump::CBookGump(int ix, int iy, int artId, CDynamicObj* bookItem, const std::u16string& title,
                     const std::u16string& author, uint16_t pages, bool isWritable, bool isEditable, int kind)
    : CBookGump(ix, iy, artId, bookItem)
{
    headerKind = kind;
    writable = isWritable;
    editable = isEditable;
    pageCount = pages;
    int w = 0, ascent = 0;
    render::FontManager::CalcInfo(LINE_FONT, "Aq", &w, &lineHeight, &ascent);
    // Used as a divisor and to size the fields, so it must not be 0.
    lineHeight = std::max(lineHeight, 1);
    titleField =
        new CUnicodeInputControlGump(38, 62, 0, 157, 2 * lineHeight + 8, CUnicodeInputControlGump::TEXT,
                                     static_cast<int>(TITLE_CHARS), 1, 0, true, false, false);
    authorField =
        new CUnicodeInputControlGump(38, 156, 0, 157, lineHeight + 4, CUnicodeInputControlGump::TEXT,
                                     static_cast<int>(AUTHOR_CHARS), 1, 0, true, false, false);
    CGumpManager::AddGump(titleField, this);
    CGumpManager::AddGump(authorField, this);
    SetHeader(title, author);
    // Filling the fields is not an edit. Without this reset, a notice from them during SetHeader
    // could make the untouched header be sent back.
    headerChanged = false;
    Redraw();
    // The first spread is not opened through ShowSpread, so the one page it shows beside the cover
    // is requested here.
    if (!writable && pageCount > 0) {
        PacketBuffer buffer(32);
        BuildBookPageRequest(buffer, item ? item->serial : 0, 1);
        SendPacket(buffer);
    }
    PageSound();
}

CBookGump::~CBookGump()
{
    closingBook = true;
    // Last chance to send edits. It runs in the destructor's body, while the page records are
    // still there; if the item is gone, nothing is sent.
    SendChanges();
    if (titleField || pageCount > 0)
        PageSound();
}

void CBookGump::PageSound()
{
    worldinput::Services().playSound(BOOK_SOUND);
}

CBookGump* CBookGump::FindFor(CDynamicObj* bookItem)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (bookgump_detail::IsOpenFor(g, bookItem))
            return static_cast<CBookGump*>(g);
    return nullptr;
}

// How many lines an edited page may hold before InsertLine pushes one on. It is at least 1, which
// InsertLine relies on when it reads the last line left after a push.
int CBookGump::LinesPerPage() const
{
    return std::clamp(PAGE_HEIGHT / std::max(lineHeight, 1), 1, PAGE_LINES);
}

// Null for a page outside 1 to pageCount. For a writable book the lookup creates an empty record
// on first use, and PullBack holds two records at once, so m_pages must keep references valid
// while it grows. For a read-only book only the open spread has records: with leftPage 4, page 4
// is m_shown[0], page 5 is m_shown[1], and any other page is null.
CBookGump::PageRecord* CBookGump::Record(int page)
{
    if (page < 1 || page > pageCount)
        return nullptr;
    if (writable)
        return &m_pages[page];
    const int side = page - leftPage;
    return side == 0 || side == 1 ? &m_shown[side] : nullptr;
}

void CBookGump::SetHeader(const std::u16string& title, const std::u16string& author)
{
    titleCopy = title.substr(0, TITLE_CHARS);
    authorCopy = author.substr(0, AUTHOR_CHARS);
    if (titleField) {
        titleField->SetText(titleCopy);
        titleField->Redraw();
    }
    if (authorField) {
        authorField->SetText(authorCopy);
        authorField->Redraw();
    }
    Redraw();
}

void CBookGump::StorePage(uint16_t page, const std::vector<std::u16string>& lines)
{
    // In a read-only book, a page that arrives after the reader has turned on has no record and is
    // dropped.
    PageRecord* record = Record(page);
    if (!record)
        return;
    record->lines.clear();
    // Extra lines and characters are cut off, so what is stored keeps within PAGE_LINES and
    // LINE_CHARS. The dirty flag is not set, as this is not the player's edit.
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(PAGE_LINES); ++i)
        record->lines.push_back(lines[i].substr(0, LINE_CHARS));
    if (!writable || page == leftPage || page == leftPage + 1)
        Redraw();
}

// Sends the header if it was touched, then each dirty page, and clears the marks so that a second
// call sends nothing twice. A read-only book, or one without its item, sends nothing.
void CBookGump::SendChanges()
{
    if (!writable || !item)
        return;
    if (headerChanged) {
        // OnControl merely marks the header as changed, so the text is read from the fields here.
        if (titleField)
            titleCopy = titleField->GetText().substr(0, TITLE_CHARS);
        if (authorField)
            authorCopy = authorField->GetText().substr(0, AUTHOR_CHARS);
        PacketBuffer buffer;
        if (headerKind == 2)
            BuildBookHeaderLong(buffer, item->serial, titleCopy, authorCopy);
        else
            BuildBookHeader(buffer, item->serial, titleCopy, authorCopy);
        SendPacket(buffer);
        headerChanged = false;
    }
    for (auto& [page, record] : m_pages) {
        if (!record.dirty)
            continue;
        PacketBuffer buffer(PacketBuffer::MAX_PACKET_LENGTH);
        BuildBookPageText(buffer, item->serial, static_cast<uint16_t>(page), record.lines);
        SendPacket(buffer);
        record.dirty = false;
    }
}

void CBookGump::ShowSpread(int newLeft)
{
    // Rounds down to an even page: 5 becomes 4, and a negative number becomes 0.
    newLeft = std::max(0, newLeft & ~1);
    SendChanges();
    // Must be set before the pages are requested, because Record uses it to place the replies.
    leftPage = newLeft;
    const bool cover = leftPage == 0;
    for (CUnicodeInputControlGump* field : {titleField, authorField})
        if (field)
            field->visible = cover;
    if (!writable) {
        // The old pages are emptied first, so their text does not stand under the new page numbers
        // until the replies come.
        for (PageRecord& r : m_shown)
            r = PageRecord{};
        for (int page : {leftPage, leftPage + 1})
            if (page >= 1 && page <= pageCount && item) {
                PacketBuffer buffer(32);
                BuildBookPageRequest(buffer, item->serial, static_cast<uint16_t>(page));
                SendPacket(buffer);
            }
    }
    Redraw();
}

void CBookGump::NextSpread()
{
    BringToFront(false);
    // Stops when the right-hand page is the last or beyond it. With 5 pages, spread 4 is the end;
    // with 6, one more turn shows page 6 alone on the left.
    if (leftPage + 1 >= pageCount)
        return;
    ShowSpread(leftPage + 2);
    PageSound();
}

void CBookGump::PreviousSpread()
{
    if (leftPage == 0)
        return;
    // Turned back as on: the turn lands after the double-click time, and a window that came up
    // over the book meanwhile would hide the page turned to.
    BringToFront(false);
    ShowSpread(leftPage - 2);
    PageSound();
}

// The corner is the full rectangle of its art, with the right one set against the window's right
// edge. It is tested even when the corner is not drawn; the turning methods themselves refuse to
// go past either end.
bool CBookGump::OnCorner(int px, int py, bool right) const
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art + (right ? 2 : 1), w, h);
    const int left = right ? width - w : 0;
    return px >= left && px < left + w && py >= 0 && py < h;
}

// Called from Update once a second press can no longer follow, at the place of the press.
void CBookGump::SingleClickAction(int px, int py)
{
    if (OnCorner(px, py, false))
        PreviousSpread();
    else if (OnCorner(px, py, true))
        NextSpread();
}

void CBookGump::DoubleClickAction(int px, int py)
{
    // A jump to where the book already lies still turns: pages are asked for again and the page
    // sound plays.
    if (OnCorner(px, py, false)) {
        ShowSpread(0);
        PageSound();
    } else if (OnCorner(px, py, true)) {
        // The spread that holds the last page: 5 pages give 4, 6 pages give 6.
        ShowSpread(pageCount & ~1);
        PageSound();
    }
}

int CBookGump::TextWidth(const std::u16string& text) const
{
    return render::UnicodeStringWidth(text.c_str());
}

void CBookGump::Redraw()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->width == 0 || frame->height == 0)
        return;
    ClearBitmap(*frame);
    ArtToBitmap(art, 0, 0, *frame);
    // A corner is painted only where there is a page to turn to on that side.
    if (leftPage > 0)
        ArtToBitmap(art + 1, 0, 0, *frame);
    if (leftPage + 1 < pageCount)
        ArtToBitmap(art + 2, width - render::GumpArt::GetWidth(art + 2), 0, *frame);
    if (leftPage == 0 && titleField)
        bookgump_detail::DrawWide(*frame, u"by", 41, 132, LABEL_COLOUR);
    const bool focused = CGumpManager::GetFocus() == this;
    for (int side = 0; side < 2; ++side) {
        const int page = leftPage + side;
        if (page < 1 || page > pageCount)
            continue;
        const int textX = side == 0 ? LEFT_TEXT_X : RIGHT_TEXT_X;
        const PageRecord* record = Record(page);
        int lineY = TEXT_TOP;
        // A page without a record still gets its number, just no lines.
        const size_t count = record ? record->lines.size() : 0;
        for (size_t i = 0; i < count && lineY + TEXT_LINE_HEIGHT <= TEXT_BOTTOM;
             ++i, lineY += TEXT_LINE_HEIGHT)
            bookgump_detail::DrawWide(*frame, record->lines[i], textX, lineY, TEXT_COLOUR);
        if (focused && caretPage == page && record) {
            // The choice yields a copy of the line, or an empty string when the caret stands past
            // the last line. The reference keeps that temporary alive.
            const std::u16string& line = caretLine < static_cast<int>(record->lines.size())
                                             ? record->lines[static_cast<size_t>(caretLine)]
                                             : std::u16string();
            const int cx = textX + render::UnicodeStringWidthN(caretColumn, line.c_str());
            bookgump_detail::DrawWide(*frame, u"_", cx, TEXT_TOP + caretLine * TEXT_LINE_HEIGHT + 4,
                                      CARET_COLOUR);
        }
        const std::u16string number = bookgump_detail::Number(page);
        const int centre = side == 0 ? 116 : 302;
        // Centred on its page: a number 12 pixels wide on the left starts at 110.
        bookgump_detail::DrawWide(*frame, number, centre - TextWidth(number) / 2, 202, LABEL_COLOUR);
    }
}

// --- editing ----------------------------------------------------------------------------------------

void CBookGump::MoveCaretTo(int page, int line, int column)
{
    caretPage = std::clamp(page, 1, std::max<int>(pageCount, 1));
    caretLine = std::max(line, 0);
    caretColumn = std::max(column, 0);
    FollowCaret();
}

void CBookGump::FollowCaret()
{
    // The caret that leaves the spread turns the book, and a turn sounds like any other.
    const int spread = caretPage & ~1;
    if (spread == leftPage)
        return;
    ShowSpread(spread);
    PageSound();
}

CBookGump::LinePlace CBookGump::InsertLine(int page, int line, const std::u16string& text)
{
    LinePlace placed{-1, -1};
    std::u16string carry = text;
    int at = line;
    bool caretPushed = false, placedPushed = false;
    // Each page that runs over pushes its last line to the start of the next; the last page's
    // overflowing line is lost.
    for (int p = page;; ++p) {
        PageRecord* record = Record(p);
        if (!record)
            return placed;
        at = std::clamp(at, 0, static_cast<int>(record->lines.size()));
        record->lines.insert(record->lines.begin() + at, carry);
        record->dirty = true;
        // The line the caret was on has just moved down one. A caret pushed here from the page
        // before already stands on the carried line, so it must not be counted down again;
        // placedPushed does the same for the result.
        if (caretPage == p && caretLine >= at && !caretPushed)
            ++caretLine;
        if (placed.page < 0)
            placed = {p, at};
        else if (placed.page == p && placed.line >= at && !placedPushed)
            ++placed.line;
        caretPushed = placedPushed = false;
        const int perPage = LinesPerPage();
        if (static_cast<int>(record->lines.size()) <= perPage)
            return placed;
        carry = record->lines.back();
        record->lines.pop_back();
        const int popped = static_cast<int>(record->lines.size());
        const bool last = p >= pageCount;
        // The caret was on the line taken off. It follows to the next page, or, if the line is
        // lost at the end of the book, goes to the end of the last line left.
        if (caretPage == p && caretLine >= popped) {
            caretPage = last ? p : p + 1;
            caretLine = last ? popped - 1 : 0;
            caretColumn = last ? static_cast<int>(record->lines.back().size()) : caretColumn;
            caretPushed = true;
        }
        if (placed.page == p && placed.line >= popped) {
            placed = last ? LinePlace{-1, -1} : LinePlace{p + 1, 0};
            placedPushed = true;
        }
        if (last)
            return placed;
        // From the second page on, the carried line goes in at the top.
        at = 0;
    }
}

// Wraps a line that is too wide or too long and follows the overflow until a line fits. If 11
// characters of "hello big world" fit, the last blank among them is at 9, so "hello big" stays and
// " world" goes on. Overflow joins the next line on the same page; after a page's last line it
// becomes a new line, which InsertLine may carry to the next page.
void CBookGump::Reflow(int page, int line)
{
    // Each pass wraps one line; the text cut off goes to the start of the line after it.
    for (int guard = 0; guard < PAGE_LINES * (pageCount + 1); ++guard) {
        PageRecord* record = Record(page);
        if (!record || line < 0 || line >= static_cast<int>(record->lines.size()))
            return;
        // Refers into the page's vector, so it must not be used after InsertLine has changed that
        // vector.
        std::u16string& text = record->lines[static_cast<size_t>(line)];
        if (TextWidth(text) <= WRAP_WIDTH && text.size() <= LINE_CHARS)
            return;
        // A single character too wide for the line cannot be divided, so it is dropped. The clamp
        // below also needs at least two characters.
        if (text.size() < 2) {
            text.clear();
            return;
        }
        size_t fit = static_cast<size_t>(render::UnicodeCharsInWidth(text.c_str(), WRAP_WIDTH + 1));
        // At least one character stays and at least one moves on, so each pass makes progress.
        fit = std::clamp<size_t>(std::min(fit, LINE_CHARS), 1, text.size() - 1);
        // The last break that fits lies after a blank; the blank goes down with the text after it.
        // A line whose only blank leads it has no such break and is cut where it is full.
        size_t cut = fit;
        const size_t blank = text.rfind(u' ', fit - 1);
        if (blank != std::u16string::npos && blank > 0)
            cut = blank;
        std::u16string rest = text.substr(cut);
        text.erase(cut);
        record->dirty = true;
        // A caret exactly at the cut stays at the end of the kept part. With a cut at 9, a caret
        // at 12 moves to column 3 of the following line.
        const bool caretMoves = caretPage == page && caretLine == line && caretColumn > static_cast<int>(cut);
        const int restColumn = caretColumn - static_cast<int>(cut);
        if (line + 1 < static_cast<int>(record->lines.size())) {
            record->lines[static_cast<size_t>(line + 1)].insert(0, rest);
            if (caretMoves) {
                caretLine = line + 1;
                caretColumn = restColumn;
            } else if (caretPage == page && caretLine == line + 1) {
                // Text was put in front of the caret's line, so the caret shifts to stay at the
                // same character.
                caretColumn += static_cast<int>(rest.size());
            }
            ++line;
            continue;
        }
        const LinePlace placed = InsertLine(page, line + 1, rest);
        if (placed.page < 0) {
            // The text cut off ran past the last page and is gone: a caret that was in it stays at
            // the end of what the line kept, not past it.
            if (caretMoves) {
                caretPage = page;
                caretLine = line;
                caretColumn = static_cast<int>(cut);
            }
            return;
        }
        if (caretMoves) {
            caretPage = placed.page;
            caretLine = placed.line;
            caretColumn = restColumn;
        }
        // The moved text may itself be too wide, so the next pass checks it where it landed,
        // perhaps on another page.
        page = placed.page;
        line = placed.line;
    }
}

CBookGump::PageRecord* CBookGump::CaretLineRecord()
{
    PageRecord* record = Record(caretPage);
    if (!record)
        return nullptr;
    if (caretLine >= static_cast<int>(record->lines.size())) {
        // A caret past the last line starts a new one, where the page has room for it.
        if (static_cast<int>(record->lines.size()) >= LinesPerPage())
            return nullptr;
        record->lines.emplace_back();
        caretLine = static_cast<int>(record->lines.size()) - 1;
        caretColumn = 0;
    }
    return record;
}

void CBookGump::InsertCharacter(char16_t c)
{
    PageRecord* record = CaretLineRecord();
    if (!record)
        return;
    std::u16string& line = record->lines[static_cast<size_t>(caretLine)];
    caretColumn = std::min(caretColumn, static_cast<int>(line.size()));
    line.insert(static_cast<size_t>(caretColumn), 1, c);
    // Moved past the new character before Reflow, so that a wrap takes the caret along with the
    // text.
    ++caretColumn;
    record->dirty = true;
    Reflow(caretPage, caretLine);
    FollowCaret();
}

// The rest of the line after the caret becomes a line of its own. Neither half is wider than the
// line was, so no Reflow follows. If the new line was lost past the last page, the caret stays
// where it was.
void CBookGump::SplitLine()
{
    PageRecord* record = CaretLineRecord();
    if (!record)
        return;
    std::u16string& line = record->lines[static_cast<size_t>(caretLine)];
    const size_t at = std::min(static_cast<size_t>(std::max(caretColumn, 0)), line.size());
    const std::u16string rest = line.substr(at);
    line.erase(at);
    record->dirty = true;
    const LinePlace placed = InsertLine(caretPage, caretLine + 1, rest);
    if (placed.page >= 0) {
        caretPage = placed.page;
        caretLine = placed.line;
        caretColumn = 0;
    }
    FollowCaret();
}

// Fills the gap left by a removed line, one line per page, and stops at a page that is already
// full or whose next page is empty. With room for 3 lines, pages of A B, C D E and F become A B C,
// D E F and an empty page.
void CBookGump::PullBack(int page)
{
    for (int p = page; p < pageCount; ++p) {
        PageRecord* record = Record(p);
        PageRecord* next = Record(p + 1);
        if (!record || !next || next->lines.empty() ||
            static_cast<int>(record->lines.size()) >= LinesPerPage())
            return;
        record->lines.push_back(next->lines.front());
        next->lines.erase(next->lines.begin());
        record->dirty = next->dirty = true;
    }
}

void CBookGump::Backspace()
{
    PageRecord* record = Record(caretPage);
    if (!record)
        return;
    if (caretColumn > 0 && caretLine < static_cast<int>(record->lines.size())) {
        std::u16string& line = record->lines[static_cast<size_t>(caretLine)];
        caretColumn = std::min(caretColumn, static_cast<int>(line.size()));
        if (caretColumn > 0) {
            line.erase(static_cast<size_t>(caretColumn - 1), 1);
            --caretColumn;
            record->dirty = true;
        }
        // Removing a character does not draw words up from the line below.
        return;
    }
    // At a line's start: it joins the line above, which may be on the page before.
    int abovePage = caretPage, aboveLine = caretLine - 1;
    if (aboveLine < 0) {
        abovePage = caretPage - 1;
        PageRecord* previous = Record(abovePage);
        // On the first line of page 1 there is nothing above, and the key does nothing.
        if (!previous)
            return;
        // An empty page before has no line to join to, so it is given one.
        if (previous->lines.empty())
            previous->lines.emplace_back();
        aboveLine = static_cast<int>(previous->lines.size()) - 1;
    }
    PageRecord* above = Record(abovePage);
    record = Record(caretPage);
    if (!above || !record)
        return;
    std::u16string moved;
    // A caret past the last line has no text to move; then just the caret goes up.
    if (caretLine < static_cast<int>(record->lines.size())) {
        moved = record->lines[static_cast<size_t>(caretLine)];
        record->lines.erase(record->lines.begin() + caretLine);
    }
    std::u16string& target = above->lines[static_cast<size_t>(aboveLine)];
    // The caret lands at the seam: "abc" joined with "de" gives "abcde" with the caret at 3.
    const int column = static_cast<int>(target.size());
    target += moved;
    above->dirty = record->dirty = true;
    const int removedFrom = caretPage;
    caretPage = abovePage;
    caretLine = aboveLine;
    caretColumn = column;
    // The page that lost the line is refilled, which need not be the page the caret is now on.
    // Reflow then wraps the joined line if it became too wide.
    PullBack(removedFrom);
    Reflow(abovePage, aboveLine);
    FollowCaret();
}

void CBookGump::OnKey(int key)
{
    if (!CanEdit() || leftPage + 1 < 1)
        return;
    PageRecord* record = Record(caretPage);
    // Taken before the key acts. lineLength keeps measuring this page even if the caret moves to
    // another.
    const int lineCount = record ? static_cast<int>(record->lines.size()) : 0;
    auto lineLength = [&](int line) {
        return record && line >= 0 && line < lineCount
                   ? static_cast<int>(record->lines[static_cast<size_t>(line)].size())
                   : 0;
    };
    using namespace bookgump_detail;
    switch (key) {
    case KEY_ENTER:
        SplitLine();
        break;
    case KEY_BACKSPACE:
        Backspace();
        break;
    case KEY_DELETE:
        // Deleting forward is a step right and then Backspace: in "abcd" with the caret at 2, c
        // goes and the caret is at 2 again. At a line's end, the step is to the next line's start,
        // and Backspace joins the two.
        if (caretColumn < lineLength(caretLine)) {
            ++caretColumn;
            Backspace();
        } else if (caretLine + 1 < lineCount) {
            MoveCaretTo(caretPage, caretLine + 1, 0);
            Backspace();
        }
        break;
    case KEY_LEFT:
        if (caretColumn > 0)
            --caretColumn;
        else if (caretLine > 0)
            MoveCaretTo(caretPage, caretLine - 1, lineLength(caretLine - 1));
        break;
    case KEY_RIGHT:
        if (caretColumn < lineLength(caretLine))
            ++caretColumn;
        else if (caretLine + 1 < lineCount)
            MoveCaretTo(caretPage, caretLine + 1, 0);
        break;
    case KEY_UP:
        if (caretLine > 0) {
            MoveCaretTo(caretPage, caretLine - 1, std::min(caretColumn, lineLength(caretLine - 1)));
        } else if (caretPage % 2 == 1 && caretPage - 1 >= 1) {
            PageRecord* left = Record(caretPage - 1);
            const int last = left ? std::max<int>(static_cast<int>(left->lines.size()) - 1, 0) : 0;
            const int length = left && last < static_cast<int>(left->lines.size())
                                   ? static_cast<int>(left->lines[static_cast<size_t>(last)].size())
                                   : 0;
            MoveCaretTo(caretPage - 1, last, std::min(caretColumn, length));
        }
        break;
    case KEY_DOWN:
        if (caretLine + 1 < lineCount) {
            MoveCaretTo(caretPage, caretLine + 1, std::min(caretColumn, lineLength(caretLine + 1)));
        } else if (caretPage % 2 == 0 && caretPage + 1 <= pageCount) {
            PageRecord* right = Record(caretPage + 1);
            const int length = right && !right->lines.empty() ? static_cast<int>(right->lines[0].size()) : 0;
            MoveCaretTo(caretPage + 1, 0, std::min(caretColumn, length));
        }
        break;
    case KEY_HOME:
        caretColumn = 0;
        break;
    case KEY_END:
        caretColumn = lineLength(caretLine);
        break;
    case KEY_PAGE_UP:
        // The first press goes to the top of the page; a press there goes to the page before,
        // turning the book if needed.
        if (caretLine > 0)
            caretLine = 0;
        else if (caretPage > 1)
            MoveCaretTo(caretPage - 1, 0, 0);
        // After a change of page, lineLength still measures the old page, but the column is then 0
        // and stays 0.
        caretColumn = std::min(caretColumn, lineLength(caretLine));
        break;
    case KEY_PAGE_DOWN:
        if (caretLine < std::max(lineCount - 1, 0))
            caretLine = std::max(lineCount - 1, 0);
        else if (caretPage < pageCount)
            MoveCaretTo(caretPage + 1, 0, 0);
        caretColumn = std::min(caretColumn, lineLength(caretLine));
        break;
    default:
        // Virtual keys and characters without a width in the font are not typed into the text.
        if (key >= 32 && key < GUMP_KEY_VIRTUAL_BASE &&
            render::UnicodeCharWidth(static_cast<char16_t>(key)) > 0)
            InsertCharacter(static_cast<char16_t>(key));
        break;
    }
    Redraw();
}

// --- mouse --------------------------------------------------------------------------------------------

void CBookGump::OnControl(CGump* child)
{
    // Marks the header for SendChanges, which reads the fields later.
    if (child && (child == titleField || child == authorField))
        headerChanged = true;
}

void CBookGump::Draw(const render::Rect& dirty)
{
    // Shows the frame as Redraw last painted it, so a change of text or caret needs a Redraw to
    // become visible.
    DrawBitmapBlit(this, dirty);
}

bool CBookGump::HitTest(int px, int py)
{
    // A pixel of value 0 is not part of the book. The bounds test comes before the pixel is read.
    return visible && !closing && InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void CBookGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    CGumpManager::CommitFocus();
    pressX = px;
    pressY = py;
    buttonDown = true;
    dragging = false;
    if (CountPressWithinDoubleClickTime(clickState, clickTime))
        suppressClick = false;
    if (!CanEdit() || py < 32 || py > 210)
        return;
    int page = -1, textX = 0;
    // Page 0 is the cover and takes no caret, so the left side counts from spread 2 on.
    if (px >= LEFT_TEXT_X && px <= bookgump_detail::LEFT_AREA_RIGHT && leftPage >= 1) {
        page = leftPage;
        textX = LEFT_TEXT_X;
    } else if (px >= RIGHT_TEXT_X && px <= bookgump_detail::RIGHT_AREA_RIGHT && leftPage + 1 <= pageCount) {
        page = leftPage + 1;
        textX = RIGHT_TEXT_X;
    }
    PageRecord* record = page >= 1 ? Record(page) : nullptr;
    if (!record)
        return;
    CGumpManager::SetFocus(this);
    caretPage = page;
    caretLine = std::min((py - TEXT_TOP) / TEXT_LINE_HEIGHT, static_cast<int>(record->lines.size()));
    const std::u16string line = caretLine < static_cast<int>(record->lines.size())
                                    ? record->lines[static_cast<size_t>(caretLine)]
                                    : std::u16string();
    caretColumn = render::UnicodeCharsInWidth(line.c_str(), px - textX);
    Redraw();
}

void CBookGump::OnLButtonUp(int px, int py)
{
    buttonDown = false;
    CGumpManager::ReleaseCaptureOf(this);
    if (dragging) {
        dragging = false;
        // The end of a drag clears the count, so the press that began it is not taken as a click.
        clickState = 0;
        return;
    }
    // A double click acts as soon as the second press is released; a single one waits for Update.
    if (clickState == 2) {
        clickState = 0;
        DoubleClickAction(px, py);
    }
}

void CBookGump::Update()
{
    // A single press counts only once the button is up and the double-click time has run out,
    // since a second press could still make it a double click.
    if (clickState != 1 || buttonDown || TickDiff(GetTime(), clickTime) < Shell().DoubleClickTime())
        return;
    // Cleared before the action, so the same press does not turn a second page.
    clickState = 0;
    if (!suppressClick && !dragging)
        SingleClickAction(pressX, pressY);
}

void CBookGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CBookGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown)
        return;
    // A drag starts past 4 pixels in either direction: 4 is still a click, 5 moves the book. Once
    // begun it lasts until the release, even if the pointer comes back.
    if (!dragging && (std::abs(px - pressX) > bookgump_detail::DRAG_DISTANCE ||
                      std::abs(py - pressY) > bookgump_detail::DRAG_DISTANCE)) {
        dragging = true;
        suppressClick = true;
    }
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}
