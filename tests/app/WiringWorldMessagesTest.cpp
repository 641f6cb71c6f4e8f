// The wiring rows of the world messages' smaller effects: follow and group notices, the stat
// report, names of newly seen mobiles, damage numbers, the server's map patches, the server
// closing windows by kind, the property lines echoed for debugging, and the paperdolls repainted
// when the messenger's mail list comes.
#include "WiringHarness.h"

#include "config/ConfigOptions.h"
#include "datafiles/CDHDCache.h"
#include "datakit/DemoInstallation.h"
#include "datakit/LanguageFormats.h"
#include "datakit/WorldDemo.h"
#include "frontend/MacroPlayer.h"
#include "frontend/MacroServices.h"
#include "gumps/DamageNumbersGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "messenger/Messenger.h"
#include "net/WorldMessages.h"
#include "render/AnimData.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "testshard/ChatFixtures.h"
#include "testshard/GameWindowFixtures.h"
#include "testshard/HouseScenario.h"
#include "testshard/ShopScenario.h"
#include "testshard/TestShard.h"
#include "testshard/WindowFixtures.h"
#include "testshard/WorldScenario.h"
#include "windows/NewItemPropGump.h"
#include "windows/PaperdollGump.h"
#include "windows/PartyGump.h"
#include "windows/PartyRoster.h"
#include "windows/ShopGump.h"
#include "windows/SpellbookGump.h"
#include "windows/StatusGump.h"
#include "world/FeatureFlags.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <memory>

namespace wiring_world_messages_test {

using namespace wiring;
using W = datakit::DemoWorld;

// A fixed-length message of an id and two serials (0x15 follow, 0x39 group).
Bytes TwoSerials(uint8_t id, uint32_t first, uint32_t second)
{
    Bytes m{id};
    testshard::AppendBe32(m, first);
    testshard::AppendBe32(m, second);
    return m;
}

Bytes Extended(uint16_t sub, const Bytes& fields)
{
    Bytes payload;
    testshard::AppendBe16(payload, sub);
    payload.insert(payload.end(), fields.begin(), fields.end());
    return testshard::VariableMessage(0xBF, payload);
}

Bytes Longs(std::initializer_list<uint32_t> values)
{
    Bytes m;
    for (uint32_t v : values)
        testshard::AppendBe32(m, v);
    return m;
}

// The player's values in a status message (0x11).
struct StatusValues {
    uint16_t strength = 20, dexterity = 20, intelligence = 20;
    uint32_t gold = 100;
    uint8_t version = 1;
    uint32_t tithing = 0; // version 4
};

Bytes PlayerStatus(const StatusValues& v)
{
    Bytes p;
    testshard::AppendBe32(p, wiring::PLAYER);
    testshard::AppendText(p, "Tester", 30);
    testshard::AppendBe16(p, 40); // hits
    testshard::AppendBe16(p, 50);
    p.push_back(0); // no rename
    p.push_back(v.version);
    p.push_back(0); // sex
    testshard::AppendBe16(p, v.strength);
    testshard::AppendBe16(p, v.dexterity);
    testshard::AppendBe16(p, v.intelligence);
    for (int i = 0; i < 4; ++i) // stamina and mana pairs
        testshard::AppendBe16(p, 30);
    testshard::AppendBe32(p, v.gold);
    testshard::AppendBe16(p, 5);  // armor
    testshard::AppendBe16(p, 60); // weight
    if (v.version >= 2)
        testshard::AppendBe16(p, 225); // stat cap
    if (v.version >= 3)
        p.insert(p.end(), {0, 5}); // followers
    if (v.version >= 4) {
        for (int i = 0; i < 7; ++i) // four defences, the further value, both damage values
            testshard::AppendBe16(p, 0);
        testshard::AppendBe32(p, v.tithing);
    }
    return testshard::VariableMessage(0x11, p);
}

// 0x2D: the three pairs of a mobile (maximum first), stamina as the mana.
Bytes AttributePairs(uint32_t serial, uint16_t hitsMax, uint16_t hits, uint16_t manaMax, uint16_t mana)
{
    Bytes m{0x2D};
    testshard::AppendBe32(m, serial);
    for (uint16_t v : {hitsMax, hits, manaMax, mana, manaMax, mana})
        testshard::AppendBe16(m, v);
    return m;
}

// 0xA1-0xA3: one pair of a mobile, maximum first.
Bytes StatBar(uint8_t id, uint32_t serial, uint16_t maximum, uint16_t current)
{
    Bytes m{id};
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, maximum);
    testshard::AppendBe16(m, current);
    return m;
}

