// The wiring rows of what the world's messages change in the player's windows and view beyond
// opening them: a mobile's status bar asking again when it comes back, the target bars the
// player's aim opens and a mobile's going closes, the rain a player update stops, the property
// label over an item, the bill a vendor's answer empties, an open container redrawn as its list
// arrives, the armed ability the server clears and a party's members' bars.
#include "WiringHarness.h"

#include "app/CApp.h"
#include "audio/SoundManager.h"
#include "datakit/SoundDemo.h"
#include "datakit/WorldDemo.h"
#include "gumps/BarkGump.h"
#include "gumps/DesktopFile.h"
#include "gumps/DesktopLayout.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "net/EventMessages.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldMessages.h"
#include "testshard/HouseScenario.h"
#include "testshard/MessengerPeer.h"
#include "testshard/ShopScenario.h"
#include "testshard/TestShard.h"
#include "testshard/WindowFixtures.h"
#include "windows/ContainerGump.h"
#include "windows/ItemPropGump.h"
#include "windows/NewItemPropGump.h"
#include "windows/ShopGump.h"
#include "windows/StatusGump.h"
#include "windows/TargetGump.h"
#include "windows/WeaponAbilities.h"
#include "windows/WeatherManager.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wiring_world_shell_test {

using namespace wiring;
using W = datakit::DemoWorld;

// Mobiles and items of these rows' own, so that no row leans on the world entry's.
constexpr uint32_t STRANGER = 0x00000731;
constexpr uint32_t CHEST = 0x40000732, CUP = 0x40000733, JUG = 0x40000734;
constexpr uint16_t CHEST_GUMP = 60, CUP_ART = 206;
constexpr int X = W::CENTRE_X, Y = W::CENTRE_Y;

bool Known(uint32_t serial)
{
    return CObjectManager::GetObjBySerial(serial) != nullptr;
}

CMobile* MobileOf(uint32_t serial)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    return obj && obj->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(obj)) : nullptr;
}

// 0x78: a mobile of body 400 wearing nothing, facing south.
Bytes Arrives(uint32_t serial, int x, int y)
{
    Bytes m;
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, 400);
    testshard::AppendBe16(m, uint16_t(x));
    testshard::AppendBe16(m, uint16_t(y));
    m.push_back(0);
    m.push_back(4);
    testshard::AppendBe16(m, 0);
    m.push_back(0);
    m.push_back(1);
    testshard::AppendBe32(m, 0);
    return testshard::VariableMessage(0x78, m);
}

// The stranger three cells south-west of the player, standing still.
Action StrangerStands()
{
    return Then(PushUntil({Arrives(STRANGER, X - 3, Y + 3)},
                          [] {
                              const CMobile* m = MobileOf(STRANGER);
                              return m && m->idle;
                          }),
                Idle(4));
}

Action StrangerGone()
{
    return PushUntil({Deleted(STRANGER)}, [] { return !Known(STRANGER); });
}

// The stranger's status bar open, and the status query its opening sends on the wire, so that a
// row begun after it counts none of it.
Action StrangersBarOpen()
{
    return [](World& w) {
        const Since before = w.Mark();
        w.Run([] { StatusWindows::Open(MobileOf(STRANGER), true); });
        EXPECT_TRUE(w.Until([&before] { return !before.Sent(0x34).empty(); })) << "the bar asked nothing";
    };
}

bool TargetBarShown(int kind)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsTargetGump() && !g->closing && static_cast<CTargetGump*>(g)->kind == kind)
            return true;
    return false;
}

// 0xAA: the server names the player's combatant (0: none).
Bytes Combatant(uint32_t serial)
{
    Bytes m{0xAA};
    testshard::AppendBe32(m, serial);
    return m;
}

// 0x6C: the server asks for an object.
Bytes TargetRequest()
{
    Bytes m{0x6C, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00};
    m.resize(19, 0);
    return m;
}

