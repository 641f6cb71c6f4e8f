/*
 * Drives a two-page book window from one piece of state, leftPage, which is odd on each spread: 1
 * for the index, 3 to 27 for the abilities. Page turns and index clicks set leftPage, then call
 * Redraw, which repaints frame 0 whole, and PageSound. Redraw places text and icons by fixed
 * coordinates, and AbilityAt and IconAt turn a point back into what was painted there, so both
 * sides must change together. The constructor has to make the frames and set leftPage before its
 * first Redraw.
 */
#include "windows/AbilityBookGump.h"

#include "core/MemoryManager.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/Spans.h"
#include "windows/BookIconDrag.h"
#include "windows/FightingGump.h"
#include "windows/IconGump.h"
#include "windows/WeaponAbilities.h"
#include "world/TileData.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace abilitybook_detail {

constexpr int TITLE_FONT = 6;
constexpr int LIST_FONT = 9;
constexpr int LIST_HUE = 648;

struct Measure {
    int width = 0, height = 0, third = 0;
};

// The height is kept at 1 or more because AbilityAt divides by it.
Measure Info(int font)
{
    Measure m;
    render::FontManager::CalcInfo(font, "Aq", &m.width, &m.height, &m.third);
    m.height = std::max(m.height, 1);
    return m;
}

// A wrap of 0 draws a single line; a positive one is the pixel width to break at. Callers that
// compute the width clamp it to 1, since 0 or less would switch wrapping off.
void Text(render::Bitmap16& frame, int font, int hue, const char* text, int x, int y, int wrap = 0)
{
    const render::Rect clip{0, 0, frame.width, frame.height};
    if (wrap > 0)
        render::FontManager::DrawstringBuf(x, y, font, hue, text, wrap, frame.pixels.data(), frame.width,
                                           clip, 0, 0, false);
    else
        render::FontManager::Drawstring(x, y, font, hue, text, frame.pixels.data(), frame.width, clip);
}

void MinimiseBook(CGump* parent)
{
    if (parent && VALIDATE_RAW_POINTER(parent))
        parent->Minimize();
}

} // namespace abilitybook_detail

CAbilityBookGump::CAbilityBookGump(int ix, int iy) : CBookGump(ix, iy, OPEN_ART, nullptr)
{
    name = "combat ability book gump";
    // The extra 20 pixels come before MakeFrame, since frame 0 takes its size from height, and
    // before StartAt, which centres by it.
    height += 20;
    frames.clear();
    MakeFrame(0, width, height);
    int mw = 0, mh = 0;
    render::GumpArt::GetSize(MINIMISED_ART, mw, mh);
    render::Bitmap16* small = MakeFrame(1, std::max(mw, 1), std::max(mh, 1));
    ArtToBitmap(MINIMISED_ART, 0, 0, *small);
    // Only ix is tested, so iy has no effect when ix is -1.
    if (ix == -1) {
        StartAt(CGumpManager::ScreenWidth() / 2 - width / 2, CGumpManager::ScreenHeight() / 2 - height / 2);
    }
    pageCount = PAGES;
    leftPage = 1;
    CGumpManager::AddGump(
        new CButtonGump(3, 100, 21, 118, 0, CButtonGump::PUSH, 0, abilitybook_detail::MinimiseBook, 0), this);
    Redraw();
    PageSound();
}

CAbilityBookGump* CAbilityBookGump::Open()
{
    // A book already marked closing is passed over, so a new one opens in its place. IsAbilityBook
    // is what makes the static_cast valid.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsAbilityBook() && !g->closing) {
            g->BringToFront(false);
            return static_cast<CAbilityBookGump*>(g);
        }
    auto* book = new CAbilityBookGump(-1, -1);
    CGumpManager::AddGump(book, nullptr);
    return book;
}

std::vector<std::string> CAbilityBookGump::WeaponNames(int ability)
{
    std::vector<std::string> out;
    for (uint16_t graphic : GetAbilityWeapons(ability)) {
        // The record's own name: the article its flags give the name elsewhere is not shown here.
        std::string name = "bare hands";
        if (graphic != 0) {
            const ItemTileRow& row = TileData::Item(graphic);
            // strnlen stops at NAME_LENGTH, so a name that fills its field without a terminating
            // zero is not read past its end.
            name.assign(row.name, strnlen(row.name, TileData::NAME_LENGTH));
        }
        // Only a blank starts a new word: "war axe" becomes "War Axe", but "two-handed axe"
        // becomes "Two-handed Axe".
        bool start = true;
        for (char& c : name) {
            if (start && std::isalpha(static_cast<unsigned char>(c)))
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = c == ' ';
        }
        out.push_back(name);
    }
    return out;
}

