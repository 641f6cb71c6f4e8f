// The wiring rows of a house design session the server starts: the design window's tools over the
// house in the world (the pick tool, the erase tool's mark, a tool's tip), the commit of a design
// the rules refuse, and the window following the storey the player steps on.
#include "WiringHarness.h"

#include "app/MouseManager.h"
#include "datakit/MultiDemo.h"
#include "datakit/WorldDemo.h"
#include "gumps/GumpManager.h"
#include "gumps/MapGump.h"
#include "render/DrawManager.h"
#include "testshard/HouseScenario.h"
#include "testshard/TestShard.h"
#include "windows/HouseComponentsGump.h"
#include "world/HouseDesigner.h"
#include "world/Mobile.h"
#include "world/Multi.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace wiring_house_design_test {

using namespace wiring;
using W = datakit::DemoWorld;
using M = datakit::MultiDemo;
namespace house = testshard::house;

// The house stands round the player, as round a designer: the design's tools work only there.
constexpr int HX = W::CENTRE_X, HY = W::CENTRE_Y;

CHouseComponentsGump* DesignWindow()
{
    return CHouseComponentsGump::Current();
}

// The kit's house beside the player and its design session begun.
Action DesignSession()
{
    return PushUntil({house::HouseMessage(uint16_t(HX), uint16_t(HY)), house::DesignActionMessage(4)},
                     [] { return DesignWindow() != nullptr; });
}

// The session ended and the house gone.
Action DesignEnded()
{
    Bytes gone{0x1D};
    testshard::AppendBe32(gone, house::HOUSE);
    return PushUntil({house::DesignActionMessage(5), gone}, [] {
        return DesignWindow() == nullptr && !CObjectManager::GetObjBySerial(house::HOUSE);
    });
}

// The house's component at an offset from its centre (the highest there), null when there is none.
CObj* Component(int dx, int dy)
{
    CDynamicObj* h = CObjectManager::GetObjBySerial(house::HOUSE);
    CObj* found = nullptr;
    if (h && h->multiComponents)
        for (const MultiComponentEntry& e : h->multiComponents->Entries())
            if (e.object && e.x == dx && e.y == dy && (!found || e.z > found->locZ))
                found = e.object;
    return found;
}

// The screen point nearest the middle of a component's picture where a click reaches it (no window
// or other object over it); {-1, -1} when there is none.
scripted::ScreenPoint ComponentOnScreen(CObj* component)
{
    if (!component)
        return {-1, -1};
    const render::Rect r = component->ScreenRect();
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    scripted::ScreenPoint best{-1, -1};
    long bestDistance = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const long distance = long(x - midX) * (x - midX) + long(y - midY) * (y - midY);
            if ((bestDistance < 0 || distance < bestDistance) &&
                DrawManager::GetDrawItemAtScreenLoc(x, y, true) == component &&
                CGumpManager::GetGumpAt(x, y, nullptr, true) == CMapGump::Current()) {
                best = {x, y};
                bestDistance = distance;
            }
        }
    return best;
}

// The house's west wall beside the player.
CObj* WestWall()
{
    return Component(M::SMALL_MIN, 0);
}

// The server puts the player on the house's first storey (7 above the land), where it stays.
Action OnTheFirstStorey()
{
    const Bytes m = PlayerPlaced({.body = 400, .z = 7});
    return PushUntil({m}, [] {
        const CPlayerMobile* p = CObjectManager::state().lists.player;
        return p && p->locZ == 7;
    });
}

// A press on the design window at a point of its own.
std::string ClickOnWindow(int x, int y)
{
    CHouseComponentsGump* w = DesignWindow();
    if (!w)
        return std::string();
    return Click(scripted::On(w, x, y).x, scripted::On(w, x, y).y);
}