// 0x11 of version 0, as servers send for other mobiles: the hits and nothing after them.
Bytes VersionZeroStatus(uint32_t serial, uint16_t hits, uint16_t hitsMax)
{
    testshard::StatusFixture status;
    status.serial = serial;
    status.name = "Other";
    status.hits = hits;
    status.hitsMax = hitsMax;
    status.version = 0;
    return testshard::StatusMessage(status);
}

// The system line of a changed statistic: ownerless, hue 368, font 3.
Expect StatLine(const std::string& text)
{
    return Holds("\"" + text + "\" in hue 368, font 3", [text](const Since& s) {
        const auto labels = s.NewLabels();
        return std::any_of(labels.begin(), labels.end(), [&](const Label& l) {
            return l.owner == 0 && l.hue == 368 && l.font == 3 && l.text == text;
        });
    });
}

// A mobile coming into view, without equipment.
Bytes MobileIncoming(uint32_t serial, uint16_t x, uint16_t y, uint8_t flags)
{
    Bytes p;
    testshard::AppendBe32(p, serial);
    testshard::AppendBe16(p, 0x190);
    testshard::AppendBe16(p, x);
    testshard::AppendBe16(p, y);
    p.push_back(0); // z
    p.push_back(2); // direction
    testshard::AppendBe16(p, 0);
    p.push_back(flags);
    p.push_back(1); // notoriety
    testshard::AppendBe32(p, 0);
    return testshard::VariableMessage(0x78, p);
}

// A property list of one line: a text id with tab-separated arguments.
Bytes PropertyList(uint32_t serial, uint32_t textId, const std::u16string& arguments)
{
    return testshard::PropertyListMessage(serial, 7, textId, arguments);
}

Bytes PaperdollOf(uint32_t serial)
{
    Bytes m{0x88};
    testshard::AppendBe32(m, serial);
    testshard::AppendText(m, "Bren the Tinker", 60);
    m.push_back(0);
    return m;
}

// The difference counts of facets 0 to 3, statics and map alike.
Bytes DiffCounts(uint32_t facet2)
{
    return Extended(0x18, Longs({4, 0, 0, 0, 0, facet2, facet2, 0, 0}));
}

CPaperdollGump* OpenPaperdoll()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsPaperdoll() && !g->closing)
            return static_cast<CPaperdollGump*>(g);
    return nullptr;
}

bool AnyPaperdoll()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsPaperdoll())
            return true;
    return false;
}

// Whether the open paperdoll was marked for its next repaint when the mail list came; asked on
// the client's thread right after the line, before a frame repaints it.
bool& PaperdollMarkedByMail()
{
    static bool marked = false;
    return marked;
}

// The messenger's reply to the mail-list request: "/s", two characters, and no messages.
void MailListArrives()
{
    const std::u16string line = u"/s  ";
    std::vector<uint8_t> bytes;
    for (char16_t unit : line) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    MessengerReceive(bytes.data(), bytes.size());
}

constexpr uint32_t NEWCOMER = 0x00000300;
// A cell of the demo facet's block that has a map patch: the patch lays dirt at height 3.
constexpr int PATCHED_X = 50, PATCHED_Y = 50;

Action SetOption(uint8_t Options::State::*option, uint8_t value)
{
    return OnClient([option, value] { Options::state().*option = value; });
}

bool AnyWindow(bool (CGump::*is)())
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && (g->*is)())
            return true;
    return false;
}

// The status bar of a serial not on its way out, or null.
CGump* StatusWindowOf(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && g->IsStatusGump() && static_cast<CStatusGump*>(g)->serial == serial)
            return g;
    return nullptr;
}

Action CloseAnyLeft(bool (CGump::*is)())
{
    return OnClient([is] {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if ((g->*is)())
                CGumpManager::DeleteLater(g);
    });
}

// A tithing book (a spellbook of the third kind) lying beside the player.
constexpr uint32_t TITHING_BOOK = 0x40000720;
constexpr uint16_t TITHING_BOOK_GRAPHIC = 8786;

