// Server gumps: the layout reader (commands, groups and pages, what it refuses), the 0xB0 and 0xB7
// readers, the picture, the mouse and keyboard on buttons, switches, pages and text entries, and
// the 0xB1 reply byte for byte, up to the largest reply a layout may ask for.
#include "GumpFixture.h"

#include "config/ConfigOptions.h"
#include "datafiles/DefTables.h"
#include "datakit/GumpArtData.h"
#include "datakit/LanguageFormats.h"
#include "gumps/GenericGump.h"
#include "gumps/HTMLBox.h"
#include "gumps/HelpTextGump.h"
#include "gumps/LanguageManager.h"
#include "gumps/ServerGumpMessages.h"
#include "net/PacketReader.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Ids = datakit::FrameworkGumpIds;

// Takes the place of the connection and records what the gumps send and report. The messages are
// copied, but the gump pointers are not owned and dangle once a test deletes the gump.
class RecordingGumpServices : public ServerGumpServices {
public:
    void Send(const PacketBuffer& m) override { sent.emplace_back(m.Data(), m.Data() + m.Length()); }
    // Runs from the gump's construction, since a gump made directly by open() is already recorded
    // here. The layout text is kept as it was passed in.
    void GumpOpened(GenericGump* gump, const std::string& layout) override
    {
        opened.push_back(gump);
        layouts.push_back(layout);
    }
    std::vector<Bytes> sent;
    std::vector<GenericGump*> opened;
    std::vector<std::string> layouts;
};

// Takes 32 bits so that sizes can be passed without a cast, and keeps the low 16: 0x12345 is
// written as 0x23 0x45.
void Be16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Be32(Bytes& b, uint32_t v)
{
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}

// A reply as the server must see it.
Bytes Reply(uint32_t serial, uint32_t gump, uint32_t button, const std::vector<uint32_t>& switches,
            const std::vector<std::pair<uint16_t, std::u16string>>& entries)
{
    // The two zeros hold the place of the length, which is filled in at the end when the size is
    // known.
    Bytes b{0xB1, 0, 0};
    Be32(b, serial);
    Be32(b, gump);
    Be32(b, button);
    // Both counts, of switches and of text entries, are 32 bits wide, unlike the 16-bit id and
    // length of each entry.
    Be32(b, uint32_t(switches.size()));
    for (uint32_t s : switches)
        Be32(b, s);
    Be32(b, uint32_t(entries.size()));
    for (const auto& [id, text] : entries) {
        Be16(b, id);
        // The length counts UTF-16 units and not bytes, so "hi" has length 2 and takes 4 bytes.
        Be16(b, uint32_t(text.size()));
        for (char16_t u : text)
            Be16(b, u);
    }
    // The length covers the whole message with its id. A reply without switches or entries is 3 +
    // 12 + 4 + 4 = 23 bytes.
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

// A 0xB0 message; `layoutLength` overrides the length field when not -1.
Bytes ServerGump(uint32_t serial, uint32_t gump, int32_t x, int32_t y, const std::string& layout,
                 const std::vector<std::u16string>& lines, int layoutLength = -1)
{
    Bytes b{0xB0, 0, 0};
    Be32(b, serial);
    Be32(b, gump);
    // Negative positions travel as two's complement, so -5 becomes 0xFFFFFFFB.
    Be32(b, uint32_t(x));
    Be32(b, uint32_t(y));
    // Only the field changes with layoutLength, never the bytes that follow, so a test can make
    // the layout claim more than the message holds.
    Be16(b, layoutLength < 0 ? uint32_t(layout.size()) : uint32_t(layoutLength));
    b.insert(b.end(), layout.begin(), layout.end());
    Be16(b, uint32_t(lines.size()));
    for (const std::u16string& l : lines) {
        Be16(b, uint32_t(l.size()));
        for (char16_t u : l)
            Be16(b, u);
    }
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

// Fixture for gumps whose replies end up in services. The service pointer and the player serial
// are global, so both are set back after each test.
class ServerGumps : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        InstallServerGumpServices(&services);
    }
    void TearDown() override
    {
        // The services object is a member and dies with the fixture, so the global pointer must be
        // cleared first.
        InstallServerGumpServices(nullptr);
        CObjectManager::state().loginPlayerSerial = 0;
        GumpFixture::TearDown();
    }
    // Builds the gump directly, without the message reader. The position 20, 30, the serial 0x1234
    // and the id 77 are what the drag test and the expected replies count on.
    GenericGump* open(const std::string& layout, const std::vector<std::u16string>& lines = {},
                      uint32_t serial = 0x1234, uint32_t gumpId = 77)
    {
        return new GenericGump(20, 30, layout, lines, serial, gumpId);
    }
    // A press and release at gump points.
    static void click(GenericGump* g, int x, int y, int upX = -1, int upY = -1)
    {
        g->OnLButtonDown(x, y);
        // A negative release coordinate means the point of the press, so this helper cannot
        // release left of or above the gump.
        g->OnLButtonUp(upX < 0 ? x : upX, upY < 0 ? y : upY);
    }
    static std::vector<const GumpElement*> all(const GenericGump* g)
    {
        std::vector<const GumpElement*> out;
        g->ForEachElement([&](const GumpElement& e) { out.push_back(&e); });
        return out;
    }
    RecordingGumpServices services;
};

// --- the layout reader --------------------------------------------------------------------------

TEST(ServerGumpLayout, BlocksAndNumbersAreCutNotOverrun)
{
    using ServerGumpLayout::ReadNumbers;
    using ServerGumpLayout::SplitBlocks;
    // The braces and the blanks next to them are stripped, and a block needs no gap before the
    // next one.
    EXPECT_EQ(SplitBlocks("{ page 2 }{nomove}", 100), (std::vector<std::string>{"page 2", "nomove"}));
    // Text outside the braces is skipped, and a last block without its closing brace still counts,
    // up to the end of the text.
    EXPECT_EQ(SplitBlocks("junk {\t text 1 2 \n}  {unterminated 5", 100),
              (std::vector<std::string>{"text 1 2", "unterminated 5"}));
    // The message's length ends the layout before the text does, and so does a NUL.
    EXPECT_EQ(SplitBlocks("{page 1}{page 2}", 8), (std::vector<std::string>{"page 1"}));
    // The length 17 is given explicitly because a string built from the literal alone would
    // already stop at the NUL. The 8 bytes before it make the first block and the 8 after it are
    // not read.
    EXPECT_EQ(SplitBlocks(std::string("{page 1}\0{page 2}", 17), 17), (std::vector<std::string>{"page 1"}));
    // An overlong block is cut at MAX_BLOCK and its rest is dropped, not turned into a second
    // block.
    const std::vector<std::string> longBlock = SplitBlocks("{" + std::string(5000, 'x') + "}", 6000);
    ASSERT_EQ(longBlock.size(), 1u);
    EXPECT_EQ(longBlock[0].size(), size_t(ServerGumpLimits::MAX_BLOCK));

    EXPECT_EQ(ReadNumbers("1 -2 +3", 5), (std::vector<int>{1, -2, 3}));
    // Reading stops at the first word that is not a number, so the 4 behind the x is lost. The
    // caller can tell from the shorter list.
    EXPECT_EQ(ReadNumbers("1 2 x 4", 5), (std::vector<int>{1, 2}));
    // The leading digits of a word are kept, but the letters after them end the list, so the 4 is
    // not read.
    EXPECT_EQ(ReadNumbers("12abc 4", 5), (std::vector<int>{12}));
    // Values beyond an int are held at its limits instead of wrapping round.
    EXPECT_EQ(ReadNumbers("99999999999 -99999999999", 5), (std::vector<int>{INT_MAX, INT_MIN}));
    EXPECT_EQ(ReadNumbers("1 2 3", 2), (std::vector<int>{1, 2}));
}