std::vector<Row> HouseDesignRows()
{
    return {
        // A floor on the house's outer row of the first storey breaks the rules: the commit names
        // the fault and sends nothing.
        {"CommitOfAnIllegalDesignIsRefused",
         Then(Then(DesignSession(), PushUntil({house::DesignActionMessage(1, W::FLOOR, 0, M::SMALL_MIN, 7)},
                                              [] { return true; })),
              Plays([] {
                  CHouseComponentsGump* w = DesignWindow();
                  return ClickOnWindow(69 + 8, 100 + 8) + Click(scripted::Middle(w->commandButtons[4]).x,
                                                                scripted::Middle(w->commandButtons[4]).y);
              })),
         {LabelShows("Illegal Floor!"), LabelShows("House not legal, not committing!"),
          Holds("no commit sent",
                [](const Since& s) {
                    const auto sent = s.Sent(0xD7);
                    return std::find(sent.begin(), sent.end(), house::ExpectedCommand(PLAYER, 4)) ==
                           sent.end();
                })},
         DesignEnded()},
        // The pick tool on a wall of the house shows the walls' page, the wall's part chosen.
        {"PickToolOnAWallShowsTheWallsPage",
         Then(Then(DesignSession(), Plays([] { return ClickOnWindow(39 + 8, 100 + 8); })),
              Plays([] { return Click(ComponentOnScreen(WestWall()).x, ComponentOnScreen(WestWall()).y); })),
         {Holds("the walls' page",
                [](const Since&) {
                    return DesignWindow() && DesignWindow()->Page() == CHouseComponentsGump::PAGE_WALLS;
                })},
         DesignEnded()},
        // With the erase tool, the part under the pointer is marked in red (hue 38).
        {"EraseToolMarksThePartUnderThePointer",
         Then(Then(DesignSession(), Plays([] { return ClickOnWindow(9 + 8, 100 + 8); })),
              Then(BeginsHere(), Plays([] {
                       return "move " + scripted::At(ComponentOnScreen(WestWall())) + "\nwait 4\n";
                   }))),
         {DrawnInHue(
             "the wall",
             [] {
                 const CObj* wall = WestWall();
                 const render::Rect r = wall ? wall->ScreenRect() : render::Rect{};
                 return Area{r.left, r.top, r.right, r.bottom};
             },
             38, 0, 20)},
         DesignEnded()},
        // A tool's tip stands beside the pointer's picture, not under it. The tip lives in the
        // picture only (it is made again for every picture), so the picture is what is asked.
        {"ToolsTipStandsBesideThePointer",
         // The window drawn and the button lit under the pointer first: only the tip comes later.
         Then(Then(Then(DesignSession(), Idle(6)), Plays([] {
                       CHouseComponentsGump* w = DesignWindow();
                       return w ? "move " + scripted::At(scripted::On(w, 39 + 8, 100 + 8)) + "\nwait 6\n"
                                : "";
                   })),
              Then(BeginsHere(), Idle(40))),
         {Holds("the tip right of the pointer's picture, none under it",
                [](const Since& s) {
                    int x = 0, y = 0, width = 0, height = 0;
                    MouseManager::GetPointerPos(x, y);
                    MouseManager::GetCursorSize(width, height);
                    return width >= 8 &&
                           s.PixelsChanged({x + width + 2, y + 2, x + width + 10, y + 10}) > 0 &&
                           s.PixelsChanged({x + 2, y + 2, x + width - 2, y + 10}) == 0;
                })},
         DesignEnded()},
        // A step on the house's first storey has the window's storey buttons mark it. The window
        // draws itself first (its first picture counts the parts and marks the storey then), and
        // only then does the server put the player on the storey, which marks nothing by itself.
        {"StepOnAStoreyMarksItInTheWindow",
         Then(Then(Then(DesignSession(), Idle(6)), Then(OnTheFirstStorey(), Then(Idle(4), BeginsHere()))),
              Plays(Key(0x27) + "wait 10\n" + Key(0x27) + "wait 10\n")),
         {Holds("the first storey's button marked",
                [](const Since& s) {
                    CHouseComponentsGump* w = DesignWindow();
                    CGump* button = w ? static_cast<CGump*>(w->storeyButtons[0]) : nullptr;
                    if (!button)
                        return false;
                    int x = 0, y = 0;
                    button->GumpToScreenCoords(x, y);
                    return s.PixelsChanged({x, y, x + button->width, y + button->height}) > 0;
                })},
         Then(DesignEnded(), Restart())},
    };
}

INSTANTIATE_TEST_SUITE_P(HouseDesign, WiringRows, testing::ValuesIn(HouseDesignRows()), RowName);

} // namespace wiring_house_design_test
