// The game windows' messages from the shard: what each handler reads, what it hands the windows,
// what it changes in the world, and the bytes of the answers it sends itself.
#include "net/WorldMessageFixture.h"

#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "net/WindowBuilders.h"
#include "net/WindowMessages.h"
#include "testshard/GameWindowFixtures.h"
#include "world/ContainerObj.h"

#include <gtest/gtest.h>

namespace {

using namespace worldtest;
namespace ts = testshard;

// Feeds the window handlers whole messages and checks what comes out on the other side. Deliver()
// passes the bytes in, the handlers call the window services, and WindowRecorder writes each call
// down as a line of text, so one comparison covers the calls, their order and their arguments.
// Answers that a handler sends itself are read through Sent(). Objects a message refers to must be
// put into the world first with item() or mobile(), since several tests show that unknown serials
// are passed over. The last test checks the builders for the opposite direction.
constexpr uint32_t PARTNER = 0x00000777;
constexpr uint32_t OWN_BOX = 0x40000501;
constexpr uint32_t OTHER_BOX = 0x40000502;
constexpr uint32_t BOOK = 0x40000600;

// Cuts each 16-bit unit to one byte, which keeps the value only below 0x100. The letter U+00E9
// therefore shows as the single byte E9, not as UTF-8.
std::string Narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

// `calls` has one line for each recorded call. `entries`, `sells` and `header` hold only the
// latest window's data, while `pages` grows with every page, and clearing `calls` empties none of
// them.
struct WindowRecorder : NullWindowMessageServices {
    std::vector<std::string> calls;
    std::vector<PickerEntry> entries;
    std::vector<SellEntry> sells;
    std::vector<std::vector<std::u16string>> pages;
    BookHeader header;

    void add(const std::string& s) { calls.push_back(s); }
    void spellbookContentChanged(CSpellbookObj*) override { add("spellbook"); }
    void promptPending(uint32_t serial, uint32_t prompt, bool unicode) override
    {
        add("prompt:" + std::to_string(serial) + ":" + std::to_string(prompt) + (unicode ? ":unicode" : ""));
    }
    void openStringQuery(uint32_t serial, uint16_t context, const std::string& prompt, uint8_t flags,
                         uint8_t kind, uint32_t limit, const std::string& description) override
    {
        add("query:" + std::to_string(serial) + ":" + std::to_string(context) + ":" + prompt + ":" +
            std::to_string(flags) + ":" + std::to_string(kind) + ":" + std::to_string(limit) + ":" +
            description);
    }
    void openPicker(bool objects, uint32_t serial, uint16_t menu, const std::string& title,
                    const std::vector<PickerEntry>& e) override
    {
        add(std::string(objects ? "objects:" : "strings:") + std::to_string(serial) + ":" +
            std::to_string(menu) + ":" + title);
        entries = e;
    }
    void openHuePicker(uint32_t serial, uint16_t value, uint16_t graphic) override
    {
        add("hue:" + std::to_string(serial) + ":" + std::to_string(value) + ":" + std::to_string(graphic));
    }
    void openTips(bool tip, const std::string& text) override
    {
        add(std::string(tip ? "tip:" : "notice:") + text);
    }
    void bookHeader(CDynamicObj*, const BookHeader& h) override
    {
        header = h;
        add("book:" + std::to_string(h.form) + ":" + Narrow(h.title) + ":" + Narrow(h.author));
    }
    void bookPage(CDynamicObj*, uint16_t page, const std::vector<std::u16string>& lines) override
    {
        add("page:" + std::to_string(page) + ":" + std::to_string(lines.size()));
        pages.push_back(lines);
    }
    void openTrade(CMobile*, uint32_t own, uint32_t other, const std::string& name) override
    {
        add("trade:" + std::to_string(own) + ":" + std::to_string(other) + ":" + name);
    }
    void closeTrade(CContainerObj*) override { add("closeTrade"); }
    void tradeAcceptStates(CContainerObj*, bool own, bool other) override
    {
        add(std::string("accept:") + (own ? "1" : "0") + (other ? "1" : "0"));
    }
    void openSellList(CMobile*, const std::vector<SellEntry>& e) override
    {
        add("sell:" + std::to_string(e.size()));
        sells = e;
    }
};

class WindowMessagesTest : public WorldMessageTest {
protected:
    void SetUp() override
    {
        WorldMessageTest::SetUp();
        WindowMessages::SetServices(&windows);
        // The ignore list is shared by the process, so it is emptied on both sides of a test; a
        // name left over would make a later trade be declined.
        WordLists::state().Ignored.clear();
    }
    void TearDown() override
    {
        WordLists::state().Ignored.clear();
        // The recorder is a member of the fixture, so the handlers must let go of it before it is
        // destroyed.
        WindowMessages::SetServices(nullptr);
        WorldMessageTest::TearDown();
    }
    // Container 0 means the item lies on the ground at the centre of the demo world; another value
    // puts it into that container, which the buy test creates first.
    void item(uint32_t serial, int graphic, uint32_t container = 0)
    {
        if (container)
            CObjectManager::HandleContainerItem(serial, graphic, 0, 1, 10, 10, container, 0);
        else
            CObjectManager::HandleMove(serial, graphic, 0, 1, datakit::DemoWorld::CENTRE_X,
                                       datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
    }
    // Stands one tile beside the items, so that trade and sell messages find a mobile under this
    // serial.
    void mobile(uint32_t serial)
    {
        CObjectManager::HandleMove(serial, 400, 0, 1, datakit::DemoWorld::CENTRE_X + 1,
                                   datakit::DemoWorld::CENTRE_Y, 0, 2, 0, 0);
    }

    WindowRecorder windows;
};

TEST_F(WindowMessagesTest, PromptsWaitOnTheChatLine)
{
    Deliver(ts::PromptMessage(5, 9, "Say something"));
    Deliver(ts::UnicodePromptMessage(6, 10, u"Name?"));
    Deliver(Msg(0x9A).u32(7).u32(8).Var()); // cut before its type: dropped
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"prompt:5:9", "prompt:6:10:unicode"}));
}

