// The wiring rows of the pointer in the world view: a shift-click asks for an object's menu where
// the option wants shift, a press dragged off bare ground leaves the target cursor to the next
// click, a ghost pulls a party member's status bar out, a cloak dropped on the paperdoll is put on
// (and one the server puts on shows there), and an object's properties show as the pointer comes
// to it or, in that mode, as it is clicked.
#include "WiringHarness.h"

#include "app/CApp.h"
#include "app/MouseManager.h"
#include "config/ConfigOptions.h"
#include "datakit/WorldDemo.h"
#include "gumps/GumpManager.h"
#include "net/WorldMessages.h"
#include "platform/Clock.h"
#include "testshard/GameWindowScenario.h"
#include "testshard/HouseScenario.h"
#include "testshard/TestShard.h"
#include "testshard/WindowFixtures.h"
#include "windows/NewItemPropGump.h"
#include "windows/PartyRoster.h"
#include "windows/StatusGump.h"
#include "windows/TargetGump.h"
#include "world/FeatureFlags.h"
#include "world/ItemPropManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace wiring_world_input_test {

using namespace wiring;
using W = datakit::DemoWorld;

// The switches a row turns on, as it found them.
struct Found {
    uint8_t contextMenus = 0, itemProperties = 0;
    int propertyMode = 0;
    // The target still up once a drag was let go.
    bool targetAfterDrag = false;
};

Action KeepSwitches(std::shared_ptr<Found> found)
{
    return OnClient([found] {
        found->contextMenus = ClientFeatureFlags::state().contextMenus;
        found->itemProperties = ClientFeatureFlags::state().itemProperties;
        found->propertyMode = CNewItemPropGump::state().mode;
    });
}

// The switches as found, and the property window put away as the mode found does it.
Action SwitchesAsFound(std::shared_ptr<Found> found)
{
    return Then(OnClient([found] {
                    ClientFeatureFlags::state().contextMenus = found->contextMenus;
                    ClientFeatureFlags::state().itemProperties = found->itemProperties;
                    CNewItemPropGump::SetMode(found->propertyMode, false);
                    CNewItemPropGump::state().displayUntil = GetTime();
                    CNewItemPropGump::Hide();
                }),
                PutOptionsBack());
}

// Item properties on, the property window in `mode`.
Action PropertiesIn(std::shared_ptr<Found> found, int mode)
{
    return Then(KeepSwitches(found), OnClient([mode] {
                    ClientFeatureFlags::state().itemProperties = 1;
                    std::snprintf(Options::state().ItemPropsMode, sizeof Options::state().ItemPropsMode, "%s",
                                  CNewItemPropGump::ModeText(mode));
                    CNewItemPropGump::SetMode(mode, false);
                    CNewItemPropGump::state().current = 0;
                }));
}

Expect PropertiesShownFor(uint32_t serial)
{
    return Holds("the property window open on the mobile", [serial](const Since&) {
        const CNewItemPropGump* window = CNewItemPropGump::Find();
        return window && window->visible && !window->minimised && CNewItemPropGump::state().current == serial;
    });
}

// The mobile's property list as the shard sends it: one line (its name's text id), then the end.
Bytes MobileProperties()
{
    return testshard::PropertyListMessage(MOBILE, 1, 1050045, u"");
}

std::string OnTheMobile(const std::string& before, const std::string& after)
{
    const scripted::ScreenPoint p = ObjectOnScreen(MOBILE);
    return scripted::Found(p) ? before + Click(p.x, p.y) + after : std::string();
}

// The server's request for an object target.
Bytes TargetRequest()
{
    Bytes m{0x6C, 0x00, 0x00, 0x00, 0x00, 0x43, 0x00};
    m.resize(19, 0);
    return m;
}

constexpr uint32_t CLOAK = 0x40000910;

CGump* Paperdoll()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsPaperdoll() && !g->closing)
            return g;
    return nullptr;
}

constexpr uint8_t CLOAK_LAYER = 20;