void CAbilityBookGump::Redraw()
{
    using namespace abilitybook_detail;
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->width == 0 || frame->height == 0)
        return;
    ClearBitmap(*frame);
    ArtToBitmap(OPEN_ART, 0, 0, *frame);
    // A corner is painted only where a turn is possible: no left one on page 1, no right one on
    // page 27, where 27 + 1 reaches PAGES.
    if (leftPage > 1)
        ArtToBitmap(LEFT_CORNER_ART, LEFT_CORNER_X, CORNER_Y, *frame);
    if (leftPage + 1 < PAGES)
        ArtToBitmap(RIGHT_CORNER_ART, RIGHT_CORNER_X, CORNER_Y, *frame);
    const Measure list = Info(LIST_FONT);
    int iconW = 0, iconH = 0;
    render::GumpArt::GetSize(CAbilityIconGump::SIZE_ART, iconW, iconH);
    // Text beside an icon starts past it and ends at the page's edge: with a 44-pixel icon, wide
    // is 48, so a right-page label starts at 268 and has 93 pixels, up to 361.
    const int wide = iconW + 4;
    if (leftPage == 1) {
        Text(*frame, TITLE_FONT, 0, "INDEX", 100, list.third + 10);
        Text(*frame, TITLE_FONT, 0, "INDEX", 262, list.third + 10);
        for (int n = 1; n <= WeaponAbilities::ABILITY_COUNT; ++n) {
            // Abilities 1 to 9 go on the left page, the others on the right, where 10 restarts at
            // row 0. The clip edges 199 and 361 are the column limits AbilityAt tests.
            const bool left = n <= 9;
            const int k = left ? n - 1 : n - 10;
            const render::Rect clip{0, 0, left ? 199 : 361, frame->height};
            render::FontManager::DrawStringBufEllips(left ? 56 : 218, list.third + 41 + k * list.height,
                                                     LIST_FONT, LIST_HUE, GetAbilityName(n),
                                                     frame->pixels.data(), frame->width, clip);
        }
        render::GumpArt::Draw(render::SpanCopy, GetAbilityIconArt(GetPrimaryAbility()), ICON_X,
                              PRIMARY_ICON_Y, frame->pixels.data(), frame->width, frame->height);
        render::GumpArt::Draw(render::SpanCopy, GetAbilityIconArt(GetSecondaryAbility()), ICON_X,
                              SECONDARY_ICON_Y, frame->pixels.data(), frame->width, frame->height);
        Text(*frame, TITLE_FONT, 0, "Primary Ability Icon", wide + 220, PRIMARY_ICON_Y,
             std::max(141 - wide, 1));
        Text(*frame, TITLE_FONT, 0, "Secondary Ability Icon", wide + 220, SECONDARY_ICON_Y,
             std::max(141 - wide, 1));
        return;
    }
    // Integer division turns the odd page into an ability: 3 gives 1 / 2 + 1 = 1, and 27 gives 25
    // / 2 + 1 = 13. SingleClickAction uses the inverse, 2 * ability + 1.
    const int ability = (leftPage - 2) / 2 + 1;
    Text(*frame, TITLE_FONT, 0, GetAbilityName(ability), wide + 58, 29, std::max(141 - wide, 1));
    render::GumpArt::Draw(render::SpanCopy, GetAbilityIconArt(ability), 56, 35, frame->pixels.data(),
                          frame->width, frame->height);
    // A width of 0 would keep the loop below from advancing, hence at least 1.
    const int dividerW = std::max(render::GumpArt::GetWidth(2101), 1);
    const render::Rect dividerClip{0, 0, 189, frame->height};
    for (int dx = 56; dx < 189; dx += dividerW)
        ArtToBitmapClipped(2101, dividerClip, dx, iconH + 39, *frame);
    const std::vector<std::string> weapons = WeaponNames(ability);
    for (size_t i = 0; i < weapons.size(); ++i) {
        const int index = static_cast<int>(i);
        // Six weapons fit under the icon and the rest go to the right page. Both columns start one
        // row down: with a list height of 14, index 0 is drawn at 101 and index 6 at 36.
        if (index < 6)
            Text(*frame, LIST_FONT, LIST_HUE, weapons[i].c_str(), 56, 85 + (index + 1) * (list.height + 2));
        else
            Text(*frame, LIST_FONT, LIST_HUE, weapons[i].c_str(), 218, 20 + (index - 5) * (list.height + 2));
    }
}

void CAbilityBookGump::NextSpread()
{
    if (leftPage + 1 >= PAGES)
        return;
    leftPage += 2;
    Redraw();
    PageSound();
}

// On the index this returns at once, so a click where the left corner would be changes nothing.
void CAbilityBookGump::PreviousSpread()
{
    if (leftPage < 2)
        return;
    leftPage -= 2;
    Redraw();
    PageSound();
}

// Inverts the index layout with the same list height. At a height of 14, a y of 75 is row 2:
// ability 3 in the left column, 12 in the right.
int CAbilityBookGump::AbilityAt(int px, int py) const
{
    if (leftPage != 1 || py < 5 || py > 199)
        return 0;
    const int lineHeight = abilitybook_detail::Info(abilitybook_detail::LIST_FONT).height;
    if (py < 43)
        return 0;
    const int line = (py - 43) / lineHeight;
    if (px >= 56 && px <= 199)
        return line < 9 ? line + 1 : 0;
    if (px >= 218 && px <= 361)
        return 9 + line < 13 ? 10 + line : 0;
    return 0;
}