TEST_F(ServerGumps, CommandsMakeTheirElements)
{
    // The checks below go by index, so the order matters: button, check box, radio, frame, text,
    // cropped text, text entry, tiled picture, checker, picture, tile picture. The page and window
    // commands and the unknown one make no element. The upper-case PAGE is accepted like the
    // lower-case one.
    GenericGump* g = open("{ PAGE 2 }{button 10 10 2440 2442 1 0 5}{page 0}{nomove}{noclose}{nodispose}"
                          "{checkbox 0 40 210 211 5 9}{radio 0 60 210 211 0 10}{resizepic 0 0 3000 50 40}"
                          "{text 5 5 33 0}{croppedtext 1 2 30 18 33 1}{textentry 1 90 100 20 0 4 2}"
                          "{gumppictiled 0 0 20 20 2443}{checkertrans 0 0 10 10}{gumppic 5 6 2074 hue=33}"
                          "{tilepichue 3 4 4096 12}{unknown 1 2 3}",
                          {u"zero", u"one", u"entry"});
    ASSERT_EQ(g->elements.size(), 11u);
    const GumpElement& button = *g->elements[0];
    EXPECT_EQ(button.kind, GumpElementKind::Button);
    // A page command holds for the elements after it until the next one. The button comes between
    // "PAGE 2" and "page 0", so it alone belongs to page 2.
    EXPECT_EQ(button.page, 2);
    EXPECT_EQ(button.buttonFlags, GUMP_BUTTON_REPLY);
    EXPECT_EQ(button.id, 5);
    // The layout gives a button no size. The 60 x 20 comes from its art, and other tests rely on
    // these numbers when they aim their clicks.
    EXPECT_EQ(button.width, 60);
    EXPECT_EQ(button.height, 20);
    EXPECT_FALSE(g->movable);
    EXPECT_FALSE(g->closable);
    EXPECT_FALSE(g->IsDisposable());
    const GumpElement& check = *g->elements[1];
    EXPECT_EQ(check.kind, GumpElementKind::CheckBox);
    // Any state other than 0 means checked, here 5.
    EXPECT_TRUE(check.state);
    EXPECT_EQ(check.id, 9);
    EXPECT_EQ(g->elements[2]->kind, GumpElementKind::Radio);
    EXPECT_FALSE(g->elements[2]->state);
    EXPECT_EQ(g->elements[3]->kind, GumpElementKind::Frame);
    EXPECT_EQ(g->elements[3]->width, 50);
    const GumpElement& text = *g->elements[4];
    EXPECT_EQ(text.text, u"zero");
    // A text element has no picture, and its art field holds the third number of the command
    // instead.
    EXPECT_EQ(text.art, 33);
    EXPECT_GT(text.width, 2);
    EXPECT_EQ(text.height, 20);
    EXPECT_EQ(g->elements[5]->text, u"one");
    // The command asked for a width of 30 and the element has 32, so two pixels are added to the
    // width in the layout.
    EXPECT_EQ(g->elements[5]->width, 32);
    const GumpElement& entry = *g->elements[6];
    EXPECT_EQ(entry.kind, GumpElementKind::TextEntry);
    EXPECT_EQ(entry.id, 4);
    EXPECT_EQ(entry.text, u"entry");
    EXPECT_EQ(g->elements[7]->kind, GumpElementKind::TiledPicture);
    EXPECT_EQ(g->elements[8]->kind, GumpElementKind::CheckerTrans);
    // The hue of a picture comes as a "hue=" word after the numbers, while tilepichue takes it as
    // a fourth number.
    EXPECT_EQ(g->elements[9]->hue, 33);
    EXPECT_EQ(g->elements[10]->kind, GumpElementKind::TilePicture);
    EXPECT_EQ(g->elements[10]->hue, 12);
    // The gump reports itself once when it is built, with no message involved.
    ASSERT_EQ(services.opened.size(), 1u);
    EXPECT_EQ(services.opened[0], g);
}

