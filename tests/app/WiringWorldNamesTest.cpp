// The wiring rows of names in the world: a click on a static of the demo world tells the player
// what it is, as the barrel's row does for one of them; a click on a mobile asks the server.
#include "WiringHarness.h"

#include "datakit/WorldDemo.h"

#include <algorithm>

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

std::vector<Row> WorldNameRows()
{
    return {
        {"ClickOnTheInnSignShowsItsName", ClickStatic(W::SIGN), {StaticNameShows("inn sign")}, Idle(100)},
        {"ClickOnALampPostShowsItsName", ClickStatic(W::LAMP), {StaticNameShows("lamp post")}, Idle(100)},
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
