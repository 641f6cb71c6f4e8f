// The context menu: the menu message read with its optional values and bounded by its end, the
// short and the full form, the choice sent back, the placement at the screen edges, the row
// highlight, and the request only with the feature.
#include "WorldGumpFixture.h"

#include "datakit/LanguageFormats.h"
#include "gumps/ButtonGump.h"
#include "gumps/PopupMenu.h"
#include "render/GoldenImage.h"
#include "world/FeatureFlags.h"

#include <functional>
#include <set>

namespace {

using Bytes = std::vector<uint8_t>;
using W = datakit::DemoWorld;
// A menu message carries each text as a 16-bit distance from TEXT_ID_BASE. Demo entry 0 therefore
// goes out as this number and comes back as text id 3000100, entry 1 as 3000101.
constexpr uint16_t FIRST_NUMBER = datakit::DemoTextIds::FIRST_MENU_ENTRY - PopupMenuEntry::TEXT_ID_BASE;

// A menu message body after the sub-command.
struct Menu {
    Bytes bytes;
    // The header takes 7 bytes: a 16-bit word, the 32-bit serial and the count. The count is
    // written as given and never matched to the entries added later, so a test can announce 200
    // and supply two.
    Menu(uint32_t serial, uint8_t count)
    {
        be16(0x0001);
        be16(uint16_t(serial >> 16));
        be16(uint16_t(serial));
        bytes.push_back(count);
    }
    // Writes the high byte first, as the message does, and returns the menu so that calls can be
    // chained.
    Menu& be16(uint16_t v)
    {
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
        return *this;
    }
    // Tag, the demo text number `entry`, flags, then the extra values the flags announce.
    Menu& entry(uint16_t tag, int entry, uint16_t flags, std::initializer_list<uint16_t> extra = {})
    {
        be16(tag).be16(uint16_t(FIRST_NUMBER + entry)).be16(flags);
        for (uint16_t v : extra)
            be16(v);
        return *this;
    }
};

// Fixture with one item beside the centre of the demo world as the menu's object. Tests ask and
// answer through open(), then read the static state of CPopupMenuMgr, which TearDown has to reset
// because it outlives each test.
class PopupMenu : public WorldGumpFixture {
protected:
    void SetUp() override
    {
        WorldGumpFixture::SetUp();
        // Without this flag Request sends nothing unless the server address starts with 127, so
        // the tests would have no request to answer.
        ClientFeatureFlags::state().contextMenus = 1;
        target = item(0x10, W::ALE, W::CENTRE_X + 1, W::CENTRE_Y);
        serial = itemSerial(0x10);
        // The menu opens at the last press, and this point leaves it room on all sides of the 640
        // x 480 screen. The placement test sets its own points.
        input.pressX = 100;
        input.pressY = 120;
        // The menu is drawn in whatever font is current.
        render::UnicodeSetFont(1);
    }
    void TearDown() override
    {
        // The menu is closed while the state still names it, then the pending gumps are freed, and
        // only then is the state replaced. Clearing the state first would lose track of the open
        // menu.
        CPopupMenuMgr::Close();
        CGumpManager::DeletePending();
        CPopupMenuMgr::state() = {};
        ClientFeatureFlags::Reset();
        render::UnicodeSetFont(0);
        WorldGumpFixture::TearDown();
    }

