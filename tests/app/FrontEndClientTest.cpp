// The whole client on the headless backend against the test shard's login scenario: the demo
// account is typed into the main menu's account login and Enter pressed on the server list and
// the character selection, and the client enters the world and draws it. This is the road a
// player (or the demo's headless run) takes through the running client's own screens and main
// loop.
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
#include "platform/FakeEnv.h"
#include "platform/headless/HeadlessBackend.h"
#include "testshard/LoginScenario.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FrontEndClient, AScriptTypesTheDemoAccountAndTheClientEntersTheWorld)
{
    char tmpl[] = "/tmp/vtclientroadXXXXXX";
    const std::string root = mkdtemp(tmpl);
    const std::string user = root + "/home", install = root + "/install/";
    std::filesystem::create_directories(user);
    std::string error;
    ASSERT_TRUE(datakit::BuildDemoInstallation().write(install, &error)) << error;

    testshard::LoginScenario scenario(testshard::LoginScenarioOptions{});
    ASSERT_TRUE(scenario.Start()) << scenario.LastError();
    std::ofstream(user + "/login.cfg") << "LoginServer=127.0.0.1," << scenario.LoginPort() << "\n";
    // Tab moves from the password field, which has the focus, to the account field and back;
    // Enter submits, then chooses the default server, then plays the selected character. The
    // waits run on the real clock and leave a loaded machine seconds for each answer.
    std::ofstream(root + "/script") << "wait 10\n"
                                       "char U+0009\n"
                                       "char demo\n"
                                       "char U+0009\n"
                                       "char demo\n"
                                       "char U+000D\n"
                                       "wait 80\n"
                                       "char U+000D\n"
                                       "wait 80\n"
                                       "char U+000D\n"
                                       "wait 80\n"
                                       "close\n";

    VTReport::reset();
    VTReport::setEchoToStderr(false);
    Options::ResetToDefaults();
    LoginConfig::Reset();
    ResetConfigReadState();
    ExitHandlers::Discard();
    WinMainSettings settings;
    settings.userFolder = user;
    settings.env = FakeEnv({{"VT_INSTALL_DIR", install}});
    settings.performExit = false;
    platform::HeadlessOptions options;
    options.scriptPath = root + "/script";
    {
        platform::HeadlessBackend backend(options);
        EXPECT_EQ(WinMain(backend, settings), 0);
        ExitHandlers::RunAll();
        AppPlatform::Clear();
    }
    scenario.Stop();

    EXPECT_EQ(scenario.WorldEntries(), 1) << scenario.LastError();
    const std::string config = ReadText(user + "/vt.cfg");
    for (const char* line : {"AcctID=demo", "LastServerID=1", "PlayerName=Alda"})
        EXPECT_NE(config.find(line), std::string::npos) << line << " in\n" << config;
    EXPECT_EQ(config.find("Password"), std::string::npos);

    VTReport::reset();
    Options::ResetToDefaults();
    LoginConfig::Reset();
    SetUserFolder("");
    std::filesystem::remove_all(root);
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
            // The password field has the focus; Tab moves to the account field and back.
            if (screens.acctLogin && ++menuPolls > 10) {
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
TEST(FrontEndClient, TheDemoRoadEndsOnAWorldFrameFilledWithTheDemoLand)
{
    char tmpl[] = "/tmp/vtclientworldXXXXXX";
    const std::string root = mkdtemp(tmpl);
    const std::string user = root + "/home", install = root + "/install/";
    std::filesystem::create_directories(user);
    std::string error;
    ASSERT_TRUE(datakit::BuildDemoInstallation().write(install, &error)) << error;
    testshard::LoginScenarioOptions shardOptions;
    shardOptions.x = datakit::DemoWorld::CENTRE_X;
    shardOptions.y = datakit::DemoWorld::CENTRE_Y;
    shardOptions.facet = datakit::DemoWorld::FACET;
    testshard::LoginScenario scenario(shardOptions);
    ASSERT_TRUE(scenario.Start()) << scenario.LastError();
    std::ofstream(user + "/login.cfg") << "LoginServer=127.0.0.1," << scenario.LoginPort() << "\n";

    VTReport::reset();
    VTReport::setEchoToStderr(false);
    Options::ResetToDefaults();
    LoginConfig::Reset();
    ResetConfigReadState();
    ExitHandlers::Discard();
    WinMainSettings settings;
    settings.userFolder = user;
    settings.env = FakeEnv({{"VT_INSTALL_DIR", install}});
    settings.performExit = false;
    platform::HeadlessOptions options;
    options.ticks = 60 * 20; // a minute: the bound of a hung road, not the pace of a working one
    {
        DemoPlayer backend(options);
        EXPECT_EQ(WinMain(backend, settings), 0);
        EXPECT_EQ(backend.stage, DemoPlayer::Stage::Done) << scenario.LastError();
        EXPECT_EQ(backend.world.facet, datakit::DemoWorld::FACET);
        EXPECT_TRUE(backend.world.playerPlaced) << "the player is out of the world";
        EXPECT_EQ(backend.world.playerX, datakit::DemoWorld::CENTRE_X);
        // The demo map covers every cell in view, so black shows only in the gaps along the land's
        // diamond edges.
        const std::vector<uint16_t> frame = backend.lastFrame();
        ASSERT_FALSE(frame.empty());
        const size_t black = size_t(std::count(frame.begin(), frame.end(), uint16_t(0)));
        EXPECT_LT(black, frame.size() / 20) << black << " of " << frame.size() << " pixels are black";
        ExitHandlers::RunAll();
        AppPlatform::Clear();
    }
    scenario.Stop();

    VTReport::reset();
    Options::ResetToDefaults();
    LoginConfig::Reset();
    SetUserFolder("");
    std::filesystem::remove_all(root);
}

} // namespace
