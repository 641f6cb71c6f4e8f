// The network pump's hooks as the running client fills them: the started client on the headless
// backend, its main loop passes pumping two shards of the test shard. The relay takes it to the
// first shard's game server, a second shard joins in the background, the shard menu moves the
// player to it, its loss moves the player back to the first, and the loss of the last shows
// "Connection lost" (taking a held item's picture off the pointer), draws and pauses.
#include "StartedClient.h"

#include "app/LoginControl.h"
#include "app/MainLoop.h"
#include "app/WorldShell.h"
#include "core/SafeFile.h"
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "gumps/DragGump.h"
#include "gumps/GumpManager.h"
#include "net/GameSock.h"
#include "net/LoginHandlers.h"
#include "net/LoginState.h"
#include "net/ShardPinger.h"
#include "platform/Clock.h"
#include "testshard/LoginScenario.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/UpdateRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace {

// The front end as a user walks it: the first server, the first character.
struct WalkingScreens : NullLoginScreens {
    void openServerList() override { LoginControl::SelectServer(LoginState::state().servers.front().index); }
    void openCharacterSelection() override { LoginControl::PlayCharacter(0); }
};

// The held item's picture is shown, or holds the pointer.
bool DragPictureUp()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsDragGump() && !g->closing)
            return true;
    CGump* capture = CGumpManager::GetCapture();
    return capture && capture->IsDragGump();
}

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
        testshard::LoginScenarioOptions a;
        a.servers = {{1, "First", 10, 0, 0x7F000001}};
        a.timeoutMs = 3000;
        testshard::LoginScenarioOptions b = a;
        a.playError = firstPlayError;
        b.servers = {{4, "Second", 10, 0, 0x7F000001}};
        b.characters = {"Cara"};
        b.playerSerial = 0x300;
        b.relayKey = 0x0BADF00Du;
        first = std::make_unique<testshard::LoginScenario>(a);
        second = std::make_unique<testshard::LoginScenario>(b);
        ASSERT_TRUE(first->Start()) << first->LastError();
        ASSERT_TRUE(second->Start()) << second->LastError();
        LoginConfig::Reset();
        ASSERT_NO_FATAL_FAILURE(
            StartClient(root, backend, "/tmp/vthooksXXXXXX", [this](const std::string& user) {
                std::ofstream(user + "/login.cfg") << "LoginServer=127.0.0.1," << first->LoginPort() << "\n";
            }));
        // What the running client installs; WinMain took its own out again as it returned.
        ConnectionManager::SetServices(&connections);
        LoginState::SetServices(&login);
        RegisterLoginHandlers();
        LoginState::SetScreens(&screens);
        UpdateRange::SetServices(&range);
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
        UpdateRange::SetServices(nullptr);
        ConnectionManager::State& c = ConnectionManager::state();
        c.watchFlag = c.loginConfirmedFlag = c.inWorldFlag = false;
        if (first)
            first->Stop();
        if (second)
            second->Stop();
        StopClient(root, backend);
        delete CObjectManager::state().lists.player;
        CObjectManager::state().loginPlayerSerial = 0;
        LoginState::Reset();
        LoginConfig::Reset();
        CClientSock::ClearStoredSeed();
        NetSettings::state() = saved;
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

    // The code of the login error the first shard answers the play with (-1: it lets the player in).
    int firstPlayError = -1;
    std::string root;
    std::unique_ptr<platform::HeadlessBackend> backend;
    std::unique_ptr<testshard::LoginScenario> first, second;
    AppConnectionServices connections;
    AppLoginServices login;
    AppUpdateRangeServices range;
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

    // The menu's preferred shard is switched to by the next pass of the pump; the walk keys its
    // server gave while it was not current go to the player, while the range the player chose on
    // the first shard (sent there once the spacing allows, not yet answered) stays behind.
    const uint32_t secondKeys[5] = {21, 22, 23, 24, 25};
    std::copy(std::begin(secondKeys), std::end(secondKeys), Record("Second")->walkKeys);
    UpdateRange::SetDesired(10);
    ASSERT_TRUE(RunUntil([] { return UpdateRange::state().lastSent == 10; }));
    backend->queueMenuChoice(1);
    LoginControl::RequestPreferredShardConnect();
    ASSERT_TRUE(RunUntil([] { return Record("Second")->socket == GetCurrentGameSocket(); }));
    EXPECT_EQ(CObjectManager::state().loginPlayerSerial, 0x300u);
    ASSERT_NE(CObjectManager::state().lists.player, nullptr);
    EXPECT_TRUE(std::equal(std::begin(secondKeys), std::end(secondKeys),
                           std::begin(CObjectManager::state().lists.player->walkKeys)));
    EXPECT_EQ(backend->title(), "Veltora Online - demo (Second)");
    // The new shard starts from the automatic range, and the same range asked for there goes out
    // at once: the first shard's last request does not hold it back.
    EXPECT_TRUE(UpdateRange::state().automatic);
    EXPECT_EQ(UpdateRange::state().desired, UpdateRange::MAX_RANGE);
    UpdateRange::SetDesired(10);
    EXPECT_FALSE(UpdateRange::state().pending);
    EXPECT_EQ(UpdateRange::state().lastSent, 10);

    // Losing the current connection moves the player to the remaining one, without a box; what
    // the lost shard had shown goes with its world, while the player stays.
    const uint32_t lostShardsItem = 0x40000F77;
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    CObjectManager::HandleMove(lostShardsItem, 205, 0, 1, player->locX + 1, player->locY, player->locZ, 0, 0,
                               0);
    ASSERT_NE(CObjectManager::GetObjBySerial(lostShardsItem), nullptr);
    second->Stop();
    ASSERT_TRUE(RunUntil([] { return Record("Second") == nullptr; }));
    ConnectionRecord* remaining = Record("First");
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(remaining->socket, GetCurrentGameSocket());
    EXPECT_EQ(CObjectManager::state().loginPlayerSerial, 0x100u);
    EXPECT_EQ(backend->title(), "Veltora Online - demo (First)");
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);
    EXPECT_EQ(CObjectManager::GetObjBySerial(lostShardsItem), nullptr);
    EXPECT_NE(CObjectManager::state().lists.player, nullptr);

    // An item on the pointer when the last one goes: its picture is made as a lift makes it.
    HeldObject& held = CObjectManager::state().held;
    held.serial = 0x40000001;
    held.graphic = held.displayGraphic = 205;
    held.amount = 1;
    held.lifted = true;
    new CDragGump();
    ASSERT_TRUE(DragPictureUp());

    // Losing the last one: the box, a frame drawn, and the pause on the platform's sleep; the
    // picture leaves the pointer.
    SetSleepFunction(&RecordPause);
    const uint64_t framesBefore = backend->framesPresented();
    first->Stop();
    ASSERT_TRUE(RunUntil([] { return CGumpManager::GetModal() != nullptr; }));
    EXPECT_GT(backend->framesPresented(), framesBefore);
    ASSERT_FALSE(Pauses().empty());
    EXPECT_EQ(Pauses().front(), 76u);
    EXPECT_FALSE(DragPictureUp());
    held = HeldObject();

    // A later report of the loss pauses again and keeps the one box: no second box is laid over
    // the first.
    CGump* box = CGumpManager::GetModal();
    HandleGameConnectionLost(nullptr);
    EXPECT_EQ(Pauses().size(), 2u);
    EXPECT_EQ(CGumpManager::GetModal(), box);
    int boxes = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        boxes += g->IsWaitingGump() && !g->closing;
    EXPECT_EQ(boxes, 1);
}

