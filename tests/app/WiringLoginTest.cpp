// The wiring rows of the login's own effects: what the client tells the server as it enters the
// world, from the user's configuration.
#include "WiringHarness.h"

#include <algorithm>

namespace wiring_login_test {

using namespace wiring;

// The game connection's messages the shard took since it started.
std::vector<Bytes> GameMessages(World& w)
{
    std::vector<Bytes> out;
    for (const testshard::LoginScenario::Received& r : w.Shard().Messages())
        if (r.connection == 'G')
            out.push_back(r.message);
    return out;
}

std::vector<Row> LoginRows()
{
    auto world = std::make_shared<World*>(nullptr);
    return {
        // The game area's size the configuration names is the one the server is told at world
        // entry, not the smallest there is.
        {"WorldEntryTellsTheConfiguredGameAreaSize",
         Then(LogsInAgain({scripted::WorldEntrySteps, ConfigWith("GamePlayWindowSize=800x600\n")}),
              [world](World& w) { *world = &w; }),
         {Holds("the screen size 800x600 sent",
                [world](const Since&) {
                    const Bytes told{0xBF, 0x00, 0x0D, 0x00, 0x05, 0x00, 0x00,
                                     0x03, 0x20, 0x00, 0x00, 0x02, 0x58};
                    const std::vector<Bytes> sent = GameMessages(**world);
                    return std::find(sent.begin(), sent.end(), told) != sent.end();
                })},
         Restart()},
    };
}
INSTANTIATE_TEST_SUITE_P(Login, WiringRows, testing::ValuesIn(LoginRows()), RowName);

} // namespace wiring_login_test