CGump* TithingBookWindow()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsSpellbookGump() && !g->closing &&
            static_cast<CSpellbookGump*>(g)->GetBookType() == CSpellbookGump::TITHING_BOOK)
            return g;
    return nullptr;
}

// The book's picture as its window holds it; empty without the window.
std::vector<render::Pixel> TithingBookPixels()
{
    CGump* window = TithingBookWindow();
    if (!window || window->frames.empty() || !window->frames[0].bitmap)
        return {};
    return window->frames[0].bitmap->pixels;
}

// The book's window open at its index, as the server opens it when the book is used.
Action OpenTithingBook()
{
    Bytes open{0x24};
    testshard::AppendBe32(open, TITHING_BOOK);
    testshard::AppendBe16(open, 0xFFFF);
    return PushUntil({testshard::house::ItemMessage(TITHING_BOOK, TITHING_BOOK_GRAPHIC,
                                                    uint16_t(W::CENTRE_X + 1), uint16_t(W::CENTRE_Y + 1), 0),
                      open,
                      testshard::SpellbookContentMessage(TITHING_BOOK, TITHING_BOOK_GRAPHIC, 201,
                                                         {0xFF, 0x03, 0, 0, 0, 0, 0, 0})},
                     [] { return TithingBookWindow() != nullptr; });
}

// An item of its own for the item-property rows, beside the player.
constexpr uint32_t PROPERTIES_ITEM = 0x40000730;

// The server's item properties on (the character list's switch), the property window always up,
// and the item known; `kept` takes what the row found, for PropertiesAsFound.
struct PropertiesKept {
    uint8_t flag = 0;
    int mode = 0;
};

Action PropertiesOn(std::shared_ptr<PropertiesKept> kept)
{
    return Then(
        OnClient([kept] {
            kept->flag = ClientFeatureFlags::state().itemProperties;
            kept->mode = CNewItemPropGump::state().mode;
            ClientFeatureFlags::state().itemProperties = 1;
            CNewItemPropGump::SetMode(CNewItemPropGump::ALWAYS_UP, false);
        }),
        PushUntil({testshard::house::ItemMessage(PROPERTIES_ITEM, W::BARREL, uint16_t(W::CENTRE_X + 2),
                                                 uint16_t(W::CENTRE_Y + 1), 0)},
                  [] { return CObjectManager::GetObjBySerial(PROPERTIES_ITEM) != nullptr; }));
}

Action PropertiesAsFound(std::shared_ptr<PropertiesKept> kept)
{
    return Then(OnClient([kept] {
                    ClientFeatureFlags::state().itemProperties = kept->flag;
                    CNewItemPropGump::SetMode(kept->mode, false);
                }),
                PushUntil({{0x1D, 0x40, 0x00, 0x07, 0x30}},
                          [] { return CObjectManager::GetObjBySerial(PROPERTIES_ITEM) == nullptr; }));
}

