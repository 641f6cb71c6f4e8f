// The demo's town stays whole through the whole client's main loop: the player walks north up the
// street to the map's edge, where the client has let go of every person and thing of the town and
// no step goes further, and back to the start, where the shard has sent them all again and the
// client draws each where a click reaches it.
#include "ScriptedRoad.h"

#include "app/CApp.h"
#include "datakit/WorldDemo.h"
#include "platform/VirtualKeys.h"
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/TestShard.h"
#include "world/WalkQueue.h"

#include <cstdio>

namespace demotown {

using scripted::Step;
namespace demo = testshard::demo;
using Kit = datakit::DemoWorld;

// More presses than cells to walk: the first turns the player, the last ones meet the map's edge.
constexpr int PRESSES = 30;

bool AtRest()
{
    const WalkQueue::State& s = WalkQueue::state();
    return s.pending == 0 && !s.animRunning;
}

bool PlayerAt(int x, int y)
{
    const CPlayerMobile* p = gamewin::Player();
    return p && p->locX == x && p->locY == y;
}

std::string Press(uint32_t key)
{
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", unsigned(key));
    return std::string("key down ") + code + "\nwait 1\nkey up " + code + "\nwait 1\n";
}

// What of the town the client holds, and what of it it draws where a click reaches it.
std::string Held()
{
    std::string out;
    for (uint32_t serial : demo::TownSerials())
        if (CObjectManager::GetObjBySerial(serial))
            out += " " + std::to_string(serial);
    return out;
}
std::string NotOnScreen()
{
    std::string out;
    for (uint32_t serial : demo::TownSerials())
        if (!scripted::Found(scripted::ObjectOnScreen(serial)))
            out += " " + std::to_string(serial);
    return out;
}

class DemoTownScript : public scripted::ScriptedClient {};

TEST_F(DemoTownScript, AWalkToTheMapsEdgeAndBackLeavesTheTownWhole)
{
    testshard::LoginScenarioOptions options;
    auto world = demo::Configure(options);
    testshard::LoginScenario scenario(options);
    ASSERT_TRUE(scenario.Start()) << scenario.LastError();
    PointAt(scenario.LoginPort());
    const int startX = options.x, startY = options.y;

    std::vector<Step> steps = scripted::WorldEntrySteps();
    // The tip of the day closed, so that nothing covers the town.
    steps.push_back(
        {"tip",
         [] {
             return CApp::InWorld() &&
                    scripted::Found(scripted::GumpOnScreen(CGumpManager::FindGumpByName("tips gump")));
         },
         [] {
             return scripted::RightClick(scripted::GumpOnScreen(CGumpManager::FindGumpByName("tips gump")));
         }});
    // Each press waits for the step before it to end; the walk runs on the client's own time.
    const auto rested = [] { return AtRest() && !CGumpManager::FindGumpByName("tips gump"); };
    // The clock runs while a step is animated; the shard's answers come in real time.
    const auto animating = [] { return WalkQueue::state().animIndex < WalkQueue::state().pending; };
    // Page Up walks up the screen and to the right: north, up the street past the chart, and on
    // against the map's edge.
    for (int i = 0; i < PRESSES; ++i)
        steps.push_back({"north", rested, [] { return Press(platform::VK_PRIOR); }, animating});
    steps.push_back({"at the edge",
                     [&] { return AtRest() && PlayerAt(startX, Kit::FIRST_CELL) && Held().empty(); },
                     [] { return std::string("wait 1\n"); }, animating});
    std::string dbgHeld;
    // End walks down the screen and to the left: south, back to the start.
    for (int i = 0; i < PRESSES; ++i)
        steps.push_back({"south", rested,
                         [=, &dbgHeld] {
                             const CPlayerMobile* p = gamewin::Player();
                             dbgHeld += "\n" + std::to_string(p->locY) + ":" + Held();
                             return PlayerAt(startX, startY) ? std::string("wait 1\n")
                                                             : Press(platform::VK_END);
                         },
                         animating});
    // What the last look found, for a failure message.
    std::string seen;
    steps.push_back({"home",
                     [&] {
                         const CPlayerMobile* p = gamewin::Player();
                         seen = "the player at " +
                                (p ? std::to_string(p->locX) + "," + std::to_string(p->locY) : "-") +
                                ", the client holding" + Held() + ", not on the screen:" + NotOnScreen();
                         return AtRest() && PlayerAt(startX, startY) && NotOnScreen().empty();
                     },
                     [] { return std::string("wait 2\nclose\n"); }, animating});

    const auto road = Play(steps);
    scenario.Stop();
    std::string dbg;
    for (const auto& m : demo::Sent(*world)) {
        char b[32];
        std::snprintf(b, sizeof b, " %02X", m[0]);
        dbg += b;
        if (m[0] == 0x78 || m[0] == 0x1A) // with the serial of the object it puts into the world
            dbg += ":" + std::to_string(testshard::ReadBe32(m, 3));
    }
    std::string recv;
    for (const auto& m : scenario.Messages())
        if (m.connection == 'G') {
            char b[32];
            std::snprintf(b, sizeof b, " %02X.%d", m.message[0], m.message.size() > 1 ? m.message[1] : -1);
            recv += b;
        }
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << seen << "\nSENT" << dbg << "\nWALKS"
                                  << recv << dbgHeld;
}

} // namespace demotown
