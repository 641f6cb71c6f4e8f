// The spellbook window over the demo world: its page maths from the book's spells, the opening
// page from the remembered spell, clicks that turn pages, open a spell's page or cast it, the icon
// dragged out of it, and the content message refreshing it.
#include "windows/WindowFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/DragGump.h"
#include "gumps/GumpManagerState.h"
#include "render/FontManager.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/IconGump.h"
#include "windows/SpellTable.h"
#include "windows/SpellbookGump.h"
#include "world/ContainerObj.h"
#include "world/FeatureFlags.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testshard;

constexpr uint32_t SPELLBOOK = 0x40000A00;

class SpellbookWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        SpellTable::startup();
        SpellTable::state().lastSpell = 0;
        ClientFeatureFlags::state().itemProperties = 0;
    }
    void TearDown() override
    {
        ClientFeatureFlags::state().itemProperties = 0;
        WindowFixture::TearDown();
    }
    // A book of a graphic holding spells as container items (the older servers' form).
    CSpellbookObj* bookWith(int graphic, const std::vector<uint16_t>& spells)
    {
        CObjectManager::HandleMove(SPELLBOOK, graphic, 0, 1, datakit::DemoWorld::CENTRE_X + 1,
                                   datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
        uint32_t serial = SPELLBOOK + 1;
        // The content list keeps the newest item first: add in reverse for book order.
        for (auto it = spells.rbegin(); it != spells.rend(); ++it)
            CObjectManager::HandleContainerItem(serial++, 0x1F2E, 0, *it, 10, 10, SPELLBOOK, 0);
        CDynamicObj* obj = CObjectManager::GetObjBySerial(SPELLBOOK);
        return obj && obj->IsSpellbook() ? static_cast<CSpellbookObj*>(obj) : nullptr;
    }
    CSpellbookGump* open(CSpellbookObj* book)
    {
        deliver(worldtest::Msg(0x24).u32(book->serial).u16(0xFFFF).Fixed());
        return book->containerGump ? static_cast<CSpellbookGump*>(book->containerGump.get()) : nullptr;
    }
    void doubleClick(CSpellbookGump* w, int px, int py)
    {
        w->OnLButtonDown(px, py);
        w->OnLButtonUp(px, py);
        w->OnLButtonDown(px, py);
        w->OnLButtonUp(px, py);
    }
    int indexLineY(int line) const
    {
        int w = 0, h = 0, a = 0;
        render::FontManager::CalcInfo(CSpellbookGump::LIST_FONT, "Aq", &w, &h, &a);
        return 48 + line * std::max(h, 1) + 1;
    }
};

TEST_F(SpellbookWindow, PageMathsFollowTheBooksSpells)
{
    CSpellbookObj* book = bookWith(3643, {1, 2, 9});
    ASSERT_TRUE(book);
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->PageCount(), 11);
    EXPECT_EQ(w->SpellsOfCircle(1), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(w->SpellsOfCircle(2), (std::vector<int32_t>{9}));
    EXPECT_EQ(w->leftPage, 1);
    // A single click on the index line of spell 9 (right page, circle 2) opens page 11.
    w->SingleClickAction(230, indexLineY(0));
    EXPECT_EQ(w->leftPage, 11);
    EXPECT_EQ(w->SpellAt(60, 45, true), 9);
    w->PreviousSpread();
    EXPECT_EQ(w->leftPage, 9);
    EXPECT_EQ(w->SpellAt(60, 45, true), 1);
    EXPECT_EQ(w->SpellAt(230, 45, true), 2);
    EXPECT_EQ(open(book), w) << "a second open finds the window";
}

// The gump manager asks for the tooltip at the pointer's screen position; the icons stand in the
// book, wherever the book stands.
TEST_F(SpellbookWindow, ASpellIconsTooltipFollowsTheBook)
{
    CSpellbookObj* book = bookWith(3643, {1, 2, 9});
    ASSERT_TRUE(book);
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    w->SingleClickAction(230, indexLineY(0));
    ASSERT_EQ(w->SpellAt(60, 45, true), 9);
    w->MoveTo(170, 130, true, nullptr, false);
    Options::state().UseToolTips = 1;
    shell.pointerX = w->GetX() + 60;
    shell.pointerY = w->GetY() + 45;
    drawFrame();
    EXPECT_EQ(CGumpManager::state().hoverText, GetTooltipText(int(GetSpellTooltipTextId(9))));
    EXPECT_FALSE(CGumpManager::state().hoverText.empty());
}

