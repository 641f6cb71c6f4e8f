// The wiring rows of names in the world: a click on a static of the demo world tells the player
// what it is (once while its name shows), as the barrel's row does for one of them; a click on a
// mobile asks the server.
#include "WiringHarness.h"

#include "datakit/WorldDemo.h"
#include "gumps/GumpManager.h"
#include "gumps/MapGump.h"
#include "render/DrawManager.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <memory>

namespace wiring_world_names_test {

using namespace wiring;
using W = datakit::DemoWorld;

Expect StaticNameShows(std::string name)
{
    return Holds("the static's name \"" + name + "\" in hue 995", [name](const Since& s) {
        const auto labels = s.NewLabels();
        return std::any_of(labels.begin(), labels.end(),
                           [&](const Label& l) { return l.text == name && l.hue == 995; });
    });
}

Action ClickStatic(int graphic)
{
    return Plays([graphic] {
        const scripted::ScreenPoint p = scripted::StaticOnScreen(graphic);
        return scripted::Found(p) ? Click(p.x, p.y) : std::string();
    });
}

// A point of a static of the graphic where a click reaches it, not a label over it; (-1, -1) when
// there is none.
scripted::ScreenPoint UncoveredStatic(int graphic)
{
    for (CObj* obj = CObjectManager::state().lists.worldObjects.head; obj; obj = obj->nextObj) {
        if (obj->IsDynamic() || obj->graphic != graphic)
            continue;
        const render::Rect r = obj->ScreenRect();
        for (int y = r.bottom - 1; y >= r.top; --y)
            for (int x = r.left; x < r.right; ++x)
                if (DrawManager::GetDrawItemAtScreenLoc(x, y, true) == obj &&
                    CGumpManager::GetGumpAt(x, y, nullptr, false) == CMapGump::Current())
                    return {x, y};
    }
    return {-1, -1};
}

std::vector<Row> WorldNameRows()
{
    auto first = std::make_shared<uint32_t>(0);
    return {
        {"ClickOnTheInnSignShowsItsName", ClickStatic(W::SIGN), {StaticNameShows("inn sign")}, Idle(100)},
        {"ClickOnALampPostShowsItsName", ClickStatic(W::LAMP), {StaticNameShows("lamp post")}, Idle(100)},
        // A second click while the name still shows adds no second label: the label shown is
        // still the first click's.
        {"SecondClickOnTheSignWhileItsNameShowsAddsNone",
         Then(Then(ClickStatic(W::SIGN), OnClient([first] {
                       const auto labels = Since::Labels();
                       const auto it = std::find_if(labels.begin(), labels.end(),
                                                    [](const Label& l) { return l.text == "inn sign"; });
                       *first = it == labels.end() ? 0 : it->shownAt;
                   })),
              Plays([] {
                  const scripted::ScreenPoint p = UncoveredStatic(W::SIGN);
                  return scripted::Found(p) ? Click(p.x, p.y) : std::string();
              })),
         {Holds("one label \"inn sign\", the first click's",
                [first](const Since&) {
                    const auto labels = Since::Labels();
                    return *first != 0 &&
                           std::count_if(labels.begin(), labels.end(),
                                         [first](const Label& l) { return l.text == "inn sign"; }) == 1 &&
                           std::any_of(labels.begin(), labels.end(), [first](const Label& l) {
                               return l.text == "inn sign" && l.shownAt == *first;
                           });
                })},
         Idle(100)},
        // What the server keeps (a mobile, an item) is named by the server: the click asks it.
        {"ClickOnTheMobileAsksTheServerForItsName",
         Plays([] {
             const scripted::ScreenPoint p = ObjectOnScreen(MOBILE);
             return scripted::Found(p) ? Click(p.x, p.y) : std::string();
         }),
         {Sends({0x09, 0x00, 0x00, 0x02, 0x00})}},
    };
}

INSTANTIATE_TEST_SUITE_P(WorldNames, WiringRows, testing::ValuesIn(WorldNameRows()), RowName);

} // namespace wiring_world_names_test
