/*
 * Paints a spellbook as an open book and turns clicks, drags and hovers into page turns, casts and
 * spell icons. Navigation rests on leftPage, the odd page number of the visible spread; Redraw,
 * SpellAt and the click handlers work out from it whether index pages or spells are showing. Pages
 * count from 1, index pages first, then one page per spell in book order. A handler changes
 * leftPage and calls Redraw, which repaints frame 0, and Draw puts the frame on screen. The spell
 * table's remembered spell picks the opening spread and the bookmarks.
 */
#include "windows/SpellbookGump.h"

#include "core/MemoryManager.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/Spans.h"
#include "windows/BookIconDrag.h"
#include "windows/FightingGump.h"
#include "windows/GameWindowServices.h"
#include "windows/IconGump.h"
#include "windows/SpellTable.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace spellbook_detail {

// Left edges of the tabs, entry 0 for circle 1. Four stand left of x 223, where the right page's
// column begins, and four right of it. Drawing and click testing read the same table, so they
// cannot drift apart.
constexpr int TAB_X[8] = {58, 93, 130, 164, 227, 260, 297, 332};
constexpr const char* CIRCLES[8] = {"First Circle", "Second Circle", "Third Circle",   "Fourth Circle",
                                    "Fifth Circle", "Sixth Circle",  "Seventh Circle", "Eighth Circle"};

const char* CircleTitle(int circle)
{
    return circle >= 1 && circle <= 8 ? CIRCLES[circle - 1] : "Bad Circle";
}

// The page code uses third as the ascent by which it offsets its rows.
struct Measure {
    int width = 0, height = 0, third = 0;
};

Measure Info(int font, const char* text)
{
    Measure m;
    render::FontManager::CalcInfo(font, text, &m.width, &m.height, &m.third);
    return m;
}

// Wrapped text (wrap > 0) with a line height of 0 spaces its lines by their glyphs.
void Text(render::Bitmap16& frame, int font, int hue, const char* text, int x, int y, int wrap = 0,
          int lineHeight = 0)
{
    const render::Rect clip{0, 0, frame.width, frame.height};
    if (wrap > 0)
        render::FontManager::DrawstringBuf(x, y, font, hue, text, wrap, frame.pixels.data(), frame.width,
                                           clip, 0, lineHeight, false);
    else
        render::FontManager::Drawstring(x, y, font, hue, text, frame.pixels.data(), frame.width, clip);
}

// Gives the left page of the spread holding a page: 6 becomes 5, and 5 stays 5. leftPage is set
// through this, set to 1 or moved by 2, so it stays odd, which the page arithmetic relies on.
// Pages must be 1 or more, as 0 would give -1.
int MakeOdd(int page)
{
    return page % 2 == 0 ? page - 1 : page;
}

void MinimiseBook(CGump* parent)
{
    if (parent && VALIDATE_RAW_POINTER(parent))
        parent->Minimize();
}

} // namespace spellbook_detail

// Kinds other than 2 and 3, 0 included, fall back to the kind 1 art, so the base constructor can
// pass the raw type before kind has been raised to at least 1.
int CSpellbookGump::OpenArt(int bookKind)
{
    return bookKind == 2 ? 11008 : bookKind == 3 ? 11009 : 2220;
}

int CSpellbookGump::MinimisedArt(int bookKind)
{
    return bookKind == 2 ? 11011 : bookKind == 3 ? 11012 : 2234;
}

