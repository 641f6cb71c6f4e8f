// The login road through the front-end screens against the test shard's login scenario: the
// account typed into the account login, the server chosen with the OK arrow, the character played
// from the selection, into the world with every front-end window gone; then each refusal path and
// the screen and text it ends at.
#include "frontend/FrontEndFixture.h"

#include "frontend/CreateCharacterMessage.h"
#include "frontend/CreationTestServices.h"

#include "app/AppFrontEnd.h"
#include "app/CApp.h"
#include "app/LoginControl.h"
#include "config/ConfigFile.h"
#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "gumps/InputControlGump.h"
#include "net/LoginHandlers.h"
#include "net/PacketManager.h"
#include "testshard/LoginScenario.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include "core/Random.h"
#include "csocket/Socket.h"
#include "frontend/AverMapGump.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/ProfessionFile.h"
#include "frontend/ProfessionWindow.h"
#include "windows/SkillTable.h"
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace {

// Lets the application's own world entry run and records that it happened, which the tests wait
// for. The title, the system messages and the message boxes are dropped, so what a test reads is
// the text of the front end's box.
struct RoadLoginServices : AppLoginServices {
    bool entered = false;
    void enterWorld() override
    {
        // The base entry runs before the flag is set, so a test that sees entered as true can
        // check the world's state at once.
        AppLoginServices::enterWorld();
        entered = true;
    }
    void setWindowTitle(const std::string&) override {}
    void systemMessage(int, int, const char*) override {}
    void showMessageBox(const char*, const char*, bool) override {}
};

// Drawing and sleeping are left out of the connection code. The waiting between two rounds is done
// by PumpUntil instead.
struct QuietConnections : AppConnectionServices {
    void drawFrame() override {}
    void sleep(uint32_t) override {}
};

// The application's front-end services with the window and browser left out.
struct RoadFrontEndServices : AppFrontEndServices {
    // The base class wants a callable that answers a string with a string. This one answers null
    // whatever it is asked.
    RoadFrontEndServices() : AppFrontEndServices([](const char*) -> const char* { return nullptr; }) {}
    void prepareFrontEndScreen() override {}
    void setWindowTitle(const std::string&) override {}
};

// Puts the application's real services between the screens and a scripted shard on this machine. A
// test calls Serve first, because it writes and reads the configuration that names the shard's
// port. It then logs in with LogIn or ToSelection, and after each step that needs an answer it
// runs PumpUntil, since network and windows move only while they are pumped. Tests read the result
// from the front end's state, the box text, loginServices.entered and the messages the scenario
// received.
class FrontEndRoad : public FrontEndFixture {
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // The settings are process-wide, so they are copied before the timeout is changed and put
        // back in TearDown.
        saved = NetSettings::state();
        NetSettings::state().connectTimeoutMs = 2000;
        // Replaces the recording services that the base SetUp has just installed. In these tests
        // the screens' requests reach the application, and services.calls is not used.
        FrontEnd::SetServices(&appServices);
        LoginState::SetServices(&loginServices);
        ConnectionManager::SetServices(&connections);
        // Handlers left by an earlier test are dropped first, so the login handlers are registered
        // into an empty table.
        PacketManager::ClearHandlers();
        RegisterLoginHandlers();
        LoginControl::state() = LoginControl::State();
    }

    void TearDown() override
    {
        ShardPinger::Stop();
        ShutdownConnections();
        // A test that never called Serve, or failed before it built the scenario, has none to
        // stop.
        if (scenario)
            scenario->Stop();
        PacketManager::ClearHandlers();
        // The service objects are members of this fixture and die with it, so the global pointers
        // to them are cleared before the next test.
        LoginState::SetServices(nullptr);
        ConnectionManager::SetServices(nullptr);
        ConnectionManager::State& c = ConnectionManager::state();
        // These flags are process-wide. Left set, they would make the next test start as if it
        // were already logged in or in the world.
        c.watchFlag = c.loginConfirmedFlag = c.inWorldFlag = false;
        CApp::SetInWorld(false);
        // A test that ends before the world entry may have no player, and deleting a null pointer
        // does nothing.
        delete CObjectManager::state().lists.player;
        CObjectManager::state().loginPlayerSerial = 0;
        CClientSock::ClearStoredSeed();
        NetSettings::state() = saved;
        FrontEndFixture::TearDown();
    }

    // Starts the scenario and points the client at it. The options are taken by value, so setting
    // the timeout here does not change the caller's copy, which some tests read again for the
    // expected message.
    void Serve(testshard::LoginScenarioOptions options = {})
    {
        options.timeoutMs = 3000;
        scenario = std::make_unique<testshard::LoginScenario>(options);
        ASSERT_TRUE(scenario->Start()) << scenario->LastError();
        // The port is asked for after Start has succeeded, and the file is written with it before
        // ReadConfig loads it.
        writeFile(user + "login.cfg",
                  "LoginServer=127.0.0.1," + std::to_string(scenario->LoginPort()) + "\n");
        ASSERT_TRUE(ReadConfig("login.cfg", false));
    }

    // The network and the windows' safe point, as the main loop runs them.
    bool PumpUntil(const std::function<bool()>& done, int ms = 4000)
    {
        // The condition is tested before the clock, so a condition that already holds returns true
        // without a single round of network or window work. With the default of 4000 ms a
        // condition that never holds gives false after about four seconds. The steady clock keeps
        // the limit independent of changes to the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            ServiceConnections();
            CGumpManager::Update();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // Windows closed during the last round are deleted before the caller looks, so its checks
        // do not meet gumps that are only waiting for deletion. The timeout path returns without
        // this step.
        CGumpManager::DeletePending();
        return true;
    }

    // The player types the account into the main menu and presses Enter.
    void LogIn(const std::string& account, const std::string& password)
    {
        FrontEnd::RebuildMainMenu();
        CAcctLoginGump* login = FrontEnd::state().acctLogin;
        // Key 9 is Tab and key 13 is Enter. The first Tab must land on the account field. This is
        // asserted because Type writes into whatever has the focus, and a wrong focus would put
        // the account name elsewhere.
        CGumpManager::GetFocus()->OnKey(9);
        ASSERT_EQ(CGumpManager::GetFocus(), login->accountField);
        Type(account);
        CGumpManager::GetFocus()->OnKey(9);
        Type(password);
        // Enter only starts the login. The answer arrives while the caller pumps.
        CGumpManager::GetFocus()->OnKey(13);
    }

    // Logs in and walks to the character selection.
    void ToSelection()
    {
        LogIn("demo", "demo");
        // Each wait ends when the next screen exists, and prints the box text on a timeout, since
        // a refusal would show there.
        ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().serverList != nullptr; })) << BoxText();
        ServerListAccept(nullptr);
        ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().selection != nullptr; })) << BoxText();
    }

    // A closing gump counts as gone although its object may live until DeletePending, and a null
    // pointer counts as not visible. State pointers can therefore be passed in unchecked.
    bool Visible(CGump* gump) const { return gump && gump->visible && !gump->closing; }

    NetSettings saved;
    RoadFrontEndServices appServices;
    RoadLoginServices loginServices;
    QuietConnections connections;
    // Null until Serve creates it.
    std::unique_ptr<testshard::LoginScenario> scenario;
};