std::vector<Row> WorldMessageRows()
{
    auto properties = std::make_shared<PropertiesKept>();
    auto book = std::make_shared<std::vector<render::Pixel>>();
    return {
        {"FollowNoticeLabelsThePlayerAndTheFollowed",
         Push({TwoSerials(0x15, 0, wiring::MOBILE)}),
         {LabelOver(wiring::PLAYER, "No longer following."), LabelOver(wiring::MOBILE, "Now following.")},
         Push({TwoSerials(0x15, 0, 0)})},
        {"GroupNoticesLabelTheirObjects",
         Push({TwoSerials(0x39, 0, 1), TwoSerials(0x39, wiring::PLAYER, wiring::MOBILE)}),
         {LabelOver(wiring::PLAYER, "Removed from group."), LabelOver(wiring::MOBILE, "Now grouped.")}},
        {"IllegalGroupNoticeLabelsThePlayer",
         Push({TwoSerials(0x39, 0, 0)}),
         {LabelOver(wiring::PLAYER, "Illegal group.")}},
        // The first status sets the remembered values (the row's own, whatever came before); the
        // second changes one of them.
        {"StatusReportsTheChangedStrength",
         Push({PlayerStatus({.strength = 41}), PlayerStatus({.strength = 46})}),
         {StatLine("Your strength has changed by 5.  It is now 46.")}},
        {"StatusReportsTheChangedDexterity",
         Push({PlayerStatus({.dexterity = 33}), PlayerStatus({.dexterity = 30})}),
         {StatLine("Your dexterity has changed by -3.  It is now 30.")}},
        {"StatusReportsTheChangedIntelligence",
         Push({PlayerStatus({.intelligence = 50}), PlayerStatus({.intelligence = 62})}),
         {StatLine("Your intelligence has changed by 12.  It is now 62.")}},
        // The index of a tithing book shows the points the player has.
        {"TithingPointsRepaintTheTithingBook",
         Then(Then(OpenTithingBook(), OnClient([book] { *book = TithingBookPixels(); })),
              Then(BeginsHere(), Push({PlayerStatus({.version = 4, .tithing = 1234})}))),
         {Holds("the tithing book repainted",
                [book](const Since&) { return !book->empty() && TithingBookPixels() != *book; })},
         [](World& w) {
             w.Run([] {
                 if (CGump* window = TithingBookWindow())
                     CGumpManager::DeleteLater(window);
             });
             w.Push({{0x1D, 0x40, 0x00, 0x07, 0x20}});
         }},
        // The skill list that answers the world entry's opening query opens no skills window, even
        // when the player had asked for the window just before (a macro's query the shard never
        // answered). The server's login confirmation places the world anew, so the row ends it.
        {"SkillListAnsweringTheWorldEntryOpensNoWindow",
         Then(OnClient([] { MacroPlayer::Services().openGumpKind(4); }),
              [](World& w) {
                  // The login confirmation, then the list that answers its query.
                  std::vector<Bytes> messages;
                  for (Bytes& m : w.Shard().WorldEntryMessages())
                      if (!m.empty() && m[0] == 0x1B)
                          messages.push_back(std::move(m));
                  messages.push_back(testshard::world::SkillListMessage(0, {{7, 321, 300, 0, 1000}}));
                  w.Push(messages);
              }),
         {Holds("the list taken in",
                [](const Since&) { return WorldMessages::state().skills[7].value == 321; }),
          Holds("no skills window", [](const Since&) { return !AnyWindow(&CGump::IsSkillGump); })},
         Restart()},
        {"NewlySeenMobileIsAskedForItsName",
         Then(SetOption(&Options::State::ShowIncomingNames, 1), Push({MobileIncoming(NEWCOMER, 34, 32, 0)})),
         {Sends({0x09, 0x00, 0x00, 0x03, 0x00})},
         Push({{0x1D, 0x00, 0x00, 0x03, 0x00}})},
        {"DamageNumberRisesOverTheMobile",
         Push({Extended(0x22, {0x01, 0x00, 0x00, 0x02, 0x00, 25})}),
         {WindowOpens("DamageNumbers Gump"), Holds("the number 25 over the mobile in hue 33",
                                                   [](const Since&) {
                                                       const CDamageNumbersGump* n =
                                                           CDamageNumbersGump::Newest();
                                                       return n && n->Serial() == wiring::MOBILE &&
                                                              n->Text() == "25" &&
                                                              n->Hue() == CDamageNumbersGump::OTHER_HUE;
                                                   })}},
        {"ServerClosesThePaperdollsOfAMobile",
         [](World& world) {
             world.Push({PaperdollOf(wiring::MOBILE)});
             world.Until([] { return WindowShown("paperdoll gump"); });
             world.Push({Extended(0x16, Longs({1, wiring::MOBILE}))});
         },
         {Holds("no paperdoll open", [](const Since&) { return !WindowShown("paperdoll gump"); })},
         CloseAnyLeft(&CGump::IsPaperdoll)},
        // The party window belongs to no object: a close naming a serial leaves it. The group
        // notice after the close shows that the close was taken.
        {"ServerCloseWithASerialLeavesThePartyWindow",
         Then(OnClient([] { OpenPartyGump(); }),
              Push({Extended(0x16, Longs({9, wiring::MOBILE})), TwoSerials(0x39, 0, 1)})),
         {LabelOver(wiring::PLAYER, "Removed from group."), WindowOpens("PartyGump")},
         CloseAnyLeft(&CGump::IsPartyGump)},
        // A party member's status bar stays open when the member goes out of sight, and then
        // shows no object: a close naming the member's serial leaves it, as it leaves the party
        // window. The radar closed by the same message shows that the close was taken.
        {"ServerCloseWithASerialLeavesAPartyBarWhoseMobileWent",
         Then(Then(PushUntil({testshard::PartyListMessage({wiring::PLAYER, NEWCOMER}),
                              MobileIncoming(NEWCOMER, 34, 32, 0)},
                             [] {
                                 return CObjectManager::GetObjBySerial(NEWCOMER) &&
                                        PartyRoster::IsMember(NEWCOMER);
                             }),
                   OnClient([] {
                       StatusWindows::Open(static_cast<CMobile*>(
                                               static_cast<CObj*>(CObjectManager::GetObjBySerial(NEWCOMER))),
                                           true);
                       CGumpManager::OpenGump(nullptr, 5010, nullptr, false, false);
                   })),
              Then(PushUntil({Deleted(NEWCOMER)}, [] { return !CObjectManager::GetObjBySerial(NEWCOMER); }),
                   Then(BeginsHere(),
                        PushUntil({Extended(0x16, Longs({2, NEWCOMER})), Extended(0x16, Longs({7, 0}))},
                                  [] { return !AnyWindow(&CGump::IsRadarGump); })))),
         {Holds("the bar still open", [](const Since&) { return StatusWindowOf(NEWCOMER) != nullptr; })},
         Then(OnClient([] { StatusWindows::CloseAll(NEWCOMER); }),
              PushUntil({testshard::PartyListMessage({})}, [] { return !PartyRoster::PlayerInParty(); }))},
        {"MailListMarksOpenPaperdollsForRepaint",
         [](World& world) {
             // A paperdoll still on its way out would be the one the message brings forward.
             world.Until([] { return !AnyPaperdoll(); });
             world.Push({PaperdollOf(wiring::MOBILE)});
             world.Until([] {
                 const CPaperdollGump* doll = OpenPaperdoll();
                 return doll && !doll->needsRedraw;
             });
             world.Run([] {
                 MailListArrives();
                 const CPaperdollGump* doll = OpenPaperdoll();
                 PaperdollMarkedByMail() = doll && doll->needsRedraw;
             });
         },
         {Holds("the paperdoll marked for repaint", [](const Since&) { return PaperdollMarkedByMail(); })},
         OnClient([] {
             if (CPaperdollGump* doll = OpenPaperdoll())
                 CGumpManager::DeleteLater(doll);
         })},
        // The bill shows the gold in 16 bits: 70000 is 4464 there.
        {"PlayerStatusGivesTheVendorsBillTheGold",
         [](World& world) {
             namespace shop = testshard::shop;
             std::vector<Bytes> opening =
                 shop::SetUpMessages(uint16_t(W::CENTRE_X + 1), uint16_t(W::CENTRE_Y + 1), 0);
             opening.push_back(shop::OpenShopMessage());
             world.Push(opening);
             world.Until([] { return OpenShop() != nullptr; });
             world.Push({PlayerStatus({.strength = 46, .gold = 70000})});
         },
         {Holds("the bill's gold 4464",
                [](const Since&) {
                    const CShopGump* shop = OpenShop();
                    return shop && shop->billSecondNumber == 4464;
                })},
         [](World& world) {
             world.Run([] { CShopGump::CloseFor(testshard::shop::VENDOR); });
             world.Push({{0x1D, 0x00, 0x00, 0x07, 0x01}});
         }},
        // A mana update gives a mobile's bar its mana only: the hits stay those of the version-0
        // block before it, though the mobile still holds the older pair of the attribute message.
        {"AManaUpdateLeavesTheHitsOfTheStatusBlock",
         Then(OnClient([] {
                  StatusWindows::Open(static_cast<CMobile*>(
                                          static_cast<CObj*>(CObjectManager::GetObjBySerial(wiring::MOBILE))),
                                      true);
              }),
              Push({AttributePairs(wiring::MOBILE, 40, 40, 20, 10), VersionZeroStatus(wiring::MOBILE, 7, 30),
                    StatBar(0xA2, wiring::MOBILE, 50, 25)})),
         {Holds("the bar's hits 7 of 30 and mana 25 of 50",
                [](const Since&) {
                    const auto* bar = static_cast<const CStatusGump*>(StatusWindowOf(wiring::MOBILE));
                    return bar && bar->record.hits == 7 && bar->record.hitsMax == 30 &&
                           bar->record.mana == 25 && bar->record.manaMax == 50;
                })},
         OnClient([] { StatusWindows::CloseAll(wiring::MOBILE); })},
        {"MapPatchesOfTheServerAreApplied",
         Push({DiffCounts(1)}),
         {Holds("the patched cell's land is dirt at height 3",
                [](const Since&) {
                    return CDHDCache::ChunkUsesMapDiff(W::DIFF_BLOCK, W::FACET) == 0 &&
                           CDHDCache::ChunkUsesStaticDiff(W::DIFF_BLOCK, W::FACET) == 0 &&
                           MapManager::GetLandTileId(PATCHED_X, PATCHED_Y) == W::LAND_DIRT &&
                           MapManager::GetLandZ(PATCHED_X, PATCHED_Y) == 3;
                })},
         // The patched terrain stays with the world view; the next rows want the kit's own.
         [](World&) { World::Restart(); }},
        // A new revision of an item's properties: the client asks for them.
        {"PropertyRevisionAsksForTheProperties",
         Then(Then(PropertiesOn(properties), BeginsHere()),
              Push({Extended(0x10, Longs({PROPERTIES_ITEM, 9}))})),
         {Sends({0xBF, 0x00, 0x09, 0x00, 0x10, 0x40, 0x00, 0x07, 0x30})},
         PropertiesAsFound(properties)},
        // The property window showing an item takes its properties as they arrive.
        {"ArrivingPropertiesFillTheItemsPropertyWindow",
         Then(Then(PropertiesOn(properties),
                   OnClient([] { CNewItemPropGump::ShowFor(PROPERTIES_ITEM, false, true); })),
              Push({PropertyList(PROPERTIES_ITEM, datakit::DemoTextIds::ITEMS, u"Crate\t2")})),
         {Holds("the window's title",
                [](const Since&) {
                    const CNewItemPropGump* window = CNewItemPropGump::Find();
                    return window && window->title == u"<CENTER>Crate Has 2 Items</CENTER>";
                })},
         PropertiesAsFound(properties)},
        {"PropertyLinesAreEchoedForDebugging",
         Then(SetOption(&Options::State::RuntimeDebugMsg, 1),
              Push({PropertyList(wiring::MOBILE, datakit::DemoTextIds::ITEMS, u"Bren\t3")})),
         {Holds("\"Bren has 3 items\" as a system line in hue 33",
                [](const Since& s) {
                    const auto labels = s.NewLabels();
                    return std::any_of(labels.begin(), labels.end(), [](const Label& l) {
                        return l.owner == 0 && l.hue == 33 && l.text == "Bren has 3 items";
                    });
                })},
         SetOption(&Options::State::RuntimeDebugMsg, 0)},
    };
}