// The demo "art.def" remaps tile 6 to 7 with hue 33: a remapping's hue is the one drawn, whatever the
// layout gave; the layout's hue only counts for a tile the table leaves alone.
TEST_F(ServerGumps, ARemappedTilePicturesHueWinsOverTheLayouts)
{
    // The remapping applies only while the tables are loaded, so they must be in place before any
    // gump is built, and are torn down at the end so that other tests see the plain tile numbers.
    ASSERT_TRUE(DefTables::Load());
    // Tile 6 tests the remapping and tile 12 is one the table leaves alone. The hue is given in
    // both accepted forms, after a comma in tilepic and as a number of its own in tilepichue.
    struct Case {
        const char* layout;
        int art, hue;
    } const cases[] = {
        {"{tilepic 0 0 6}", 7, 33},         {"{tilepic 0 0 6,50}", 7, 33}, {"{tilepichue 0 0 6 50}", 7, 33},
        {"{tilepichue 0 0 12 50}", 12, 50}, {"{tilepic 0 0 12}", 12, 0},   {"{tilepic 0 0 12,50}", 12, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        GenericGump* g = open(c.layout);
        ASSERT_EQ(g->elements.size(), 1u);
        EXPECT_EQ(g->elements[0]->art, c.art);
        EXPECT_EQ(g->elements[0]->hue, c.hue);
    }
    DefTables::Teardown();
}

// A text id the localized texts do not hold shows the lookup's own error line, as every numbered
// text of the client does, rather than nothing.
TEST_F(ServerGumps, AMissingLocalizedTextShowsTheLookupsErrorLine)
{
    // Two different lookups miss here: the HTML text names its id in the layout, while the virtue
    // picture works its id out from art 108 and hue 2403, which gives 1051016.
    GenericGump* g =
        open("{xmfhtmlgump 0 0 100 50 1099999 0 0}{gumppic 0 60 108 hue=2403 class=VirtueGumpItem}");
    ASSERT_EQ(g->elements.size(), 2u);
    EXPECT_EQ(g->elements[0]->text, u"Error (DuvuZozuvo) : StringId Not Found : 1099999");
    // The cast is valid because the "class=" word made this picture a VirtueGumpItem. The class
    // name is matched without regard to case, as other tests write it in lower case.
    auto* virtue = static_cast<VirtueGumpItem*>(g->elements[1].get());
    // Called directly instead of through a mouse move, as the label gets its text when the picture
    // is entered.
    virtue->Entered(*g);
    ASSERT_NE(virtue->label, nullptr);
    // The label puts a space before whatever the lookup returned, and the error line gets it as
    // well.
    EXPECT_EQ(virtue->label->text, u" Error (DuvuZozuvo) : StringId Not Found : 1051016");
}

// A server's own line shows whole however long it is; only a localized text is cut, at 2047.
TEST_F(ServerGumps, OnlyALocalizedHtmlTextIsCut)
{
    constexpr uint32_t LONG_TEXT_ID = 1070000;
    // Both texts are 3000 characters, well past 2047, so the source of a text and not its length
    // decides whether it is cut.
    const Bytes texts = datakit::TextIdFile({{LONG_TEXT_ID, std::string(3000, 'x')}});
    // The return value counts the texts taken from the file. It is checked first because a missing
    // text would give an error line and not a cut one.
    ASSERT_EQ(LanguageManager::PreloadImage(texts.data(), texts.size(), "long"), 1u);
    const std::u16string line(3000, u'y');
    const std::u16string cut(2047, u'x');
    struct Case {
        const char* layout;
        // Refers to the strings above, which live to the end of the test, so the table holds no
        // copies.
        const std::u16string& shown;
    };
    const Case cases[] = {
        {"{htmlgump 0 0 100 50 0 1 1}", line},
        {"{xmfhtmlgump 0 0 100 50 1070000 1 1}", cut},
        {"{xmfhtmlgumpcolor 0 0 100 50 1070000 0 0 5}", cut},
    };
    for (const Case& c : cases) {
        // The line table is passed for each layout, but only htmlgump indexes it. The other two
        // take their text from the language file.
        GenericGump* g = open(c.layout, {line});
        ASSERT_EQ(g->elements.size(), 1u) << c.layout;
        auto& html = static_cast<HtmlGumpElement&>(*g->elements[0]);
        // The box holds the text that is shown, so it is read only once LiveBox has confirmed that
        // there is one.
        ASSERT_TRUE(html.LiveBox()) << c.layout;
        const std::u16string shown = html.box->Text();
        EXPECT_EQ(shown.size(), c.shown.size()) << c.layout;
        // Compared by hand because EXPECT_EQ would print both texts of thousands of characters on
        // a failure. The sizes above tell enough.
        EXPECT_TRUE(shown == c.shown) << c.layout;
        delete g;
    }
}

TEST_F(ServerGumps, GroupsNestInCommandOrderAndOwnTheirRadios)
{
    // Group 2 comes while group 1 is current and so becomes a child of it, not a neighbour. That
    // leaves one element at the top: group 1 with its radio and the second group.
    GenericGump* g = open("{group 1}{radio 0 0 210 211 1 1}{group 2}{radio 0 20 210 211 1 2}");
    ASSERT_EQ(g->elements.size(), 1u);
    GumpElement& first = *g->elements[0];
    EXPECT_EQ(first.kind, GumpElementKind::Group);
    ASSERT_EQ(first.children.size(), 2u);
    EXPECT_EQ(first.children[0]->kind, GumpElementKind::Radio);
    GumpElement& second = *first.children[1];
    EXPECT_EQ(second.kind, GumpElementKind::Group);
    ASSERT_EQ(second.children.size(), 1u);
    // The parent pointer must name the group that holds the radio, as switching a radio concerns
    // its own group.
    EXPECT_EQ(second.children[0]->parent, &second);
    // Each radio belongs to its own group: both stay checked.
    EXPECT_TRUE(first.children[0]->state);
    // Both radios start checked, the outer and the inner. If the nested group counted as part of
    // the outer one, one of them would have been cleared.
    EXPECT_TRUE(second.children[0]->state);
}

TEST_F(ServerGumps, WhatTheReaderRefuses)
{
    struct Case {
        const char* layout;
        // Counts the top level only. In the case with three groups, the first "group 0", group 5
        // and the text stand there, while the second "group 0" becomes a child of group 5, the
        // group current at that point.
        size_t elements;
    };
    const Case cases[] = {
        {"{tooltip 5}", 0},                     // no element yet
        {"{button 10 10 2440 2442 1 0}", 0},    // one number short
        {"{gumppic 1 2}", 0},                   // fewer than three words
        {"{radio 1 2 210 211 x 3}", 0},         // a word where a number belongs
        {"{group 3}{page 1}{text 1 1 0 0}", 1}, // the text lives in group 3
        {"{group 0}{group 5}{group 0}{text 1 1 0 0}", 3},
        {"{text 1 1 0 999}{text 1 1 0 -1}", 2}, // out of the table: empty texts
        {"{bogus 1 2}{ }{}", 0},
    };
    for (const Case& c : cases) {
        GenericGump* g = open(c.layout, {u"line"});
        EXPECT_EQ(g->elements.size(), c.elements) << c.layout;
        delete g;
    }
    // An index outside the line table still makes an element, only with empty text. The tooltip
    // after it therefore has an element to belong to.
    GenericGump* g = open("{text 1 1 0 999}{tooltip 1061000}");
    EXPECT_EQ(g->elements[0]->text, u"");
    EXPECT_EQ(g->elements[0]->tooltip, 1061000);
}

TEST_F(ServerGumps, TheCapsHoldTheTreeAndThePicture)
{
    // A hundred groups, each inside the one before, and then a rectangle for the innermost. The
    // depth limit must stop the chain.
    std::string deep;
    for (int i = 1; i <= 100; ++i)
        deep += "{group " + std::to_string(i) + "}";
    deep += "{checkertrans 99999 -99999 99999 99999}";
    GenericGump* g = open(deep);
    // Each group holds nothing but the next one, so following the first child counts the whole
    // depth.
    int depth = 0;
    for (const GumpElement* e = g->elements[0].get(); e;
         e = e->children.empty() ? nullptr : e->children[0].get())
        ++depth;
    EXPECT_EQ(depth, ServerGumpLimits::MAX_GROUP_DEPTH);
    // Past the depth the groups are not found, so the rectangle is dropped too.
    EXPECT_EQ(g->elementCount, ServerGumpLimits::MAX_GROUP_DEPTH);
    delete g;

    std::string many;
    // Ten more than the cap, each far outside the allowed range, so one layout checks both the
    // count and the clamping.
    for (int i = 0; i < ServerGumpLimits::MAX_ELEMENTS + 10; ++i)
        many += "{checkertrans 99999 -99999 99999 99999}";
    g = open(many);
    EXPECT_EQ(g->elementCount, ServerGumpLimits::MAX_ELEMENTS);
    const GumpElement& e = *g->elements[0];
    // Each number is clamped for itself: x from 99999 down to MAX_COORD, y from -99999 up to
    // MIN_COORD, and the width to MAX_SIZE. The picture has a limit of its own, MAX_PICTURE,
    // however far the elements reach.
    EXPECT_EQ(e.x, ServerGumpLimits::MAX_COORD);
    EXPECT_EQ(e.y, ServerGumpLimits::MIN_COORD);
    EXPECT_EQ(e.width, ServerGumpLimits::MAX_SIZE);
    EXPECT_EQ(g->width, ServerGumpLimits::MAX_PICTURE);
}

// A tooltip names the element made just before it: when a cap refuses that element, the tooltip
// goes with it and never lands on the element made before.
TEST_F(ServerGumps, ATooltipAfterARefusedElementIsDropped)
{
    const auto repeat = [](const std::string& block, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += block;
        return out;
    };
    std::string deep;
    // Each group also gets a rectangle, so an accepted element directly precedes the refused
    // "group 99". That rectangle is where a misplaced tooltip would land.
    for (int i = 1; i <= ServerGumpLimits::MAX_GROUP_DEPTH; ++i)
        deep += "{group " + std::to_string(i) + "}{checkertrans 0 0 1 1}";
    struct Case {
        const char* what;
        std::string layout;
    };
    // Each layout fills one cap exactly and then adds one element too many. The tooltip appended
    // below follows that refused element.
    const Case cases[] = {
        {"elements",
         repeat("{checkertrans 0 0 1 1}", ServerGumpLimits::MAX_ELEMENTS) + "{checkertrans 0 0 1 1}"},
        {"switches",
         repeat("{checkbox 0 0 210 211 0 1}", ServerGumpLimits::MAX_SWITCHES) + "{radio 0 0 208 209 0 2}"},
        {"entries", repeat("{textentry 0 0 10 10 0 1 0}", ServerGumpLimits::MAX_TEXT_ENTRIES) +
                        "{textentry 0 0 10 10 0 2 0}"},
        {"depth", deep + "{group 99}"},
    };
    for (const Case& c : cases) {
        GenericGump* g = open(c.layout + "{tooltip 1070011}", {u"line"});
        int tipped = 0;
        // Walks the stored tree with a list of its own, so elements in groups and on hidden pages
        // are checked as well.
        std::vector<const GumpElement*> todo;
        for (const auto& e : g->elements)
            todo.push_back(e.get());
        while (!todo.empty()) {
            const GumpElement* e = todo.back();
            todo.pop_back();
            // Adds 1 for each element that carries the tooltip. A single misplaced one is enough
            // to fail the case.
            tipped += e->tooltip == 1070011;
            for (const auto& child : e->children)
                todo.push_back(child.get());
        }
        EXPECT_EQ(tipped, 0) << c.what;
        delete g;
    }
}

// --- pages, the picture ------------------------------------------------------------------------

TEST_F(ServerGumps, PagesShowTheirElementsAndPageButtonsTurnThem)
{
    // The rectangle under the first button is released before it and must leave it pressed.
    GenericGump* g = open("{checkertrans 0 0 8 8}{page 1}{button 0 0 2440 2442 0 2 0}{page 2}"
                          "{checkertrans 100 100 4 4}{page 0}{group 1}{button 0 50 2440 2442 0 3 0}{page 3}"
                          "{checkertrans 200 200 4 4}");
    // The gump starts on page 1, and the size covers only what is shown: the button of 60 x 20 and
    // the group's button at y 50, which ends at 70. The rectangle at 100, 100 is on page 2 and
    // does not count yet.
    EXPECT_EQ(g->width, 60);
    EXPECT_EQ(g->height, 70);
    // The point lies on both the rectangle and the button, so both take part in the press.
    click(g, 5, 5);
    EXPECT_EQ(g->page, 2);
    // Page 2 is now shown, and its rectangle reaches 100 + 4 in both directions.
    EXPECT_EQ(g->width, 104);
    EXPECT_EQ(g->height, 104);
    // The group's page button turns only the group's page.
    GumpElement& group = *g->elements.back();
    // This button belongs to the group, which was made after "page 0" and so shows on each page.
    // It changes the group's childPage to 3 and leaves the gump on page 2.
    click(g, 5, 55);
    EXPECT_EQ(g->page, 2);
    EXPECT_EQ(group.childPage, 3);
    // The group's page 3 brings in the rectangle at 200, which makes the picture 204 wide.
    EXPECT_EQ(g->width, 204);
    // Turning a page is handled by the client alone, and neither click sent a reply.
    EXPECT_TRUE(services.sent.empty());
}

// Only page 0 means every page: a negative page is one more page, shown only when a page button
// turns to it.
TEST_F(ServerGumps, ANegativePageIsAPageOfItsOwn)
{
    GenericGump* g = open("{button 0 0 2440 2442 0 -1 0}{page -1}{checkertrans 100 100 4 4}{page 1}"
                          "{checkertrans 200 0 4 4}");
    // At the start page 1 is shown: its rectangle ends at 204 and the button gives the height of
    // 20. The rectangle of page -1 is left out, as the height shows.
    EXPECT_EQ(g->width, 204);
    EXPECT_EQ(g->height, 20);
    click(g, 5, 5);
    EXPECT_EQ(g->page, -1);
    // After the turn the rectangle of page 1 is gone and the one of page -1 sets both sides to
    // 104.
    EXPECT_EQ(g->width, 104);
    EXPECT_EQ(g->height, 104);
}

TEST_F(ServerGumps, CheckerTransClearsEverySecondPixel)
{
    GenericGump* g = open("{gumppictiled 0 0 8 6 2443}{checkertrans 2 1 4 3}");
    const render::Bitmap16& p = *g->CurrentBitmap();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The rectangle covers columns 2 to 5 and rows 1 to 3, with its right and lower edges
            // exclusive.
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            // The pattern starts at the rectangle's own corner and not at the picture's. Pixel 2,
            // 1 is cleared, 3, 1 stays and 3, 2 is cleared.
            const bool cleared = inside && ((x - 2) + (y - 1)) % 2 == 0;
            // A cleared pixel is 0. The check runs over the whole picture, so it also shows that
            // the tiles under it have no 0 of their own.
            EXPECT_EQ(p.at(x, y) == 0, cleared) << x << "," << y;
        }
}