CSpellbookGump::CSpellbookGump(int ix, int iy, CSpellbookObj* spellbook)
    : CBookGump(ix, iy, OpenArt(spellbook ? GetSpellbookType(spellbook->graphic) : 1), spellbook),
      book(spellbook)
{
    name = "spellbook gump";
    // Type 0, a graphic that is no spellbook, is treated as kind 1, which also serves a window
    // without a book.
    kind = book ? std::max(1, GetSpellbookType(book->graphic)) : 1;
    indexPages = GetSpellbookIndexPages(kind);
    art = OpenArt(kind);
    // The extra rows must be added before MakeFrame and the centring below, since both read
    // height.
    height += 20;
    frames.clear();
    MakeFrame(0, width, height);
    int mw = 0, mh = 0;
    // Frame 1 holds the minimised picture and is painted once, here; Redraw touches frame 0 alone.
    // The minimum of 1 by 1 avoids an empty bitmap when the art has no size.
    render::GumpArt::GetSize(MinimisedArt(kind), mw, mh);
    render::Bitmap16* small = MakeFrame(1, std::max(mw, 1), std::max(mh, 1));
    ArtToBitmap(MinimisedArt(kind), 0, 0, *small);
    // x alone decides the centring; with x at -1 the given y is ignored.
    if (ix == -1) {
        StartAt(CGumpManager::ScreenWidth() / 2 - width / 2, CGumpManager::ScreenHeight() / 2 - height / 2);
    }
    if (book) {
        // This link is how OpenSpellbookWindow finds a window that is already open. The destructor
        // takes it back.
        book->containerGump = this;
        // The saved layout and the reopen queue find the window by its book.
        owner = book;
        ownerSerial = book->serial;
    }
    pageCount = static_cast<uint16_t>(std::min(PageCount(), 0xFFFF));
    // Must run before the Redraw below, which paints whatever spread leftPage names.
    ChooseOpeningPage();
    CGumpManager::AddGump(
        new CButtonGump(3, 100, 21, 118, 0, CButtonGump::PUSH, 0, spellbook_detail::MinimiseBook, 0), this);
    Redraw();
    PageSound();
    GameWindows::Services().spellbookOpened(this, book, indexPages, kind);
}

CSpellbookGump::~CSpellbookGump()
{
    // A newer window may have taken over the link while this one was closing. Clearing it without
    // the comparison would make the book forget its open window.
    if (book && book->containerGump == this)
        book->containerGump = nullptr;
}

const CSpellbookObj* CSpellbookGump::LiveBook() const
{
    return book;
}

int CSpellbookGump::PageCount() const
{
    // An odd number of index pages is padded by one so that the first spell falls on a left page.
    // With 8 index pages and 3 spells there are 11 pages, the spells on 9, 10 and 11. Redraw,
    // SpellAt and SingleClickAction repeat the padding and must agree with it.
    return GetBookSpellCount(LiveBook()) + indexPages + (indexPages % 2 == 1 ? 1 : 0);
}

void CSpellbookGump::ChooseOpeningPage()
{
    int page = 1;
    // A spell's circle doubles as its index page number, so a remembered spell of circle 6 opens
    // the spread of pages 5 and 6.
    const int32_t last = LastSpell();
    if (last != 0 && BookHoldsSpell(LiveBook(), last))
        page = GetSpellCircle(last);
    leftPage = spellbook_detail::MakeOdd(page);
}

void CSpellbookGump::Refresh()
{
    ChooseOpeningPage();
    Redraw();
}

// Both DrawIndexPage and SpellAt number the index lines by this list, so the line clicked is the
// line drawn.
std::vector<int32_t> CSpellbookGump::SpellsOfCircle(int circle) const
{
    std::vector<int32_t> out;
    const int count = GetBookSpellCount(LiveBook());
    for (int i = 0; i < count; ++i) {
        const int32_t spell = GetBookSpellAt(LiveBook(), i);
        if (spell > 0 && GetSpellCircle(spell) == circle)
            out.push_back(spell);
    }
    return out;
}

bool CSpellbookGump::OnArt(int artId, int ax, int ay, int px, int py) const
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(artId, w, h);
    return px >= ax && px < ax + w && py >= ay && py < ay + h;
}

void CSpellbookGump::NextSpread()
{
    // Stops once the right page is the last one or past it. With 11 pages the spread at 9 moves on
    // to 11, and there 12 is beyond the end.
    if (leftPage + 1 >= PageCount())
        return;
    leftPage += 2;
    Redraw();
    PageSound();
}