// The demo installation's version overlay replaces animated-art entries 16-23 (frame counts 2 to 9),
// hue rows 2992-2999 (the first colour of the first is 0x123) and font 24 (glyphs of 3 x 4 pixels).
std::vector<Row> StartupRows()
{
    return {
        {"VersionOverlayReplacesAnimatedArtHuesAndFonts",
         Idle(1),
         {Holds("animated-art entry 16 with 2 frames",
                [](const Since&) { return AnimData::Entry(16).frameCount == 2; }),
          Holds("hue row 2992 from the overlay",
                [](const Since&) {
                    return render::HueManager::state()
                               .table[datakit::DemoIds::HUE_BLOCK_REPLACED * 8]
                               .colors[0] == 0x123;
                }),
          Holds("font 24's glyphs 3 x 4",
                [](const Since&) {
                    const render::CFont* font = render::FontManager::Font(datakit::DemoIds::FONT_REPLACED);
                    const render::Bitmap16* glyph = font ? font->Glyph('A') : nullptr;
                    return glyph && glyph->width == 3 && glyph->height == 4;
                })}},
    };
}

// The other kinds of window the server closes by kind (0xBF 0x16), the paperdoll's row aside: each
// row opens one window of its kind the way the game does, and the server closes it, by the serial
// of the object it shows where it shows one.
struct ClosedKind {
    const char* row;
    uint32_t kind;
    uint32_t serial; // 0: every window of the kind
    bool (CGump::*is)();
    Action open;
    Action after = nullptr;
};