// A text element of 6 x 4 with no text at (1, 1) of a white 8 x 6 picture: the framed label
// (style 1) on a 5-5-5 display darkens its whole rectangle, its border colour included; a plain
// one, or any on a 5-6-5 display, leaves the picture as it was.
struct LabelCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int style;
    bool use565;
    std::vector<std::string> picture; // W white, B the border darkened, H white darkened
};

class LabelPicture : public ServerGumps, public testing::WithParamInterface<LabelCase> {};

TEST_P(LabelPicture, IsDarkenedAfterItsBorder)
{
    const LabelCase& c = GetParam();
    // The display format is a global option. It is put back right after the drawing, before the
    // picture is examined.
    const int saved565 = Options::state().Use565;
    Options::state().Use565 = c.use565;
    // An empty gump, needed only because Draw asks for one. The label is drawn straight into the
    // small picture and never joins the gump's elements.
    GenericGump* g = open("");
    render::Bitmap16 picture(8, 6);
    std::fill(picture.pixels.begin(), picture.pixels.end(), render::Pixel(0x7FFF));
    GumpElement label(GumpElementKind::Text, 0, 0);
    label.labelStyle = c.style;
    label.x = 1, label.y = 1, label.width = 6, label.height = 4;
    label.Draw(*g, picture);
    Options::state().Use565 = saved565;
    std::vector<std::string> seen;
    for (int y = 0; y < picture.height; ++y) {
        std::string row;
        for (int x = 0; x < picture.width; ++x) {
            const render::Pixel p = picture.at(x, y);
            // White is 0x7FFF, with 31 in each channel. Halved to 15 each it is 0x3DEF, the H.
            // 0x3DE0 has 15 in red and green and no blue, the B. Any other value gives a question
            // mark, so a wrong shade fails the comparison and shows where it is.
            row += p == 0x7FFF ? 'W' : p == 0x3DE0 ? 'B' : p == 0x3DEF ? 'H' : '?';
        }
        seen.push_back(row);
    }
    EXPECT_EQ(seen, c.picture);
    delete g;
}