// Both icons are tested with the size of SIZE_ART, not that of the art shown, so no ability needs
// to be looked up.
int CAbilityBookGump::IconAt(int px, int py) const
{
    if (leftPage != 1)
        return 0;
    int w = 0, h = 0;
    render::GumpArt::GetSize(CAbilityIconGump::SIZE_ART, w, h);
    if (px < ICON_X || px >= ICON_X + w)
        return 0;
    if (py >= PRIMARY_ICON_Y && py < PRIMARY_ICON_Y + h)
        return 1;
    if (py >= SECONDARY_ICON_Y && py < SECONDARY_ICON_Y + h)
        return 2;
    return 0;
}

void CAbilityBookGump::SingleClickAction(int px, int py)
{
    if (IsMinimized())
        return;
    int w = 0, h = 0;
    render::GumpArt::GetSize(LEFT_CORNER_ART, w, h);
    if (px >= LEFT_CORNER_X && px < LEFT_CORNER_X + w && py >= CORNER_Y && py < CORNER_Y + h) {
        PreviousSpread();
        return;
    }
    render::GumpArt::GetSize(RIGHT_CORNER_ART, w, h);
    if (px >= RIGHT_CORNER_X && px < RIGHT_CORNER_X + w && py >= CORNER_Y && py < CORNER_Y + h) {
        NextSpread();
        return;
    }
    // The icon lines of the right page are not index lines.
    if (IconAt(px, py) != 0)
        return;
    // The icon test has to come first: with 16-pixel rows, y 105 is still row 3 and would open
    // ability 13.
    const int ability = AbilityAt(px, py);
    if (ability > 0) {
        leftPage = 2 * ability + 1;
        Redraw();
        PageSound();
    }
}

// Corners jump to the ends of the book instead of turning one spread. On the index the left corner
// does not match, so the click goes on to the later tests.
void CAbilityBookGump::DoubleClickAction(int px, int py)
{
    if (IsMinimized()) {
        Restore();
        return;
    }
    int w = 0, h = 0;
    render::GumpArt::GetSize(LEFT_CORNER_ART, w, h);
    if (px >= LEFT_CORNER_X && px < LEFT_CORNER_X + w && py >= CORNER_Y && py < CORNER_Y + h &&
        leftPage > 1) {
        leftPage = 1;
        Redraw();
        PageSound();
        return;
    }
    render::GumpArt::GetSize(RIGHT_CORNER_ART, w, h);
    if (px >= RIGHT_CORNER_X && px < RIGHT_CORNER_X + w && py >= CORNER_Y && py < CORNER_Y + h) {
        leftPage = PAGES - 1;
        Redraw();
        PageSound();
        return;
    }
    // IconAt gives 0 away from the index, so abilities are armed only from there.
    const int icon = IconAt(px, py);
    if (icon == 1)
        SetActiveAbility(GetPrimaryAbility());
    else if (icon == 2)
        SetActiveAbility(GetSecondaryAbility());
}

void CAbilityBookGump::Draw(const render::Rect& dirty)
{
    DrawWindowFrame(this, dirty);
}

bool CAbilityBookGump::HitTest(int px, int py)
{
    return WindowPixelHitTest(this, px, py);
}

void CAbilityBookGump::OnLButtonDown(int px, int py)
{
    CBookGump::OnLButtonDown(px, py);
    // The icon is noted at the press, because the pointer may have left it by the time the drag is
    // handled.
    pressedIcon = IsMinimized() ? 0 : IconAt(px, py);
}

void CAbilityBookGump::OnMouseDrag(int px, int py)
{
    if (!book_icon_drag::HandOverPressedIcon(*this, px, py, pressedIcon, 0, &CGump::IsAbilityIcon,
                                             &CAbilityIconGump::which))
        CBookGump::OnMouseDrag(px, py);
}

void CAbilityBookGump::Update()
{
    CBookGump::Update();
    int mx = 0, my = 0;
    Shell().GetPointerPos(mx, my);
    ScreenToGumpCoords(mx, my);
    // Starting from no tooltip drops the last one once the pointer leaves an icon.
    int id = GUMP_NO_TOOLTIP;
    const int icon = IconAt(mx, my);
    if (icon != 0) {
        id = static_cast<int>(GetAbilityIconTextId(icon == 1 ? GetPrimaryAbility() : GetSecondaryAbility()));
    } else if (leftPage > 2) {
        // This rectangle starts at 56, 35, where Redraw paints the ability's icon.
        int w = 0, h = 0;
        render::GumpArt::GetSize(GetAbilityIconArt((leftPage - 2) / 2 + 1), w, h);
        if (mx >= 56 && mx < 56 + w && my >= 35 && my < 35 + h)
            id = static_cast<int>(GetAbilityPageTextId((leftPage - 2) / 2 + 1));
    }
    tooltipId = id;
}
