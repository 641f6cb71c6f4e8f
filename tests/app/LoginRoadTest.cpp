// The login road end to end over loopback: the client's connection control, handlers and
// ciphers against the test shard's login scenario, from the account login to world entry, with
// what reached the server checked byte for byte; then each refusal path and the screen and text
// it ends at. The screens are a recorder that takes the road's next step as a user would.
#include "LoginRoadHarness.h"
#include "ScratchClient.h"

#include "app/CApp.h"
#include "app/LoginControl.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "csocket/Socket.h"
#include "net/LoginBuilders.h"
#include "net/LoginHandlers.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "net/ShardPinger.h"
#include "platform/Clock.h"
#include "render/DrawManager.h"
#include "testshard/LoginScenario.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// The screens as a user moves through them: the first server is chosen, the first character
// played, unless the test asks to stop at a screen.
struct RoadScreens : NullLoginScreens {
    std::vector<std::string> seen;
    bool choose = true;
    bool play = true;
    int deleteSlot = -1;
    bool selectionOpen = false;

    void openWaitingBox(const char* text, LoginWindow, bool) override
    {
        seen.push_back(std::string("wait:") + text);
    }
    void openMessageBox(const char* text, LoginWindow, bool logout) override
    {
        seen.push_back(std::string(logout ? "box+logout:" : "box:") + text);
    }
    bool hasWindow(LoginWindow w) override
    {
        return w == LoginWindow::AccountLogin || (w == LoginWindow::CharacterSelection && selectionOpen);
    }
    void openServerList() override
    {
        seen.push_back("serverList");
        if (choose)
            LoginControl::SelectServer(LoginState::state().servers.front().index);
    }
    void openCharacterSelection() override
    {
        seen.push_back("selection");
        selectionOpen = true;
        if (deleteSlot >= 0) {
            PacketBuffer b(39);
            BuildDeleteCharacter(b, (uint32_t)deleteSlot, "", GetLocalAddress());
            SendPacket(b);
        } else if (play) {
            LoginControl::PlayCharacter(LoginConfig::state().CurrentCharSlot);
        }
    }
    void startCharacterCreation() override { seen.push_back("creation"); }
    void refillCharacterSelection() override { seen.push_back("refill"); }
    void closeCharacterSelection() override { selectionOpen = false; }
    void showMainMenu() override { seen.push_back("mainMenu"); }
};

struct RoadServices : AppLoginServices {
    std::vector<std::string> messages;
    bool entered = false;
    void systemMessage(int, int, const char* text) override { messages.push_back(text); }
    void showMessageBox(const char* text, const char*, bool) override { messages.push_back(text); }
    void enterWorld() override
    {
        AppLoginServices::enterWorld();
        entered = true;
    }
    void setWindowTitle(const std::string&) override {}
};

class LoginRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vtroadXXXXXX";
        root = mkdtemp(tmpl);
        VTReport::reset();
        VTReport::setEchoToStderr(false);
        VTReport::setLogDirectory(root);
        Options::ResetToDefaults();
        LoginConfig::Reset();
        ResetConfigReadState();
        SetUserFolder(root + "/");
        // The running client has started its file manager over its installation before any
        // login: world entry loads fonts, key names and macros through it.
        const std::string install = root + "/install/";
        std::string error;
        ASSERT_TRUE(ScratchClient::WriteKit(install, &error)) << error;
        FileManager::shutdown();
        FileManager::setInstallPaths(install, "");
        FileManager::startup();
        road.Install(&screens, &services);
    }
    void TearDown() override
    {
        road.Uninstall();
        FileManager::shutdown();
        delete CObjectManager::state().lists.player;
        // A case that entered the world listed the land around the player, held in the land
        // pools; world cases after would find them partly taken.
        DrawManager::PurgeDrawTable();
        LoginConfig::Reset();
        Options::ResetToDefaults();
        SetUserFolder("");
        VTReport::reset();
        std::filesystem::remove_all(root);
    }

    void Serve(testshard::LoginScenarioOptions options = {}) { road.Serve(options, root + "/"); }

    bool PumpUntil(const std::function<bool()>& done, int ms = 4000)
    {
        return nettest::PumpConnectionsUntil(done, ms);
    }

    std::string ConfigText() const
    {
        std::ifstream in(root + "/vt.cfg");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // What the client logged during the case.
    std::string Log() const
    {
        std::ifstream in(root + "/VTReport" + std::to_string(VTReport::getInstanceIndex()) + ".log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool Seen(const std::string& call) const
    {
        return std::find(screens.seen.begin(), screens.seen.end(), call) != screens.seen.end();
    }

    std::string root;
    RoadScreens screens;
    RoadServices services;
    roadtest::LoginRoadHarness road;
    std::unique_ptr<testshard::LoginScenario>& scenario = road.scenario;
};

Bytes Field(const std::string& s, size_t width)
{
    Bytes b(width, 0);
    std::copy(s.begin(), s.end(), b.begin());
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Be32(uint32_t v)
{
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

TEST_F(LoginRoad, ANewAccountWalksFromLoginIntoTheWorld)
{
    Serve();
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
    ASSERT_TRUE(PumpUntil([&] { return services.entered; })) << scenario->LastError();
    ASSERT_TRUE(PumpUntil([&] {
        const auto m = scenario->Messages();
        return !m.empty() && m.back().message[0] == 0xBF && m.back().message[4] == 0x0F;
    })) << scenario->LastError();

    // Both connections were seeded: the login one with the local address, the game one with the
    // relay key.
    EXPECT_EQ(scenario->Seeds(), (std::vector<uint32_t>{GetLocalAddress(), 0x51A7C0DEu}));
    const uint32_t mask = CApp::MapFileMask();
    const ClientBlock block = MakeClientBlock(mask, 1);
    const std::vector<std::pair<char, Bytes>> expected = {
        // The first login carries the key byte of no earlier list.
        {'L', Cat({{0x80}, Field("demo", 30), Field("demo", 30), {0}})},
        {'L', {0xA0, 0x00, 0x01}},
        {'G', Cat({{0x91}, Be32(0x51A7C0DE), Field("demo", 30), Field("demo", 30)})},
        {'G', Cat({{0x5D},
                   Be32(0xEDEDEDED),
                   Field("Alda", 30),
                   Bytes(block.begin(), block.end()),
                   Be32(0),
                   Be32(GetLocalAddress())})},
        {'G', Cat({{0x34}, Be32(0xEDEDEDED), {5}, Be32(0x100)})},
        {'G', {0xBD, 0x00, 0x0A, '4', '.', '0', '.', '0', 'q', 0}},
        {'G', Cat({{0xBF, 0x00, 0x0D, 0x00, 0x05}, Be32(640), Be32(480)})},
        {'G', {0xBF, 0x00, 0x09, 0x00, 0x0B, 'e', 'n', 'u', 0}},
        {'G', Cat({{0xBF, 0x00, 0x0A, 0x00, 0x0F, 0x0A}, Be32(mask & 0xFF)})},
    };
    const auto got = scenario->Messages();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].connection, expected[i].first) << "message " << i;
        EXPECT_EQ(got[i].message, expected[i].second) << "message " << i;
    }

    // In the world: the player placed where the shard put it, on the game connection.
    EXPECT_TRUE(CApp::InWorld());
    CPlayerMobile* player = CObjectManager::state().lists.player;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->serial, 0x100u);
    EXPECT_EQ(player->locX, 32);
    EXPECT_EQ(player->locY, 32);
    EXPECT_TRUE(ConnectionManager::state().loginConfirmedFlag);
    EXPECT_TRUE(LoginState::state().gameServerFlag);
    EXPECT_EQ(LoginConfig::state().ShardName, "Loopback");
    EXPECT_EQ(scenario->WorldEntries(), 1);

    // What the configuration keeps of the road, and never the password in clear.
    const std::string config = ConfigText();
    for (const char* line : {"AcctID=demo", "LastServerID=1", "PlayerName=Alda", "DefaultChar=0",
                             "ClientLogin=1", "NextLoginKey=7"})
        EXPECT_NE(config.find(line), std::string::npos) << line << " in\n" << config;
    EXPECT_EQ(config.find("Password"), std::string::npos);
    EXPECT_EQ(config.find("=demo\n", config.find("AcctID=demo") + 1), std::string::npos);

    // Logging out wipes the password, leaves no connection and no character: what the main menu
    // saves then goes to the main configuration, not into the last character's file.
    const std::string characterConfig = CharacterConfigPath();
    ASSERT_TRUE(MakeFolders(characterConfig.substr(0, characterConfig.rfind('/'))));
    if (!PathExists(characterConfig)) {
        ASSERT_TRUE(WriteFileAtomic(characterConfig, "", 0600));
    }
    LoginControl::LogoutToMainMenu();
    EXPECT_TRUE(LoginConfig::state().AccountPassword.empty());
    EXPECT_FALSE(IsConnected());
    EXPECT_TRUE(Seen("mainMenu"));
    saveConfigDirective(CFG_AcctID, "next");
    EXPECT_NE(ConfigText().find("AcctID=next"), std::string::npos) << ConfigText();
}

