// The wiring rows of the item-property window under the player's hands: where a single click
// puts it, that a held right button (the player walking by the mouse) holds back the requests for
// properties, and that the items of a vendor's open list get theirs.
#include "WiringHarness.h"

#include "config/ConfigOptions.h"
#include "datakit/LanguageFormats.h"
#include "datakit/WorldDemo.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpManager.h"
#include "testshard/GameWindowFixtures.h"
#include "testshard/HouseScenario.h"
#include "testshard/TestShard.h"
#include "testshard/WindowFixtures.h"
#include "windows/NewItemPropGump.h"
#include "windows/ShopGump.h"
#include "world/FeatureFlags.h"
#include "world/ObjectManager.h"

#include <cstring>
#include <memory>

namespace wiring_item_props_test {

using namespace wiring;
using W = datakit::DemoWorld;

// A mug of ale of the rows' own, one cell east of the player, with one line of properties.
constexpr uint32_t MUG = 0x40000740;
constexpr uint32_t MUG_REVISION = 3;

Bytes MugProperties()
{
    return testshard::PropertyListMessage(MUG, MUG_REVISION, datakit::DemoTextIds::ITEMS, u"Mug\t1");
}

// An item the vendor's sell list names, which the world does not know.
constexpr uint32_t LISTED = 0x40000750;

// The server's new revision of an item's properties (0xBF 0x10).
Bytes Revision(uint32_t serial, uint32_t revision)
{
    Bytes fields;
    testshard::AppendBe16(fields, 0x10);
    testshard::AppendBe32(fields, serial);
    testshard::AppendBe32(fields, revision);
    return testshard::VariableMessage(0xBF, fields);
}

// What the rows change, as they found it.
struct Kept {
    uint8_t flag = 0;
    int mode = 0;
};

// The server's item properties on, the window's mode (and the option that names it), and the mug
// known with its properties.
Action MugWithProperties(std::shared_ptr<Kept> kept, int mode)
{
    static const char* const MODE_NAMES[] = {"At Icon", "Always Up", "Follow Mouse", "Single Click"};
    return Then(OnClient([kept, mode] {
                    kept->flag = ClientFeatureFlags::state().itemProperties;
                    kept->mode = CNewItemPropGump::state().mode;
                    ClientFeatureFlags::state().itemProperties = 1;
                    CNewItemPropGump::SetMode(mode, false);
                    std::strncpy(Options::state().ItemPropsMode, MODE_NAMES[mode],
                                 sizeof Options::state().ItemPropsMode - 1);
                }),
                PushUntil({testshard::house::ItemMessage(MUG, W::ALE, uint16_t(W::CENTRE_X + 1),
                                                         uint16_t(W::CENTRE_Y), 0),
                           MugProperties()},
                          [] { return CObjectManager::GetObjBySerial(MUG) != nullptr; }));
}

Action MugAsFound(std::shared_ptr<Kept> kept)
{
    return Then(Then(OnClient([kept] {
                         CNewItemPropGump::Hide();
                         ClientFeatureFlags::state().itemProperties = kept->flag;
                         CNewItemPropGump::SetMode(kept->mode, false);
                     }),
                     PushUntil({{0x1D, 0x40, 0x00, 0x07, 0x40}},
                               [] { return CObjectManager::GetObjBySerial(MUG) == nullptr; })),
                PutOptionsBack());
}

// A screen point on the first row of the open shop window; {-1, -1} when there is none.
scripted::ScreenPoint FirstShopRow()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (std::string(g->GetName()) == "shop gump" && !g->closing) {
            auto* shop = static_cast<CShopGump*>(g);
            for (int y = 0; y < shop->height; ++y)
                for (int x = 0; x < shop->width; ++x)
                    if (shop->RowAt(x, y) == 0)
                        return scripted::On(shop, x + 4, y + 4);
        }
    return {-1, -1};
}

// The property window up (not minimised) for the mug.
bool WindowShowsTheMug()
{
    const CNewItemPropGump* window = CNewItemPropGump::Find();
    return window && window->visible && !window->minimised && CNewItemPropGump::state().current == MUG;
}

