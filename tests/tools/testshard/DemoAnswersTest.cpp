// The demo world answers what a player does with something the player sees: the help request
// opens a help page, a trade ends with a line saying how it ended and with the offered things
// where the line says they are, a lost fight leaves the monster no longer the combatant, the
// grocer's total is the bill's and the wares come as the bill lists them, the player's things are
// where the player put them, and a board message opens under the subject and poster its summary
// shows.
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/PeripheryScenario.h"
#include "testshard/ShopScenario.h"
#include "testshard/TestShard.h"
#include "testshard/TradeScenario.h"

#include "datakit/WorldDemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace demo = testshard::demo;
namespace trade = testshard::trade;

// The glass of the player's backpack, which the player puts into the trade.
constexpr uint32_t PACK_GLASS = demo::PACK_ITEMS[0];

// The text as the speech messages carry it: big-endian UTF-16.
bool Says(const Bytes& m, const std::string& text)
{
    Bytes wide;
    for (char c : text) {
        wide.push_back(0);
        wide.push_back(uint8_t(c));
    }
    return std::search(m.begin(), m.end(), wide.begin(), wide.end()) != m.end();
}

// The serial is in the message, as four big-endian bytes.
bool HoldsSerial(const Bytes& m, uint32_t serial)
{
    Bytes b;
    testshard::AppendBe32(b, serial);
    return std::search(m.begin(), m.end(), b.begin(), b.end()) != m.end();
}

// The 8-bit text is in the message.
bool HoldsText(const Bytes& m, const std::string& text)
{
    return std::search(m.begin(), m.end(), text.begin(), text.end()) != m.end();
}

// A line the client shows as a system line: Unicode speech of no speaker (serial 0xFFFFFFFF) of
// a type the client shows (0 regular, 6 label); other types, broadcast 1 among them, show nothing.
bool AnySays(const std::vector<Bytes>& out, const std::string& text)
{
    return std::any_of(out.begin(), out.end(), [&](const Bytes& m) {
        return Says(m, text) && m.size() > 9 && m[0] == 0xAE && testshard::ReadBe32(m, 3) == 0xFFFFFFFF &&
               (m[9] == 0 || m[9] == 6);
    });
}

bool Has(const std::vector<Bytes>& out, const Bytes& message)
{
    return std::find(out.begin(), out.end(), message) != out.end();
}

// 0x25 of the item into the container, whatever its graphic, place and hue.
bool PutsInto(const std::vector<Bytes>& out, uint32_t item, uint32_t container)
{
    return std::any_of(out.begin(), out.end(), [&](const Bytes& m) {
        return m.size() == 20 && m[0] == 0x25 && testshard::ReadBe32(m, 1) == item &&
               testshard::ReadBe32(m, 14) == container;
    });
}

Bytes Deleted(uint32_t serial)
{
    Bytes m{0x1D};
    testshard::AppendBe32(m, serial);
    return m;
}

// 0x08 as the client sends it: the item into a container, at a place of its window, or with no
// container onto the ground at a cell.
Bytes DropInto(uint32_t item, uint32_t container, uint16_t x = 40, uint16_t y = 30)
{
    Bytes m{0x08};
    testshard::AppendBe32(m, item);
    testshard::AppendBe16(m, x);
    testshard::AppendBe16(m, y);
    m.push_back(0);
    m.push_back(0);
    testshard::AppendBe32(m, container);
    return m;
}

constexpr uint32_t GROUND = 0xFFFFFFFF;

TEST(DemoAnswers, TheHelpRequestOpensTheHelpViewerOnATopic)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    Bytes help(258, 0);
    help[0] = 0x9B;
    const std::vector<Bytes> out = o.answer(help);
    // 0xBF, sub-command 0x17, show topic (1) with the open flag.
    Bytes show{0xBF, 0x00, 0x0B, 0x00, 0x17, 0x01};
    testshard::AppendBe32(show, demo::HELP_TOPIC);
    show.push_back(1);
    EXPECT_TRUE(Has(out, show));
}