TEST_F(LoginRoad, ALoginAfterARelayIsSeededWithTheRelayKey)
{
    Serve();
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
    ASSERT_TRUE(PumpUntil([&] { return services.entered; })) << scenario->LastError();
    LoginControl::LogoutToMainMenu();

    // The seed is the last relay key once a relay has come, for the login server too.
    services.entered = false;
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
    ASSERT_TRUE(PumpUntil([&] { return scenario->Seeds().size() >= 3; })) << scenario->LastError();
    EXPECT_EQ(scenario->Seeds(), (std::vector<uint32_t>{GetLocalAddress(), 0x51A7C0DEu, 0x51A7C0DEu}));
}

TEST_F(LoginRoad, AShardNamedAgainInOtherLettersIsNotConnectedTwice)
{
    Serve();
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
    ASSERT_TRUE(PumpUntil([&] { return services.entered; })) << scenario->LastError();
    LoginControl::AddShardConnection("LOOPBACK", -1);
    EXPECT_EQ(ConnectionManager::state().records.size(), 1u);
    EXPECT_EQ(services.messages.back(), "You are already connected to that shard!");
}

struct Refusal {
    const char* name;
    std::function<void(testshard::LoginScenarioOptions&, RoadScreens&)> set;
    const char* password;
    const char* ends; // the last screen call, or a system message prefixed "sys:"
    const char* logs; // a line the refusal leaves in the log, or nothing
};

// The account's password on the shard; whatever is typed never reaches the log.
const char* const kPassword = "Kx9-open-sesame";

class LoginRoadRefusals : public LoginRoad, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoginRoadRefusals, EndAtTheirScreenAndText)
{
    testshard::LoginScenarioOptions options;
    options.password = kPassword;
    GetParam().set(options, screens);
    Serve(options);
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", GetParam().password));
    const std::string ends = GetParam().ends;
    auto reached = [&] {
        if (ends.rfind("sys:", 0) == 0)
            return std::find(services.messages.begin(), services.messages.end(), ends.substr(4)) !=
                   services.messages.end();
        return Seen(ends);
    };
    EXPECT_TRUE(PumpUntil(reached)) << testing::PrintToString(screens.seen)
                                    << testing::PrintToString(services.messages);
    EXPECT_FALSE(services.entered);
    EXPECT_FALSE(CApp::InWorld());
    const std::string log = Log();
    EXPECT_NE(log.find(GetParam().logs), std::string::npos) << log;
    EXPECT_EQ(log.find(GetParam().password), std::string::npos) << log;
}

const char* const kWrongPassword =
    "box+logout:Either the Account Name or Password you provided were incorrect.  If "
    "this is a new account your account may not be active yet.  Please try again "
    "shortly.";