TEST_F(FrontEndRoad, TheDemoAccountWalksThroughTheScreensIntoTheWorld)
{
    Serve();
    LogIn("demo", "demo");
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().serverList != nullptr; })) << BoxText();
    CServerListGump* list = FrontEnd::state().serverList;
    EXPECT_EQ(list->choiceList->rows.count, 1);
    EXPECT_EQ(list->choiceList->rows.first[0], "Loopback");
    EXPECT_FALSE(Visible(FrontEnd::state().acctLogin));

    ServerListAccept(nullptr);
    // The "Connecting... " box is looked for after the chosen server list has been deleted. The
    // next test covers the case where a selection is already open by then and the box must stay
    // away.
    CGumpManager::DeletePending();
    EXPECT_EQ(BoxText(), "Connecting... ");
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().selection != nullptr; })) << BoxText();
    LoginGump* selection = FrontEnd::state().selection;
    EXPECT_EQ(selection->fields[0]->GetText(), "Alda");

    selection->OnEnter();
    EXPECT_EQ(BoxText(), "Entering Averlon...");
    EXPECT_TRUE(BoxButtonShown()) << "the player can leave a world entry that does not come";
    ASSERT_TRUE(PumpUntil([&] { return loginServices.entered; })) << scenario->LastError();

    // In the world: no front-end window is left and the configuration holds the road.
    EXPECT_TRUE(CApp::InWorld());
    // The pointers must be null, not merely point to hidden windows: entering the world takes the
    // front end down.
    EXPECT_EQ(FrontEnd::state().mainMenu, nullptr);
    EXPECT_EQ(FrontEnd::state().selection, nullptr);
    EXPECT_EQ(FrontEnd::state().serverList, nullptr);
    EXPECT_EQ(BoxText(), "");
    const std::string config = readFile(user + "vt.cfg");
    for (const char* line : {"AcctID=demo", "LastServerID=1", "PlayerName=Alda", "DefaultChar=0"})
        EXPECT_NE(config.find(line), std::string::npos) << line << " in\n" << config;
    // Searching for the bare word covers the key in any form, so neither a password nor an empty
    // entry for one may be in the file.
    EXPECT_EQ(config.find("Password"), std::string::npos);

    // Logging out brings the main menu back with the account filled in.
    LoginControl::LogoutToMainMenu();
    CGumpManager::DeletePending();
    ASSERT_NE(FrontEnd::state().acctLogin, nullptr);
    EXPECT_EQ(FrontEnd::state().acctLogin->accountField->GetText(), "demo");
    // Logging out keeps the account name for the next login but drops the password from memory.
    EXPECT_TRUE(LoginConfig::state().AccountPassword.empty());
}

