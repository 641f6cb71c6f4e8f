// The wiring row of the game area's size option: chosen while in the world, the game area takes
// the size at once, and the world view follows it.
#include "WiringHarness.h"

#include "app/DisplaySurfaces.h"
#include "config/ConfigOptions.h"
#include "gumps/GameAreaEdgeGump.h"
#include "render/GraphicManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <memory>
#include <string>

namespace wiring_game_area_option_test {

using namespace wiring;

// Where the player stands on the screen, measured from the world view's centre.
struct FromCentre {
    int x = 0, y = 0;
    bool operator==(const FromCentre&) const = default;
};

FromCentre PlayerFromCentre()
{
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    if (!player)
        return {-99999, -99999};
    return {player->GetScreenX() - render::GraphicManager::GetHalfScreenWidth(),
            player->GetScreenY() - render::GraphicManager::GetHalfScreenHeight()};
}

std::vector<Row> GameAreaOptionRows()
{
    // The size the world had, and the other of the two there are.
    auto was = std::make_shared<std::string>();
    auto height = std::make_shared<int>(0);
    auto player = std::make_shared<FromCentre>();
    return {
        {"GameAreaSizeOptionMovesTheLowerEdge",
         Then(OnClient([was, height, player] {
                  const bool small = GetBaseScreenHeight() == 480;
                  *was = small ? "640x480" : "800x600";
                  *height = small ? 600 : 480;
                  *player = PlayerFromCentre();
                  SetSavedRadioConfigOption("GamePlayWindowSize", small ? "800x600" : "640x480");
              }),
              BeginsHere()),
         {Holds("the game area's lower edge at the new height",
                [height](const Since&) {
                    const GameAreaEdgeGump* bottom = GameAreaEdgeGump::Edge(GameAreaEdgeGump::BOTTOM);
                    return GetBaseScreenHeight() == *height && bottom && bottom->y == *height;
                }),
          // The player has not moved: the view keeps it where it stood from its centre.
          Holds("the world view still centred on the player",
                [player](const Since&) { return PlayerFromCentre() == *player; })},
         Then(OnClient([was] { SetSavedRadioConfigOption("GamePlayWindowSize", *was); }),
              Then(PutOptionsBack(), PutMainWindowBack()))},
    };
}
INSTANTIATE_TEST_SUITE_P(GameAreaOption, WiringRows, testing::ValuesIn(GameAreaOptionRows()), RowName);

} // namespace wiring_game_area_option_test