std::vector<Row> ItemPropRows()
{
    auto kept = std::make_shared<Kept>();
    // Where the row pressed, and what was asked while the right button was held.
    auto pressed = std::make_shared<scripted::ScreenPoint>();
    auto requestsWhileHeld = std::make_shared<size_t>(0);
    // Where the property window stood when it opened.
    auto opened = std::make_shared<scripted::ScreenPoint>(scripted::ScreenPoint{-1, -1});
    return {
        // In the single-click mode the window opens beside the press: left of it and below.
        {"SingleClickOpensThePropertiesBesideThePress",
         Then(Then(MugWithProperties(kept, CNewItemPropGump::SINGLE_CLICK), BeginsHere()), Plays([pressed] {
                  *pressed = ObjectOnScreen(MUG);
                  return Click(pressed->x, pressed->y);
              })),
         {Holds("the window left of the press and below it",
                [pressed](const Since&) {
                    const CNewItemPropGump* window = CNewItemPropGump::Find();
                    return WindowShowsTheMug() && window->x + window->width + 10 == pressed->x &&
                           window->y == pressed->y + 10;
                })},
         MugAsFound(kept)},
        // Opened beside the press, the window leaves its icon where it stood; the layout keeps the
        // icon's place, where the window goes back to.
        {"SavedLayoutKeepsThePropertyIconsPlace",
         Then(MugWithProperties(kept, CNewItemPropGump::SINGLE_CLICK), Plays([] {
                  const scripted::ScreenPoint p = ObjectOnScreen(MUG);
                  return Click(p.x, p.y);
              })),
         {Holds("the layout's record at the icon's place",
                [](const Since&) {
                    const CNewItemPropGump* window = CNewItemPropGump::Find();
                    if (!WindowShowsTheMug() || !window->icon)
                        return false;
                    for (const DesktopRecord& d : DesktopLayout::CollectDesktop().records)
                        if (d.kind == DSK_ITEMPROPS)
                            return d.x == window->icon->x && d.y == window->icon->y &&
                                   (d.x != window->x || d.y != window->y);
                    return false;
                })},
         MugAsFound(kept)},
        // A new revision while the player walks by the mouse is asked for once the button is let go.
        {"RightButtonHeldHoldsBackThePropertyRequest",
         Then(Then(Then(MugWithProperties(kept, CNewItemPropGump::FOLLOW_MOUSE), BeginsHere()),
                   Then(Plays([pressed] {
                            *pressed = ObjectOnScreen(PLAYER);
                            return "button right down " + std::to_string(pressed->x) + " " +
                                   std::to_string(pressed->y) + "\n";
                        }),
                        [requestsWhileHeld](World& world) {
                            world.Push({Revision(MUG, MUG_REVISION + 1)});
                            Since held = world.Mark();
                            world.Ticks(20);
                            world.Run([&] { *requestsWhileHeld = held.Sent(0xBF).size(); });
                        })),
              Plays([pressed] {
                  return "button right up " + std::to_string(pressed->x) + " " + std::to_string(pressed->y) +
                         "\n";
              })),
         {Sends({0xBF, 0x00, 0x09, 0x00, 0x10, 0x40, 0x00, 0x07, 0x40}),
          Holds("nothing asked while the button was held",
                [requestsWhileHeld](const Since&) { return *requestsWhileHeld == 0; })},
         Then(MugAsFound(kept), PlayerBackToStart())},
        // Opened beside the pointer over an item, the window stays there while the pointer moves on
        // over the same item.
        {"FollowMouseWindowStaysWhileThePointerMovesOnTheItem",
         Then(Then(Then(MugWithProperties(kept, CNewItemPropGump::FOLLOW_MOUSE), Plays([pressed] {
                            *pressed = ObjectOnScreen(MUG);
                            return "move " + scripted::At(*pressed) + "\n";
                        })),
                   Then(Idle(int(3 * CNewItemPropGump::HOVER_DELAY_MS / 50)), OnClient([opened] {
                            if (const CNewItemPropGump* window = CNewItemPropGump::Find();
                                WindowShowsTheMug())
                                *opened = {window->x, window->y};
                        }))),
              Then(Plays([pressed] {
                       return "move " + scripted::At({pressed->x + 1, pressed->y + 1}) + "\n";
                   }),
                   Idle(int(3 * CNewItemPropGump::HOVER_DELAY_MS / 50)))),
         {Holds("the window where it opened",
                [opened](const Since&) {
                    const CNewItemPropGump* window = CNewItemPropGump::Find();
                    return opened->x >= 0 && WindowShowsTheMug() && window->x == opened->x &&
                           window->y == opened->y;
                })},
         MugAsFound(kept)},
        // The pointer resting on an item's row with a button held (the player pressing, not
        // looking) brings up no properties, however long it rests.
        {"ButtonHeldOverAShopRowBringsUpNoProperties",
         Then(Then(MugWithProperties(kept, CNewItemPropGump::FOLLOW_MOUSE),
                   PushUntil({testshard::SellListMessage(MOBILE, {{MUG, W::ALE, 0, 1, 5, "ale"}})},
                             [] { return WindowShown("shop gump"); })),
              Then(Plays([pressed] {
                       *pressed = FirstShopRow();
                       return "move " + scripted::At(*pressed) + "\nbutton left down " +
                              scripted::At(*pressed) + "\n";
                   }),
                   Idle(int(3 * CNewItemPropGump::HOVER_DELAY_MS / 50)))),
         {Holds("no properties of the mug", [](const Since&) { return !WindowShowsTheMug(); })},
         Then(Plays([pressed] { return "button left up " + scripted::At(*pressed) + "\n"; }),
              Then(CloseWindows("shop gump"), MugAsFound(kept)))},
        // An item only the vendor's sell list names (not known in the world) still gets its
        // properties asked for while the list is open.
        {"SellListItemGetsItsPropertiesAskedFor",
         Then(Then(Then(MugWithProperties(kept, CNewItemPropGump::FOLLOW_MOUSE),
                        PushUntil({testshard::SellListMessage(MOBILE, {{LISTED, W::ALE, 0, 1, 5, "ale"}})},
                                  [] { return WindowShown("shop gump"); })),
                   BeginsHere()),
              Push({Revision(LISTED, 1)})),
         {Sends({0xBF, 0x00, 0x09, 0x00, 0x10, 0x40, 0x00, 0x07, 0x50})},
         Then(CloseWindows("shop gump"), MugAsFound(kept))},
    };
}

INSTANTIATE_TEST_SUITE_P(ItemProps, WiringRows, testing::ValuesIn(ItemPropRows()), wiring::RowName);

} // namespace wiring_item_props_test
