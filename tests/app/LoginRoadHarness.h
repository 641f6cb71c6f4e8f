// The login road of the running client, installed for a test against the test shard's login
// scenario: the given screens and services, the quiet connection services, the login handlers,
// and a shard that "login.cfg" points at. Teardown puts every piece of shared state back.
#pragma once

#include "app/CApp.h"
#include "app/LoginControl.h"
#include "config/ConfigFile.h"
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "net/LoginHandlers.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "net/ShardPinger.h"
#include "testshard/LoginScenario.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace roadtest {

// The pump's services without a frame to draw or a pause to sleep through.
struct QuietConnections : AppConnectionServices {
    void drawFrame() override {}
    void sleep(uint32_t) override {}
};

// Screens that take the first server and play the first character at once, so a scenario walks
// the road without a player.
struct FirstChoiceScreens : NullLoginScreens {
    void openServerList() override { LoginControl::SelectServer(LoginState::state().servers.front().index); }
    void openCharacterSelection() override { LoginControl::PlayCharacter(0); }
};

// The shell's login services, noting world entry, without a window title or a system line.
struct EnteringLoginServices : AppLoginServices {
    bool entered = false;
    void enterWorld() override
    {
        AppLoginServices::enterWorld();
        entered = true;
    }
    void setWindowTitle(const std::string&) override {}
    void systemMessage(int, int, const char*) override {}
};

class LoginRoadHarness {
public:
    void Install(LoginScreens* screens, AppLoginServices* services)
    {
        saved = NetSettings::state();
        NetSettings::state().connectTimeoutMs = 2000;
        // The road starts as a fresh process does: no relay key stored as the seed.
        CClientSock::ClearStoredSeed();
        LoginState::Reset();
        LoginState::SetScreens(screens);
        LoginState::SetServices(services);
        ConnectionManager::SetServices(&connections);
        PacketManager::ClearHandlers();
        RegisterLoginHandlers();
        LoginControl::state() = LoginControl::State();
    }

    void Uninstall()
    {
        ShardPinger::Stop();
        ShutdownConnections();
        if (scenario)
            scenario->Stop();
        PacketManager::ClearHandlers();
        LoginState::SetScreens(nullptr);
        LoginState::SetServices(nullptr);
        ConnectionManager::SetServices(nullptr);
        ConnectionManager::State& c = ConnectionManager::state();
        c.watchFlag = c.loginConfirmedFlag = c.inWorldFlag = false;
        CApp::SetInWorld(false);
        CObjectManager::state().loginPlayerSerial = 0;
        LoginState::Reset();
        CClientSock::ClearStoredSeed();
        NetSettings::state() = saved;
    }

    // Starts the shard and points "login.cfg" in `folder` at it, as a user's configuration would.
    void Serve(testshard::LoginScenarioOptions options, const std::string& folder)
    {
        options.timeoutMs = 3000;
        scenario = std::make_unique<testshard::LoginScenario>(options);
        ASSERT_TRUE(scenario->Start()) << scenario->LastError();
        std::ofstream(folder + "login.cfg") << "LoginServer=127.0.0.1," << scenario->LoginPort() << "\n";
        ASSERT_TRUE(ReadConfig("login.cfg", false));
    }

    std::unique_ptr<testshard::LoginScenario> scenario;
    QuietConnections connections;

private:
    NetSettings saved;
};

} // namespace roadtest