// The server asks for a target and the player clicks the stranger; the last target as the row
// found it is kept for its after.
Action StrangerAimedAt(std::shared_ptr<WorldMessages::LastTarget> kept)
{
    return Then(Then(StrangerStands(), OnClient([kept] { *kept = WorldMessages::state().lastTarget; })),
                Then(PushUntil({TargetRequest()}, [] { return CApp::IsTargeting(); }), Plays([] {
                         const scripted::ScreenPoint at = ObjectOnScreen(STRANGER);
                         if (!scripted::Found(at))
                             return std::string("wait 1\n");
                         return Click(at.x, at.y) + "wait 2\n";
                     })));
}

Action AimBack(std::shared_ptr<WorldMessages::LastTarget> kept)
{
    return Then(OnClient([kept] {
                    for (int kind = CTargetGump::LAST_TARGET; kind <= 3; ++kind)
                        CloseTargetGumpOfKind(kind);
                    WorldMessages::state().lastTarget = *kept;
                }),
                StrangerGone());
}

// 0x20: the player as it stands, as the server confirms it after a teleport or a resync.
Action PlayerConfirmed()
{
    return [](World& world) {
        Bytes m;
        world.Run([&m] {
            const CPlayerMobile* p = worldmsg::Player();
            m = PlayerPlaced({.body = p->graphic,
                              .hue = p->hue,
                              .flags = p->statusFlags,
                              .x = p->locX,
                              .y = p->locY,
                              .facing = uint8_t(p->direction | (p->running ? 0x80 : 0)),
                              .z = p->locZ});
        });
        world.Push({m});
    };
}

bool Raining()
{
    return WeatherManager::state().state != WeatherManager::NONE || WeatherManager::state().live > 0;
}

// 0xBF: an extended command with its fields.
Bytes Extended(uint16_t sub, const Bytes& fields)
{
    Bytes payload;
    testshard::AppendBe16(payload, sub);
    payload.insert(payload.end(), fields.begin(), fields.end());
    return testshard::VariableMessage(0xBF, payload);
}

// The chest on the ground beside the player.
Bytes ChestOnGround()
{
    return testshard::house::ItemMessage(CHEST, W::CRATE, uint16_t(X + 1), uint16_t(Y + 1), 0);
}

Action ChestGone()
{
    return PushUntil({Deleted(CUP), Deleted(JUG), Deleted(CHEST)},
                     [] { return !Known(CHEST) && !Known(CUP) && !Known(JUG); });
}

// 0xBF 0x10 in its label form: the chest's title (a text id) and one entry with a number.
Bytes ChestProperties()
{
    Bytes fields;
    testshard::AppendBe32(fields, CHEST);
    testshard::AppendBe32(fields, 1042971);
    testshard::AppendBe32(fields, 1042971);
    testshard::AppendBe16(fields, 5);
    testshard::AppendBe32(fields, 0xFFFFFFFFu);
    return Extended(0x10, fields);
}

// A server that announced no property cache, as the row found the flag kept for its after.
Action LabelsOfOlderServers(std::shared_ptr<uint8_t> kept)
{
    return OnClient([kept] {
        *kept = ClientFeatureFlags::state().itemProperties;
        ClientFeatureFlags::state().itemProperties = 0;
    });
}

bool LabelOverChest()
{
    const CDynamicObj* chest = CObjectManager::GetObjBySerial(CHEST);
    for (auto* l = chest ? static_cast<CBarkGump*>(static_cast<CGump*>(chest->barks)) : nullptr; l;
         l = l->Older())
        if (l->IsItemPropGump() && !l->closing)
            return true;
    return false;
}

// A cup in the chest at a point of its window.
Bytes InChest(uint32_t serial, uint16_t x, uint16_t y)
{
    return InContainer(CHEST, serial, CUP_ART, 1, x, y);
}

// 0x3C: the chest's whole list.
Bytes ChestContents(std::vector<Bytes> items)
{
    Bytes contents;
    testshard::AppendBe16(contents, uint16_t(items.size()));
    for (const Bytes& item : items)
        contents.insert(contents.end(), item.begin(), item.end());
    return testshard::VariableMessage(0x3C, contents);
}

