// The network pump's hooks as the running client fills them: the started client on the headless
// backend, its main loop passes pumping two shards of the test shard. The relay takes it to the
// first shard's game server, a second shard joins in the background, the loss of the first
// moves the player to the second, and the loss of the last shows "Connection lost", draws and
// pauses.
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/FrameStep.h"
#include "app/LoginControl.h"
#include "app/MainLoop.h"
#include "app/WinMain.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "datakit/DemoInstallation.h"
#include "gumps/GumpManager.h"
#include "net/GameSock.h"
#include "net/LoginHandlers.h"
#include "net/LoginState.h"
#include "net/ShardPinger.h"
#include "platform/Clock.h"
#include "platform/FakeEnv.h"
#include "platform/headless/HeadlessBackend.h"
#include "testshard/LoginScenario.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

// The front end as a user walks it: the first server, the first character.
struct WalkingScreens : LoginScreens {
    void openServerList() override { LoginControl::SelectServer(LoginState::state().servers.front().index); }
    void openCharacterSelection() override { LoginControl::PlayCharacter(0); }
};

std::vector<uint32_t>& Pauses()
{
    static std::vector<uint32_t> pauses;
    return pauses;
}

void RecordPause(uint32_t ms)
{
    Pauses().push_back(ms);
}

class RunningClientConnections : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vthooksXXXXXX";
        root = mkdtemp(tmpl);
        const std::string user = root + "/home", install = root + "/install/";
        std::filesystem::create_directories(user);
        std::string error;
        ASSERT_TRUE(datakit::BuildDemoInstallation().write(install, &error)) << error;

        testshard::LoginScenarioOptions a;
        a.servers = {{1, "First", 10, 0, 0x7F000001}};
        a.timeoutMs = 3000;
        testshard::LoginScenarioOptions b = a;
        b.servers = {{4, "Second", 10, 0, 0x7F000001}};
        b.characters = {"Cara"};
        b.playerSerial = 0x300;
        b.relayKey = 0x0BADF00Du;
        first = std::make_unique<testshard::LoginScenario>(a);
        second = std::make_unique<testshard::LoginScenario>(b);
        ASSERT_TRUE(first->Start()) << first->LastError();
        ASSERT_TRUE(second->Start()) << second->LastError();
        std::ofstream(user + "/login.cfg") << "LoginServer=127.0.0.1," << first->LoginPort() << "\n";

        VTReport::reset();
        VTReport::setEchoToStderr(false);
        Options::ResetToDefaults();
        LoginConfig::Reset();
        ExitHandlers::Discard();
        WinMainSettings settings;
        settings.userFolder = user;
        settings.env = FakeEnv({{"VT_INSTALL_DIR", install}});
        settings.performExit = false;
        platform::HeadlessOptions options;
        options.ticks = 2;
        options.drivenClock = true;
        backend = std::make_unique<platform::HeadlessBackend>(options);
        ASSERT_EQ(WinMain(*backend, settings), 0);
        // What the running client installs; WinMain took its own out again as it returned.
        CApp::SetFrameDrawer(FrameStep::DrawFrame);
        ConnectionManager::SetServices(&connections);
        LoginState::SetServices(&login);
        RegisterLoginHandlers();
        LoginState::SetScreens(&screens);
        saved = NetSettings::state();
        NetSettings::state().connectTimeoutMs = 2000;
        Pauses().clear();
    }

    void TearDown() override
    {
        // The second shard's server list started a pinger whose thread reads the clock.
        ShardPinger::Stop();
        SetSleepFunction(savedSleep);
        LoginState::SetScreens(nullptr);
        LoginState::SetServices(nullptr);
        ConnectionManager::SetServices(nullptr);
        CApp::SetFrameDrawer(nullptr);
        ShutdownConnections();
        ConnectionManager::State& c = ConnectionManager::state();
        c.watchFlag = c.loginConfirmedFlag = c.inWorldFlag = false;
        if (first)
            first->Stop();
        if (second)
            second->Stop();
        ExitHandlers::RunAll();
        delete CObjectManager::state().lists.player;
        CObjectManager::state().loginPlayerSerial = 0;
        LoginState::Reset();
        LoginConfig::Reset();
        CClientSock::ClearStoredSeed();
        NetSettings::state() = saved;
        VTReport::reset();
        AppPlatform::Clear();
        backend.reset();
        Options::ResetToDefaults();
        SetUserFolder("");
        std::filesystem::remove_all(root);
    }

    // Main-loop passes until `done`; the shards answer in real time.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        int code = 0;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            MainLoop::Pass(&code);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    static ConnectionRecord* Record(const char* shard) { return LoginControl::FindRecordByName(shard); }

    std::string root;
    std::unique_ptr<platform::HeadlessBackend> backend;
    std::unique_ptr<testshard::LoginScenario> first, second;
    AppConnectionServices connections;
    AppLoginServices login;
    WalkingScreens screens;
    NetSettings saved;
    SleepFunction savedSleep = GetSleepFunction();
};

TEST_F(RunningClientConnections, RelaySwitchAfterALossAndTheLostConnectionBox)
{
    // The relay: the pump's hook takes the client from the login server to the game server.
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
    ASSERT_TRUE(RunUntil([] { return CApp::InWorld(); })) << first->LastError();
    EXPECT_EQ(first->Seeds().size(), 2u);
    ASSERT_NE(Record("first"), nullptr);
    EXPECT_EQ(Record("First")->socket, GetCurrentGameSocket());

    // A second shard joins through the login server chosen last; its lists are answered without
    // screens and its player is confirmed while the first stays current.
    LoginControl::state().chosenPort = second->LoginPort();
    LoginControl::AddShardConnection("Second", -1);
    ASSERT_TRUE(RunUntil([] {
        ConnectionRecord* rec = Record("Second");
        return rec && rec->socket && rec->socket->LoginConfirmed();
    })) << second->LastError();
    EXPECT_EQ(Record("Second")->playerSerial, 0x300u);
    EXPECT_EQ(Record("First")->socket, GetCurrentGameSocket());
    EXPECT_EQ(CObjectManager::state().loginPlayerSerial, 0x100u);

    // The shard menu lists both, in list order; the current one is chosen and nothing moves.
    backend->queueMenuChoice(0);
    LoginControl::SwitchToServer(-1);
    ASSERT_EQ(backend->menus().size(), 1u);
    EXPECT_EQ(backend->menus()[0].size(), 2u);
    EXPECT_EQ(backend->menus()[0][1].text, "Second");
    EXPECT_EQ(Record("First")->socket, GetCurrentGameSocket());

    // Losing the current connection moves the player to the remaining one, without a box.
    first->Stop();
    ASSERT_TRUE(RunUntil([] { return Record("First") == nullptr; }));
    ConnectionRecord* remaining = Record("Second");
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(remaining->socket, GetCurrentGameSocket());
    EXPECT_EQ(CObjectManager::state().loginPlayerSerial, 0x300u);
    EXPECT_EQ(backend->title(), "Veltora Online - demo (Second)");
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);

    // Losing the last one: the box, a frame drawn, and the pause on the platform's sleep.
    SetSleepFunction(&RecordPause);
    const uint64_t framesBefore = backend->framesPresented();
    second->Stop();
    ASSERT_TRUE(RunUntil([] { return CGumpManager::GetModal() != nullptr; }));
    EXPECT_GT(backend->framesPresented(), framesBefore);
    ASSERT_FALSE(Pauses().empty());
    EXPECT_EQ(Pauses().front(), 76u);
}

} // namespace