// On a loaded machine the game server's character list can come before the windows' safe point
// deletes the chosen server list: the selection then keeps the focus, and no "Connecting... "
// box opens over it to swallow the player's Enter.
TEST_F(FrontEndRoad, ACharacterListBeforeTheServerListWentLeavesTheSelectionInFront)
{
    Serve();
    LogIn("demo", "demo");
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().serverList != nullptr; })) << BoxText();
    ServerListAccept(nullptr);
    // This loop stands in for PumpUntil, which would run CGumpManager::Update and DeletePending.
    // The test needs the chosen server list to be still undeleted when the character list arrives,
    // so only the network is serviced here.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (!FrontEnd::state().selection && std::chrono::steady_clock::now() < end) {
        ServiceConnections();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_NE(FrontEnd::state().selection, nullptr) << scenario->LastError();
    // Only now does the server list go, with the selection already open. This is the moment when a
    // late box would appear.
    CGumpManager::DeletePending();
    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(CGumpManager::GetFocus(), FrontEnd::state().selection);
}

TEST_F(FrontEndRoad, EscapeOnTheSelectionSendsTheNoticeAndReturnsToTheMainMenu)
{
    Serve();
    ToSelection();
    FrontEnd::state().selection->OnEscape();
    CGumpManager::DeletePending();
    EXPECT_FALSE(IsConnected());
    ASSERT_NE(FrontEnd::state().acctLogin, nullptr);
    EXPECT_TRUE(Visible(FrontEnd::state().acctLogin));
    EXPECT_EQ(FrontEnd::state().acctLogin->accountField->GetText(), "demo");
    // The client is disconnected by now, but the scenario may not have read the last bytes yet, so
    // the test polls for them. The notice is five bytes, 0x01 and four times 0xFF, and must be the
    // last message the scenario received.
    ASSERT_TRUE(PumpUntil([&] {
        const auto m = scenario->Messages();
        return !m.empty() && m.back().message == std::vector<uint8_t>{0x01, 0xFF, 0xFF, 0xFF, 0xFF};
    })) << "the disconnect notice never reached the shard: "
        << scenario->Messages().size() << " messages, last "
        << (scenario->Messages().empty() ? 0 : (int)scenario->Messages().back().message[0]);
}

// The server list's back arrow keeps the login server's connection, but like every way back it
// stops watching it: the login server dropping it later puts no "Connection lost" over the menu.
TEST_F(FrontEndRoad, TheServerListsBackArrowStopsWatchingTheConnectionItKeeps)
{
    Serve();
    LogIn("demo", "demo");
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().serverList != nullptr; })) << BoxText();
    ServerListBack(nullptr);
    CGumpManager::DeletePending();
    ASSERT_TRUE(HasOpenConnection());

    scenario->Stop();
    // An empty record list shows that the client has noticed the loss. Without this wait the check
    // for a missing box could pass merely because it came too early.
    ASSERT_TRUE(PumpUntil([] { return ConnectionManager::state().records.empty(); }));
    CGump* modal = CGumpManager::GetModal();
    // The cast in the failure text is evaluated only when the check fails, and then modal is known
    // to be a waiting gump.
    EXPECT_FALSE(modal && modal->IsWaitingGump()) << static_cast<CWaitingGump*>(modal)->text;
    EXPECT_TRUE(Visible(FrontEnd::state().acctLogin));
}

