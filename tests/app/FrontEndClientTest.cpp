// The whole client on the headless backend against the test shard's login scenario: the demo
// account is typed into the main menu's account login and Enter pressed on the server list and
// the character selection, and the client enters the world and draws it. This is the road a
// player (or the demo's headless run) takes through the running client's own screens and main
// loop.
#include "ScriptedRoad.h"
#include "StartedClient.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/WinMain.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "datakit/DemoInstallation.h"
#include "datakit/WorldDemo.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "platform/FakeEnv.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/GraphicManager.h"
#include "testshard/LoginScenario.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

// A scratch installation and user folder for one whole run of the client against a shard.
class FrontEndClient : public scripted::ScriptedClient {
protected:
    void PointAt(const testshard::LoginScenario& scenario) { ScriptedClient::PointAt(scenario.LoginPort()); }
};

// A script's backend on the driven clock that holds the clock while the shard has an answer to
// give: after the script's first, second and third Enter until the server list, the character
// selection and the world are in front. The script's waits then count the client's own frames
// only, so a loaded machine makes the road slower but never makes a key come before the screen
// it is for; a shard that never answers is let go after HOLD_LIMIT of real time, and the client's
// own time-outs end the road.
class ShardPacedScript : public platform::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    bool pollEvent(platform::Event& event) override
    {
        if (!HeadlessBackend::pollEvent(event))
            return false;
        if (event.kind == platform::EventKind::Char && event.unit == u'\r')
            ++enters;
        return true;
    }

    bool waitEvent(platform::Event& event, int maxMillis) override
    {
        if (maxMillis > 0 && AwaitingShard() && held < HOLD_LIMIT) {
            std::this_thread::sleep_for(HOLD_STEP);
            held += HOLD_STEP;
            return pollEvent(event);
        }
        return HeadlessBackend::waitEvent(event, maxMillis);
    }

    int enters = 0;

private:
    static constexpr std::chrono::milliseconds HOLD_STEP{5};
    static constexpr std::chrono::milliseconds HOLD_LIMIT{60000};

    bool AwaitingShard() const
    {
        const FrontEnd::State& screens = FrontEnd::state();
        switch (enters) {
        case 1:
            return !screens.serverList;
        case 2:
            return !screens.selection;
        case 3:
            return !CApp::InWorld();
        default:
            return false;
        }
    }

    std::chrono::milliseconds held{0};
};

TEST_F(FrontEndClient, AScriptTypesTheDemoAccountAndTheClientEntersTheWorld)
{
    testshard::LoginScenario scenario(testshard::LoginScenarioOptions{});
    ASSERT_TRUE(scenario.Start()) << scenario.LastError();
    PointAt(scenario);
    // Tab moves from the password field, which has the focus, to the account field and back;
    // Enter submits, then chooses the default server, then plays the selected character. The
    // first wait lets the start-up movie windows (whose movies this installation does not have)
    // close one after the other before the password field takes the focus.
    std::ofstream(root + "/script") << "wait 40\n"
                                       "char U+0009\n"
                                       "char demo\n"
                                       "char U+0009\n"
                                       "char demo\n"
                                       "char U+000D\n"
                                       "wait 20\n"
                                       "char U+000D\n"
                                       "wait 20\n"
                                       "char U+000D\n"
                                       "wait 20\n"
                                       "close\n";

    platform::HeadlessOptions options;
    options.scriptPath = root + "/script";
    options.drivenClock = true;
    {
        ShardPacedScript backend(options);
        Run(backend);
        EXPECT_EQ(backend.enters, 3);
    }
    scenario.Stop();

    EXPECT_EQ(scenario.WorldEntries(), 1) << scenario.LastError();
    const std::string config = ReadUserFile("vt.cfg");
    for (const char* line : {"AcctID=demo", "LastServerID=1", "PlayerName=Alda"})
        EXPECT_NE(config.find(line), std::string::npos) << line << " in\n" << config;
    EXPECT_EQ(config.find("Password"), std::string::npos);
}

// The demo's player as a backend: each poll of the main loop looks at the screens and answers
// the one in front (the account typed in, then Enter on the server list and on the character
// selection), and the run ends a few frames after the world is entered. It waits for the screens
// instead of for the clock, so a loaded machine only makes the road take longer; the tick limit
// ends a road that hangs.
class DemoPlayer : public platform::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    bool pollEvent(platform::Event& event) override
    {
        step();
        return HeadlessBackend::pollEvent(event);
    }

    enum class Stage { MainMenu, ServerList, Selection, Entering, World, Done };
    Stage stage = Stage::MainMenu;
    struct World {
        int facet = -1;
        bool playerPlaced = false;
        int playerX = -1;
    } world;