// The book window takes drops: a spell scroll goes into the book, anything else is refused with
// the refusal sound and stays on the pointer.
TEST_F(SpellbookWindow, AScrollDroppedOnTheBookGoesIntoItAndAnythingElseIsRefused)
{
    CSpellbookObj* book = bookWith(3643, {1, 2, 9});
    ASSERT_TRUE(book);
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    // A point of the open book, as the drop finds windows.
    int sx = -1, sy = -1;
    for (int py = 0; py < w->height && sx < 0; ++py)
        for (int px = 0; px < w->width && sx < 0; ++px) {
            int tx = px, ty = py;
            w->GumpToScreenCoords(tx, ty);
            if (CGumpManager::GetGumpAt(tx, ty, nullptr, true) == w)
                sx = tx, sy = ty;
        }
    ASSERT_GE(sx, 0) << "no point of the book takes the mouse";
    const struct {
        uint32_t serial;
        int graphic;
        bool taken;
    } cases[] = {{0x700, datakit::DemoWorld::SCROLL_PLACE, true}, {0x701, datakit::DemoWorld::ALE, false}};
    for (const auto& c : cases) {
        CDynamicObj* thing = item(c.serial, c.graphic, PX, PY + 1);
        ASSERT_TRUE(thing);
        const uint32_t serial = thing->serial;
        CObjectManager::GetObject(thing, 1);
        input.sent.clear();
        input.sounds.clear();
        auto* drag = new CDragGump();
        drag->MoveTo(sx - drag->width / 2, sy - drag->height / 2, true, nullptr, false);
        drag->OnLButtonUp(sx - drag->x, sy - drag->y);
        if (c.taken) {
            EXPECT_EQ(input.sent, std::vector<Bytes>{dropMessage(serial, 0xFFFF, 0xFFFF, 0, SPELLBOOK)});
            EXPECT_TRUE(input.sounds.empty());
        } else {
            EXPECT_TRUE(input.sent.empty());
            EXPECT_EQ(input.sounds, std::vector<int>{CDragGump::REFUSAL_SOUND});
        }
        delete drag;
        CGumpManager::DeletePending();
        CObjectManager::state().held = HeldObject{};
    }
}

// The index spread's texts stand on rows measured from the ascent of "Aq" in font 7, whichever
// font draws them: each text's ink is found in the window's picture at its place.
TEST_F(SpellbookWindow, TheIndexRowsStandOnTheAscentOfFontSeven)
{
    CSpellbookObj* book = bookWith(3643, {1, 9});
    ASSERT_TRUE(book);
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->leftPage, 1);
    int aw = 0, ah = 0, b = 0;
    render::FontManager::CalcInfo(7, "Aq", &aw, &ah, &b);
    const struct {
        const char* text;
        int font, hue, x, row; // the text's baseline is b + row
    } texts[] = {
        {"INDEX", CSpellbookGump::TITLE_FONT, 0, 100, 10},
        {"INDEX", CSpellbookGump::TITLE_FONT, 0, 267, 10},
        {"First Circle", CSpellbookGump::TITLE_FONT, 0, 56, 30},
        {"Second Circle", CSpellbookGump::TITLE_FONT, 0, 223, 30},
        {"Clumsy", CSpellbookGump::LIST_FONT, CSpellbookGump::LIST_HUE, 56, 46},
        {"Agility", CSpellbookGump::LIST_FONT, CSpellbookGump::LIST_HUE, 223, 46},
    };
    const render::Bitmap16& frame = *w->frames[0].bitmap;
    const render::Rect all{0, 0, frame.width, frame.height};
    for (const auto& t : texts) {
        std::vector<render::Pixel> ink(frame.pixels.size(), 0);
        render::FontManager::Drawstring(t.x, b + t.row, t.font, t.hue, t.text, ink.data(), frame.width, all);
        int inked = 0, misplaced = 0;
        for (size_t i = 0; i < ink.size(); ++i)
            if (ink[i] != 0) {
                ++inked;
                misplaced += frame.pixels[i] != ink[i];
            }
        EXPECT_GT(inked, 10) << t.text;
        EXPECT_EQ(misplaced, 0) << t.text << " at x " << t.x;
    }
}