void CSpellbookGump::PreviousSpread()
{
    if (leftPage < 2)
        return;
    leftPage -= 2;
    Redraw();
    PageSound();
}

void CSpellbookGump::DrawIndexPage(render::Bitmap16& frame, int circle, bool left)
{
    using namespace spellbook_detail;
    const int b = Info(ROW_FONT, "Aq").third;
    const int lineHeight = std::max(Info(LIST_FONT, "Aq").height, 1);
    const int x0 = left ? 56 : 223;
    Text(frame, TITLE_FONT, 0, "INDEX", left ? 100 : 267, b + 10);
    if (kind == 1)
        Text(frame, TITLE_FONT, 0, CircleTitle(circle), x0, b + 30);
    const int32_t remembered = LastSpell();
    const std::vector<int32_t> spells = SpellsOfCircle(circle);
    const render::Rect clip{0, 0, left ? 195 : 352, frame.height};
    // The right page's top bookmark goes by the range of the book's first and last spell, not by the
    // list, so it shows even for a remembered spell of that circle cast from another book.
    // Books whose spells arrive as items need not hold them in ascending order.
    const int count = GetBookSpellCount(LiveBook());
    if (!left && count > 0 && GetSpellCircle(remembered) == circle) {
        // Held by value: std::minmax of two temporaries hands back references to them.
        const int32_t first = GetBookSpellAt(LiveBook(), 0), last = GetBookSpellAt(LiveBook(), count - 1);
        const int32_t low = std::min(first, last), high = std::max(first, last);
        if (remembered >= low && remembered <= high)
            ArtToBitmap(2222, 203, 3, frame);
    }
    for (size_t k = 0; k < spells.size(); ++k) {
        const int ly = b + 46 + static_cast<int>(k) * lineHeight;
        render::FontManager::DrawStringBufEllips(x0, ly, LIST_FONT, LIST_HUE, GetSpellName(spells[k]),
                                                 frame.pixels.data(), frame.width, clip);
        if (spells[k] == remembered) {
            if (left)
                ArtToBitmap(2221, 184, 2, frame);
            ArtToBitmap(left ? 2223 : 2224, left ? 184 : 203, 52 + static_cast<int>(k) * lineHeight, frame);
        }
    }
    if (kind == 3 && left) {
        char text[48];
        // Without a player the line still appears and shows 0.
        const CPlayerMobile* player = CObjectManager::state().lists.player;
        std::snprintf(text, sizeof text, "Available: %u", player ? player->tithingPoints : 0u);
        Text(frame, TITLE_FONT, 0, "Tithing Points", 56, 170);
        Text(frame, TITLE_FONT, 0, text, 56, lineHeight + 172);
    }
}