// The counterpart of the test above: once a new login has gone out over the kept connection, that
// connection is watched again and its loss must be shown.
TEST_F(FrontEndRoad, ALoginSentAgainOverTheKeptConnectionHasItsLossTold)
{
    Serve();
    LogIn("demo", "demo");
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().serverList != nullptr; })) << BoxText();
    // The index is taken while the list is still open, because the server is later chosen by
    // SelectServer directly and not through a list window.
    const int server = LoginState::state().servers.front().index;
    ServerListBack(nullptr);
    CGumpManager::DeletePending();
    ASSERT_TRUE(HasOpenConnection());

    // The fresh main menu holds the account: the password typed, the login goes out again on the
    // kept connection, and the scenario answers the choice of a shard.
    ASSERT_EQ(CGumpManager::GetFocus(), FrontEnd::state().acctLogin->passwordField);
    Type("demo");
    CGumpManager::GetFocus()->OnKey(13);
    FrontEnd::SelectServer(server);
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().selection != nullptr; })) << BoxText();

    scenario->Stop();
    ASSERT_TRUE(PumpUntil([] { return ConnectionManager::state().records.empty(); }));
    CGump* modal = CGumpManager::GetModal();
    ASSERT_TRUE(modal && modal->IsWaitingGump());
    EXPECT_EQ(static_cast<CWaitingGump*>(modal)->text, "Connection lost");
}

TEST_F(FrontEndRoad, TheBackArrowOfTheSelectionLogsInAgainToTheServerList)
{
    Serve();
    ToSelection();
    LoginGump* selection = FrontEnd::state().selection;
    // The arrow's callback is called directly, with the selection as its argument. Nothing is
    // pumped afterwards, so the checks see the state right after the press, before any answer of
    // the shard is handled.
    selection->backArrow->callback(selection);
    EXPECT_FALSE(Visible(selection));
    EXPECT_EQ(BoxText(), "Verifying Account... ");
    EXPECT_TRUE(BoxButtonShown()) << "the player can leave a verification that does not end";
}

// Where a refusal path ends: the text of the box in front, and the window the player sees once
// it is dismissed.
struct Refusal {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // Changes the scenario's options before it starts, so the shard is already set to refuse when
    // the client connects.
    std::function<void(testshard::LoginScenarioOptions&)> set;
    // Used only when atSelection is null. Rows that reach the selection log in through
    // ToSelection, which types its own password.
    const char* password;
    // The step after the road reached the selection (null: the refusal comes before it).
    std::function<void(LoginGump&)> atSelection;
    // Compared as a whole, so spacing and punctuation must match the box exactly.
    const char* text;
    // The test knows AccountLogin and CharacterSelection. Another value gives a null window and
    // fails.
    LoginWindow after;
};

class FrontEndRefusals : public FrontEndRoad, public ::testing::WithParamInterface<Refusal> {};