TEST_F(WindowMessagesTest, TextQueryFieldsAreReadWithinTheMessage)
{
    Deliver(ts::TextQueryMessage(0x01020304, 0x0506, "How many?", 1, 2, 250, "Up to 250"));
    Deliver(ts::TextQueryMessage(1, 2, "", 0, 1, 10, ""));
    // A prompt count running past the end keeps what is there and the rest is missing.
    Deliver(Msg(0xAB).u32(3).u16(4).u16(500).u8('A').u8('B').Var());
    // Numbers are recorded in decimal: 0x01020304 is 16909060 and 0x0506 is 1286. The third
    // message adds no line, so a query cut off this way opens no window.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"query:16909060:1286:How many?:1:2:250:Up to 250",
                                                       "query:1:2::0:1:10:"}));
}

TEST_F(WindowMessagesTest, PickerMenusChooseTheirWindowByTheFirstGraphic)
{
    // A first graphic of 0 makes this a list of strings, even though the second entry has a
    // graphic. The next menu starts with 0x0EED and opens as objects.
    Deliver(ts::PickerMenuMessage(0x40000001, 3, "Pick one", {{0, 0, "first"}, {0x0EED, 5, "coins"}}));
    Deliver(ts::PickerMenuMessage(0x40000002, 4, "Items", {{0x0EED, 5, "coins"}, {0x0E75, 0, ""}}));
    ASSERT_EQ(windows.calls,
              (std::vector<std::string>{"strings:1073741825:3:Pick one", "objects:1073741826:4:Items"}));
    ASSERT_EQ(windows.entries.size(), 2u);
    EXPECT_EQ(windows.entries[0].hue, 5);
    EXPECT_EQ(windows.entries[1].graphic, 0x0E75);
    EXPECT_EQ(windows.entries[1].text, "");

    // A menu whose entries stop early opens with the whole ones.
    Bytes cut = ts::PickerMenuMessage(9, 1, "T", {{1, 0, "a"}, {2, 0, "b"}});
    // Four bytes less leave the second entry incomplete. The length byte is then set to the new
    // size, so the message itself is whole and only its entry is short; one byte is enough because
    // the message is under 256 bytes.
    cut.resize(cut.size() - 4);
    cut[2] = static_cast<uint8_t>(cut.size());
    Deliver(cut);
    ASSERT_EQ(windows.calls.size(), 3u);
    EXPECT_EQ(windows.entries.size(), 1u);
}

