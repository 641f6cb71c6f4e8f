// The wiring row of the game area's size option: chosen while in the world, the game area takes
// the size at once.
#include "WiringHarness.h"

#include "app/DisplaySurfaces.h"
#include "config/ConfigOptions.h"
#include "gumps/GameAreaEdgeGump.h"

#include <memory>
#include <string>

namespace wiring_game_area_option_test {

using namespace wiring;

std::vector<Row> GameAreaOptionRows()
{
    // The size the world had, and the other of the two there are.
    auto was = std::make_shared<std::string>();
    auto height = std::make_shared<int>(0);
    return {
        {"GameAreaSizeOptionMovesTheLowerEdge",
         Then(OnClient([was, height] {
                  const bool small = GetBaseScreenHeight() == 480;
                  *was = small ? "640x480" : "800x600";
                  *height = small ? 600 : 480;
                  SetSavedRadioConfigOption("GamePlayWindowSize", small ? "800x600" : "640x480");
              }),
              BeginsHere()),
         {Holds("the game area's lower edge at the new height",
                [height](const Since&) {
                    const GameAreaEdgeGump* bottom = GameAreaEdgeGump::Edge(GameAreaEdgeGump::BOTTOM);
                    return GetBaseScreenHeight() == *height && bottom && bottom->y == *height;
                })},
         Then(OnClient([was] { SetSavedRadioConfigOption("GamePlayWindowSize", *was); }),
              Then(PutOptionsBack(), PutMainWindowBack()))},
    };
}
INSTANTIATE_TEST_SUITE_P(GameAreaOption, WiringRows, testing::ValuesIn(GameAreaOptionRows()), RowName);

} // namespace wiring_game_area_option_test