// Runs one row of the table: sets up the shard, walks to the point of refusal, waits for the box
// text, dismisses the box and checks the window behind it.
TEST_P(FrontEndRefusals, EndAtTheirScreenAndText)
{
    const Refusal& r = GetParam();
    testshard::LoginScenarioOptions options;
    options.featureFlags = 0x08;
    r.set(options);
    Serve(options);
    if (r.atSelection) {
        ToSelection();
        r.atSelection(*FrontEnd::state().selection);
    } else {
        LogIn("demo", r.password);
        // A refusal can come instead of the server list or only after a server is chosen. The wait
        // ends at whichever comes first, and if it is the list, the choice is made so that the
        // refusal can follow.
        ASSERT_TRUE(PumpUntil([&] { return BoxText() == r.text || FrontEnd::state().serverList; }))
            << BoxText();
        if (FrontEnd::state().serverList)
            ServerListAccept(nullptr);
    }
    ASSERT_TRUE(PumpUntil([&] { return BoxText() == r.text; })) << "box: " << BoxText();
    EXPECT_FALSE(loginServices.entered);
    EXPECT_FALSE(CApp::InWorld());

    CWaitingGump* box = FrontEnd::state().waitingBox;
    // Read before Dismiss, after which the box must not be touched.
    const bool logout = box->logout;
    CWaitingGump::Dismiss(box);
    if (logout) {
        // The test shell counts the logout request, so the test carries out the logout itself to
        // reach the main menu.
        ASSERT_EQ(shell.logouts, 1);
        LoginControl::LogoutToMainMenu();
    }
    CGumpManager::DeletePending();
    FrontEnd::State& s = FrontEnd::state();
    CGump* expected = r.after == LoginWindow::AccountLogin         ? (CGump*)s.acctLogin
                      : r.after == LoginWindow::CharacterSelection ? (CGump*)s.selection
                                                                   : nullptr;
    ASSERT_NE(expected, nullptr);
    EXPECT_TRUE(Visible(expected));
    if (r.after == LoginWindow::AccountLogin) {
        EXPECT_TRUE(Visible(s.mainMenu));
    }
}

// For example, character_gone and character_online both play from the selection, with playError 1
// and 5. The first must return to the selection, the second must log out to the account login. The
// wrong_password row changes no option: the password "nope" alone brings the refusal.
const Refusal REFUSALS[] = {
    {"wrong_password", [](auto&) {}, "nope", nullptr,
     "Either the Account Name or Password you provided were incorrect.  If this is a new account your "
     "account "
     "may not be active yet.  Please try again shortly.",
     LoginWindow::AccountLogin},
    {"account_in_use", [](auto& o) { o.denyCode = 1; }, "demo", nullptr,
     "Someone is already using this account.", LoginWindow::AccountLogin},
    {"account_blocked", [](auto& o) { o.denyCode = 2; }, "demo", nullptr,
     "Your account has been blocked. Please visit https://accounts.veltora.example/ for information on "
     "reactivating your account.",
     LoginWindow::AccountLogin},
    {"bad_credentials", [](auto& o) { o.denyCode = 3; }, "demo", nullptr,
     "Your account credentials are invalid. Check your user ID and password and try again.",
     LoginWindow::AccountLogin},
    {"servers_down", [](auto& o) { o.serversDown = true; }, "demo", nullptr,
     "The Veltora Online servers are currently down.  Please try again in a few moments.",
     LoginWindow::AccountLogin},
    {"shard_full", [](auto& o) { o.shardFull = true; }, "demo", nullptr, "Loopback is full.",
     LoginWindow::AccountLogin},
    {"character_gone", [](auto& o) { o.playError = 1; }, "demo", [](LoginGump& s) { s.OnPlay(); },
     "This character does not exist anymore.  You will have to recreate it.",
     LoginWindow::CharacterSelection},
    {"character_online", [](auto& o) { o.playError = 5; }, "demo", [](LoginGump& s) { s.OnPlay(); },
     "Another character from this account is currently online in this world.  You must either log in as "
     "that character or wait for it to time out.",
     LoginWindow::AccountLogin},
    {"delete_refused", [](auto& o) { o.deleteRefusal = 3; }, "demo",
     [](LoginGump& s) {
         // OnDelete opens the confirmation dialog, which is found by its gump name. Enter in it
         // sends the request that the shard then refuses.
         s.OnDelete();
         CGumpManager::FindGumpByName("DeleteChar gump")->OnEnter();
     },
     "That character is not old enough to delete. The character must be 7 days old before it can be deleted.",
     LoginWindow::CharacterSelection},
};