TEST_F(WindowMessagesTest, HuePickerAndTipsReachTheirWindows)
{
    // Options outlive the test, so both start at 0; the 17 and 42 checked below can then only come
    // from these messages.
    Options::state().LastTip = 0;
    Options::state().CurrentVer = 0;
    Deliver(Msg(0x95).u32(0x40000010).u16(0).u16(0x0FAB).Fixed());
    Deliver(ts::TipMessage(0, 17, "Line one\rLine two"));
    Deliver(ts::TipMessage(2, 3, "A notice"));
    // Kind 1 opens no window and only stores its number. The notice before it carries 3, yet
    // LastTip stays at 17, so only kind 0 sets that.
    Deliver(ts::TipMessage(1, 42, "only the version"));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"hue:1073741840:0:4011", "tip:Line one\rLine two",
                                                       "notice:A notice"}));
    EXPECT_EQ(Options::state().LastTip, 17);
    EXPECT_EQ(Options::state().CurrentVer, 42);
}

TEST_F(WindowMessagesTest, BookHeadersDecodeTheirTextsInBothForms)
{
    item(BOOK, 0x0FF0);
    Deliver(ts::BookHeaderMessage(BOOK, true, true, 5, "Tale", "Me"));
    EXPECT_TRUE(windows.header.writable && windows.header.editable);
    EXPECT_EQ(windows.header.pageCount, 5);
    Deliver(ts::BookHeaderLongMessage(BOOK, false, false, 2, "Long tale", ""));
    EXPECT_FALSE(windows.header.writable);
    // There is no object with this serial, so the header is dropped and three of the four messages
    // reach the window.
    Deliver(ts::BookHeaderMessage(BOOK + 1, true, true, 5, "Nobody's", "x"));
    // The 80 letters are cut to 59. The author arrives as UTF-8 and is decoded, so its five bytes
    // become three characters.
    Deliver(ts::BookHeaderLongMessage(BOOK, false, false, 2, std::string(80, 'a'), "\xC3\xA9t\xC3\xA9"));
    ASSERT_EQ(windows.calls, (std::vector<std::string>{"book:1:Tale:Me", "book:2:Long tale:",
                                                       "book:2:" + std::string(59, 'a') + ":\xE9t\xE9"}));
}

TEST_F(WindowMessagesTest, BookPagesKeepTwentyLinesAndReadOnPastTheRest)
{
    item(BOOK, 0x0FF0);
    std::vector<std::string> many;
    for (int i = 0; i < 25; ++i)
        many.push_back("line " + std::to_string(i));
    Deliver(ts::BookPagesMessage(BOOK, {{3, many}, {4, {"after", std::string(100, 'z')}}, {5, {}}}));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"page:3:20", "page:4:2", "page:5:0"}));
    ASSERT_EQ(windows.pages.size(), 3u);
    EXPECT_EQ(windows.pages[0][19], u"line 19");
    EXPECT_EQ(windows.pages[1][0], u"after");
    EXPECT_EQ(windows.pages[1][1].size(), 79u);

    windows.calls.clear();
    Deliver(ts::BookPagesMessage(BOOK + 1, {{1, {"x"}}}));
    EXPECT_TRUE(windows.calls.empty()) << "no such book";
}