    // Asks for the menu and answers it.
    CPopupMenuMgr* open(const Menu& menu)
    {
        // The request has to come first, since an answer for a serial other than the one asked for
        // is ignored. It also closes a menu left open by an earlier call, so a test may call
        // open() repeatedly.
        CPopupMenuMgr::Request(serial);
        CPopupMenuMgr::HandleMenuMessage(menu.bytes.data(), menu.bytes.size());
        // Null when the message was refused, which is why callers assert on it before using the
        // menu.
        return CPopupMenuMgr::state().current;
    }
    // Tags 10 to 14, of which 11 and 13 are extended. The short form thus shows 10, 12 and 14, so
    // a shown row and an entry index differ from row 1 on.
    static Menu fiveWithTwoExtended(uint32_t serial)
    {
        return Menu(serial, 5)
            .entry(10, 0, 0)
            .entry(11, 1, PopupMenuEntry::EXTENDED)
            .entry(12, 2, 0)
            .entry(13, 3, PopupMenuEntry::EXTENDED)
            .entry(14, 4, 0);
    }
    // Releases the left button on the menu at a point in its coordinates.
    static void clickAt(CPopupMenuMgr* menu, int x, int y)
    {
        menu->OnLButtonDown(x, y);
        menu->OnLButtonUp(x, y);
    }
    // Takes the height from the menu itself, as rows depend on the font. With rows 20 high, row 2
    // has its centre at MARGIN + 50.
    int rowCentre(const CPopupMenuMgr* menu, int row) const
    {
        return CPopupMenuMgr::MARGIN + row * menu->rowHeight + menu->rowHeight / 2;
    }

    // One test removes and releases this object itself, so the pointer must not be used after
    // that.
    CDynamicObj* target = nullptr;
    uint32_t serial = 0;
};

TEST_F(PopupMenu, EntriesAreReadWithTheirOptionalValuesInOrder)
{
    // The entries are added by a function because the serial in the header is known only once
    // SetUp has run. The expected values are listed as text id, tag, colour and flags.
    struct Case {
        const char* name;
        std::function<void(Menu&)> entries;
        uint8_t count;
        std::vector<PopupMenuEntry> expected;
    } cases[] = {
        {"plain", [](Menu& m) { m.entry(7, 0, 0); }, 1, {{3000100, 7, 0, 0}}},
        {"0x40 carries one value",
         [](Menu& m) { m.entry(7, 1, 0x40, {0xAAAA}).entry(8, 2, 0); },
         2,
         {{3000101, 7, 0, 0x40}, {3000102, 8, 0, 0}}},
        {"0x04 and 0x80 announce one value before the 0x40 one",
         [](Menu& m) {
             // 0x44 is 0x40 with 0x04, so two values follow. Both are read past and neither
             // becomes the colour. Were one left unread, the next entry would start at 0x2222
             // instead of tag 8.
             m.entry(7, 1, 0x44, {0x1111, 0x2222}).entry(8, 3, 0x80, {0x3333});
         },
         2,
         {{3000101, 7, 0, 0x44}, {3000103, 8, 0, 0x80}}},
        {"the colour comes last",
         [](Menu& m) {
             // 0xE0 sets 0x80, 0x40 and 0x20, so three values follow in that order. The 1 and the
             // 2 are skipped and 0x7C00, announced by 0x20, is kept as the colour.
             m.entry(7, 2, 0xE0, {1, 2, 0x7C00});
         },
         1,
         {{3000102, 7, 0x7C00, 0xE0}}},
        {"a count beyond the bytes keeps the entries there",
         [](Menu& m) { m.entry(7, 0, 0).entry(8, 1, 0); },
         200,
         {{3000100, 7, 0, 0}, {3000101, 8, 0, 0}}},
    };
    for (const Case& c : cases) {
        Menu m(serial, c.count);
        c.entries(m);
        // Emptied so that what is compared below can come only from this case's message.
        CPopupMenuMgr::state().entries.clear();
        ASSERT_NE(open(m), nullptr) << c.name;
        const auto& got = CPopupMenuMgr::state().entries;
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].textId, c.expected[i].textId) << c.name << " " << i;
            EXPECT_EQ(got[i].tag, c.expected[i].tag) << c.name << " " << i;
            EXPECT_EQ(got[i].colour, c.expected[i].colour) << c.name << " " << i;
            EXPECT_EQ(got[i].flags, c.expected[i].flags) << c.name << " " << i;
        }
    }
}

