// The wiring rows of a course chart and its map item in the world: the item used again brings the
// open chart forward instead of asking the server anew, the server's pin shows on it (a refused
// edit is told), and the item gone takes the chart with it.
#include "WiringHarness.h"

#include "datakit/WorldDemo.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "testshard/PeripheryScenario.h"
#include "windows/StatusGump.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wiring_chart_test {

using namespace wiring;
namespace periphery = testshard::periphery;
using W = datakit::DemoWorld;

bool WindowShownNamed(const std::string& name)
{
    const std::vector<std::string> windows = Since::Windows();
    return std::find(windows.begin(), windows.end(), name) != windows.end();
}

CGump* Chart()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (std::string(g->GetName()) == "Course gump" && !g->closing)
            return g;
    return nullptr;
}

// The map item beside the player with its chart open.
Action ChartOpen()
{
    return PushUntil(periphery::ChartSetUp(uint16_t(W::CENTRE_X), uint16_t(W::CENTRE_Y), 0, {}), [] {
        return WindowShownNamed("Course gump") && ObjectOnScreen(periphery::CHART).x >= 0;
    });
}

// The map item and its chart gone.
Action ChartGone()
{
    return Then(OnClient([] {
                    for (CGump* g = CGumpManager::Head(); g; g = g->next)
                        if (std::string(g->GetName()) == "Course gump")
                            CGumpManager::DeleteLater(g);
                }),
                PushUntil({{0x1D, 0x40, 0x00, 0x0E, 0x21}},
                          [] { return !CObjectManager::GetObjBySerial(periphery::CHART); }));
}

// Where a top-level window of the name stands, front first; the count of windows when none.
size_t Place(const std::string& name)
{
    const std::vector<std::string> windows = Since::Windows();
    return size_t(std::find(windows.begin(), windows.end(), name) - windows.begin());
}

std::vector<Row> ChartRows()
{
    return {
        // The player's status bar opened over the chart first, so that coming forward shows.
        {"UsingTheChartsItemAgainBringsTheOpenChartForward",
         Then(Then(ChartOpen(),
                   OnClient([] { StatusWindows::Open(CObjectManager::state().lists.player, true); })),
              Plays([] {
                  const scripted::ScreenPoint p = ObjectOnScreen(periphery::CHART);
                  return DoubleClick(p.x, p.y);
              })),
         {Holds("the chart in front of the status bar",
                [](const Since&) { return Place("Course gump") < Place("status gump"); }),
          Holds("no use of the item asked of the server",
                [](const Since& s) {
                    const auto used = s.Sent(0x06);
                    return std::none_of(used.begin(), used.end(), [](const Bytes& m) {
                        return m == Bytes{0x06, 0x40, 0x00, 0x0E, 0x21};
                    });
                })},
         Then(OnClient([] { StatusWindows::CloseAll(PLAYER); }), ChartGone())},
        // A pin the server sets shows on the open chart.
        {"ServersPinShowsOnTheOpenChart",
         Then(Then(ChartOpen(), Then(Idle(4), BeginsHere())), Push({periphery::PinEdit(1, 0, 60, 50)})),
         {WindowRepainted("the chart's picture changed", Chart, 10)},
         ChartGone()},
        {"RefusedChartEditIsTold",
         Then(ChartOpen(), Push({periphery::PinEdit(8, 0, 0, 0)})),
         {LabelShows("Request to edit denied.")},
         ChartGone()},
        {"DeletedChartItemClosesItsChart",
         Then(ChartOpen(), Push({{0x1D, 0x40, 0x00, 0x0E, 0x21}})),
         {Holds("the item and its chart gone",
                [](const Since&) {
                    return !CObjectManager::GetObjBySerial(periphery::CHART) &&
                           !WindowShownNamed("Course gump");
                })}},
    };
}

INSTANTIATE_TEST_SUITE_P(Chart, WiringRows, testing::ValuesIn(ChartRows()), RowName);

} // namespace wiring_chart_test