// The first shard no longer knows the character the player picked.
class RefusedPlay : public RunningClientConnections {
protected:
    void SetUp() override
    {
        firstPlayError = 1;
        RunningClientConnections::SetUp();
    }
};

TEST_F(RefusedPlay, ACharacterGoneWithNoSelectionToReturnToClosesTheClient)
{
    // The front end plays the first character straight from the list, so no selection is open
    // when the refusal comes: its system box, then the client ends the ordinary way, leaving the
    // character's saved layout as it was.
    const std::string folder = UserPath("Desktop/demo/First/Alda");
    ASSERT_TRUE(MakeFolders(folder));
    std::ofstream(folder + "/desktop.vts") << "kept";
    ASSERT_TRUE(LoginControl::SubmitAccount("demo", "demo"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    int code = -1;
    while (MainLoop::Pass(&code))
        ASSERT_LT(std::chrono::steady_clock::now(), end) << first->LastError();
    EXPECT_EQ(code, 0);
    const auto boxes = backend->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Access Denied!");
    EXPECT_EQ(boxes[0].text, "Character does not exist.\n Closing...");
    EXPECT_FALSE(CApp::InWorld());
    EXPECT_EQ(GetCurrentGameSocket() ? GetCurrentGameSocket()->IsOpen() : false, false);
    std::ifstream saved(folder + "/desktop.vts");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "kept");
}

} // namespace