// An index line is (y - 48) / the list font's line height, the division cut toward zero: the rows
// just above 48 still name the first line, rows a whole line higher none.
TEST_F(SpellbookWindow, IndexLinesCountFromRowFortyEightCutTowardZero)
{
    CSpellbookObj* book = bookWith(3643, {1, 2, 9});
    ASSERT_TRUE(book);
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    int lw = 0, l9 = 0, la = 0;
    render::FontManager::CalcInfo(CSpellbookGump::LIST_FONT, "Aq", &lw, &l9, &la);
    ASSERT_GT(l9, 1);
    const struct {
        int x, y;
        int spell;
    } points[] = {
        {60, 48, 1},      {60, 47, 1},  {60, 48 - l9 + 1, 1}, {60, 48 - l9, -1},
        {60, 48 + l9, 2}, {230, 47, 9}, {230, 48 + l9, -1},   {196, 48, -1},
    };
    for (const auto& p : points)
        EXPECT_EQ(w->SpellAt(p.x, p.y, false), p.spell) << "at " << p.x << ", " << p.y;
}

TEST_F(SpellbookWindow, AKindThreeBookHasTwoIndexPages)
{
    CSpellbookObj* book = bookWith(8786, {201, 202, 203, 204, 205, 206, 207, 208, 209, 210});
    ASSERT_TRUE(book);
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->GetBookType(), 3);
    EXPECT_EQ(w->indexPages, 2);
    EXPECT_EQ(w->PageCount(), 12);
    EXPECT_EQ(w->SpellsOfCircle(2).size(), 5u);
}

TEST_F(SpellbookWindow, TheRememberedSpellChoosesTheOpeningSpread)
{
    CSpellbookObj* book = bookWith(3643, {1, 20, 33});
    ASSERT_TRUE(book);
    SpellTable::state().lastSpell = 20;
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->leftPage, 3);
}

TEST_F(SpellbookWindow, ADoubleClickOnAnIndexLineCastsAndMinimises)
{
    CSpellbookObj* book = bookWith(3643, {4, 5});
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    sent();
    doubleClick(w, 60, indexLineY(1));
    EXPECT_EQ(sentWithId(0x12), (std::vector<Bytes>{{0x12, 0x00, 0x06, 0x56, '5', 0}}));
    EXPECT_EQ(LastSpell(), 5);
    EXPECT_TRUE(w->IsMinimized());
    doubleClick(w, 2, 2);
    EXPECT_FALSE(w->IsMinimized()) << "a double click restores it";
}