Action OpenOnClient(std::function<void()> open)
{
    return OnClient(std::move(open));
}

constexpr uint32_t CLOSED_CRATE = 0x40000721;

std::vector<Row> ClosedKindRows()
{
    namespace shop = testshard::shop;
    Bytes openCrate{0x24};
    testshard::AppendBe32(openCrate, CLOSED_CRATE);
    testshard::AppendBe16(openCrate, 60);
    std::vector<Bytes> openShop =
        shop::SetUpMessages(uint16_t(W::CENTRE_X + 1), uint16_t(W::CENTRE_Y + 1), 0);
    openShop.push_back(shop::OpenShopMessage());
    const ClosedKind kinds[] = {
        {"ServerClosesTheStatusBarsOfAMobile", 2, wiring::MOBILE, &CGump::IsStatusGump, OnClient([] {
             StatusWindows::Open(
                 static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(wiring::MOBILE))),
                 true);
         })},
        {"ServerClosesTheJournal", 3, 0, &CGump::IsTextGump,
         OpenOnClient([] { CGumpManager::OpenGump(nullptr, 7, nullptr, false, false); })},
        {"ServerClosesTheSkillsWindows", 4, 0, &CGump::IsSkillGump,
         Push({testshard::world::SkillListMessage(1, {{0, 500, 500, 0, 1000}})})},
        {"ServerClosesTheSpellbooksOfABook", 5, TITHING_BOOK, &CGump::IsSpellbookGump, OpenTithingBook(),
         Push({{0x1D, 0x40, 0x00, 0x07, 0x20}})},
        {"ServerClosesTheOptions", 6, 0, &CGump::IsOptionsGump,
         OpenOnClient([] { CGumpManager::OpenGump(nullptr, 5000, nullptr, false, false); })},
        {"ServerClosesTheRadar", 7, 0, &CGump::IsRadarGump,
         OpenOnClient([] { CGumpManager::OpenGump(nullptr, 5010, nullptr, false, false); })},
        {"ServerClosesTheProfileOfAMobile", 8, wiring::MOBILE, &CGump::IsProfileGump,
         Push({testshard::ProfileMessage(wiring::MOBILE, "Bren", u"A tinker", u"")})},
        {"ServerClosesThePartyWindow", 9, 0, &CGump::IsPartyGump, OpenOnClient([] { OpenPartyGump(); })},
        {"ServerClosesTheChat", 10, 0, &CGump::IsChatGump,
         Push({testshard::ChatCommandMessage(1005, "ENU", u"Alda", u"")})},
        {"ServerClosesTheShop", 11, 0, &CGump::IsShopGump, Push(openShop),
         Push({{0x1D, 0x00, 0x00, 0x07, 0x01}})},
        {"ServerClosesTheShopOfAVendor", 11, shop::VENDOR, &CGump::IsShopGump, Push(openShop),
         Push({{0x1D, 0x00, 0x00, 0x07, 0x01}})},
        {"ServerClosesTheContainerWindowsOfAContainer", 12, CLOSED_CRATE, &CGump::IsContainerGump,
         Push({testshard::house::ItemMessage(CLOSED_CRATE, W::CRATE, uint16_t(W::CENTRE_X),
                                             uint16_t(W::CENTRE_Y + 1), 0),
               openCrate}),
         Push({{0x1D, 0x40, 0x00, 0x07, 0x21}})},
    };
    std::vector<Row> rows;
    for (const ClosedKind& k : kinds) {
        const auto is = k.is;
        const Action waitOpen = [is](World& w) {
            EXPECT_TRUE(w.Until([is] { return AnyWindow(is); })) << "no window of the kind opened";
        };
        rows.push_back({k.row,
                        Then(Then(k.open, waitOpen),
                             Then(BeginsHere(), Push({Extended(0x16, Longs({k.kind, k.serial}))}))),
                        {Holds("no window of the kind open", [is](const Since&) { return !AnyWindow(is); })},
                        k.after ? Then(CloseAnyLeft(is), k.after) : CloseAnyLeft(is)});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Startup, WiringRows, testing::ValuesIn(StartupRows()), RowName);

INSTANTIATE_TEST_SUITE_P(ClosedByKind, WiringRows, testing::ValuesIn(ClosedKindRows()), RowName);

INSTANTIATE_TEST_SUITE_P(WorldMessages, WiringRows, testing::ValuesIn(WorldMessageRows()), RowName);

} // namespace wiring_world_messages_test