INSTANTIATE_TEST_SUITE_P(Paths, FrontEndRefusals, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

// A box the server opened on the way in ("...already exists. Playing...") and the login complete
// right behind it: the world waits until the player has pressed the box's button, or Enter.
struct BoxAnswer {
    const char* name;
    std::function<void(CWaitingGump&)> press;
};

class LoginCompleteUnderABox : public FrontEndRoad, public ::testing::WithParamInterface<BoxAnswer> {};

// Holds the login complete behind an open box and checks both sides: no world entry while the box
// waits, and the entry once it is answered.
TEST_P(LoginCompleteUnderABox, EntersTheWorldOnlyWhenTheBoxIsAnswered)
{
    constexpr const char* PLAYING = "This character already exists.\nPlaying...";
    testshard::LoginScenarioOptions options;
    options.beforeComplete = {{0x53, 2}};
    // The client's answer to a version request after the login complete shows that it was read.
    options.afterEntry = {{0xBD, 0x00, 0x03}};
    Serve(options);
    ToSelection();
    FrontEnd::state().selection->OnEnter();
    auto versionReplies = [&] {
        int n = 0;
        // Adds one for each message on connection 'G' that starts with 0xBD. The empty check comes
        // first because the first byte is read after it.
        for (const auto& m : scenario->Messages())
            n += m.connection == 'G' && !m.message.empty() && m.message[0] == 0xBD;
        return n;
    };
    // With the second reply the client has answered the request that follows the login complete,
    // so it has read the login complete too. The checks below thus show that the entry is being
    // held back, not that it has yet to arrive.
    ASSERT_TRUE(PumpUntil([&] { return versionReplies() == 2; })) << scenario->LastError();
    EXPECT_EQ(BoxText(), PLAYING);
    EXPECT_FALSE(loginServices.entered);
    EXPECT_FALSE(CApp::InWorld());

    GetParam().press(*FrontEnd::state().waitingBox);
    ASSERT_TRUE(PumpUntil([&] { return loginServices.entered; }));
    EXPECT_TRUE(CApp::InWorld());
    EXPECT_EQ(BoxText(), "") << "the world entry closes the box with the front end";
}

const BoxAnswer BOX_ANSWERS[] = {
    {"button",
     [](CWaitingGump& box) {
         // The button needs both halves of a click, press and release, at the same point.
         box.button->OnLButtonDown(2, 2);
         box.button->OnLButtonUp(2, 2);
     }},
    {"enter", [](CWaitingGump& box) { box.OnKey(13); }},
};

INSTANTIATE_TEST_SUITE_P(Answers, LoginCompleteUnderABox, testing::ValuesIn(BOX_ANSWERS),
                         [](const testing::TestParamInfo<BoxAnswer>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FrontEndRoad, AFinishedDeletionRefillsTheSelection)
{
    testshard::LoginScenarioOptions options;
    options.featureFlags = 0x08;
    Serve(options);
    ToSelection();
    LoginGump* selection = FrontEnd::state().selection;
    // The starting count is asserted so that the later count of 1 can only mean a removal.
    ASSERT_EQ(selection->count, 2);
    selection->OnDelete();
    CGumpManager::FindGumpByName("DeleteChar gump")->OnEnter();
    // The same selection gump is refilled, not replaced, so the pointer taken above stays in use.
    // Both the count and the visibility are awaited, as the refill has to end with the window
    // shown again. "Bren" then moves up from the second field to the first.
    ASSERT_TRUE(PumpUntil([&] { return selection->count == 1 && Visible(selection); })) << BoxText();
    EXPECT_EQ(selection->fields[0]->GetText(), "Bren");
    EXPECT_EQ(BoxText(), "");
}

TEST_F(FrontEndRoad, AnAccountWithoutCharactersGoesStraightToTheCreation)
{
    testshard::LoginScenarioOptions options;
    options.characters = {};
    Serve(options);
    LogIn("demo", "demo");
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().serverList != nullptr; }));
    ServerListAccept(nullptr);
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().selection != nullptr; }));
    // The selection is still created, with no characters, but stays hidden behind the profession
    // window.
    EXPECT_EQ(FrontEnd::state().selection->count, 0);
    EXPECT_FALSE(Visible(FrontEnd::state().selection));
    EXPECT_TRUE(Visible(Creation::state().professionWindow));
    // This fixture's TearDown does not close the creation windows, unlike that of CreationRoad, so
    // the test does it.
    Creation::CloseCreationWindows();
}