TEST_F(SpellbookWindow, DraggingAnIconOutTakesMoreThanFourPixels)
{
    CSpellbookObj* book = bookWith(3643, {1, 2});
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    w->leftPage = 9;
    w->OnLButtonDown(60, 50);
    EXPECT_EQ(w->pressedSpell, 1);
    w->OnMouseDrag(63, 50);
    auto icons = [] {
        int n = 0;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            n += g->IsSpellIcon() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(icons(), 0);
    w->OnMouseDrag(66, 50);
    EXPECT_EQ(icons(), 1);
    EXPECT_EQ(CGumpManager::GetCapture()->IsSpellIcon(), true);
}

// Older servers open the book first and send its spells as items afterwards: the open window
// must show them, whether they come one by one or as a list.
TEST_F(SpellbookWindow, SpellsArrivingAsItemsRedrawTheOpenBook)
{
    auto record = [](worldtest::Msg m, uint32_t serial, uint16_t spell) {
        return m.u32(serial).u16(0x1F2E).u8(0).u16(spell).u16(10).u16(10).u32(SPELLBOOK).u16(0);
    };
    const struct {
        const char* name;
        Bytes message;
    } cases[] = {
        {"one item", record(worldtest::Msg(0x25), SPELLBOOK + 1, 1).Fixed()},
        {"a list", record(worldtest::Msg(0x3C).u16(1), SPELLBOOK + 1, 1).Var()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSpellbookObj* book = bookWith(3643, {});
        ASSERT_TRUE(book);
        CSpellbookGump* w = open(book);
        ASSERT_TRUE(w);
        ASSERT_FALSE(w->frames.empty());
        const std::vector<render::Pixel> before = w->frames[0].bitmap->pixels;
        deliver(c.message);
        EXPECT_EQ(w->SpellsOfCircle(1), (std::vector<int32_t>{1}));
        EXPECT_TRUE(w->frames[0].bitmap->pixels != before) << "the index page still shows no spell";
        CGumpManager::DeleteLater(w);
        CGumpManager::DeletePending();
        if (CDynamicObj* obj = CObjectManager::GetObjBySerial(SPELLBOOK))
            obj->Release();
    }
}

TEST_F(SpellbookWindow, AContentMessageRefreshesEveryOpenSpellbook)
{
    ClientFeatureFlags::state().itemProperties = 1;
    CSpellbookObj* book = bookWith(3643, {});
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->PageCount(), 8);
    SpellTable::state().lastSpell = 20;
    deliver(ts::SpellbookContentMessage(SPELLBOOK, 3643, 1, {0, 0, 0x08, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w->PageCount(), 9);
    EXPECT_EQ(w->leftPage, 3) << "the opening page follows the remembered spell again";
}

} // namespace

// The right index page's top bookmark follows the remembered spell's circle and the range between
// the book's first and last spell, so it also marks a spell of that circle cast from another book.
struct TopBookmarkRow {
    std::vector<uint16_t> spells;
    int32_t remembered;
    bool shown;
    bool fromMessage = false; // the spells as 0xBF 0x1B left them, in the order given
};

class RightIndexTopBookmark : public SpellbookWindow, public ::testing::WithParamInterface<TopBookmarkRow> {
protected:
    // The pixels where the right page's top bookmark goes.
    static std::vector<render::Pixel> topMark(CSpellbookGump* w)
    {
        const render::Bitmap16& frame = *w->frames[0].bitmap;
        std::vector<render::Pixel> out;
        for (int y = 3; y < 33; ++y)
            for (int x = 203; x < 215; ++x)
                out.push_back(frame.pixels[static_cast<size_t>(y * frame.width + x)]);
        return out;
    }
};

TEST_P(RightIndexTopBookmark, FollowsTheCircleAndTheBooksRange)
{
    const TopBookmarkRow& row = GetParam();
    CSpellbookObj* book = bookWith(3643, row.fromMessage ? std::vector<uint16_t>{} : row.spells);
    ASSERT_TRUE(book);
    if (row.fromMessage) {
        ClientFeatureFlags::state().itemProperties = 1;
        book->spellContent.assign(row.spells.begin(), row.spells.end());
    }
    CSpellbookGump* w = open(book);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->leftPage, 1);
    const std::vector<render::Pixel> unmarked = topMark(w);
    SpellTable::state().lastSpell = row.remembered;
    w->Redraw();
    EXPECT_EQ(topMark(w) != unmarked, row.shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, RightIndexTopBookmark,
                         ::testing::Values(TopBookmarkRow{{1, 9}, 9, true},   // listed on the right page
                                           TopBookmarkRow{{1, 20}, 10, true}, // of circle 2, inside the range
                                           TopBookmarkRow{{20, 1}, 10, true, true}, // the same, held falling
                                           TopBookmarkRow{{1, 5}, 10, false}, // beyond the book's last spell
                                           TopBookmarkRow{{1, 20}, 3, false}, // of the left page's circle
                                           TopBookmarkRow{{1, 20}, 0, false})); // nothing remembered