TEST_F(PopupMenu, MessagesThatDoNotFitAreIgnored)
{
    // The cuts below count on this layout: 7 header bytes, then 6 for the first entry's tag,
    // number and flags. The cut at 13 falls just before the two colour bytes that 0x20 announces,
    // and the cut at 5 falls inside the serial.
    const Menu good = Menu(serial, 2).entry(7, 0, 0x20, {0x001F}).entry(8, 1, 0);
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"another serial", Menu(serial + 1, 1).entry(7, 0, 0).bytes},
        {"an object that is gone", Menu(itemSerial(0x77), 1).entry(7, 0, 0).bytes},
        {"cut inside the header", Bytes(good.bytes.begin(), good.bytes.begin() + 5)},
        {"cut before the announced colour", Bytes(good.bytes.begin(), good.bytes.begin() + 13)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        // Asked anew for each case, so a message is turned down for its own content and not
        // because no request preceded it.
        CPopupMenuMgr::Request(serial);
        CPopupMenuMgr::HandleMenuMessage(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(CPopupMenuMgr::IsOpen()) << c.name;
        EXPECT_EQ(CPopupMenuMgr::state().current, nullptr) << c.name;
    }
    // A null pointer must be refused even when the length beside it says 40.
    CPopupMenuMgr::HandleMenuMessage(nullptr, 40);
    EXPECT_FALSE(CPopupMenuMgr::IsOpen());
}

TEST_F(PopupMenu, TheShortFormHidesExtendedEntriesUntilTheArrowShowsThemAll)
{
    CPopupMenuMgr* menu = open(fiveWithTwoExtended(serial));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->kind, CPopupMenuMgr::SHORT_FORM);
    // The tags are kept per shown row, without gaps for the hidden entries, so a row number
    // indexes them directly.
    EXPECT_EQ(menu->tags, (std::vector<uint16_t>{10, 12, 14}));
    auto* arrow = static_cast<CButtonGump*>(menu->firstChild);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->y, menu->rowsHeight + 19);
    // The short form is taller than its rows by 24, the arrow and another 12. With 60 pixels of
    // rows and an arrow 10 high the menu is 106 high and the arrow sits at 79.
    EXPECT_EQ(menu->height, menu->rowsHeight + 24 + arrow->height + 12);

    arrow->OnLButtonDown(7, 2);
    arrow->OnLButtonUp(7, 2);
    // Frees the short form that the arrow closed. Neither menu nor arrow may be used from here on,
    // so the full form is fetched from the state.
    CGumpManager::DeletePending();
    CPopupMenuMgr* full = CPopupMenuMgr::state().current;
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->kind, CPopupMenuMgr::FULL_FORM);
    EXPECT_EQ(full->tags, (std::vector<uint16_t>{10, 11, 12, 13, 14}));
    // With nothing left to show there is no arrow, and the height below loses the arrow's part.
    EXPECT_EQ(full->firstChild, nullptr);
    EXPECT_EQ(full->height, full->rowsHeight + 24);
}

TEST_F(PopupMenu, AClickOnAShownRowSendsItsTagAndCloses)
{
    CPopupMenuMgr* menu = open(fiveWithTwoExtended(serial));
    ASSERT_NE(menu, nullptr);
    // Drops the request that open() sent, leaving only what the click sends.
    input.sent.clear();
    // Row 2 of the short form holds tag 14, while entry 2 of the message has tag 12. The answer
    // shows that the shown rows are what counts.
    clickAt(menu, CPopupMenuMgr::MARGIN + 2, rowCentre(menu, 2));
    // The length 0x000B covers all 11 bytes: the sub-command 0x15, the serial 0x40000010 and the
    // tag as a 16-bit value.
    const Bytes choice{0xBF, 0x00, 0x0B, 0x00, 0x15, 0x40, 0x00, 0x00, 0x10, 0x00, 14};
    EXPECT_EQ(input.sent, std::vector<Bytes>{choice});
    EXPECT_FALSE(CPopupMenuMgr::IsOpen());

    // On the margin: nothing is sent, the menu closes all the same.
    menu = open(fiveWithTwoExtended(serial));
    input.sent.clear();
    clickAt(menu, 2, rowCentre(menu, 0));
    EXPECT_TRUE(input.sent.empty());
    EXPECT_FALSE(CPopupMenuMgr::IsOpen());

    // The object went away while the menu was open.
    menu = open(fiveWithTwoExtended(serial));
    input.sent.clear();
    target->RemoveFromWorld();
    target->Release();
    // Row 0 would normally send tag 10, so the missing object is the one reason for the silence
    // here.
    clickAt(menu, CPopupMenuMgr::MARGIN + 2, rowCentre(menu, 0));
    EXPECT_TRUE(input.sent.empty());
    EXPECT_FALSE(CPopupMenuMgr::IsOpen());
}