// In the framed case the 6 x 4 label at 1, 1 leaves a white rim of one pixel, then a border of one
// pixel around a 4 x 2 inside. The other two cases expect six untouched white rows.
INSTANTIATE_TEST_SUITE_P(
    Styles, LabelPicture,
    testing::Values(LabelCase{"Framed",
                              1,
                              false,
                              {"WWWWWWWW", "WBBBBBBW", "WBHHHHBW", "WBHHHHBW", "WBBBBBBW", "WWWWWWWW"}},
                    LabelCase{"Plain", 0, false, std::vector<std::string>(6, "WWWWWWWW")},
                    LabelCase{"FramedOn565", 1, true, std::vector<std::string>(6, "WWWWWWWW")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the mouse and the reply -------------------------------------------------------------------

TEST_F(ServerGumps, AReplyButtonAnswersInTreeOrderAndCloses)
{
    // Longer than an entry may hold, so the reply shows the cut to 239 units.
    const std::u16string longLine(300, u'a');
    // At the start the radios 12 and 21 and the check box 30 are on. The first click changes the
    // outer group, the second the nested one, the third adds check box 31, and the fourth presses
    // the button.
    GenericGump* g = open("{group 1}{radio 0 0 210 211 0 11}{radio 0 20 210 211 1 12}{group 2}"
                          "{radio 40 0 210 211 1 21}{radio 40 20 210 211 0 22}{group 0}"
                          "{checkbox 80 0 210 211 5 30}{checkbox 80 20 210 211 0 31}"
                          "{textentry 0 60 200 20 0 7 0}{textentry 0 90 200 20 0 8 1}"
                          "{button 0 120 2440 2442 1 0 99}",
                          {longLine, u"hi"});
    // Radios of one group exclude each other; the other group keeps its own.
    click(g, 2, 2);
    click(g, 42, 22);
    click(g, 82, 22);
    click(g, 2, 122);
    ASSERT_EQ(services.sent.size(), 1u);
    // The switches follow the element tree: 11 from the outer group, 22 from the group nested in
    // it, then the check boxes after "group 0". Entries come with their id and present text.
    EXPECT_EQ(services.sent[0],
              Reply(0x1234, 77, 99, {11, 22, 30, 31}, {{7, std::u16string(239, u'a')}, {8, u"hi"}}));
    // The reply only marks the gump for deletion, so the pointer is still good until the next line
    // frees it.
    EXPECT_TRUE(CGumpManager::IsPendingDelete(g));
    CGumpManager::DeletePending();
}

TEST_F(ServerGumps, AButtonReleasedOutsideSendsNothing)
{
    GenericGump* g = open("{button 0 0 2440 2442 1 0 5}");
    g->OnLButtonDown(5, 5);
    EXPECT_TRUE(g->elements[0]->state);
    // A point in the middle of the 60 x 20 button, where the pressed and the released art differ.
    const render::Pixel down = g->CurrentBitmap()->at(30, 10);
    // The release is far outside the button. It must let the button go and redraw it, but neither
    // send a reply nor close the gump.
    g->OnLButtonUp(300, 300);
    EXPECT_FALSE(g->elements[0]->state);
    EXPECT_NE(g->CurrentBitmap()->at(30, 10), down);
    EXPECT_TRUE(services.sent.empty());
    EXPECT_FALSE(CGumpManager::IsPendingDelete(g));
}

TEST_F(ServerGumps, TheRightButtonClosesUnlessNoclose)
{
    for (bool noclose : {false, true}) {
        // The list is shared by both rounds, so replies of the earlier one are removed first.
        services.sent.clear();
        GenericGump* g = open(std::string(noclose ? "{noclose}" : "") + "{checkbox 0 0 210 211 1 3}");
        g->OnRButtonUp(1, 1);
        if (noclose) {
            EXPECT_TRUE(services.sent.empty());
            EXPECT_FALSE(CGumpManager::IsPendingDelete(g));
            // This gump refused to close, so the test removes it itself. The other one is already
            // marked for deletion.
            delete g;
        } else {
            ASSERT_EQ(services.sent.size(), 1u);
            // Button 0 stands for closing without a button, and the checked switch is still
            // reported.
            EXPECT_EQ(services.sent[0], Reply(0x1234, 77, 0, {3}, {}));
            EXPECT_TRUE(CGumpManager::IsPendingDelete(g));
        }
    }
}

TEST_F(ServerGumps, NoReplyForSerialZeroButTheGumpStillCloses)
{
    // The last argument replaces the usual serial with 0. The click is on a proper reply button,
    // so the serial alone holds the reply back.
    GenericGump* g = open("{button 0 0 2440 2442 1 0 5}", {}, 0);
    click(g, 5, 5);
    EXPECT_TRUE(services.sent.empty());
    EXPECT_TRUE(CGumpManager::IsPendingDelete(g));
}

TEST_F(ServerGumps, TheServerClosesEveryGumpOfAnId)
{
    open("{checkbox 0 0 210 211 1 3}", {}, 1, 500);
    open("{checkbox 0 0 210 211 0 3}", {}, 2, 500);
    GenericGump* other = open("", {}, 3, 501);
    CGumpManager::CloseGenericGump(500, 8);
    ASSERT_EQ(services.sent.size(), 2u);
    // The newer gump, serial 2, answers first. Each one reports its own switches together with the
    // button number from the close request.
    EXPECT_EQ(services.sent[0], Reply(2, 500, 8, {}, {}));
    EXPECT_EQ(services.sent[1], Reply(1, 500, 8, {3}, {}));
    EXPECT_FALSE(CGumpManager::IsPendingDelete(other));
}

TEST_F(ServerGumps, ActivateRepliesOnlyForReplyButtons)
{
    // The first button turns to page 2 and the second replies. Both are activated directly,
    // without a press.
    GenericGump* g = open("{button 0 0 2440 2442 0 2 5}{button 0 30 2440 2442 1 0 6}");
    g->elements[0]->Activate(5, *g);
    EXPECT_TRUE(services.sent.empty());
    g->elements[1]->Activate(42, *g);
    ASSERT_EQ(services.sent.size(), 1u);
    // The reply carries the 42 passed to Activate and not the button's own id 6.
    EXPECT_EQ(services.sent[0], Reply(0x1234, 77, 42, {}, {}));
}

TEST_F(ServerGumps, DraggingMovesOnlyAMovableGumpAndNeverAPressedButton)
{
    for (const char* layout : {"{checkertrans 0 0 100 100}", "{nomove}{checkertrans 0 0 100 100}",
                               "{button 0 0 2440 2442 1 0 5}"}) {
        GenericGump* g = open(layout);
        g->OnLButtonDown(10, 10);
        // The drag goes 5 to the right and 3 down from the press, so a movable gump goes from 20,
        // 30 to 25, 33.
        g->OnMouseDrag(15, 13);
        // Only the first layout may move: the second forbids it, and in the third the press landed
        // on a button.
        const bool moves = std::string(layout) == "{checkertrans 0 0 100 100}";
        EXPECT_EQ(g->x, moves ? 25 : 20) << layout;
        EXPECT_EQ(g->y, moves ? 33 : 30) << layout;
        delete g;
    }
}

// The tooltip is the one of the deepest shown element under the pointer that has one: an element
// without a tooltip painted over it (a label, a see-through overlay) does not hide it.
TEST_F(ServerGumps, TheTooltipIsTheDeepestElementUnderThePointerThatHasOne)
{
    const Bytes texts = datakit::TextIdFile({{1070011, "lower tip"}, {1070012, "upper tip"}});
    ASSERT_EQ(LanguageManager::PreloadImage(texts.data(), texts.size(), "tips"), 2u);
    // The picture is 60 x 20. At 10, 10 the cases vary what lies over or inside it, including an
    // overlay on hidden page 2. In the last case 80, 30 misses the picture and hits only the
    // larger rectangle, which has no tooltip.
    struct Case {
        const char* layout;
        int x, y;
        std::u16string tip;
    } const cases[] = {
        {"{button 0 0 2440 2442 1 0 5}{tooltip 1070011}{checkertrans 0 0 100 40}", 10, 10, u"lower tip"},
        {"{gumppic 0 0 2440}{tooltip 1070011}{text 0 0 0 0}", 10, 10, u"lower tip"},
        {"{gumppic 0 0 2440}{tooltip 1070011}{gumppic 0 0 2440}{tooltip 1070012}", 10, 10, u"upper tip"},
        {"{group 1}{tooltip 1070011}{gumppic 0 0 2440}", 10, 10, u"lower tip"},
        {"{group 1}{tooltip 1070011}{gumppic 0 0 2440}{tooltip 1070012}", 10, 10, u"upper tip"},
        {"{gumppic 0 0 2440}{tooltip 1070011}{page 2}{gumppic 0 0 2440}{tooltip 1070012}", 10, 10,
         u"lower tip"},
        {"{gumppic 0 0 2440}{tooltip 1070011}{checkertrans 0 0 100 40}", 80, 30, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        GenericGump* g = open(c.layout, {u"label"});
        // Filled beforehand so that a lookup that finds nothing must clear the string. Had it been
        // left alone, the last case would show "stale" and not the expected empty text.
        std::u16string tip = u"stale";
        // Asked, as the gump manager asks, at the screen point.
        g->GetTooltip(tip, g->GetX() + c.x, g->GetY() + c.y);
        EXPECT_EQ(tip, c.tip);
        delete g;
    }
}

// --- text entries ------------------------------------------------------------------------------

TEST_F(ServerGumps, TypingIntoAnEntry)
{
    // The first entry starts one unit below its limit of 239, which leaves room for a single
    // character.
    GenericGump* g =
        open("{textentry 0 0 200 20 0 3 0}{textentry 0 30 200 20 0 4 1}", {std::u16string(238, u'x'), u"b"});
    g->OnKey('a'); // no entry has the focus yet
    click(g, 5, 5);
    EXPECT_EQ(CGumpManager::GetFocus(), g);
    // The y fills the entry and the z is refused. The tab changes nothing, and the left arrow puts
    // the caret before the y.
    for (int key : {int('y'), int('z'), 9, GUMP_KEY_LEFT})
        g->OnKey(key);
    EXPECT_EQ(g->elements[0]->text, std::u16string(238, u'x') + u"y");
    // Backspace takes the x before the caret and Delete the y behind it, which brings the text
    // from 239 units to 237.
    g->OnKey(8);
    g->OnKey(GUMP_KEY_DELETE);
    EXPECT_EQ(g->elements[0]->text, std::u16string(237, u'x'));
    // Another entry takes the focus; the first loses its caret.
    click(g, 5, 35);
    // An entry's state says whether it has the focus and so shows the caret. It has to go off when
    // another entry is clicked.
    EXPECT_FALSE(g->elements[0]->state);
    EXPECT_EQ(g->focused, g->elements[1].get());
    // The first backspace removes the b and the second finds the entry empty and does nothing.
    for (int key : {8, 8, int('q')})
        g->OnKey(key);
    EXPECT_EQ(g->elements[1]->text, u"q");
    // The return key ends the typing: the entry and the gump both give up the focus, and the r
    // below reaches no entry.
    g->OnKey(13);
    EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
    EXPECT_EQ(g->focused, nullptr);
    g->OnKey('r');
    EXPECT_EQ(g->elements[1]->text, u"q");
}

// --- the virtue picture ------------------------------------------------------------------------

TEST_F(ServerGumps, AVirtuePictureAnswersADoublePressByItself)
{
    // The answer to a double press names the player, not the gump's serial 0x1234, so a value is
    // needed that can be told apart.
    CObjectManager::state().loginPlayerSerial = 0x00ABCDEF;
    GenericGump* g = open("{gumppic 0 0 2074 hue=2403 class=virtuegumpitem}");
    ASSERT_EQ(g->elements.size(), 1u);
    auto* virtue = static_cast<VirtueGumpItem*>(g->elements[0].get());

    click(g, 5, 5);
    // After 600 the first press has lapsed, and the second press counts as a new first one. The
    // third comes 100 later and pairs with the second.
    clock += 600; // slower than a double click
    click(g, 5, 5);
    EXPECT_TRUE(services.sent.empty());
    clock += 100;
    click(g, 5, 5);
    ASSERT_EQ(services.sent.size(), 1u);
    // Fifteen bytes: the id, the length and three 32-bit values, with the picture's art number
    // last. There are no switch or entry counts as in an ordinary reply.
    Bytes expected{0xB1, 0, 15};
    Be32(expected, 0x00ABCDEF);
    Be32(expected, VIRTUE_GUMP_ID);
    Be32(expected, 2074);
    EXPECT_EQ(services.sent[0], expected);
    EXPECT_FALSE(CGumpManager::IsPendingDelete(g));

    // The label shows while the pointer rests on the picture.
    g->OnMouseOver(5, 5);
    ASSERT_NE(virtue->label, nullptr);
    // Art 2074 has no row in the label table, so the label falls back to this word.
    EXPECT_EQ(virtue->label->text, u"INVALID");
    EXPECT_EQ(virtue->label->labelStyle, 1);
    EXPECT_GT(virtue->label->width, 8);
    g->OnMouseOver(300, 300);
    EXPECT_EQ(virtue->label->text, u"");
    EXPECT_EQ(virtue->label->width, 0);
}

// Only a move over the gump itself takes the label away: the pointer leaving the window keeps it
// (the window has no leave handler of its own), and a move to a part of the gump off the picture
// empties it.
TEST_F(ServerGumps, TheVirtueLabelGoesOnlyWhenThePointerMovesOffThePictureOverTheGump)
{
    // The large rectangle makes a part of the gump that lies off the picture, which is where the
    // last move goes.
    GenericGump* g = open("{checkertrans 0 0 300 300}{gumppic 0 0 2074 hue=2403 class=virtuegumpitem}");
    ASSERT_EQ(g->elements.size(), 2u);
    auto* virtue = static_cast<VirtueGumpItem*>(g->elements[1].get());
    g->OnMouseOver(5, 5);
    ASSERT_NE(virtue->label, nullptr);
    const int shownWidth = virtue->label->width;
    ASSERT_GT(shownWidth, 8);

    // Cleared so that the check below sees what the leave itself requested: the cursor 0, once.
    shell.cursorRequests.clear();
    g->OnMouseLeave();
    EXPECT_EQ(virtue->label->text, u"INVALID");
    EXPECT_EQ(virtue->label->width, shownWidth);
    EXPECT_EQ(shell.cursorRequests, std::vector<int>{0});

    g->OnMouseOver(250, 250);
    EXPECT_EQ(virtue->label->text, u"");
    EXPECT_EQ(virtue->label->width, 0);
}

// The label's text number: the row of the picture's art, moved on by 8, 16 or 24 for its first,
// second or third hue; a picture in none of the three hues still names its row; an art outside the
// table has no number ("INVALID").
TEST(VirtueLabel, TheTextNumberComesFromTheArtsRowAndTheHuesColumn)
{
    struct Case {
        int art, hue, number;
    };
    // Art 108 is row 0 and gives 1051000, 1051008, 1051016 and 1051024 for no hue and its three
    // hues. Art 106 is row 7, so its third hue, 97, gives 1051000 + 7 + 24 = 1051031. Each art has
    // its own hues: 1546 is the first one of art 110.
    for (const Case& c : {Case{108, 1153, 1051008}, Case{108, 2403, 1051016}, Case{108, 2405, 1051024},
                          Case{106, 97, 1051031}, Case{110, 1546, 1051009}, Case{108, 0, 1051000},
                          Case{108, 5, 1051000}, Case{106, 0, 1051007}, Case{4000, 2403, 0}}) {
        SCOPED_TRACE(testing::Message() << "art " << c.art << ", hue " << c.hue);
        EXPECT_EQ(VirtueGumpItem::LabelTextNumber(c.art, c.hue), c.number);
    }
}

TEST_F(ServerGumps, AVirtuePicturesDoublePressCountsTheTimeAcrossTheTickWrap)
{
    struct Case {
        const char* name;
        // The distance is taken in unsigned 32 bits. From 0xFFFFFFC0 to 0x10 it is 0x50, or 80
        // milliseconds, which pairs. From 0xFFFF0000 to 0x100 it is 65792, far too long, though
        // the tick count wraps there as well.
        uint32_t first, second;
        size_t answers;
    };
    for (const Case& c : {Case{"quick, across the wrap", 0xFFFFFFC0u, 0x10u, 1},
                          Case{"long ago, before the wrap", 0xFFFF0000u, 0x100u, 0},
                          Case{"long ago, no wrap", 0x1000u, 0x20000u, 0}}) {
        SCOPED_TRACE(c.name);
        services.sent.clear();
        // A new gump for each case, so that no press from the case before can pair with the first
        // one here.
        GenericGump* g = open("{gumppic 0 0 2074 hue=2403 class=virtuegumpitem}");
        clock = c.first;
        click(g, 5, 5);
        clock = c.second;
        click(g, 5, 5);
        EXPECT_EQ(services.sent.size(), c.answers);
        delete g;
    }
}

// --- the messages ------------------------------------------------------------------------------

TEST_F(ServerGumps, AServerGumpMessageOpensItsGump)
{
    const Bytes m = ServerGump(0x01020304, 0x0A0B0C0D, 100, -5, "{text 0 0 0 1}", {u"zero", u"one"});
    PacketReader r(m.data(), uint32_t(m.size()));
    HandleServerGump(r);
    ASSERT_EQ(services.opened.size(), 1u);
    GenericGump* g = services.opened[0];
    EXPECT_EQ(g->serial, 0x01020304u);
    EXPECT_EQ(g->gumpId, 0x0A0B0C0Du);
    EXPECT_EQ(g->x, 100);
    EXPECT_EQ(g->y, -5);
    EXPECT_EQ(g->elements[0]->text, u"one");
    EXPECT_EQ(services.layouts[0], "{text 0 0 0 1}");
}

TEST_F(ServerGumps, TheMessageReaderStaysInsideTheMessage)
{
    // The layout claims more bytes than are left: it takes what is there and no lines follow.
    Bytes m = ServerGump(1, 2, 0, 0, "{text 0 0 0 0}", {}, 5000);
    // Takes off the two bytes of the line count, so the message ends with its layout. The length
    // field is then set to match, which leaves the layout's claim of 5000 as the one false number.
    m.resize(m.size() - 2);
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    ServerGumpMessage out;
    PacketReader r(m.data(), uint32_t(m.size()));
    ASSERT_TRUE(ReadServerGump(r, out));
    EXPECT_EQ(out.layout, "{text 0 0 0 0}");
    EXPECT_TRUE(out.lines.empty());

    // A line count and line lengths beyond the message, and a NUL inside a line.
    Bytes lines = ServerGump(1, 2, 0, 0, "", {u"ab", u"c"});
    // From the end backwards: the c with its length takes 4 bytes, the ab with its length 6 and
    // the count 2, so this is the count's high byte. The reader must stop after the two lines that
    // are there.
    lines[lines.size() - 12] = 0x40; // the count: 0x4002
    // The length 5 keeps the NUL and the letters after it in the string. The reader ends the line
    // at the NUL.
    Bytes nul = ServerGump(1, 2, 0, 0, "", {std::u16string(u"ab\0cd", 5)});
    Bytes longLine = ServerGump(1, 2, 0, 0, "", {u"abc"});
    // Three units take 6 bytes and the length 2, so this is the length's high byte. The line then
    // takes the units that are left.
    longLine[longLine.size() - 8] = 0x7F; // the length: 0x7F03
    struct Case {
        Bytes message;
        std::vector<std::u16string> lines;
    };
    for (const Case& c : std::vector<Case>{{lines, {u"ab", u"c"}}, {nul, {u"ab"}}, {longLine, {u"abc"}}}) {
        ServerGumpMessage o;
        PacketReader pr(c.message.data(), uint32_t(c.message.size()));
        ASSERT_TRUE(ReadServerGump(pr, o));
        EXPECT_EQ(o.lines, c.lines);
    }

    // Short of the header: nothing opens.
    for (size_t cut : {3u, 10u, 20u}) {
        // The fixed part up to the layout's length field takes 3 + 16 + 2 = 21 bytes, and all
        // three cuts fall short of it.
        Bytes shortMessage(m.begin(), m.begin() + cut);
        PacketReader s(shortMessage.data(), uint32_t(shortMessage.size()));
        HandleServerGump(s);
    }
    // The earlier parts of this test only read messages into a structure, so a gump here could
    // come only from the short ones.
    EXPECT_TRUE(services.opened.empty());
}

TEST_F(ServerGumps, HelpTextOpensTheHelpWindowForAnObjectThatExists)
{
    ResetServerHelp();
    const Options::State saved = Options::state();
    Options::state().PopupHelpConfigured = true;
    Options::state().PopupHelpEnabled = 1;
    // Makes the object for the second serial. The first one, 0x40000078, belongs to no object.
    auto* item = new CDynamicObj(0x40000077, 0x0EED, 0);
    // The unknown serial goes first, while no help window is open. In the other order the window
    // of the known object would still be there.
    for (uint32_t serial : {0x40000078u, 0x40000077u}) {
        Bytes m{0xB7, 0, 0};
        Be32(m, serial);
        for (char16_t u : std::u16string(u"Help!"))
            Be16(m, u);
        m.push_back(0x41); // an odd byte at the end is left
        // Only the low byte of the length is set, which is enough for 3 + 4 + 10 + 1 = 18 bytes.
        m[2] = uint8_t(m.size());
        PacketReader r(m.data(), uint32_t(m.size()));
        HandleHelpText(r);
        EXPECT_EQ(CGumpManager::GetHelpTextGump() != nullptr, serial == 0x40000077u);
    }
    delete item;
    Options::State& o = Options::state();
    // Only the two options changed above are put back, and the rest of the state is left as it is.
    o.PopupHelpConfigured = saved.PopupHelpConfigured;
    o.PopupHelpEnabled = saved.PopupHelpEnabled;
    ResetServerHelp();
}

// --- the largest reply -------------------------------------------------------------------------

TEST_F(ServerGumps, TheLargestLayoutStillRepliesInOneMessage)
{
    std::string layout;
    // Fifty more than each cap allows, so the reply is as large as the reader will ever let it
    // become.
    for (int i = 0; i < ServerGumpLimits::MAX_SWITCHES + 50; ++i)
        layout += "{checkbox 0 0 210 211 1 " + std::to_string(i) + "}";
    for (int i = 0; i < ServerGumpLimits::MAX_TEXT_ENTRIES + 50; ++i)
        layout += "{textentry 0 0 10 10 0 " + std::to_string(i) + " 0}";
    GenericGump* g = open(layout, {std::u16string(5000, u'w')});
    EXPECT_EQ(g->switchCount, ServerGumpLimits::MAX_SWITCHES);
    EXPECT_EQ(g->entryCount, ServerGumpLimits::MAX_TEXT_ENTRIES);
    PacketBuffer reply;
    // Built directly, as the layout has no button that could be clicked.
    g->BuildReply(reply, 1);
    ASSERT_FALSE(reply.Failed());
    // The fixed part is 23 bytes: id, length, serial, gump id, button and the two counts. A switch
    // adds 4, and an entry adds 4 for its id and length and 2 for each unit, so 239 units take 482
    // bytes.
    EXPECT_EQ(reply.Length(),
              23u + 4u * ServerGumpLimits::MAX_SWITCHES +
                  (4u + 2u * ServerGumpLimits::MAX_ENTRY_UNITS) * ServerGumpLimits::MAX_TEXT_ENTRIES);
    // Ties the caps together: raising any of them must still leave the largest reply within one
    // packet.
    EXPECT_LE(reply.Length(), PacketBuffer::MAX_PACKET_LENGTH);
}

} // namespace