// The chest's window open with a cup in it, or the items given.
Action ChestOpen(std::vector<Bytes> items = {InChest(CUP, 50, 70)})
{
    Bytes open{0x24};
    testshard::AppendBe32(open, CHEST);
    testshard::AppendBe16(open, CHEST_GUMP);
    return Then(PushUntil({ChestOnGround(), open, ChestContents(std::move(items))},
                          [] { return ContainerWindowOf(CHEST) && Known(CUP); }),
                Idle(2));
}

// The vendor's window open with the first ware on the bill, as a double click on its line puts it.
Action ShopWithAWareChosen()
{
    namespace shop = testshard::shop;
    std::vector<Bytes> opening = shop::SetUpMessages(uint16_t(X + 1), uint16_t(Y + 1), 0);
    opening.push_back(shop::OpenShopMessage());
    return Then(PushUntil(opening, [] { return OpenShop() != nullptr; }), OnClient([] {
                    CShopGump* window = OpenShop();
                    window->AddToList(26, -1, shop::STOCK_WARES[0].serial, 1);
                    EXPECT_FALSE(window->choices.empty()) << "the ware not on the bill";
                }));
}

// The vendor seen again with the hidden flag, standing where the shop scenario puts it.
Bytes VendorHidden()
{
    Bytes m{0x77};
    testshard::AppendBe32(m, testshard::shop::VENDOR);
    testshard::AppendBe16(m, 400);
    testshard::AppendBe16(m, uint16_t(X + 2));
    testshard::AppendBe16(m, uint16_t(Y + 2));
    m.push_back(0);
    m.push_back(4);
    testshard::AppendBe16(m, 0);
    m.push_back(0x80);
    m.push_back(1);
    return m;
}

Action ShopGone()
{
    return Then(
        OnClient([] { CShopGump::CloseFor(testshard::shop::VENDOR); }),
        PushUntil({Deleted(testshard::shop::VENDOR)}, [] { return !Known(testshard::shop::VENDOR); }));
}

// A crate the player wears as its backpack, for the layout's container to reopen.
constexpr uint32_t BAG = 0x40000735;
constexpr uint16_t BAG_ART = W::CRATE;
constexpr uint8_t BACKPACK_LAYER = 0x15;
// Where the read layout keeps the bag's window.
constexpr int BAG_X = 210, BAG_Y = 140;

// The layout state a row changes by reading a layout of its own, kept for its after.
struct LayoutKept {
    bool starter = false;
    std::vector<DesktopLayout::ReopenEntry> reopen;
};

// The player's own layout read in the world, holding the bag's window at its place; the shard opens
// the bag when the reopen queue double-clicks it, as a server does.
Action LayoutWithTheBagRead(std::shared_ptr<LayoutKept> kept)
{
    Bytes open{0x24};
    testshard::AppendBe32(open, BAG);
    testshard::AppendBe16(open, CHEST_GUMP);
    return Then(Then(PushUntil({Worn(BAG, BAG_ART, BACKPACK_LAYER)}, [] { return Known(BAG); }),
                     Answers([open](const Bytes& m) -> std::vector<Bytes> {
                         if (m.size() >= 5 && m[0] == 0x06 && m[1] == 0x40 && m[2] == 0x00 && m[3] == 0x07 &&
                             m[4] == 0x35)
                             return {open};
                         return {};
                     })),
                OnClient([kept] {
                    DesktopLayout::State& layout = DesktopLayout::state();
                    kept->starter = layout.starterLayout;
                    kept->reopen = layout.reopen;
                    layout.starterLayout = false;
                    DesktopRecord bag;
                    bag.kind = DSK_CONTAINER;
                    bag.serial = BAG;
                    bag.x = BAG_X;
                    bag.y = BAG_Y;
                    ::DesktopFile file;
                    file.hasSerial = true;
                    file.playerSerial = PLAYER;
                    file.records = {bag};
                    DesktopLayout::LoadDesktop(file);
                }));
}