TEST_F(PopupMenu, RequestsNeedTheFeatureOrADirectServer)
{
    // Nine bytes in all: the id, the length, the sub-command 0x13 and the serial of the item.
    const Bytes request{0xBF, 0x00, 0x09, 0x00, 0x13, 0x40, 0x00, 0x00, 0x10};
    ClientFeatureFlags::state().contextMenus = 0;
    CPopupMenuMgr::Request(serial);
    EXPECT_TRUE(input.sent.empty());
    // A server address beginning with 127 lets the request through although the feature is off.
    Options::state().EditServerAddress[0] = 127;
    CPopupMenuMgr::Request(serial);
    EXPECT_EQ(input.sent, std::vector<Bytes>{request});
    // The address is put back so that the last request depends on the feature alone, and so that
    // later tests do not inherit the setting.
    Options::state().EditServerAddress[0] = 0;
    ClientFeatureFlags::state().contextMenus = 1;
    CPopupMenuMgr::Request(serial);
    // The list was never cleared, so two means one request from the 127 address, one from the
    // feature and none from the first call.
    EXPECT_EQ(input.sent.size(), 2u);
}

TEST_F(PopupMenu, OpensAtThePressUnlessThatPassesTheScreenEdge)
{
    // The moved flags say on which axis the menu is pushed back from the edge. A press at 630
    // leaves 10 pixels to the right and moves only x, while -30 and -5 are raised to 0.
    struct Case {
        int pressX, pressY;
        bool movedX, movedY;
    } cases[] = {
        {100, 120, false, false}, {630, 120, true, false}, {100, 470, false, true}, {-30, -5, false, false}};
    for (const Case& c : cases) {
        input.pressX = c.pressX;
        input.pressY = c.pressY;
        CPopupMenuMgr* menu = open(fiveWithTwoExtended(serial));
        ASSERT_NE(menu, nullptr);
        // A moved menu ends 10 pixels before the edge: one 120 wide is placed at 640 - 120 - 10 =
        // 510, whatever the press was.
        EXPECT_EQ(menu->x, c.movedX ? 640 - menu->width - 10 : std::max(c.pressX, 0)) << c.pressX;
        EXPECT_EQ(menu->y, c.movedY ? 480 - menu->height - 10 : std::max(c.pressY, 0)) << c.pressY;
    }
}

TEST_F(PopupMenu, TheRowUnderThePointerIsHighlightedAgainAfterAFastLeave)
{
    CPopupMenuMgr* menu = open(fiveWithTwoExtended(serial));
    ASSERT_NE(menu, nullptr);
    // Held by reference across the moves below, as the highlight is painted into this same bitmap
    // and the later checks must see the change.
    const render::Bitmap16& frame = *menu->frames[0].bitmap;
    // A band pixel between the letters, on an odd column and row, where the normal picture is clear.
    const int bx =
        CPopupMenuMgr::MARGIN + menu->textWidth - 1 - (CPopupMenuMgr::MARGIN + menu->textWidth) % 2;
    // Both coordinates come out odd. A text edge at 100 or 101 gives column 99, and a row centre
    // of 34 becomes 35.
    const int by = rowCentre(menu, 1) | 1;
    menu->OnMouseOver(CPopupMenuMgr::MARGIN + 1, rowCentre(menu, 1));
    EXPECT_EQ(menu->highlightedRow, 1);
    EXPECT_EQ(player->highlightSerial, serial);
    EXPECT_EQ(frame.at(bx, by), menu->highlight.at(bx, by));
    menu->OnMouseLeave();
    EXPECT_EQ(menu->highlightedRow, -1);
    // Leaving must restore the whole picture, not just the probed pixel.
    EXPECT_EQ(frame.pixels, menu->normal.pixels);
    // The same point as before the leave. The row lights up again only because the leave set
    // highlightedRow back to -1, otherwise the move would look like no change of row.
    menu->OnMouseOver(CPopupMenuMgr::MARGIN + 1, rowCentre(menu, 1));
    EXPECT_EQ(menu->highlightedRow, 1);
    EXPECT_EQ(frame.at(bx, by), menu->highlight.at(bx, by));
    // This point lies in the margin, above and left of the rows, so no row is under the pointer.
    menu->OnMouseOver(1, 1);
    EXPECT_EQ(menu->highlightedRow, -1);
}