void CSpellbookGump::DrawSpellPage(render::Bitmap16& frame, int32_t spell, bool left)
{
    using namespace spellbook_detail;
    // GetBookSpellAt answers -1 past the end of the book, and such a page stays blank.
    if (spell <= 0)
        return;
    const int b = Info(ROW_FONT, "Aq").third;
    int iconW = 0, iconH = 0;
    // One fixed art gives the size of the icon area, whatever art the spell itself has, so the
    // text beside and below it lines up from page to page. SpellAt uses the same size for its
    // click areas.
    render::GumpArt::GetSize(SIZE_ICON_ART, iconW, iconH);
    const int wide = iconW + 4;
    const int x0 = left ? 56 : 223;
    if (spell == LastSpell()) {
        ArtToBitmap(left ? 2221 : 2222, left ? 184 : 200, left ? 2 : 3, frame);
        ArtToBitmap(left ? 2223 : 2224, left ? 184 : 203, 40, frame);
    }
    const char* circle = CircleTitle(GetSpellCircle(spell));
    const int titleWidth = Info(LIST_FONT, circle).width;
    // Centres the title in its page's column but keeps it clear of the corner art. On the right, a
    // title 79 wide would centre at 223 + 25 = 248, yet it must end by 321, so it starts at 242;
    // one too wide for that starts at 223.
    int titleX = left ? std::max(56 + (139 - titleWidth) / 2, 50 + render::GumpArt::GetWidth(LEFT_CORNER_ART))
                      : std::max(std::min(223 + (129 - titleWidth) / 2, 321 - titleWidth), 223);
    if (kind == 1)
        Text(frame, TITLE_FONT, 0, circle, titleX, b + 10);
    if (kind == 1) {
        const int wrap = (left ? 137 : 127) - wide;
        Text(frame, TITLE_FONT, 0, GetSpellName(spell), x0 + 2 + wide, 34, std::max(wrap, 1),
             NAME_LINE_HEIGHT);
        // The runes follow the name's last line, however many lines it wrapped into.
        const int nameHeight = NAME_LINE_HEIGHT * render::FontManager::WrappedLineCount(
                                                      TITLE_FONT, GetSpellName(spell), std::max(wrap, 1));
        Text(frame, RUNE_FONT, LIST_HUE, SpellRuneText(spell), x0 + 2 + wide, nameHeight + 38,
             std::max(wrap, 1));
    } else {
        // The circle title is not drawn for these kinds, but on the left page its centred x still
        // places the name, and the width from there to 195 sets the wrap.
        const int nx = left ? titleX : 223;
        const int wrap = left ? 195 - titleX : 109;
        Text(frame, TITLE_FONT, 0, GetSpellName(spell), nx, 6, std::max(wrap, 1));
        Text(frame, TITLE_FONT, LIST_HUE, GetSpellWords(spell), x0 + 2 + wide, 38, std::max(wrap, 1));
    }
    render::GumpArt::Draw(render::SpanCopy, GetSpellIconArt(spell), x0, 40, frame.pixels.data(), frame.width,
                          frame.height);
    if (kind == 1 || kind == 2) {
        // Art that is missing has no width; the minimum of 1 keeps the loop below moving forward.
        const int dividerW = std::max(render::GumpArt::GetWidth(DIVIDER_ART), 1);
        const render::Rect clip{0, 0, left ? 185 : 352, frame.height};
        for (int dx = x0; dx < clip.right; dx += dividerW)
            ArtToBitmapClipped(DIVIDER_ART, clip, dx, iconH + 44, frame);
        Text(frame, TITLE_FONT, 0, "Reagents:", x0, b + iconH + 48);
        std::string reagents = GetSpellReagents(spell);
        int i = 0;
        // Draws one line per name, 14 apart. For "a\nb" the first pass takes 0 to 1 and the second
        // 2 to 3, then start becomes 4, past the size of 3, and the loop ends. The last name needs
        // no "\n" after it, because a failed find is cut to the size.
        for (size_t start = 0; start <= reagents.size(); ++i) {
            const size_t end = std::min(reagents.find('\n', start), reagents.size());
            Text(frame, LIST_FONT, LIST_HUE, reagents.substr(start, end - start).c_str(), x0,
                 b + iconH + 64 + 14 * i);
            start = end + 1;
        }
    }
    char text[48];
    if (kind == 3) {
        std::snprintf(text, sizeof text, "Tithing Cost:  %d", GetSpellTithingCost(spell));
        Text(frame, TITLE_FONT, 0, text, x0, 164);
    }
    if (kind == 2 || kind == 3) {
        std::snprintf(text, sizeof text, "Mana Cost:  %d", GetSpellManaCost(spell));
        Text(frame, TITLE_FONT, 0, text, x0, 178);
        std::snprintf(text, sizeof text, "Min. Skill:  %d", GetSpellMinSkill(spell));
        Text(frame, TITLE_FONT, 0, text, x0, 192);
    }
}