Action LayoutBack(std::shared_ptr<LayoutKept> kept)
{
    return Then(OnClient([kept] {
                    if (CGump* window = ContainerWindowOf(BAG))
                        CGumpManager::DeleteLater(window);
                    DesktopReopenQueue::Clear();
                    DesktopLayout::state().starterLayout = kept->starter;
                    DesktopLayout::state().reopen = kept->reopen;
                }),
                PushUntil({Deleted(BAG)}, [] { return !Known(BAG) && !ContainerWindowOf(BAG); }));
}

// The server's item properties on and the property window in its single-click mode, as the row
// found them kept for its after.
struct PropertiesKept {
    uint8_t flag = 0;
    int mode = 0;
};

Action SingleClickProperties(std::shared_ptr<PropertiesKept> kept)
{
    return OnClient([kept] {
        kept->flag = ClientFeatureFlags::state().itemProperties;
        kept->mode = CNewItemPropGump::state().mode;
        ClientFeatureFlags::state().itemProperties = 1;
        CNewItemPropGump::SetMode(CNewItemPropGump::SINGLE_CLICK, false);
    });
}

Action PropertiesBack(std::shared_ptr<PropertiesKept> kept)
{
    return OnClient([kept] {
        CNewItemPropGump::state().displayUntil = 0;
        CNewItemPropGump::Hide();
        ClientFeatureFlags::state().itemProperties = kept->flag;
        CNewItemPropGump::SetMode(kept->mode, false);
    });
}

// A login whose client reaches a messenger service that takes the connection.
Action LogsInWithAMessenger(std::shared_ptr<std::unique_ptr<testshard::MessengerPeer>> messenger)
{
    return [messenger](World& w) {
        *messenger = std::make_unique<testshard::MessengerPeer>();
        LogsInAgain(MessengerLogin((*messenger)->Port()))(w);
        EXPECT_TRUE((*messenger)->Accept([&w] { w.Ticks(1); })) << "the messenger connection not taken";
    };
}

// A text field of the help mail (0xBF 0x03), zero-padded to its width.
void AppendField(Bytes& m, const std::string& text, size_t width)
{
    m.insert(m.end(), text.begin(), text.end());
    m.resize(m.size() + width - text.size(), 0);
}

// The server asks the client to mail the staff; the lines the messenger service then reads are
// kept for the row's expectation.
Action HelpMailSent(std::shared_ptr<std::unique_ptr<testshard::MessengerPeer>> messenger,
                    std::shared_ptr<std::u16string> read)
{
    return [messenger, read](World& w) {
        Bytes fields;
        AppendField(fields, "help@staff.example", 32);
        AppendField(fields, "Staff", 32);
        AppendField(fields, "Stuck", 32);
        AppendField(fields, "I am stuck in a wall.", 128);
        read->clear();
        w.Push({Extended(0x03, fields)});
        std::u16string line;
        // Up to the mail's line: the service's other lines (a log-in, a status) come before it.
        while (read->find(u"Subject: ") == std::u16string::npos && *messenger &&
               (*messenger)->ReadLine(line, [&w] { w.Ticks(1); }))
            *read += line + u"\n";
    };
}

