// The server list as a player uses it with the pointer: a press on a row, held until the next hover
// tick, chooses that row's server, wherever on the list the row lies. The login roads take the
// default server with Enter, which never asks where the list takes presses.
#include "ScriptedRoad.h"

#include "frontend/FrontEnd.h"
#include "frontend/ScrollChoiceGump.h"
#include "frontend/ServerListGump.h"
#include "render/FontManager.h"
#include "testshard/LoginScenario.h"

#include <memory>

namespace {

using scripted::Click;
using scripted::On;
using scripted::Step;

// The middle of a row's name column, in the screen's coordinates.
scripted::ScreenPoint RowPoint(CScrollChoiceGump* list, int row)
{
    int lineHeight = 0, ascent = 0;
    render::FontManager::CalcInfo(list->font, "Aq", nullptr, &lineHeight, &ascent);
    const ChoiceEdges& edges = list->rows.list;
    return On(list, (edges.left + edges.right) / 2,
              edges.top + (row - list->rows.firstVisible) * lineHeight + lineHeight / 2);
}

class ServerListScript : public scripted::ScriptedClient {};

TEST_F(ServerListScript, APressOnARowFarFromTheListsCornerChoosesItsServer)
{
    testshard::LoginScenarioOptions options;
    options.servers = {{1, "Aldon", 12, 0, 0x7F000001}, {2, "Brae", 20, 1, 0x7F000001},
                       {4, "Corrin", 30, 3, 0x7F000001}, {6, "Dunmere", 40, 5, 0x7F000001},
                       {9, "Esk", 60, 9, 0x7F000001}};
    testshard::LoginScenario scenario(options);
    ASSERT_TRUE(scenario.Start()) << scenario.LastError();
    PointAt(scenario.LoginPort());

    // The last row's middle lies below and right of the frame's top-left piece, so only a list
    // that takes presses over its whole rectangle sees this press.
    int chosenId = -1;
    std::vector<Step> steps = {scripted::LogInSteps().front()};
    steps.push_back({"server list",
                     [] {
                         const CServerListGump* screen = FrontEnd::state().serverList;
                         return screen && screen->choiceList && screen->choiceList->rows.count == 5;
                     },
                     [&chosenId] {
                         CScrollChoiceGump* list = FrontEnd::state().serverList->choiceList;
                         chosenId = list->rows.ids[4];
                         return "wait 2\n" + Click(RowPoint(list, 4));
                     }});
    steps.push_back({"selection", scripted::SelectionReady, [] { return std::string("close\n"); }});

    const auto road = Play(steps);
    scenario.Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n"
                                  << road->played << scenario.LastError();

    std::vector<uint8_t> selected;
    for (const auto& m : scenario.Messages())
        if (m.connection == 'L' && !m.message.empty() && m.message[0] == 0xA0)
            selected = m.message;
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[1] << 8 | selected[2], chosenId);
}

} // namespace