void CSpellbookGump::Redraw()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->width == 0 || frame->height == 0)
        return;
    // The spread is rebuilt from nothing, background first, because each later piece is painted
    // over it.
    ClearBitmap(*frame);
    ArtToBitmap(art, 0, 0, *frame);
    const int pages = PageCount();
    if (leftPage > 1)
        ArtToBitmap(LEFT_CORNER_ART, LEFT_CORNER_X, CORNER_Y, *frame);
    if (leftPage + 1 < pages)
        ArtToBitmap(RIGHT_CORNER_ART, RIGHT_CORNER_X, CORNER_Y, *frame);
    if (kind == 1)
        for (int i = 0; i < 8; ++i)
            ArtToBitmap(FIRST_TAB_ART + i, spellbook_detail::TAB_X[i], TAB_Y, *frame);
    // A window that has no book shows the bare pages and stops before reading spells.
    if (!book)
        return;
    if (leftPage <= indexPages) {
        DrawIndexPage(*frame, leftPage, true);
        DrawIndexPage(*frame, leftPage + 1, false);
        return;
    }
    // Turns a page number into a book position: with 8 index pages, leftPage 9 gives position 0
    // and the right page position 1. SpellAt repeats this sum and SingleClickAction holds its
    // inverse, so the three must change together.
    const int position = leftPage - indexPages - (indexPages % 2 == 1 ? 1 : 0) - 1;
    DrawSpellPage(*frame, GetBookSpellAt(LiveBook(), position), true);
    if (leftPage + 1 <= pages)
        DrawSpellPage(*frame, GetBookSpellAt(LiveBook(), position + 1), false);
}

int CSpellbookGump::SpellAt(int px, int py, bool iconsOnly) const
{
    if (!book || !book->IsSpellbook())
        return -1;
    if (leftPage > indexPages) {
        int w = 0, h = 0;
        render::GumpArt::GetSize(SIZE_ICON_ART, w, h);
        const int position = leftPage - indexPages - (indexPages % 2 == 1 ? 1 : 0) - 1;
        for (int side = 0; side < 2; ++side) {
            const int ix = side == 0 ? 56 : 223;
            if (px >= ix && px < ix + w && py >= 40 && py < 40 + h) {
                const int32_t spell = GetBookSpellAt(LiveBook(), position + side);
                return spell > 0 ? spell : -1;
            }
        }
        return -1;
    }
    if (iconsOnly || py < 10 || py > 194)
        return -1;
    // An index page lists the circle that has its own page number, so the half of the spread under
    // the point gives the circle.
    int circle = 0;
    if (px >= 56 && px <= 195)
        circle = leftPage;
    else if (px >= 223 && px <= 352)
        circle = leftPage + 1;
    else
        return -1;
    // At least 1, because the line number below is a division by it. DrawIndexPage spaces its
    // lines by the same measure.
    const int lineHeight = std::max(spellbook_detail::Info(LIST_FONT, "Aq").height, 1);
    // Cut toward zero: the rows just above 48 still name the first line.
    const int line = (py - 48) / lineHeight;
    const std::vector<int32_t> spells = SpellsOfCircle(circle);
    return line >= 0 && static_cast<size_t>(line) < spells.size() ? spells[static_cast<size_t>(line)] : -1;
}

// Areas are tried in a fixed order, tabs, corners, then index lines, and the first that matches
// ends the click. On a spell spread a single click does nothing beyond tabs and corners.
void CSpellbookGump::SingleClickAction(int px, int py)
{
    if (IsMinimized())
        return;
    if (kind == 1) {
        int tabH = 0, tabW = 0;
        render::GumpArt::GetSize(FIRST_TAB_ART, tabW, tabH);
        if (py >= TAB_Y && py < TAB_Y + tabH)
            for (int i = 0; i < 8; ++i)
                if (px >= spellbook_detail::TAB_X[i] &&
                    px < spellbook_detail::TAB_X[i] + render::GumpArt::GetWidth(FIRST_TAB_ART + i)) {
                    // Two circles share a spread, so the tabs of circles 3 and 4 both set leftPage
                    // to 3.
                    leftPage = spellbook_detail::MakeOdd(i + 1);
                    Redraw();
                    return;
                }
    }
    if (OnArt(LEFT_CORNER_ART, LEFT_CORNER_X, CORNER_Y, px, py)) {
        PreviousSpread();
        return;
    }
    if (OnArt(RIGHT_CORNER_ART, RIGHT_CORNER_X, CORNER_Y, px, py)) {
        NextSpread();
        return;
    }
    if (leftPage > indexPages)
        return;
    const int32_t spell = SpellAt(px, py, false);
    if (spell <= 0)
        return;
    const int count = GetBookSpellCount(LiveBook());
    for (int position = 0; position < count; ++position)
        if (GetBookSpellAt(LiveBook(), position) == spell) {
            // Position 5 behind 8 index pages is page 14, shown by the spread at 13. If the book
            // lists a spell twice, its first position is used.
            const int page = indexPages + position + 1 + (indexPages % 2 == 1 ? 1 : 0);
            leftPage = spellbook_detail::MakeOdd(page);
            Redraw();
            return;
        }
}