std::vector<Row> WorldShellRows()
{
    auto aimed = std::make_shared<WorldMessages::LastTarget>();
    auto propertyCache = std::make_shared<uint8_t>();
    auto layout = std::make_shared<LayoutKept>();
    auto singleClick = std::make_shared<PropertiesKept>();
    auto messenger = std::make_shared<std::unique_ptr<testshard::MessengerPeer>>();
    auto mailed = std::make_shared<std::u16string>();
    return {
        // A mobile whose status bar is open asks for its status again when it comes back in view.
        {"ReturningMobileWithItsBarOpenIsAskedForItsStatus",
         Then(Then(StrangerStands(), StrangersBarOpen()),
              Then(BeginsHere(), Push({Arrives(STRANGER, X - 3, Y + 3)}))),
         {Sends({0x34, 0xED, 0xED, 0xED, 0xED, 0x04, 0x00, 0x00, 0x07, 0x31})},
         Then(OnClient([] { StatusWindows::CloseAll(STRANGER); }), StrangerGone())},
        // The mobile the player aims at becomes the last target, and its bar comes up.
        {"AimingAtAMobileShowsItsTargetBar",
         Then(BeginsHere(), StrangerAimedAt(aimed)),
         {Holds("the last target's bar",
                [](const Since&) { return TargetBarShown(CTargetGump::LAST_TARGET); })},
         AimBack(aimed)},
        // The last target gone from the world takes every target bar with it, the combatant's too.
        {"LastTargetDeletedClosesTheTargetBars",
         Then(Then(StrangerAimedAt(aimed),
                   [](World& w) {
                       w.Push({Combatant(MOBILE)});
                       EXPECT_TRUE(w.Until([] {
                           return TargetBarShown(CTargetGump::LAST_TARGET) &&
                                  TargetBarShown(CTargetGump::COMBATANT);
                       })) << "the target bars did not come up";
                   }),
              Then(BeginsHere(), Push({Deleted(STRANGER)}))),
         {Holds("no last target's bar",
                [](const Since&) { return !TargetBarShown(CTargetGump::LAST_TARGET); }),
          Holds("no combatant's bar", [](const Since&) { return !TargetBarShown(CTargetGump::COMBATANT); })},
         Then(PushUntil({Combatant(0)}, [] { return EventMessages::state().combatant == 0; }),
              AimBack(aimed))},
        // The server's word on where the player stands ends the weather the player saw.
        {"PlayerUpdateStopsTheRain",
         Then(PushUntil({{0x65, WeatherManager::RAIN, 20, 20}},
                        [] { return WeatherManager::state().live > 0; }),
              Then(BeginsHere(), PlayerConfirmed())),
         {Holds("no rain falling", [](const Since&) { return !Raining(); })},
         OnClient([] { WeatherManager::Clear(); })},
        // A server without the property cache sends an item's properties as a label over it.
        {"ItemPropertiesShowAsALabelOverTheItem",
         Then(Then(LabelsOfOlderServers(propertyCache),
                   PushUntil({ChestOnGround()}, [] { return Known(CHEST); })),
              Push({ChestProperties()})),
         {Holds("the property label over the chest", [](const Since&) { return LabelOverChest(); })},
         Then(ChestGone(),
              OnClient([propertyCache] { ClientFeatureFlags::state().itemProperties = *propertyCache; }))},
        // The vendor's answer to an offer empties the bill.
        {"VendorsAnswerEmptiesTheBill",
         Then(ShopWithAWareChosen(), Then(BeginsHere(), Push({testshard::shop::AnswerMessage(1)}))),
         {Holds("the bill empty",
                [](const Since&) {
                    const CShopGump* window = OpenShop();
                    return window && window->choices.empty();
                })},
         ShopGone()},
        // A vendor turning hidden takes the window showing it away, its bill with it.
        {"VendorTurningHiddenClosesItsWindow",
         Then(ShopWithAWareChosen(), Then(BeginsHere(), Push({VendorHidden()}))),
         {Holds("no vendor window open", [](const Since&) { return OpenShop() == nullptr; })},
         ShopGone()},
        // A new list for an open container shows what it now holds.
        {"ContainerListRedrawsItsOpenWindow",
         Then(ChestOpen(),
              Then(BeginsHere(), Push({ChestContents({InChest(CUP, 50, 70), InChest(JUG, 90, 70)})}))),
         {WindowRepainted(
             "the chest's window", [] { return ContainerWindowOf(CHEST); }, 20)},
         ChestGone()},
        // The server clears the armed weapon ability.
        {"ServerClearsTheArmedAbility",
         Then(OnClient([] { WeaponAbilities::state().activeAbility = GetPrimaryAbility(); }),
              Push({Extended(0x21, {})})),
         {Holds("no ability armed", [](const Since&) { return GetActiveAbility() == 0; })},
         OnClient([] { ClearActiveAbility(); })},
        // A party list gives the open status bar of a member its party buttons.
        {"PartyListGivesAMembersBarItsPartyButtons",
         Then(Then(StrangerStands(), OnClient([] { StatusWindows::Open(MobileOf(STRANGER), true); })),
              Push({testshard::PartyListMessage({PLAYER, STRANGER})})),
         {Holds("heal and cure on the stranger's bar",
                [](const Since&) {
                    const CStatusGump* bar = StatusWindows::FindBySerial(STRANGER);
                    return bar && bar->healButton;
                })},
         Then(OnClient([] {
                  WorldMessages::ClearParty();
                  StatusWindows::CloseAll(STRANGER);
              }),
              StrangerGone())},
        // A container the player's layout keeps open comes back where the layout keeps it.
        {"ReopenedContainerStandsWhereTheLayoutKeepsIt",
         LayoutWithTheBagRead(layout),
         {Holds("the bag's window at its saved place",
                [](const Since&) {
                    const CGump* window = ContainerWindowOf(BAG);
                    return window && window->x == BAG_X && window->y == BAG_Y;
                })},
         LayoutBack(layout)},
        // A sound the server sends inside a sequence is heard when the sequence plays.
        {"SoundOfASequenceIsHeard",
         Then(Then(SoundStopped(datakit::SoundIds::TONE), BeginsHere()),
              Push({{0x7B, 0x00}, SoundAtFeet(datakit::SoundIds::TONE), {0x7B, 0x01}})),
         {SoundPlays(datakit::SoundIds::TONE)}},
        // In the single-click mode the item pressed keeps the property window while the pointer
        // passes over the next item of the container.
        {"PressedItemKeepsThePropertiesWhileThePointerMovesOn",
         Then(Then(Then(ChestOpen({InChest(CUP, 50, 70), InChest(JUG, 100, 70)}),
                        SingleClickProperties(singleClick)),
                   BeginsHere()),
              Plays([] {
                  const scripted::ScreenPoint cup = ItemInContainerWindow(CHEST, CUP),
                                              jug = ItemInContainerWindow(CHEST, JUG);
                  if (!scripted::Found(cup) || !scripted::Found(jug))
                      return std::string("wait 1\n");
                  return "move " + scripted::At(cup) + "\nwait 2\nbutton left down " + scripted::At(cup) +
                         "\nwait 1\nbutton left up " + scripted::At(cup) + "\nwait 2\nmove " +
                         scripted::At(jug) + "\nwait 4\n";
              })),
         {Holds("the window showing the cup",
                [](const Since&) {
                    const CNewItemPropGump* window = CNewItemPropGump::Find();
                    return window && window->visible && CNewItemPropGump::state().current == CUP;
                })},
         Then(PropertiesBack(singleClick), ChestGone())},
        // The server's help mail goes out through the messenger service, to the staff's address.
        {"HelpMailGoesOutThroughTheMessenger",
         Then(LogsInWithAMessenger(messenger), HelpMailSent(messenger, mailed)),
         {Holds("a mail to the staff about being stuck",
                [mailed](const Since&) {
                    return mailed->find(u"To: <help@staff.example> \"Staff\"") != std::u16string::npos &&
                           mailed->find(u"Subject: Stuck") != std::u16string::npos &&
                           mailed->find(u"I am stuck in a wall.") != std::u16string::npos;
                })},
         Then(Restart(), [messenger](World&) { messenger->reset(); })},
    };
}

INSTANTIATE_TEST_SUITE_P(WorldShell, WiringRows, testing::ValuesIn(WorldShellRows()), RowName);

} // namespace wiring_world_shell_test