// The creation road: New on the selection, the Advanced page or a preset profession, the
// appearance and the starting-city map, to a byte-exact create-character message and the world.
class CreationRoad : public FrontEndRoad {
protected:
    void SetUp() override
    {
        FrontEndRoad::SetUp();
        ProfessionGump::Reset();
        Creation::SetServices(&creation);
        // A fixed seed makes the random choices, such as the city of a preset profession, repeat
        // from run to run.
        SeedRandom(11);
    }
    void TearDown() override
    {
        // The windows are closed while the creation services are still installed, and the base
        // TearDown runs last.
        Creation::CloseCreationWindows();
        Creation::SetServices(nullptr);
        ProfessionGump::Reset();
        FrontEndRoad::TearDown();
    }

    // Returns null if the profession window did not open, which the caller has to check.
    professiongump* PressNew()
    {
        LoginGump* selection = FrontEnd::state().selection;
        selection->newButton->callback(selection);
        CGumpManager::DeletePending();
        return Creation::state().professionWindow;
    }

    // The appearance screen with a typed name, OK pressed.
    void NameAndAccept(const std::string& name)
    {
        CCharCreationGump* screen = Creation::state().appearance;
        ASSERT_NE(screen, nullptr);
        // Type writes to the focus gump, so the name field is given the focus first.
        CGumpManager::SetFocus(screen->nameField);
        Type(name);
        screen->OnEnter();
    }

    // The create-character message the shard received.
    std::vector<uint8_t> Created()
    {
        // Returns the first message on connection 'G' with 0x00 as its first byte. If none came
        // the result is empty, and the comparison with the expected bytes fails without reading
        // past an end.
        for (const auto& m : scenario->Messages())
            if (m.connection == 'G' && !m.message.empty() && m.message[0] == 0x00)
                return m.message;
        return {};
    }

    // The message as it must be, with the test services' hues (100 + 10 x kind, sent plus 1).
    static std::vector<uint8_t> Expected(const std::string& name, uint8_t profession, uint32_t counter,
                                         std::array<uint8_t, 4> statsAndSex, std::array<uint8_t, 6> skills,
                                         uint16_t hair, uint16_t beard, uint8_t location, uint32_t slot)
    {
        CreateCharacterFields f;
        f.name = name;
        f.profession = profession;
        f.loginCounter = counter;
        f.mapFilesMask = LoginState::Services().mapFilesMask();
        f.sexAndStats = statsAndSex;
        f.skills = skills;
        // The hues follow the kinds in order: skin is kind 0, so 100 + 1 = 101, and shirt is kind
        // 3, so 130 + 1 = 131. The beard's hue of 121 is expected even when the beard style is 0.
        f.skin = 101;
        f.hairStyle = hair;
        f.hair = 111;
        f.beardStyle = beard;
        f.beard = 121;
        f.shirt = 131;
        f.pants = 141;
        f.location = location;
        f.slot = slot;
        f.localAddress = GetLocalAddress();
        return CreateCharacterBytes(f);
    }

    TestCreationServices creation;
};