void CSpellbookGump::DoubleClickAction(int px, int py)
{
    if (IsMinimized()) {
        Restore();
        return;
    }
    // On the first spread this corner is not drawn, so a double click there goes on to the tests
    // below.
    if (OnArt(LEFT_CORNER_ART, LEFT_CORNER_X, CORNER_Y, px, py) && leftPage > 1) {
        leftPage = 1;
        Redraw();
        PageSound();
        return;
    }
    if (OnArt(RIGHT_CORNER_ART, RIGHT_CORNER_X, CORNER_Y, px, py)) {
        leftPage = spellbook_detail::MakeOdd(PageCount());
        Redraw();
        PageSound();
        return;
    }
    const int32_t spell = SpellAt(px, py, false);
    if (spell <= 0)
        return;
    // The cast comes first because it sets the remembered spell. The Redraw after minimising then
    // paints its bookmarks into frame 0, ready for when the book is restored.
    CastSpell(spell, 0, true);
    Minimize();
    Redraw();
}

void CSpellbookGump::Draw(const render::Rect& dirty)
{
    DrawWindowFrame(this, dirty);
}

bool CSpellbookGump::HitTest(int px, int py)
{
    return WindowPixelHitTest(this, px, py);
}

void CSpellbookGump::OnLButtonDown(int px, int py)
{
    CBookGump::OnLButtonDown(px, py);
    // With icons only, a press on an index line leaves -1 here, so a drag from it carries no
    // spell.
    pressedSpell = IsMinimized() ? -1 : SpellAt(px, py, true);
}

void CSpellbookGump::OnMouseDrag(int px, int py)
{
    // When no icon is handed over, the drag goes to the base class.
    if (!book_icon_drag::HandOverPressedIcon(*this, px, py, pressedSpell, -1, &CGump::IsSpellIcon,
                                             &CSpellIconGump::spell))
        CBookGump::OnMouseDrag(px, py);
}

void CSpellbookGump::GetTooltip(std::u16string& out, int px, int py)
{
    // The gump manager asks at the pointer's screen position; the areas are the window's own.
    ScreenToGumpCoords(px, py);
    // Cleared before the early returns, so a point without a spell leaves no older text behind.
    out.clear();
    if (IsMinimized() || leftPage <= indexPages)
        return;
    const int32_t spell = SpellAt(px, py, true);
    if (spell > 0)
        out = GetTooltipText(static_cast<int>(GetSpellTooltipTextId(spell)));
}

CGump* OpenSpellbookWindow(CDynamicObj* item)
{
    if (!item || !item->IsSpellbook())
        return nullptr;
    auto* book = static_cast<CSpellbookObj*>(item);
    // A window that is closing is not reused. The new one takes over containerGump in its
    // constructor, even though the old one may not be destroyed yet.
    if (book->containerGump && VALIDATE_RAW_POINTER(book->containerGump) && !book->containerGump->closing) {
        if (book->containerGump->IsSpellbookGump())
            static_cast<CSpellbookGump*>(book->containerGump.get())->Redraw();
        return book->containerGump;
    }
    auto* window = new CSpellbookGump(-1, -1, book);
    CGumpManager::AddGump(window, nullptr);
    return window;
}
