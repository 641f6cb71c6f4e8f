// The whole client on the headless backend against the test shard's login scenario: a script
// types the demo account into the main menu's account login and presses Enter on the server
// list and the character selection, and the client enters the world. This is the road a player
// (or the demo's headless run) takes through the running client's own screens and main loop.
#include "app/AppPlatform.h"
#include "app/WinMain.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "datakit/DemoInstallation.h"
#include "platform/FakeEnv.h"
#include "platform/headless/HeadlessBackend.h"
#include "testshard/LoginScenario.h"

#include <gtest/gtest.h>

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
    // waits run on the real clock and leave a loaded machine seconds for each answer, and for
    // the start-up movie windows (whose movies this installation does not have) to close one
    // after the other before the password field takes the focus.
    std::ofstream(root + "/script") << "wait 40\n"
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

} // namespace