TEST_F(WindowMessagesTest, TradeOpensClosesAndUpdatesByItsContainers)
{
    mobile(PARTNER);
    item(OWN_BOX, datakit::DemoWorld::CRATE);
    item(OTHER_BOX, datakit::DemoWorld::CRATE);
    Deliver(ts::TradeOpenMessage(PARTNER, OWN_BOX, OTHER_BOX, "Trader"));
    Deliver(ts::TradeOpenMessage(PARTNER, OWN_BOX, OTHER_BOX, ""));
    // This names a crate as the partner, and no window opens. The message before it has only an
    // empty name and does open one.
    Deliver(ts::TradeOpenMessage(OWN_BOX, OWN_BOX, OTHER_BOX, "not a mobile"));
    Deliver(ts::TradeAcceptMessage(OWN_BOX, true, false));
    Deliver(ts::TradeCloseMessage(OWN_BOX));
    Deliver(ts::TradeCloseMessage(0x40009999));
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"trade:1073743105:1073743106:Trader",
                                        "trade:1073743105:1073743106:", "accept:10", "closeTrade"}));
    // A partner who is not ignored gets no answer from the handler itself.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(WindowMessagesTest, AnIgnoredPartnerIsDeclinedOnceAndNoWindowOpens)
{
    mobile(PARTNER);
    WordLists::state().Ignored.push_back({"Pest", PARTNER});
    Deliver(ts::TradeOpenMessage(PARTNER, OWN_BOX, OTHER_BOX, "Pest"));
    EXPECT_TRUE(windows.calls.empty());
    // The answer is 17 bytes, 0x11: type, length, action 1, the serial of the own box and nine
    // zero bytes. No box was created in this test, so the serial comes from the message.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{
                          {0x6F, 0x00, 0x11, 0x01, 0x40, 0x00, 0x05, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(WindowMessagesTest, BuyPricesGoToTheContainersItemsInListOrder)
{
    item(0x40000700, datakit::DemoWorld::CRATE);
    for (uint32_t s : {0x40000701u, 0x40000702u})
        item(s, 0x0EED, 0x40000700);
    // The prices follow the order of the container's linked list, so the test walks that list
    // instead of assuming the order in which the items were added.
    auto* box = static_cast<CContainerObj*>(static_cast<CObj*>(Obj(0x40000700)));
    std::vector<CDynamicObj*> order;
    for (CObj* i = box->contents; i; i = i->nextObj)
        order.push_back(static_cast<CDynamicObj*>(i));
    ASSERT_EQ(order.size(), 2u);
    // Old values are planted so that the checks below can show them being replaced.
    order[1]->shopText = "stale";
    order[1]->shopPrice = 9;

    // More entries than items: the extra one is not read.
    Bytes m = ts::BuyPricesMessage(0x40000700, {{12, "1041234"}, {0, ""}, {99, "extra"}});
    Deliver(m);
    EXPECT_EQ(order[0]->shopPrice, 12u);
    EXPECT_EQ(order[0]->shopText, "1041234");
    EXPECT_EQ(order[1]->shopPrice, 0u);
    EXPECT_EQ(order[1]->shopText, "") << "every item loses its old price and name first";

    // A text whose last byte is not its NUL loses that character.
    Deliver(Msg(0x74).u32(0x40000700).u8(1).u32(5).u8(3).u8('a').u8('b').u8('c').Var());
    EXPECT_EQ(order[0]->shopText, "ab");
}

TEST_F(WindowMessagesTest, SellListsOpenForAMobileVendorWithTheWholeEntries)
{
    mobile(PARTNER);
    Deliver(ts::SellListMessage(
        PARTNER, {{0x40000801, 0x0EED, 0, 20, 3, "coins"}, {0x40000802, 0x0F3F, 7, 1, 50, ""}}));
    ASSERT_EQ(windows.calls, (std::vector<std::string>{"sell:2"}));
    EXPECT_EQ(windows.sells[0].name, "coins");
    EXPECT_EQ(windows.sells[1].hue, 7);
    EXPECT_EQ(windows.sells[1].price, 50);

    windows.calls.clear();
    // Three ways to get no window: serial 0, a known vendor with an empty list, and a serial that
    // is not in the world.
    Deliver(ts::SellListMessage(0, {{1, 1, 1, 1, 1, "x"}}));
    Deliver(ts::SellListMessage(PARTNER, {}));
    Deliver(ts::SellListMessage(0x40009999, {{1, 1, 1, 1, 1, "x"}}));
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(WindowMessagesTest, BuildersCutTextsOnACharacterBoundaryAndListsAtTheirRoom)
{
    // The title has the 60 bytes from 9 to 68 and the author the 30 from 69 on, 99 in all. Forty
    // of these letters need 80 bytes. A thirtieth would fill the title's last two bytes and leave
    // no room for the NUL, so 29 are kept.
    PacketBuffer header(128);
    BuildBookHeader(header, 6, std::u16string(40, u'\u00E9'), u"Writer");
    ASSERT_EQ(header.Length(), 99u);
    const uint8_t* title = header.Data() + 9;
    EXPECT_EQ(title[57], 0xA9) << "29 two-byte characters fill 58 bytes";
    EXPECT_EQ(title[58], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.Data() + 69)), "Writer");

    // The middle character takes three bytes, so it fits only with a limit of 4. With 3 the text
    // ends before it; the "b" behind it would fit but is not moved up.
    EXPECT_EQ(Utf8Within(u"a\u20ACb", 3), "a");
    EXPECT_EQ(Utf8Within(u"a\u20ACb", 4), "a\xE2\x82\xAC");

    PacketBuffer page(1024);
    BuildBookPageText(page, 6, 1, {std::u16string(300, u'x')});
    EXPECT_EQ(page.Length(), 13u + 240u) << "a line keeps 239 bytes and its NUL";

    // An 8-byte head and 56 bytes of lines fill the 64 exactly. The lines that do not fit are left
    // out before they are written, so the buffer is not marked as failed.
    PacketBuffer small(64);
    std::vector<OfferLine> lines(20, OfferLine{26, 1, 1});
    BuildBuyItems(small, 8, lines);
    ASSERT_FALSE(small.Failed());
    EXPECT_EQ(small.Length(), 8u + 7u * 8u);
}

} // namespace