TEST(DemoAnswers, AnAcceptedTradeSaysSoAndSwapsTheOffers)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    const std::vector<Bytes> offered = o.answer(DropInto(PACK_GLASS, trade::OWN_CONTAINER));
    EXPECT_TRUE(PutsInto(offered, PACK_GLASS, trade::OWN_CONTAINER)) << "the offer stays in the trade";

    const std::vector<Bytes> out = o.answer(trade::ExpectedAccept(true));
    EXPECT_TRUE(Has(out, trade::AcceptMessage(true, true))) << "both sides shown accepting";
    EXPECT_TRUE(Has(out, trade::CloseMessage()));
    EXPECT_TRUE(AnySays(out, "The trade is complete")) << "the end is told";
    EXPECT_TRUE(PutsInto(out, trade::OFFERED_ITEM, demo::BACKPACK)) << "the partner's glass comes";
    EXPECT_TRUE(Has(out, Deleted(PACK_GLASS))) << "the player's glass goes";
}

TEST(DemoAnswers, ACancelledTradeSaysSoAndGivesTheOfferBack)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    o.answer(DropInto(PACK_GLASS, trade::OWN_CONTAINER));
    const std::vector<Bytes> out = o.answer(trade::ExpectedCancel());
    EXPECT_TRUE(Has(out, trade::CloseMessage()));
    EXPECT_TRUE(AnySays(out, "The trade is cancelled")) << "the end is told";
    EXPECT_TRUE(PutsInto(out, PACK_GLASS, demo::BACKPACK)) << "the offer comes back";
    EXPECT_FALSE(PutsInto(out, trade::OFFERED_ITEM, demo::BACKPACK)) << "the partner keeps its glass";
}

// The client draws its combatant in the hue that marks whom the player fights until the server
// names another: a fight the player loses must name none, or the monster keeps that hue.
TEST(DemoAnswers, AFightLostEndsWithNoCombatant)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    Bytes attack{0x05};
    testshard::AppendBe32(attack, demo::MONSTER);
    Bytes named{0xAA};
    testshard::AppendBe32(named, demo::MONSTER);
    EXPECT_TRUE(Has(o.answer(attack), named));

    const Bytes died{0x2C, 0}, none{0xAA, 0, 0, 0, 0};
    for (int tick = 0; tick < 100; ++tick) {
        const std::vector<Bytes> out = o.idle();
        if (!Has(out, died))
            continue;
        EXPECT_TRUE(Has(out, none)) << "the monster stays the combatant after the player died";
        return;
    }
    ADD_FAILURE() << "the fight never ended";
}

TEST(DemoAnswers, TakingTheTickBackClearsTheOwnBox)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    const std::vector<Bytes> out = o.answer(trade::ExpectedAccept(false));
    EXPECT_EQ(out, std::vector<Bytes>{trade::AcceptMessage(false, false)});
}

using Kit = datakit::DemoWorld;

// The grocer's wares as the demo's buy window lists them: a glass at 5, a keg of ale at 12 and
// bread at 3.
constexpr uint32_t GLASS_WARE = 0x40000712, ALE_WARE = 0x40000713, BREAD_WARE = 0x40000714;

// The bought items put into the backpack: graphic and amount of each.
std::vector<std::pair<uint16_t, uint16_t>> IntoBackpack(const std::vector<Bytes>& out)
{
    std::vector<std::pair<uint16_t, uint16_t>> items;
    for (const Bytes& m : out)
        if (m.size() == 20 && m[0] == 0x25 && testshard::ReadBe32(m, 14) == demo::BACKPACK)
            items.emplace_back(testshard::ReadBe16(m, 5), testshard::ReadBe16(m, 8));
    return items;
}

TEST(DemoAnswers, TheGrocerChargesWhatTheBillShowsAndHandsOverWhatItLists)
{
    const struct {
        const char* what;
        std::vector<testshard::shop::Line> bill;
        std::string total;
        std::vector<std::pair<uint16_t, uint16_t>> bought;
    } cases[] = {
        {"a loaf of bread", {{26, BREAD_WARE, 1}}, "3", {{Kit::BREAD, 1}}},
        {"two loaves and two kegs",
         {{26, BREAD_WARE, 2}, {26, ALE_WARE, 2}},
         "30",
         {{Kit::BREAD, 1}, {Kit::BREAD, 1}, {Kit::ALE, 2}}},
        {"a glass and a ware he does not sell",
         {{26, GLASS_WARE, 1}, {26, 0x40000999, 4}},
         "5",
         {{Kit::DRINKING_GLASS, 1}}},
    };
    for (const auto& c : cases) {
        testshard::LoginScenarioOptions o;
        demo::Configure(o);
        const std::vector<Bytes> out = o.answer(testshard::shop::ExpectedBuy(c.bill));
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const Bytes& m) {
            return m[0] == 0xAE && Says(m, "The total of thy purchase is " + c.total + " gold");
        })) << c.what;
        EXPECT_EQ(IntoBackpack(out), c.bought) << c.what;
        const auto status = std::find_if(out.begin(), out.end(), [](const Bytes& m) { return m[0] == 0x11; });
        ASSERT_NE(status, out.end()) << c.what << ": the status with the gold left";
        EXPECT_EQ(testshard::ReadBe32(*status, 58), 500u - uint32_t(std::stoi(c.total))) << c.what;
    }
}