INSTANTIATE_TEST_SUITE_P(
    Paths, LoginRoadRefusals,
    testing::Values(
        Refusal{"wrong_password", [](auto&, auto&) {}, "nope-Kx9", kWrongPassword,
                "HandleLoginDenied: the login server refused the login with code 0: Either the Account Name"},
        Refusal{
            "account_in_use", [](auto& o, auto&) { o.denyCode = 1; }, kPassword,
            "box:Someone is already using this account.",
            "HandleLoginDenied: the login server refused the login with code 1: Someone is already using"},
        Refusal{"servers_down", [](auto& o, auto&) { o.serversDown = true; }, kPassword,
                "wait:The Veltora Online servers are currently down.  Please try again in a few moments.",
                ""},
        Refusal{"shard_full", [](auto& o, auto&) { o.shardFull = true; }, kPassword, "box:Loopback is full.",
                ""},
        Refusal{"character_gone", [](auto& o, auto&) { o.playError = 1; }, kPassword,
                "box:This character does not exist anymore.  You will have to recreate it.",
                "HandleLoginError: the game server sent login error 1: This character does not exist"},
        Refusal{
            "character_online", [](auto& o, auto&) { o.playError = 5; }, kPassword,
            "box:Another character from this account is currently online in this world.  You must either log "
            "in as that character or wait for it to time out.",
            "HandleLoginError: the game server sent login error 5: Another character"},
        Refusal{"delete_refused",
                [](auto& o, auto& s) {
                    o.deleteRefusal = 3;
                    s.deleteSlot = 1;
                },
                kPassword,
                "box:That character is not old enough to delete. The character must be 7 days old before it "
                "can be "
                "deleted.",
                ""},
        Refusal{"delete_done", [](auto&, auto& s) { s.deleteSlot = 1; }, kPassword, "refill", ""},
        Refusal{"no_characters", [](auto& o, auto&) { o.characters = {}; }, kPassword, "creation", ""}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(LoginRoad, AGameServerThatNeverAnswersIsGivenUpAfterThreeTries)
{
    Serve();
    // The relay names a port nobody listens on; the connect refuses at once on loopback.
    LoginState::state().relayKey = 1;
    LoginConfig::state().ShardName = "Loopback";
    ASSERT_EQ(LoginControl::ConnectToLoginServer(), 1);
    LoginControl::state().connectAttempts = 0;
    LoginControl::ConnectToGameServer(0x7F000001, 1);
    EXPECT_EQ(LoginControl::state().connectAttempts, 3);
    const std::string log = Log();
    EXPECT_NE(
        log.find("CClientSock::Connect: cannot connect to 127.0.0.1:1: Connection refused (error 111).\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("ConnectToGameServer: the game server of 'Loopback' did not answer after 3 tries.\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(
        Seen("box:The client could not attach to the game server. It must have been taken down, please "
             "wait a few minutes and try again."));
    EXPECT_FALSE(LoginState::state().gameServerFlag);
    EXPECT_FALSE(IsConnected());
}

TEST_F(LoginRoad, LoginServersAreTriedFromARandomOneInOrderCountPlusOneTimes)
{
    // Three servers, none listening: four tries, and the client reports failure.
    std::ofstream(root + "/login.cfg")
        << "LoginServer=127.0.0.1,1\nLoginServer=127.0.0.1,2\nLoginServer=127.0.0.1,3\n";
    ASSERT_TRUE(ReadConfig("login.cfg", false));
    EXPECT_EQ(LoginControl::ConnectToLoginServer(), 0);
    EXPECT_EQ(LoginControl::state().connectAttempts, 4);
    EXPECT_FALSE(IsConnected());
    // Each try names its server and why it failed.
    const std::string log = Log();
    for (const char* port : {"1", "2", "3"})
        EXPECT_NE(log.find(std::string("cannot connect to 127.0.0.1:") + port + ": Connection refused"),
                  std::string::npos)
            << log;
    EXPECT_NE(log.find("ConnectToLoginServer: no login server answered after 4 tries.\n"), std::string::npos)
        << log;
}

// Only a list with no usable entry marks the client as quitting (which stops drawing the pointer);
// a host name that does not resolve is one server that did not answer, and a working one after it
// still logs in with the client whole.
struct ServerListCase {
    const char* name;
    const char* unresolved; // a "LoginServer=" entry ahead of the shard's, or none
    bool withShard;         // the shard's own entry is listed too
    int connected;
    bool quitting;
};

class LoginRoadServerLists : public LoginRoad, public ::testing::WithParamInterface<ServerListCase> {};

// The first server is drawn with the generator seeded from the clock: a clock held where the draw
// falls on the first entry makes the unresolved name the one tried first.
uint32_t g_heldTick = 0;
uint32_t HeldTick()
{
    return g_heldTick;
}

TEST_P(LoginRoadServerLists, MarkTheClientQuittingOnlyWhenNoEntryIsUsable)
{
    const ServerListCase& c = GetParam();
    AppFlags::state().quitting = false;
    std::string list;
    if (c.unresolved)
        list += std::string("LoginServer=") + c.unresolved + "\n";
    if (c.withShard) {
        Serve();
        list += "LoginServer=127.0.0.1," + std::to_string(scenario->LoginPort()) + "\n";
    }
    LoginConfig::Reset();
    std::ofstream(root + "/login.cfg") << list;
    ASSERT_TRUE(ReadConfig("login.cfg", false));
    const int count = int(LoginConfig::state().LoginServers.size());
    for (g_heldTick = 1; count > 1; ++g_heldTick) {
        std::srand(g_heldTick);
        if (std::rand() % count == 0)
            break;
    }
    ScopedTickFunction held(HeldTick);
    EXPECT_EQ(LoginControl::ConnectToLoginServer(), c.connected);
    EXPECT_EQ(AppFlags::state().quitting, c.quitting);
    if (c.unresolved)
        EXPECT_NE(Log().find("ChooseServer: cannot resolve the login server"), std::string::npos) << Log();
    AppFlags::state().quitting = false;
}

INSTANTIATE_TEST_SUITE_P(
    , LoginRoadServerLists,
    ::testing::Values(ServerListCase{"NoEntryAtAll", nullptr, false, 0, true},
                      ServerListCase{"OnlyAnUnresolvedName", "nosuchhost.invalid,2593", false, 0, false},
                      ServerListCase{"AnUnresolvedNameBeforeTheShard", "nosuchhost.invalid,2593", true, 1,
                                     false}),
    [](const ::testing::TestParamInfo<ServerListCase>& info) { return std::string(info.param.name); });

} // namespace