std::vector<Row> WorldInputRows()
{
    auto found = std::make_shared<Found>();
    return {
        {"ShiftClickAsksForTheMenuWhereTheOptionWantsShift",
         Then(Then(KeepSwitches(found), OnClient([] {
                       ClientFeatureFlags::state().contextMenus = 1;
                       Options::state().ShiftForContext = 1;
                   })),
              Plays([] { return OnTheMobile("key down 0x10\n", "key up 0x10\nwait 1\n"); })),
         {Sends({0xBF, 0x00, 0x09, 0x00, 0x13, 0x00, 0x00, 0x02, 0x00})},
         SwitchesAsFound(found)},
        // Pressed on bare ground, held past the double-click time (a drag that lifts nothing) and
        // let go over the mobile: the release only ends the press and the target stays up; the
        // next click on the mobile answers it.
        {"PressDraggedOffBareGroundLeavesTheTargetToTheNextClick",
         Then(Then(Then(PushUntil({TargetRequest()}, [] { return WorldMessages::state().target.active; }),
                        Plays([] {
                            const scripted::ScreenPoint p = ObjectOnScreen(MOBILE);
                            if (!scripted::Found(p))
                                return std::string();
                            int x = 0, y = 0;
                            MouseManager::GetPointerPos(x, y);
                            const std::string from = std::to_string(x) + " " + std::to_string(y);
                            return "button left down " + from + "\nwait 14\nmove " + scripted::At(p) +
                                   "\nwait 2\nbutton left up " + scripted::At(p) + "\nwait 2\n";
                        })),
                   OnClient([found] { found->targetAfterDrag = WorldMessages::state().target.active; })),
              Plays([] { return OnTheMobile("", ""); })),
         {Holds("no target reply to the drag, one naming the mobile to the click after it",
                [found](const Since& s) {
                    const auto sent = s.Sent(0x6C);
                    return found->targetAfterDrag && sent.size() == 1 && sent[0].size() == 19 &&
                           testshard::ReadBe32(sent[0], 7) == MOBILE;
                })},
         OnClient([] { CloseTargetGumpOfKind(CTargetGump::LAST_TARGET); })},
        // A ghost pulls only a party member's status bar out of the world.
        {"GhostPullsAPartyMembersStatusBarOutOfTheWorld",
         Then(Then(OnClient([] { CObjectManager::state().lists.player->ghost = 1; }),
                   PushUntil({testshard::PartyListMessage({PLAYER, MOBILE})},
                             [] { return PartyRoster::IsMember(MOBILE); })),
              Plays([] {
                  const std::string at = scripted::At(ObjectOnScreen(MOBILE));
                  return "move " + at + "\nwait 2\nbutton left down " + at +
                         "\nwait 2\nmove 120 120\nwait 4\n";
              })),
         {Holds("the mobile's status bar out",
                [](const Since&) {
                    const CGump* bar = StatusWindows::FindBySerial(MOBILE);
                    return bar && bar->visible && !bar->closing;
                })},
         Then(Plays("button left up 120 120\nwait 2\n"), OnClient([] {
                  CObjectManager::state().lists.player->ghost = 0;
                  StatusWindows::CloseAll(MOBILE);
                  WorldMessages::ClearParty();
              }))},
        // A cloak lifted from the ground and let go over the player's paperdoll is put on.
        {"CloakDraggedOntoThePaperdollIsPutOn",
         Then(PushUntil({testshard::PaperdollMessage(PLAYER, "Alda", 0),
                         testshard::house::ItemMessage(CLOAK, W::CLOAK, uint16_t(W::CENTRE_X + 1),
                                                       uint16_t(W::CENTRE_Y + 1), 0)},
                        [] { return Paperdoll() && ObjectOnScreen(CLOAK).x >= 0; }),
              Plays([] {
                  const std::string from = scripted::At(ObjectOnScreen(CLOAK)),
                                    to = scripted::At(scripted::Middle(Paperdoll()));
                  return "move " + from + "\nwait 2\nbutton left down " + from + "\nwait 2\nmove " + to +
                         "\nwait 4\nmove " + to + "\nwait 2\nbutton left up " + to + "\nwait 2\n";
              })),
         {Holds("the cloak put on the player",
                [](const Since& s) {
                    const auto sent = s.Sent(0x13);
                    return std::any_of(sent.begin(), sent.end(), [](const Bytes& m) {
                        return m.size() == 10 && testshard::ReadBe32(m, 1) == CLOAK &&
                               testshard::ReadBe32(m, 6) == PLAYER;
                    });
                })},
         // The server refuses: the cloak comes back, then goes.
         Then(Then(PushUntil({{0x27, 0x00}}, [] { return CObjectManager::GetObjBySerial(CLOAK) != nullptr; }),
                   PushUntil({{0x1D, 0x40, 0x00, 0x09, 0x10}},
                             [] { return !CObjectManager::GetObjBySerial(CLOAK); })),
              OnClient([] { CGumpManager::DeleteLater(Paperdoll()); }))},
        // The server dresses the player: the open paperdoll shows the cloak.
        {"CloakPutOnByTheServerShowsOnThePaperdoll",
         Then(Then(PushUntil({testshard::PaperdollMessage(PLAYER, "Alda", 0)},
                             [] { return Paperdoll() != nullptr; }),
                   Then(Idle(4), BeginsHere())),
              Push({Worn(CLOAK, W::CLOAK, CLOAK_LAYER)})),
         {WindowRepainted("the paperdoll's picture changed", Paperdoll, 20)},
         Then(PushUntil({{0x1D, 0x40, 0x00, 0x09, 0x10}},
                        [] { return !CObjectManager::GetObjBySerial(CLOAK); }),
              OnClient([] { CGumpManager::DeleteLater(Paperdoll()); }))},
        {"PointerComingToTheMobileShowsItsProperties",
         Then(PropertiesIn(found, CNewItemPropGump::ALWAYS_UP),
              Plays([] { return "move " + scripted::At(ObjectOnScreen(MOBILE)) + "\nwait 4\n"; })),
         {PropertiesShownFor(MOBILE)},
         SwitchesAsFound(found)},
        {"ClickOnTheMobileShowsItsPropertiesInSingleClickMode",
         Then(Then(PropertiesIn(found, CNewItemPropGump::SINGLE_CLICK),
                   PushUntil({MobileProperties()},
                             [] { return CItemPropManager::GetPropertyCount(MOBILE) > 0; })),
              Plays([] { return OnTheMobile("", ""); })),
         {PropertiesShownFor(MOBILE)},
         Then(SwitchesAsFound(found), OnClient([] { CItemPropManager::Forget(MOBILE); }))},
    };
}

INSTANTIATE_TEST_SUITE_P(WorldInput, WiringRows, testing::ValuesIn(WorldInputRows()), RowName);

} // namespace wiring_world_input_test