TEST(DemoAnswers, TheGrocerSellsNoMoreThanThePlayerCanPay)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    // All his wares, 166 gold: three times within the purse of 500, not a fourth.
    const Bytes everything =
        testshard::shop::ExpectedBuy({{26, GLASS_WARE, 20}, {26, ALE_WARE, 3}, {26, BREAD_WARE, 10}});
    for (int i = 0; i < 3; ++i)
        o.answer(everything);
    const std::vector<Bytes> out = o.answer(everything);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const Bytes& m) {
        return m[0] == 0xAE && Says(m, "Thou canst not afford that.");
    }));
    EXPECT_TRUE(IntoBackpack(out).empty()) << "nothing handed over";
}

// 0xBF 0x15: the grocer's context menu entry chosen.
Bytes MenuChoice(uint16_t entry)
{
    Bytes m{0xBF, 0x00, 0x0B, 0x00, 0x15};
    testshard::AppendBe32(m, testshard::shop::VENDOR);
    testshard::AppendBe16(m, entry);
    return m;
}

TEST(DemoAnswers, TheGrocerBuysWhatThePlayerCarriesAndTakesWhatHeBought)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    // The sell list: the player's glass (half the grocer's 5) and its five kegs of ale (half his 12).
    const std::vector<Bytes> list = o.answer(MenuChoice(demo::MENU_SELL));
    ASSERT_EQ(list.size(), 1u);
    Bytes expected;
    testshard::AppendBe32(expected, testshard::shop::VENDOR);
    testshard::AppendBe16(expected, 2);
    for (const auto& [serial, graphic, amount, price, name] :
         {std::tuple{demo::PACK_ITEMS[0], Kit::DRINKING_GLASS, 1, 2, std::string("a glass")},
          std::tuple{demo::PACK_ITEMS[1], Kit::ALE, 5, 6, std::string("a keg of ale")}}) {
        testshard::AppendBe32(expected, serial);
        for (int v : {graphic, 0, amount, price})
            testshard::AppendBe16(expected, uint16_t(v));
        testshard::AppendBe16(expected, uint16_t(name.size()));
        expected.insert(expected.end(), name.begin(), name.end());
    }
    EXPECT_EQ(list[0], testshard::VariableMessage(0x9E, expected));

    // Two of the kegs and the glass: 14 gold, the glass gone, three kegs left.
    const std::vector<Bytes> sold =
        o.answer(testshard::shop::ExpectedSell({{0, demo::PACK_ITEMS[1], 2}, {0, demo::PACK_ITEMS[0], 1}}));
    EXPECT_EQ(IntoBackpack(sold), (std::vector<std::pair<uint16_t, uint16_t>>{{Kit::ALE, 3}}));
    EXPECT_TRUE(Has(sold, Deleted(demo::PACK_ITEMS[0])));
    const auto status = std::find_if(sold.begin(), sold.end(), [](const Bytes& m) { return m[0] == 0x11; });
    ASSERT_NE(status, sold.end());
    EXPECT_EQ(testshard::ReadBe32(*status, 58), 514u);
    Bytes use{0x06};
    testshard::AppendBe32(use, demo::BACKPACK);
    const std::vector<Bytes> pack = o.answer(use);
    ASSERT_EQ(pack.size(), 2u);
    EXPECT_FALSE(HoldsSerial(pack[1], demo::PACK_ITEMS[0])) << "the glass sold stays sold";
    EXPECT_TRUE(HoldsSerial(pack[1], demo::PACK_ITEMS[1]));
}