private:
    void step()
    {
        const FrontEnd::State& screens = FrontEnd::state();
        switch (stage) {
        case Stage::MainMenu:
            // The password field has the focus once the start-up movie windows have gone; Tab
            // moves to the account field and back.
            if (screens.acctLogin && !StartUpMovieUp() &&
                CGumpManager::GetFocus() == screens.acctLogin->passwordField && ++menuPolls > 10) {
                injectChars(u"\tdemo\tdemo\r");
                stage = Stage::ServerList;
            }
            break;
        case Stage::ServerList:
            if (screens.serverList) {
                injectChars(u"\r");
                stage = Stage::Selection;
            }
            break;
        case Stage::Selection:
            if (screens.selection) {
                injectChars(u"\r");
                stage = Stage::Entering;
            }
            break;
        case Stage::Entering:
            if (CApp::InWorld()) {
                framesAtEntry = framesPresented();
                stage = Stage::World;
            }
            break;
        case Stage::World:
            if (framesPresented() >= framesAtEntry + 3) {
                // The world as the last frame shows it; the shutdown after the loop clears it.
                const CPlayerMobile* player = CObjectManager::state().lists.player;
                world = {MapManager::Facet(), player && !player->detached, player ? player->locX : -1};
                quit(0);
                stage = Stage::Done;
            }
            break;
        case Stage::Done:
            break;
        }
    }

    int menuPolls = 0;
    uint64_t framesAtEntry = 0;
};

// The demo's own road into the shard's world, through the screens, and the world frame it ends
// on: the land and statics of the demo map around the player must fill the game area. The world
// entry changes the facet after placing the player, which takes the player and the land out of
// the world until the player's update that follows; without that update the frame stayed black
// but for the shard's items.
TEST_F(FrontEndClient, TheDemoRoadEndsOnAWorldFrameFilledWithTheDemoLand)
{
    testshard::LoginScenarioOptions shardOptions;
    shardOptions.x = datakit::DemoWorld::CENTRE_X;
    shardOptions.y = datakit::DemoWorld::CENTRE_Y;
    shardOptions.facet = datakit::DemoWorld::FACET;
    testshard::LoginScenario scenario(shardOptions);
    ASSERT_TRUE(scenario.Start()) << scenario.LastError();
    PointAt(scenario);
    platform::HeadlessOptions options;
    options.ticks = 60 * 20; // a minute: the bound of a hung road, not the pace of a working one
    DemoPlayer backend(options);
    std::vector<uint16_t> frame;
    int frameWidth = 0, viewWidth = 0, viewHeight = 0;
    Run(backend, [&] {
        frame = backend.lastFrame();
        frameWidth = backend.clientSize().x;
        viewWidth = render::GraphicManager::GetScreenWidth();
        viewHeight = render::GraphicManager::GetScreenHeight();
    });
    scenario.Stop();

    ASSERT_EQ(backend.stage, DemoPlayer::Stage::Done) << scenario.LastError();
    EXPECT_EQ(backend.world.facet, datakit::DemoWorld::FACET);
    EXPECT_TRUE(backend.world.playerPlaced) << "the player is out of the world";
    EXPECT_EQ(backend.world.playerX, datakit::DemoWorld::CENTRE_X);
    // The demo map covers every cell in view, so black shows only in the gaps along the land's
    // diamond edges. The world view keeps its size at the top left of a new player's game area,
    // which takes the whole work area; the rest of the area is free for windows.
    ASSERT_GT(viewWidth, 0);
    ASSERT_GE(frameWidth, viewWidth);
    ASSERT_GE(frame.size(), size_t(frameWidth) * size_t(viewHeight));
    size_t black = 0;
    for (int y = 0; y < viewHeight; ++y) {
        const auto row = frame.begin() + ptrdiff_t(y) * frameWidth;
        black += size_t(std::count(row, row + viewWidth, uint16_t(0)));
    }
    const size_t view = size_t(viewWidth) * size_t(viewHeight);
    EXPECT_LT(black, view / 20) << black << " of " << view << " pixels of the world view are black";
}

} // namespace