TEST_F(PopupMenu, DisabledEntriesAreGreyEvenWhenColoured)
{
    // Row 0 is disabled and coloured (0x21 is 0x20 with 0x01), row 1 is coloured only and row 2 is
    // plain.
    CPopupMenuMgr* menu =
        open(Menu(serial, 3).entry(1, 0, 0x21, {0x7C00}).entry(2, 1, 0x20, {0x7C00}).entry(3, 2, 0));
    ASSERT_NE(menu, nullptr);
    // Gathers the distinct pixel values in one row's text area, so the checks ask whether a colour
    // occurs there without depending on letter shapes.
    auto coloursOfRow = [&](const render::Bitmap16& picture, int row) {
        std::set<uint16_t> found;
        for (int y = CPopupMenuMgr::MARGIN + row * menu->rowHeight;
             y < CPopupMenuMgr::MARGIN + (row + 1) * menu->rowHeight; ++y)
            for (int x = CPopupMenuMgr::MARGIN; x < CPopupMenuMgr::MARGIN + menu->textWidth; ++x)
                found.insert(picture.at(x, y));
        return found;
    };
    const auto first = coloursOfRow(menu->normal, 0), second = coloursOfRow(menu->normal, 1);
    EXPECT_TRUE(first.count(CPopupMenuMgr::DISABLED_COLOUR));
    EXPECT_FALSE(first.count(0x7C00));
    EXPECT_TRUE(second.count(0x7C00));
    EXPECT_TRUE(coloursOfRow(menu->normal, 2).count(CPopupMenuMgr::TEXT_COLOUR));
    // The highlight picture draws every enabled entry white.
    EXPECT_FALSE(coloursOfRow(menu->highlight, 1).count(0x7C00));
    // A disabled entry stays grey in the highlight picture too, so moving the pointer over it does
    // not make it look available.
    EXPECT_TRUE(coloursOfRow(menu->highlight, 0).count(CPopupMenuMgr::DISABLED_COLOUR));
}

TEST_F(PopupMenu, RightReleaseAndANewRequestClose)
{
    CPopupMenuMgr* menu = open(fiveWithTwoExtended(serial));
    ASSERT_NE(menu, nullptr);
    // The hit test takes screen coordinates, hence the menu's own position is added. One pixel to
    // the left of it is already outside.
    EXPECT_TRUE(CPopupMenuMgr::MenuHitTest(menu->x + 1, menu->y + 1));
    EXPECT_FALSE(CPopupMenuMgr::MenuHitTest(menu->x - 1, menu->y + 1));
    menu->OnRButtonUp(5, 5);
    EXPECT_FALSE(CPopupMenuMgr::IsOpen());
    // The position is read from the closed menu, which works here because DeletePending does not
    // run until TearDown.
    EXPECT_FALSE(CPopupMenuMgr::MenuHitTest(menu->x + 1, menu->y + 1));
    open(fiveWithTwoExtended(serial));
    ASSERT_TRUE(CPopupMenuMgr::IsOpen());
    // The old menu goes as soon as the new request is made, before any answer arrives.
    CPopupMenuMgr::Request(serial);
    EXPECT_FALSE(CPopupMenuMgr::IsOpen());
}

} // namespace