// What the backpack and the bank box list when opened: whether each holds the serial.
struct Holding {
    bool pack, bank;
    bool operator==(const Holding&) const = default;
};

Holding WhereHeld(testshard::LoginScenarioOptions& o, uint32_t serial)
{
    Bytes use{0x06};
    testshard::AppendBe32(use, demo::BACKPACK);
    const auto listed = [serial](const std::vector<Bytes>& out) {
        return std::any_of(out.begin(), out.end(),
                           [serial](const Bytes& m) { return m[0] == 0x3C && HoldsSerial(m, serial); });
    };
    return {listed(o.answer(use)), listed(o.answer(MenuChoice(demo::MENU_BANK)))};
}

// The player's things stay where the player puts them, whichever of its containers or the
// ground, and each is the player's to lift wherever it is; another's thing put down changes
// nothing the player has.
TEST(DemoAnswers, ThePlayersThingsAreWhereThePlayerPutThem)
{
    const struct {
        const char* what;
        uint32_t serial, into;
        bool own;
        Holding after;
    } cases[] = {
        {"the bank box's glass into the backpack", demo::BANKED[1], demo::BACKPACK, true, {true, false}},
        {"the backpack's ale into the bank box", demo::PACK_ITEMS[1], demo::BANK_BOX, true, {false, true}},
        {"the backpack's glass onto the ale in the bank box",
         PACK_GLASS,
         demo::BANKED[0],
         true,
         {false, true}},
        {"the spellbook on the ground", demo::SPELLBOOK, GROUND, true, {false, false}},
        {"the trader's glass, never the player's",
         trade::OFFERED_ITEM,
         demo::BACKPACK,
         false,
         {false, false}},
    };
    for (const auto& c : cases) {
        testshard::LoginScenarioOptions o;
        demo::Configure(o);
        Bytes lift{0x07};
        testshard::AppendBe32(lift, c.serial);
        testshard::AppendBe16(lift, 1);
        const std::vector<Bytes> lifted = o.answer(lift);
        EXPECT_EQ(lifted.empty(), c.own) << c.what << ": lifting it";
        o.answer(c.into == GROUND ? DropInto(c.serial, GROUND, o.x, uint16_t(o.y + 1))
                                  : DropInto(c.serial, c.into));
        EXPECT_EQ(WhereHeld(o, c.serial), c.after) << c.what;
    }
}

// The spellbook opens where it is: put down on the ground, it is shown lying there, not put back
// into the backpack.
TEST(DemoAnswers, TheSpellbookOpensWhereItLies)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    o.answer(DropInto(demo::SPELLBOOK, GROUND, o.x, uint16_t(o.y + 1)));
    Bytes use{0x06};
    testshard::AppendBe32(use, demo::SPELLBOOK);
    const std::vector<Bytes> out = o.answer(use);
    EXPECT_FALSE(PutsInto(out, demo::SPELLBOOK, demo::BACKPACK));
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const Bytes& m) {
        return m[0] == 0x1A && testshard::ReadBe32(m, 3) == demo::SPELLBOOK;
    })) << "shown on the ground";
}

TEST(DemoAnswers, ABoardMessageOpensUnderTheSubjectAndPosterItsSummaryShows)
{
    namespace board = testshard::periphery;
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    const std::vector<Bytes> summaries = o.answer(board::ExpectedBoardRequest(4, board::TOPIC));
    ASSERT_EQ(summaries.size(), 2u);
    const struct {
        uint32_t message;
        const Bytes& summary;
        const char *poster, *subject, *otherSubject;
    } cases[] = {{board::TOPIC, summaries[0], "Ann", "Wolves by the mill", "Seen them"},
                 {board::ANSWER, summaries[1], "Bo", "Seen them", "Wolves by the mill"}};
    for (const auto& c : cases) {
        const std::vector<Bytes> body = o.answer(board::ExpectedBoardRequest(3, c.message));
        ASSERT_EQ(body.size(), 1u) << c.subject;
        for (const std::string text : {c.poster, c.subject}) {
            EXPECT_TRUE(HoldsText(c.summary, text)) << text;
            EXPECT_TRUE(HoldsText(body[0], text)) << text;
        }
        EXPECT_FALSE(HoldsText(body[0], c.otherSubject)) << c.subject;
    }
}

} // namespace