TEST_F(CreationRoad, TheAdvancedPageAndTheMapCreateTheCharacterAndEnterTheWorld)
{
    testshard::LoginScenarioOptions options;
    // The gap in the middle is the free slot, so the new character must take slot 1, which the
    // message and DefaultChar below both confirm.
    options.characters = {"Alda", "", "Cato"};
    Serve(options);
    ToSelection();
    professiongump* window = PressNew();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Visible(FrontEnd::state().selection));

    ProfessionButton* advanced = window->buttons.back();
    advanced->OnLButtonDown(3, 3);
    advanced->OnLButtonUp(3, 3);
    CGumpManager::DeletePending();
    const int skills[3] = {40, 27, 17};
    for (int field = 0; field < 3; ++field) {
        window->skillFields[field]->OnLButtonUp(1, 1);
        ProfessionChoiceGump* list = window->skillList;
        for (int row = 0; row < list->rows.count; ++row)
            if (list->rows.ids[row] == skills[field]) {
                // Scrolling the wanted row to the top lets one fixed point just inside the list's
                // corner choose it, wherever the row stands in the list.
                list->rows.firstVisible = row;
                list->ChooseAt(list->rows.list.left + 2, list->rows.list.top + 1);
            }
    }
    // Strength down to 30: dexterity and intelligence share the difference.
    window->statSliders[0]->value = 30;
    // Setting the value moves this slider alone. Notify tells the group, which then adjusts the
    // others. The message must hold 30, 25 and 25, a sum of 80.
    window->statSliders[0]->group->Notify(1);
    // The third skill up to 30: the first two give 15 each.
    window->skillSliders[2]->value = 30;
    // The first two skills go from 50 to 35 each, so the three values 35, 35 and 30 still add up
    // to 100.
    window->skillSliders[2]->group->Notify(6);
    window->forwardArrow->callback(window);

    NameAndAccept("Dorian");
    CAverMapGump* map = Creation::state().cityMap;
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->visible);
    // The press falls just inside the label of city 1 and makes the choice. The release is
    // elsewhere, and city 1 is still expected in the message.
    map->OnLButtonDown(CAverMapGump::LABEL_X[1] + 2, CAverMapGump::LABEL_Y[1] + 1);
    map->OnLButtonUp(0, 0);
    // Read before the OK arrow is pressed, because creating the character raises the stored
    // counter. The raised value must appear both in the message and in the saved configuration.
    const uint32_t counter = (uint32_t)Options::state().ClientLogin + 1;
    map->okArrow->callback(map);
    EXPECT_EQ(BoxText(), "Creating character... ");
    ASSERT_TRUE(PumpUntil([&] { return loginServices.entered; })) << scenario->LastError();

    // The leading 0 is the sex left untoggled, followed by the three stats. The skills are pairs
    // of number and value: 40 with 35, 27 with 35, 17 with 30. The location is 1 if the scenario
    // has a second city, otherwise 255.
    EXPECT_EQ(Created(), Expected("Dorian", 0, counter, {0, 30, 25, 25}, {40, 35, 27, 35, 17, 30}, 8251, 0,
                                  options.cities.size() > 1 ? 1 : 255, 1));
    EXPECT_EQ(Creation::state().professionWindow, nullptr);
    EXPECT_EQ(Creation::state().appearance, nullptr);
    EXPECT_EQ(Creation::state().cityMap, nullptr);
    const std::string config = readFile(user + "vt.cfg");
    for (const char* line : {"PlayerName=Dorian", "DefaultChar=1"})
        EXPECT_NE(config.find(line), std::string::npos) << line << " in\n" << config;
    EXPECT_NE(readFile(user + "vt.cfg").find("ClientLogin=" + std::to_string(counter)), std::string::npos);
}

TEST_F(CreationRoad, APresetProfessionCreatesAtOnceInARandomCity)
{
    testshard::LoginScenarioOptions options;
    options.characters = {};
    Serve(options);
    LogIn("demo", "demo");
    ASSERT_TRUE(PumpUntil([] { return FrontEnd::state().serverList != nullptr; }));
    ServerListAccept(nullptr);
    // An account without characters goes straight to the creation.
    ASSERT_TRUE(PumpUntil([] { return Creation::state().professionWindow != nullptr; })) << BoxText();
    professiongump* window = Creation::state().professionWindow;
    ProfessionButton* warrior = window->buttons.front();
    warrior->OnLButtonDown(3, 3);
    warrior->OnLButtonUp(3, 3);
    CCharCreationGump* screen = Creation::state().appearance;
    ASSERT_NE(screen, nullptr);
    screen->ToggleSex();
    // Taken before the name is accepted: on this road OK on the appearance screen already sends
    // the message, with no map to confirm.
    const uint32_t counter = (uint32_t)Options::state().ClientLogin + 1;
    NameAndAccept("Ysolde");
    ASSERT_NE(Creation::state().cityMap, nullptr);
    // The map is created here too and holds the chosen city, but the player does not see it.
    EXPECT_FALSE(Creation::state().cityMap->visible);
    // Read before pumping, since the world entry closes the map.
    const int city = Creation::state().cityMap->selected;
    ASSERT_TRUE(PumpUntil([&] { return loginServices.entered; })) << scenario->LastError();
    // A city index beyond the scenario's list is sent as 255. With three cities, index 2 stays 2
    // and index 5 becomes 255.
    const uint8_t location = (size_t)city < options.cities.size() ? (uint8_t)city : 255;
    // The sex is 1 after one toggle, and the preset gives stats of 45, 25 and 10. The account has
    // no characters, so the slot is 0.
    EXPECT_EQ(Created(), Expected("Ysolde", 1, counter, {1, 45, 25, 10}, {40, 50, 27, 30, 17, 20}, 8251, 0,
                                  location, 0));
}

} // namespace
