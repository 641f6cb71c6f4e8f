// The front-end screens on their own, without a server: the version line, the corner buttons, the
// account login's fields and submit, the server list's default server, rows, sorts and choice,
// the choice list's press timing and scrolling, and the character selection with its dialogs.
#include "frontend/FrontEndFixture.h"

#include "app/AppFrontEnd.h"
#include "config/ConfigFile.h"
#include "core/VersionManager.h"
#include "datakit/GumpArtData.h"
#include "frontend/CharacterCreation.h"
#include "frontend/ScrollChoiceGump.h"
#include "frontend/ServerListGump.h"
#include "gumps/ButtonGump.h"
#include "gumps/InputControlGump.h"
#include "gumps/ThumbGump.h"
#include "gumps/WaitingGump.h"
#include "net/LoginHandlers.h"
#include "render/FontManager.h"

#include <filesystem>
#include <functional>
#include <map>

namespace {

// Collects the art numbers of the window's direct button children. The result is sorted, so a test
// can compare it with a fixed list whatever order the window added its buttons in. Duplicates stay
// in, and buttons nested deeper inside a child are not looked at.
std::vector<int> ButtonArts(CGump* window)
{
    std::vector<int> arts;
    for (CGump* c = window->firstChild; c; c = c->next)
        if (c->IsButton())
            arts.push_back(c->artId);
    std::sort(arts.begin(), arts.end());
    return arts;
}

// Returns the first direct child button with this art, or null when there is none. IsButton() is
// asked before the cast because static_cast checks nothing by itself.
CButtonGump* ButtonWithArt(CGump* window, int art)
{
    for (CGump* c = window->firstChild; c; c = c->next)
        if (c->IsButton() && c->artId == art)
            return static_cast<CButtonGump*>(c);
    return nullptr;
}

// --- version line ------------------------------------------------------------------------------

struct PatchCase {
    const char* name;
    const char* verinfo; // null: no file
    // The expected number; -1 stands for an unknown patch and makes the test expect the "(Patch
    // Unknown)" ending.
    int patch;
};

class PatchNumber : public FrontEndFixture, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(PatchNumber, ComesFromTheFirstLineWithAKnownEdition)
{
    // Removed first so that the null case runs with no file at all, whatever the folder held
    // before. remove() does not fail when the file is absent.
    std::filesystem::remove(install + "verinfo");
    if (GetParam().verinfo)
        writeFile(install + "verinfo", GetParam().verinfo);
    EXPECT_EQ(ReadPatchNumber(), GetParam().patch);
    // The ending is built from the same expected number: 12 gives " (Patch 12)" and -1 gives "
    // (Patch Unknown)". The version itself is asked of CVersionManager, so a version change does
    // not break the test.
    const std::string suffix =
        GetParam().patch < 0 ? " (Patch Unknown)" : " (Patch " + std::to_string(GetParam().patch) + ")";
    EXPECT_EQ(VersionLine(), std::string("VT Version ") + CVersionManager::GetVersionString() + suffix);
}

// Lines such as "client 1" are passed over, but the first line with a known edition settles the
// result even if it is no use: "no_number" gives -1 although "VTO_Beta 5" follows, and
// "first_match_counts" gives 4, not 9.
INSTANTIATE_TEST_SUITE_P(Files, PatchNumber,
                         testing::Values(PatchCase{"long_form", "VTO_Retail_FanEvent 12\n", 12},
                                         PatchCase{"short_form", "VTO_Retail 7\n", 7},
                                         PatchCase{"tab_separated", "VTO_Retail\t7\n", 7},
                                         PatchCase{"after_other_records",
                                                   "0 Veltora Online 1 0 0 0 0\nclient 1\nVTO_Beta 3\n", 3},
                                         PatchCase{"first_match_counts", "VTO_Trial 4\nVTO_Retail 9\n", 4},
                                         PatchCase{"no_number", "VTO_Retail\nVTO_Beta 5\n", -1},
                                         PatchCase{"not_a_number", "VTO_Collector x\n", -1},
                                         PatchCase{"no_known_edition", "client 1\ndata 3\n", -1},
                                         PatchCase{"no_file", nullptr, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- main menu and account login ---------------------------------------------------------------

TEST_F(FrontEndFixture, CornerButtonsFollowTheScreenAndTheUserLanguage)
{
    // English (or no setting): six on the main menu, the intro movie only on the account login.
    CMainMenuGump* menu = FrontEnd::RebuildMainMenu();
    // Rebuilding the main menu also makes the account login and leaves it in the front end's
    // state, so the login is fetched after the rebuild, not before.
    CAcctLoginGump* login = FrontEnd::state().acctLogin;
    const std::vector<int> corners = {5507, 5513, 5519, 5522, 5525, 9013};
    EXPECT_EQ(ButtonArts(menu), corners);
    // The login carries the menu's six arts plus 5510 and 5540. Expected lists must be written in
    // ascending order because ButtonArts sorts what it finds.
    EXPECT_EQ(ButtonArts(login), (std::vector<int>{5507, 5510, 5513, 5519, 5522, 5525, 5540, 9013}));

    // The menu is built again after the language changes. The new one must lack only 9013 and keep
    // the other five buttons.
    services.language = "deu";
    menu = FrontEnd::RebuildMainMenu();
    EXPECT_EQ(ButtonArts(menu), (std::vector<int>{5507, 5513, 5519, 5522, 5525}));
    EXPECT_TRUE(FrontEnd::RatingButtonWanted("ENU"));
    EXPECT_TRUE(FrontEnd::RatingButtonWanted(""));
    EXPECT_FALSE(FrontEnd::RatingButtonWanted("fra"));

    Click(ButtonWithArt(menu, 5525));
    Click(ButtonWithArt(menu, 5513));
    // Comparing the whole vector checks the order too: the switch to windowed comes before the
    // page is opened, and quitting comes last.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"windowed", "web " + FrontEnd::state().pages.support, "quit"}));
}

// The desktop's language as the application reads it for the content-rating button.
struct DesktopLanguageCase {
    const char* name;
    const char* lang; // LANG; nullptr: not set
    bool ratingButton;
};

class DesktopLanguage : public testing::TestWithParam<DesktopLanguageCase> {};

TEST_P(DesktopLanguage, DecidesTheContentRatingButton)
{
    const char* lang = GetParam().lang;
    // The environment lookup is handed in as a function, so the test leaves the real environment
    // of the process alone. Any name but LANG reads as not set, which leaves the case's value as
    // the only input.
    AppFrontEndServices app(
        [lang](const char* name) -> const char* { return std::string(name) == "LANG" ? lang : nullptr; });
    EXPECT_EQ(FrontEnd::RatingButtonWanted(app.userLanguageSetting()), GetParam().ratingButton);
}

// No language named reads as the setting's default "default", which is not English.
INSTANTIATE_TEST_SUITE_P(Locales, DesktopLanguage,
                         testing::Values(DesktopLanguageCase{"us_english", "en_US.UTF-8", true},
                                         DesktopLanguageCase{"british_english", "en_GB.UTF-8", false},
                                         DesktopLanguageCase{"german", "de_DE", false},
                                         DesktopLanguageCase{"unset", nullptr, false},
                                         DesktopLanguageCase{"c_locale", "C", false},
                                         DesktopLanguageCase{"unknown_language", "xx_YY", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontEndFixture, TheAccountLoginTabsBetweenItsFieldsAndFlashesOnceBothAreFilled)
{
    FrontEnd::RebuildMainMenu();
    CAcctLoginGump* login = FrontEnd::state().acctLogin;
    // A new login starts with the keys in the password field, so the first Tab below has to lead
    // to the account field.
    ASSERT_EQ(CGumpManager::GetFocus(), login->passwordField);
    EXPECT_TRUE(login->passwordField->selected);

    login->OnTab();
    EXPECT_EQ(CGumpManager::GetFocus(), login->accountField);
    EXPECT_TRUE(login->accountField->selected);
    EXPECT_FALSE(login->passwordField->selected);
    Type("demo");
    // The arrow's flash is worked out in Update(), so the test calls it after each edit. flashArt
    // stays 0 with only the account filled, becomes 5541 once both fields hold text, and returns
    // to 0 when the password is emptied.
    login->Update();
    EXPECT_EQ(login->okArrow->flashArt, 0);

    // Tab goes through the field's own key handling to the window.
    CGumpManager::GetFocus()->OnKey(9);
    EXPECT_EQ(CGumpManager::GetFocus(), login->passwordField);
    Type("pw");
    login->Update();
    EXPECT_EQ(login->okArrow->flashArt, 5541);
    login->passwordField->SetText("");
    login->Update();
    EXPECT_EQ(login->okArrow->flashArt, 0);

    // A press on the unselected field moves the highlight to it.
    login->OnInputFocus(login->accountField);
    // Exactly one field may be highlighted, so the test checks both the field that gains the
    // highlight and the one that loses it.
    EXPECT_TRUE(login->accountField->selected);
    EXPECT_FALSE(login->passwordField->selected);
}

TEST_F(FrontEndFixture, SubmitConnectsSendsTheLoginAndWritesNoPassword)
{
    // The stored name is set before the rebuild because the account field is filled from it.
    // Starting from "old" also proves that the later "player" was written by the submit.
    LoginConfig::state().AccountName = "old";
    CMainMenuGump* menu = FrontEnd::RebuildMainMenu();
    CAcctLoginGump* login = FrontEnd::state().acctLogin;
    EXPECT_EQ(login->accountField->GetText(), "old");
    login->SetCredentials("player", "secret");
    // Enter on the bare main menu logs in as the OK arrow does.
    menu->OnEnter();
    // The connection has to come before the credentials are sent, and the list allows no further
    // calls, so a login sent twice would fail here.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"connect", "verify player secret"}));
    EXPECT_FALSE(login->visible);
    EXPECT_EQ(LoginConfig::state().AccountName, "player");
    // The file is read back from disk, so these checks cover what was really saved and not just
    // the settings in memory.
    const std::string config = readFile(user + "vt.cfg");
    EXPECT_NE(config.find("AcctID=player"), std::string::npos) << config;
    EXPECT_NE(config.find("GlobalQueue=off"), std::string::npos) << config;
    // The key names are searched for as well as the password's text, so even an entry with an
    // empty value would fail the test.
    EXPECT_EQ(config.find("AcctPassword"), std::string::npos) << config;
    EXPECT_EQ(config.find("RememberAcctPW"), std::string::npos) << config;
    EXPECT_EQ(config.find("secret"), std::string::npos) << config;
}

TEST_F(FrontEndFixture, AnUnreachableLoginServerLeavesTheRefusalOverTheHiddenLogin)
{
    services.connects = false;
    FrontEnd::RebuildMainMenu();
    CAcctLoginGump* login = FrontEnd::state().acctLogin;
    login->SetCredentials("player", "secret");
    login->Submit();
    // A failed connection must end the submit: there is no "verify" entry, so the account and
    // password were not sent on.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"connect"}));
    EXPECT_EQ(BoxText(), "Couldn't connect to Veltora Online.  Please try again in a few moments.");
    EXPECT_FALSE(login->visible);
    // Dismissing the refusal is what brings the login back. Without that the player would be left
    // with no window to try again from.
    CWaitingGump::Dismiss(FrontEnd::state().waitingBox);
    EXPECT_TRUE(login->visible);
}

// A refusal of the login server hands the keys to the hidden account login itself: while its box
// is up, typing and Enter neither edit the password behind it nor send the login again. The
// box's OK gives the keys back to the password field, shown again with the login.
TEST_F(FrontEndFixture, ARefusalKeepsTheKeysFromTheHiddenLoginUntilItsBoxGoes)
{
    FrontEnd::RebuildMainMenu();
    CAcctLoginGump* login = FrontEnd::state().acctLogin;
    login->SetCredentials("player", "secret");
    login->Submit();
    // The submit itself has already recorded calls. Clearing them lets the check for an empty list
    // below see only what the typed keys cause.
    services.calls.clear();
    // The denial message is two bytes: the id 0x82 and the reason. Reason 1 leads to the text
    // about the account being in use.
    const uint8_t refusal[] = {0x82, 1};
    PacketReader r(refusal, sizeof refusal);
    HandleLoginDenied(r);
    ASSERT_EQ(BoxText(), "Someone is already using this account.");

    Type("x\r");
    // front() is evaluated only if the check fails, since the macro skips the streamed part
    // otherwise. At that point the vector has at least one entry, so the call is valid.
    EXPECT_TRUE(services.calls.empty()) << services.calls.front();
    EXPECT_EQ(login->passwordField->GetText(), "secret");
    EXPECT_EQ(BoxText(), "Someone is already using this account.");

    CWaitingGump::Dismiss(FrontEnd::state().waitingBox);
    CGumpManager::DeletePending();
    EXPECT_TRUE(login->visible);
    ASSERT_EQ(CGumpManager::GetFocus(), login->passwordField);
    Type("x");
    // "secret" has six letters, so one accepted key makes seven. Only the length is compared,
    // which leaves open where in the field the new letter goes.
    EXPECT_EQ(login->passwordField->GetText().size(), 7u);
}

TEST_F(FrontEndFixture, EscapeOnTheLoginRebuildsTheMainMenuWithTheStoredAccount)
{
    LoginConfig::state().AccountName = "keeper";
    FrontEnd::RebuildMainMenu();
    FrontEnd::state().acctLogin->OnEscape();
    CGumpManager::DeletePending();
    ASSERT_NE(FrontEnd::state().mainMenu, nullptr);
    // The menu at the head with nothing after it means that exactly one top-level window is left,
    // so the old menu did not stay behind beside the new one.
    EXPECT_EQ(CGumpManager::Head(), FrontEnd::state().mainMenu);
    EXPECT_EQ(CGumpManager::Head()->next, nullptr);
    ASSERT_NE(FrontEnd::state().acctLogin, nullptr);
    EXPECT_EQ(FrontEnd::state().acctLogin->accountField->GetText(), "keeper");
}

// A refusal box the player dismisses goes without the front end hearing of it. The account
// login made next takes the freed blocks (the optimised build's allocator hands them out at
// once), and the next login's waiting box must close what the front end opened, not the window
// that now lives where the refusal was: before, that was the new login's account field, and the
// main menu's next update read the freed field.
TEST_F(FrontEndFixture, ALoginAfterADismissedRefusalClosesOnlyItsOwnBox)
{
    // Switches address reuse on for this test and puts the former setting back in the destructor,
    // so the setting is restored even when an ASSERT leaves the test early. The object is declared
    // first and so destroyed last, after the kept pointers below.
    class AddressReuse {
    public:
        AddressReuse() : m_was(PointerRegistry::AddressReuse()) { PointerRegistry::SetAddressReuse(true); }
        ~AddressReuse() { PointerRegistry::SetAddressReuse(m_was); }

    private:
        bool m_was;
    } reuse;
    services.connects = false;
    FrontEnd::RebuildMainMenu();
    FrontEnd::state().acctLogin->SetCredentials("player", "secret");
    FrontEnd::state().acctLogin->Submit();
    ASSERT_FALSE(BoxText().empty());
    // Only the address is kept, to be compared later. The box is deleted just below, so this
    // pointer must not be followed.
    const void* refusal = FrontEnd::state().waitingBox.address();
    CWaitingGump::Dismiss(FrontEnd::state().waitingBox);
    // The refusal has to be deleted before OnEscape builds the new menu. Otherwise its block would
    // still be taken and no new window could land in it.
    CGumpManager::DeletePending();
    FrontEnd::state().acctLogin->OnEscape();
    CGumpManager::DeletePending();

    // Holds a tracked pointer to the windows of the new screen. get() turns null once a window is
    // deleted while address() still tells where it was, and the final loop relies on both.
    std::vector<KeptPtr<CGump>> screen;
    // The loop goes along the siblings and the recursion goes down to the children, so the whole
    // window tree is recorded. A std::function is used because the lambda has to call itself by
    // name.
    std::function<void(CGump*)> keep = [&](CGump* g) {
        for (; g; g = g->next) {
            screen.emplace_back(g);
            keep(g->firstChild);
        }
    };
    keep(CGumpManager::Head());
    // The road needs a window of the new screen in the refusal's block (the account field, of the
    // box's size); a screen that no longer has one needs another road to this fault.
    ASSERT_TRUE(std::any_of(screen.begin(), screen.end(),
                            [refusal](const KeptPtr<CGump>& g) { return g.address() == refusal; }));
    // The second submit has to get past the connection this time, so that it goes on to the verify
    // step with a waiting box of its own.
    services.connects = true;
    CAcctLoginGump* login = FrontEnd::state().acctLogin;
    login->SetCredentials("player", "secret");
    login->Submit();
    // Any window wrongly marked for deletion by the submit is really deleted here, so the loop
    // that follows can notice it.
    CGumpManager::DeletePending();
    for (const KeptPtr<CGump>& g : screen)
        EXPECT_TRUE(g.get()) << "a window of the new main menu was deleted at " << g.address();
    // Only the last call is compared, because the failed first submit left its own "connect" in
    // the list.
    EXPECT_EQ(services.calls.back(), "verify player secret");
}

// A message box holds its whole text: the short ones in the small box, a text that needs more
// lines than the small box has in the big one.
struct MessageBoxCase {
    const char* name;
    const char* text;
    bool big;
};

class MessageBox : public FrontEndFixture, public ::testing::WithParamInterface<MessageBoxCase> {};

TEST_P(MessageBox, HoldsItsWholeText)
{
    CWaitingGump* box = FrontEnd::OpenMessageBox(GetParam().text, nullptr, true);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->big, GetParam().big);
    // The text is measured with the font and wrap width that belong to the size the box chose for
    // itself. The test therefore checks that the text fits without fixing any pixel sizes.
    const CWaitingGump::Geometry g = CWaitingGump::Measure(box->big);
    int widest = 0, height = 0, ascent = 0;
    render::FontManager::CalcInfoWrap(g.font, box->text.c_str(), g.wrapWidth, &widest, &height, &ascent, 0);
    EXPECT_LE(g.text.top + height, g.text.bottom) << "the text runs past the box's text rectangle";
}

// Of these texts only "Incorrect password." stays in the small box. The denial cases take their
// wording from LoginDeniedText, so a longer text there is tested without changing this list.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBox,
    testing::Values(MessageBoxCase{"short", "Incorrect password.", false},
                    MessageBoxCase{"denied", LoginDeniedText(0), true},
                    MessageBoxCase{"in_use", LoginDeniedText(1), true},
                    MessageBoxCase{"credentials", LoginDeniedText(3), true},
                    MessageBoxCase{"name_too_short", "Your character name is too short.", true},
                    MessageBoxCase{"no_connect",
                                   "Couldn't connect to Veltora Online.  Please try again in a few moments.",
                                   true}),
    [](const testing::TestParamInfo<MessageBoxCase>& info) { return std::string(info.param.name); });

// --- server list -------------------------------------------------------------------------------

TEST_F(FrontEndFixture, AnUnknownLastServerMakesTheFirstServerTheDefault)
{
    // The arguments are id, name, fullness and time zone. "Far" is listed first but lies farther
    // away, so the first server of the list (4) and the first row shown (9) are different servers
    // and cannot be mixed up unnoticed.
    SetServers({Server(4, "Far", 10, 5), Server(9, "Near", 10, 1)});
    // 77 matches neither server, so the default has to fall back to the first one listed, and the
    // OK button's server and the default name must agree with it.
    Options::state().LastServerID = 77;
    FrontEnd::state().screens.openServerList();
    CServerListGump* list = FrontEnd::state().serverList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->defaultServerId, 4);
    EXPECT_EQ(list->okServerId, 4);
    EXPECT_EQ(list->defaultServerName, "Far");
    // Rows nearest first, the time-zone marker on the nearest.
    EXPECT_EQ(list->choiceList->rows.ids[0], 9);
    EXPECT_EQ(list->choiceList->rows.timeZoneMarker, 9);

    // The counterpart: an id that is in the list is used as it is. The list is opened again and
    // read from the front end's state, not through the earlier pointer.
    Options::state().LastServerID = 9;
    FrontEnd::state().screens.openServerList();
    EXPECT_EQ(FrontEnd::state().serverList->defaultServerId, 9);
}

// The arrows step through the entries; at either end nothing changes, and a thumb the player placed
// there stays where it is.
TEST_F(FrontEndFixture, ChoiceArrowsStepWithinTheEndsAndLeaveThumbAtAnEnd)
{
    SetServers({Server(1, "Aldon", 0, 0), Server(2, "Brae", 0, 1), Server(3, "Corrin", 0, 2)});
    FrontEnd::state().screens.openServerList();
    CScrollChoiceGump* list = FrontEnd::state().serverList->choiceList;
    ASSERT_TRUE(list && list->thumb);
    // The thumb is moved by hand away from its computed place. If ScrollUp placed it anew although
    // the list is already at the top, y would jump back and the check would fail.
    list->thumb->y += 3;
    const int placed = list->thumb->y;
    CScrollChoiceGump::ScrollUp(list);
    EXPECT_EQ(list->rows.firstVisible, 0);
    EXPECT_EQ(list->thumb->y, placed);
    // Four steps for three rows: the first two take firstVisible from 0 to 2 and the other two
    // must do nothing. The last row may thus stand at the top of the view.
    for (int i = 0; i < 4; ++i)
        CScrollChoiceGump::ScrollDown(list);
    EXPECT_EQ(list->rows.firstVisible, 2);
    // The same check at the lower end, with the thumb moved up this time because it cannot be
    // meant to go further down.
    list->thumb->y -= 3;
    const int placedAtEnd = list->thumb->y;
    CScrollChoiceGump::ScrollDown(list);
    EXPECT_EQ(list->rows.firstVisible, 2);
    EXPECT_EQ(list->thumb->y, placedAtEnd);
    CScrollChoiceGump::ScrollUp(list);
    EXPECT_EQ(list->rows.firstVisible, 1);
    // A step that really scrolls, here from 2 to 1, does place the thumb again, so the hand-set
    // position must be gone.
    EXPECT_NE(list->thumb->y, placedAtEnd);
}

TEST_F(FrontEndFixture, RowsShowThePingersAverageAndLoss)
{
    SetServers({Server(1, "Answers", 0, 0), Server(2, "Silent", 0, 1), Server(3, "Unprobed", 0, 2)});
    ShardPinger::Start(false);
    // Records are numbered in the order in which servers are added, so record 0 belongs to
    // "Answers". The loopback address serves for all three, since the figures are written by hand
    // below.
    for (int i = 0; i < 3; ++i)
        ShardPinger::AddServer(0x7F000001);
    {
        // The lock guards the records shared with the pinger. The block ends before the list is
        // opened, because a std::mutex must not be locked a second time by the thread that holds
        // it.
        std::lock_guard<std::mutex> hold(ShardPinger::state().lock);
        ShardPinger::Server& answers = ShardPinger::state().servers[0];
        // Four probes and three replies mean one of four was lost, which the third column shows as
        // " 25%".
        answers.probesSent = 4;
        answers.replies = 3;
        answers.mean = 42;
        // Five probes without a reply show "-" in both columns, not a loss of 100%. "Unprobed" has
        // no probes at all and shows the same.
        ShardPinger::state().servers[1].probesSent = 5;
    }
    FrontEnd::state().screens.openServerList();
    CScrollChoiceGump* rows = FrontEnd::state().serverList->choiceList;
    ASSERT_EQ(rows->rows.count, 3);
    // Numbers are padded to three places: 42 gives " 42ms", 7 gives "  7ms" and a loss of 0 gives
    // "  0%". The comparisons include these blanks.
    EXPECT_EQ(rows->second[0], " 42ms");
    EXPECT_EQ(rows->third[0], " 25%");
    for (int r : {1, 2}) {
        EXPECT_EQ(rows->second[r], "-") << r;
        EXPECT_EQ(rows->third[r], "-") << r;
    }
    // New figures reach the rows at the next draw after the pinger marks them.
    {
        std::lock_guard<std::mutex> hold(ShardPinger::state().lock);
        // The record still has its five probes from before, so five replies bring the loss to 0%.
        ShardPinger::state().servers[1].replies = 5;
        ShardPinger::state().servers[1].mean = 7;
    }
    ShardPinger::state().refresh = true;
    drawFrame();
    EXPECT_EQ(rows->second[1], "  7ms");
    EXPECT_EQ(rows->third[1], "  0%");
}

// Once the pinger has marked new figures, every draw refills: a reply recorded after the last mark
// shows at the next draw, not a probe cycle later. Unchanged rows are not repainted, so the
// frame's ornaments, placed anew at each repaint, stay where they are.
TEST_F(FrontEndFixture, AfterTheFirstMarkEveryDrawShowsThePingersFigures)
{
    SetServers({Server(1, "Quick", 0, 0), Server(2, "Slower", 0, 1)});
    ShardPinger::Start(false);
    for (int i = 0; i < 2; ++i)
        ShardPinger::AddServer(0x7F000001);
    // Records one probe with one reply, so the loss is 0%. The lock is taken and released within
    // each call, so no frame is drawn while the test holds it.
    auto reply = [](int server, uint32_t mean) {
        std::lock_guard<std::mutex> hold(ShardPinger::state().lock);
        ShardPinger::Server& s = ShardPinger::state().servers[server];
        s.probesSent = 1;
        s.replies = 1;
        s.mean = mean;
    };
    FrontEnd::state().screens.openServerList();
    CScrollChoiceGump* list = FrontEnd::state().serverList->choiceList;
    // The art is changed after the list was built, so the rows are painted once by hand to bring
    // the new frame into the bitmap.
    list->artId = datakit::FrameworkGumpIds::FRAME_PLAIN; // a frame with ornaments
    list->PaintRows();

    reply(0, 30);
    ShardPinger::state().refresh = true;
    drawFrame();
    EXPECT_EQ(list->second[0], " 30ms");
    EXPECT_EQ(list->second[1], "-");

    reply(1, 90);
    // No new mark may be pending here. Only then does the 90 ms seen after the next draw prove
    // that the list refilled without one.
    ASSERT_FALSE(ShardPinger::TakeRefresh());
    drawFrame();
    EXPECT_EQ(list->second[1], " 90ms");
    EXPECT_EQ(list->third[1], "  0%");

    // A copy of the pixels, not a reference, since a repaint could change the bitmap in place.
    // With an ornamented frame, even a repaint of the same text would show up as a difference.
    const std::vector<render::Pixel> shown = list->CurrentBitmap()->pixels;
    drawFrame();
    drawFrame();
    EXPECT_EQ(list->CurrentBitmap()->pixels, shown) << "unchanged rows were painted again";
}

struct SortCase {
    const char* name;
    // Serves twice: the test calls it to sort the rows and compares it with the known sort
    // functions to pick the marker to check.
    void (*sort)(CGump*);
    // The expected server ids from the top row down; the first of them is also the id that the
    // marker must hold.
    std::vector<int> order;
};

class ServerSorts : public FrontEndFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ServerSorts, BestFirstTiesKeptAndUnlistedZonesLast)
{
    // Zone byte 50 is never a candidate; A and D tie on every key, so the selection sort's swaps
    // decide their order.
    SetServers({Server(1, "A", 30, 3), Server(2, "Unlisted", 0, 0, 50), Server(3, "C", 10, 5),
                Server(4, "D", 30, 3)});
    ShardPinger::Start(false);
    for (int i = 0; i < 4; ++i)
        ShardPinger::AddServer(0x7F000001);
    {
        std::lock_guard<std::mutex> hold(ShardPinger::state().lock);
        // The means follow the server order: A 80, Unlisted 1, C 20, D 80. The unlisted server has
        // the best figure for each of the three keys, so its last place can only come from its
        // zone.
        const uint32_t means[4] = {80, 1, 20, 80};
        for (int i = 0; i < 4; ++i) {
            ShardPinger::state().servers[i].probesSent = 1;
            ShardPinger::state().servers[i].replies = 1;
            ShardPinger::state().servers[i].mean = means[i];
        }
    }
    FrontEnd::state().screens.openServerList();
    CScrollChoiceGump* list = FrontEnd::state().serverList->choiceList;
    GetParam().sort(list);
    std::vector<int> ids(list->rows.ids, list->rows.ids + list->rows.count);
    EXPECT_EQ(ids, GetParam().order);
    const int marker = GetParam().sort == CScrollChoiceGump::SortByPing       ? list->rows.pingMarker
                       : GetParam().sort == CScrollChoiceGump::SortByFullness ? list->rows.fullnessMarker
                                                                              : list->rows.timeZoneMarker;
    EXPECT_EQ(marker, GetParam().order.front());
}

// A selection sort of A, Unlisted, C, D by fullness first swaps C with A, then A with Unlisted,
// then D with Unlisted, which leaves 3, 1, 4, 2. By time zone A stays first and D swaps with
// Unlisted, which leaves 1, 4, 3, 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, ServerSorts,
    testing::Values(SortCase{"time_zone", CScrollChoiceGump::SortByTimeZone, {1, 4, 3, 2}},
                    SortCase{"fullness", CScrollChoiceGump::SortByFullness, {3, 1, 4, 2}},
                    SortCase{"ping", CScrollChoiceGump::SortByPing, {3, 1, 4, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A row without a name has no ping record: the pinger numbers the named servers only, and the
// ping sort reads the same records as the rows' columns.
TEST_F(FrontEndFixture, PingSortReadsTheRecordsTheRowsShow)
{
    // Three servers but only two records: record 0 belongs to "Far" and record 1 to "Near".
    // Counting the nameless server as well would give Near's 10 ms to "Far" and put the wrong row
    // on top.
    SetServers({Server(1, "", 0, 0), Server(2, "Far", 0, 0), Server(3, "Near", 0, 0)});
    ShardPinger::Start(false);
    for (int i = 0; i < 2; ++i)
        ShardPinger::AddServer(0x7F000001);
    {
        std::lock_guard<std::mutex> hold(ShardPinger::state().lock);
        const uint32_t means[2] = {50, 10};
        for (int i = 0; i < 2; ++i) {
            ShardPinger::state().servers[i].probesSent = 1;
            ShardPinger::state().servers[i].replies = 1;
            ShardPinger::state().servers[i].mean = means[i];
        }
    }
    FrontEnd::state().screens.openServerList();
    CScrollChoiceGump* list = FrontEnd::state().serverList->choiceList;
    CScrollChoiceGump::SortByPing(list);
    ASSERT_EQ(list->rows.count, 3);
    // Near with 10 ms comes before Far with 50 ms, and the server without a record goes last.
    EXPECT_EQ(std::vector<int>(list->rows.ids, list->rows.ids + 3), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list->second[0], " 10ms");
    EXPECT_EQ(list->rows.pingMarker, 3);
}

TEST_F(FrontEndFixture, APressOnARowChoosesTheServerAtTheNextHoverTick)
{
    // The name "Second " ends in a blank on purpose: the stored shard name checked below must come
    // out without it.
    SetServers({Server(1, "First", 0, 0), Server(2, "Second ", 0, 1)});
    FrontEnd::state().screens.openServerList();
    CServerListGump* list = FrontEnd::state().serverList;
    CScrollChoiceGump* rows = list->choiceList;
    int h = 0;
    render::FontManager::CalcInfo(CScrollChoiceGump::FONT, "Aq", nullptr, &h, nullptr);
    // One row is as high as a text line of the list's font, so top + h + 1 lies just inside the
    // second row, whatever size the font has.
    const int secondRowY = rows->rows.list.top + h + 1;

    // Released before the tick: nothing chosen.
    rows->OnLButtonDown(80, secondRowY);
    rows->OnLButtonUp(80, secondRowY);
    rows->OnHoverTick();
    EXPECT_EQ(FrontEnd::state().serverList, list);

    // Held through the tick: the row is chosen, the list closes, "Connecting... " waits.
    clock += 1000;
    rows->OnLButtonDown(80, secondRowY);
    rows->OnHoverTick();
    // The choice closes the list, so from here on the test reads the front end's state and no
    // longer uses the two pointers to it.
    EXPECT_EQ(FrontEnd::state().serverList, nullptr);
    EXPECT_EQ(LoginConfig::state().ShardName, "Second");
    EXPECT_EQ(Options::state().LastServerID, 2);
    EXPECT_NE(readFile(user + "vt.cfg").find("LastServerID=2"), std::string::npos);
    CGumpManager::DeletePending();
    EXPECT_EQ(BoxText(), "Connecting... ");
    // The waiting box offers no button while the connection is being made.
    EXPECT_FALSE(FrontEnd::state().waitingBox->button->visible);
}

TEST_F(FrontEndFixture, TheCombinedListsChoiceListChoosesAndClosesOnItsOwn)
{
    SetServers({Server(5, "Far", 0, 7), Server(6, "Near", 0, 1)});
    FrontEnd::state().screens.openServerChoice();
    // This list is looked up by its gump name, because it stands on its own here and not inside a
    // server list window.
    auto* list = static_cast<CScrollChoiceGump*>(CGumpManager::FindGumpByName("scrollchoice gump"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rows.ids[0], 6);
    EXPECT_EQ(CGumpManager::GetModal(), list) << "the menu behind it takes no clicks";
    // ChooseAt picks the row under the point directly, without the press and hover tick. One pixel
    // below the list's top is the first row, server 6, because the nearer server is listed first.
    list->ChooseAt(80, list->rows.list.top + 1);
    CGumpManager::DeletePending();
    EXPECT_EQ(CGumpManager::FindGumpByName("scrollchoice gump"), nullptr);
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);
    EXPECT_EQ(LoginConfig::state().ShardName, "Near");
    EXPECT_EQ(BoxText(), "Connecting... ");
}

TEST_F(FrontEndFixture, TheBackArrowShowsAFreshMainMenuAndChoosesNothing)
{
    SetServers({Server(1, "Only", 0, 0)});
    CMainMenuGump* old = FrontEnd::RebuildMainMenu();
    FrontEnd::state().screens.openServerList();
    ServerListBack(nullptr);
    CGumpManager::DeletePending();
    EXPECT_EQ(FrontEnd::state().serverList, nullptr);
    EXPECT_NE(FrontEnd::state().mainMenu, old);
    EXPECT_NE(FrontEnd::state().mainMenu, nullptr);
    EXPECT_EQ(BoxText(), "");
    // -1 means that no server is selected; going back must neither choose one nor open a
    // connecting box.
    EXPECT_EQ(LoginState::state().selectedServerId, -1);
}

TEST_F(FrontEndFixture, ScrollArrowsStopAtTheEndsAndTheThumbFollows)
{
    auto* list = new CScrollChoiceGump(nullptr, 3500, 10, 10, 200, 120, nullptr, false, false);
    CGumpManager::AddGump(list, nullptr);
    for (int i = 0; i < 3; ++i)
        list->AddRow(i, ("row " + std::to_string(i)).c_str(), 0, nullptr, nullptr);
    // The arrows are found by their art among the list's children, and their callbacks are given
    // the list itself, so the scrolling is tested without any mouse input.
    CButtonGump* up = ButtonWithArt(list, 250);
    CButtonGump* down = ButtonWithArt(list, 252);
    ASSERT_TRUE(up && down);
    const int thumbTop = list->thumb->y;
    for (int i = 0; i < 5; ++i)
        up->callback(list);
    EXPECT_EQ(list->rows.firstVisible, 0);
    // Five presses on three rows stop at 2, the index of the last row.
    for (int i = 0; i < 5; ++i)
        down->callback(list);
    EXPECT_EQ(list->rows.firstVisible, 2);
    EXPECT_GT(list->thumb->y, thumbTop);
    // Rows past the hundredth are dropped.
    for (int i = 0; i < 150; ++i)
        list->AddRow(i, "more", 0, nullptr, nullptr);
    // Three rows plus 150 more would make 153; the count has to stop at the limit instead of
    // running past the end of the row arrays.
    EXPECT_EQ(list->rows.count, ChoiceRows::MAX_ROWS);
}

// --- character selection -----------------------------------------------------------------------

TEST_F(FrontEndFixture, RemovingACharacterMovesTheLaterOnesUp)
{
    SetCharacters({"Alda", "Bren", "Cato"});
    FrontEnd::state().screens.openCharacterSelection();
    LoginGump* s = FrontEnd::state().selection;
    ASSERT_EQ(s->count, 3);
    s->RemoveCharacter(0);
    EXPECT_EQ(s->count, 2);
    EXPECT_EQ(s->fields[0]->GetText(), "Bren");
    EXPECT_EQ(s->fields[1]->GetText(), "Cato");
    // keys holds the slot number of the character shown in each row. After Alda goes, row 0 shows
    // Bren but its key stays 1, so the row still refers to the server's own numbering; -1 marks a
    // free row.
    EXPECT_EQ(s->keys[0], 1);
    EXPECT_EQ(s->keys[1], 2);
    EXPECT_EQ(s->keys[2], -1);
    EXPECT_FALSE(s->fields[2]->visible);
    EXPECT_TRUE(s->newButton->visible);
}

// The game server's "does not exist anymore" removes the selected character; the selection moves
// to the one above, never below the first.
struct GoneCase {
    const char* name;
    int selected;
    int after;
    const char* shown;
};

class GoneCharacter : public FrontEndFixture, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneCharacter, SelectionMovesToTheOneAbove)
{
    SetCharacters({"Alda", "Bren", "Cato"});
    FrontEnd::state().screens.openCharacterSelection();
    LoginGump* s = FrontEnd::state().selection;
    ASSERT_EQ(s->count, 3);
    // Giving a field the input focus is what selects its row, and the removal then acts on that
    // selection.
    s->OnInputFocus(s->fields[GetParam().selected]);
    FrontEnd::state().screens.removeSelectedCharacter();
    EXPECT_EQ(s->count, 2);
    EXPECT_EQ(s->selected, GetParam().after);
    EXPECT_EQ(s->fields[s->selected]->GetText(), GetParam().shown);
    // All positions are checked, so a highlight left behind on the old row fails as well as one
    // missing from the new row.
    for (int k = 0; k < LoginGump::SLOTS; ++k)
        EXPECT_EQ(s->fields[k]->selected, k == GetParam().after) << "field " << k;
}

// "first" and "middle" both end on row 0 but show different names: removing row 0 moves Bren up
// into it, while removing row 1 goes back to Alda.
INSTANTIATE_TEST_SUITE_P(Positions, GoneCharacter,
                         testing::Values(GoneCase{"first", 0, 0, "Bren"}, GoneCase{"middle", 1, 0, "Alda"},
                                         GoneCase{"last", 2, 1, "Bren"}),
                         [](const testing::TestParamInfo<GoneCase>& info) { return info.param.name; });

TEST_F(FrontEndFixture, TheOneCharacterFlagShowsOneAndHidesTheNewButton)
{
    // The flag has to be set before the selection opens. With it only the first of the two
    // characters is taken over.
    ClientFeatureFlags::SetFromCharList(0x10);
    SetCharacters({"Alda", "Bren"});
    FrontEnd::state().screens.openCharacterSelection();
    LoginGump* s = FrontEnd::state().selection;
    EXPECT_EQ(s->count, 1);
    EXPECT_FALSE(s->fields[1]->visible);
    EXPECT_FALSE(s->newButton->visible);
}

// The automation peer hears how many characters the selection holds, not the list's count byte,
// which a server may fill with its number of slots.
struct ListedCharactersCase {
    const char* name;
    // Goes into the message as it is. In all three cases it is 5 and differs from the expected
    // count, so a handler that passed the byte on would fail.
    uint8_t countByte;
    std::vector<std::string> names; // by slot, "" a free one
    uint32_t flags;
    int32_t posted;
};

class ListedCharacters : public FrontEndFixture, public ::testing::WithParamInterface<ListedCharactersCase> {};

TEST_P(ListedCharacters, TheEventCountsTheSelectionsCharacters)
{
    // Overrides only the event call and inherits the rest. The arguments are copied into a vector
    // because the pointer need not stay valid after the call.
    struct EventRecorder : NullLoginServices {
        std::vector<std::pair<int, std::vector<int32_t>>> events;
        void automationEvent(int code, const int32_t* args, int count) override
        {
            events.push_back({code, std::vector<int32_t>(args, args + count)});
        }
    } events;
    LoginState::SetServices(&events);
    const ListedCharactersCase& c = GetParam();
    // The message starts with the id 0xA9, two length bytes filled in at the end, and the count
    // byte.
    std::vector<uint8_t> m{0xA9, 0, 0, c.countByte};
    for (size_t slot = 0; slot < 5; ++slot) {
        // A slot takes 60 bytes with the name at the start and zeros after it. replace() swaps as
        // many bytes as the name is long, so the field keeps its size; a free slot is all zeros.
        std::string field(60, '\0');
        if (slot < c.names.size())
            field.replace(0, c.names[slot].size(), c.names[slot]);
        m.insert(m.end(), field.begin(), field.end());
    }
    m.push_back(0); // no starting locations
    // The flags go out with the highest byte first, so 0x10 becomes 0, 0, 0, 0x10.
    for (int shift = 24; shift >= 0; shift -= 8)
        m.push_back(uint8_t(c.flags >> shift));
    // The length can be written only now that the message is complete: 4 + 5 * 60 + 1 + 4 = 309
    // bytes, stored as 1 and 0x35.
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    PacketReader reader(m.data(), uint32_t(m.size()));
    HandleCharacterList(reader);
    // The recorder is a local object, so it must be unregistered before the test ends. This stands
    // ahead of the ASSERTs because a failing one returns at once and would leave a dangling
    // pointer behind.
    LoginState::SetServices(nullptr);
    Creation::CloseCreationWindows();

    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].first, 6);
    ASSERT_EQ(events.events[0].second.size(), 3u);
    EXPECT_EQ(events.events[0].second[0], c.posted);
    ASSERT_NE(FrontEnd::state().selection, nullptr);
    EXPECT_EQ(FrontEnd::state().selection->count, c.posted);
}

// "OneCharacterAccount" sends two names together with flag 0x10, so the event must report 1, the
// number the selection shows and not the number of names in the message.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListedCharacters,
    testing::Values(ListedCharactersCase{"TwoOfFiveSlots", 5, {"Alda", "", "Bren"}, 0, 2},
                    ListedCharactersCase{"OneCharacterAccount", 5, {"Alda", "Bren"}, 0x10, 1},
                    ListedCharactersCase{"NoCharacterYet", 5, {}, 0, 0}),
    [](const testing::TestParamInfo<ListedCharactersCase>& info) { return info.param.name; });

TEST_F(FrontEndFixture, PlayAsksForAPasswordOnlyWhereTheServerMarkedOne)
{
    SetCharacters({"Alda", "Bren"});
    // Any text here marks the slot as asking for a password. It is not what the player has to
    // enter: the test types "hush" below and that is what is kept.
    LoginState::state().slots[1].password = "x";
    FrontEnd::state().screens.openCharacterSelection();
    LoginGump* s = FrontEnd::state().selection;

    s->OnPlay();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"play Alda 0"}));
    EXPECT_FALSE(s->visible);
    const std::string config = readFile(user + "vt.cfg");
    EXPECT_NE(config.find("PlayerName=Alda"), std::string::npos);
    EXPECT_NE(config.find("DefaultChar=0"), std::string::npos);

    // Playing the first character hid the selection. It is shown again by hand so that the second
    // row can be tried in the same test.
    s->visible = true;
    s->OnInputFocus(s->fields[1]);
    s->OnPlay();
    CGump* dialog = CGumpManager::FindGumpByName("PlayChar gump");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(s->visible);
    // Escape closes it and shows the selection again.
    dialog->OnEscape();
    CGumpManager::DeletePending();
    EXPECT_TRUE(s->visible);

    // Opened a second time after the Escape, so cancelling must not have used up the password
    // prompt or the selected row.
    s->OnPlay();
    dialog = CGumpManager::FindGumpByName("PlayChar gump");
    ASSERT_NE(dialog, nullptr);
    Type("hush");
    dialog->OnEnter();
    CGumpManager::DeletePending();
    EXPECT_EQ(services.calls.back(), "play Bren 1");
    // The typed password is kept in the login state; the play call itself records only the name
    // and the slot.
    EXPECT_EQ(LoginState::state().characterPassword, "hush");
}

// The play dialog is hit only where its art shows; the kit's art has a see-through top-left corner.
TEST_F(FrontEndFixture, PlayDialogIsHitWhereItsArtShows)
{
    SetCharacters({"Alda"});
    LoginState::state().slots[0].password = "x";
    FrontEnd::state().screens.openCharacterSelection();
    FrontEnd::state().selection->OnPlay();
    CGump* dialog = CGumpManager::FindGumpByName("PlayChar gump");
    ASSERT_NE(dialog, nullptr);
    struct Point {
        int x, y;
        bool hit;
    };
    // The points pin both edges of the see-through corner: 3 misses and 4 hits along the top,
    // while on row 3 column 0 misses and column 1 hits. x equal to the width is one past the last
    // column, so it misses too.
    const Point points[] = {{0, 0, false},
                            {3, 0, false},
                            {0, 3, false},
                            {4, 0, true},
                            {1, 3, true},
                            {20, 20, true},
                            {dialog->width, 20, false}};
    for (const Point& p : points)
        EXPECT_EQ(dialog->HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;
}

// The selection keeps Enter and Escape after the player chose a character or closed a dialog:
// the key goes to the focus gump, as the keyboard delivers it.
enum class AwayFromKeys { SlotPressed, DeleteCancelled, PasswordDialogEscaped };

struct SelectionKeysCase {
    const char* name;
    AwayFromKeys away;
};

class SelectionKeys : public FrontEndFixture, public ::testing::WithParamInterface<SelectionKeysCase> {};

TEST_P(SelectionKeys, EnterPlaysAgain)
{
    SetCharacters({"Alda", "Bren"});
    FrontEnd::state().screens.openCharacterSelection();
    LoginGump* s = FrontEnd::state().selection;
    // The second character is picked so that the final "play Bren 1" also proves that the choice
    // survived the dialog; a fallback to the first row would play Alda.
    Click(s->fields[1]);
    switch (GetParam().away) {
    case AwayFromKeys::SlotPressed:
        break;
    case AwayFromKeys::DeleteCancelled: {
        Click(ButtonWithArt(s, 5530));
        CGump* dialog = CGumpManager::FindGumpByName("DeleteChar gump");
        ASSERT_NE(dialog, nullptr);
        Click(ButtonWithArt(dialog, 1150));
        break;
    }
    case AwayFromKeys::PasswordDialogEscaped:
        // The mark makes the play arrow open the password dialog instead of playing. It is cleared
        // again after the Escape, or the Enter at the end would only open the dialog once more.
        LoginState::state().slots[1].password = "x";
        Click(s->playArrow);
        ASSERT_NE(CGumpManager::FindGumpByName("PlayChar gump"), nullptr);
        Type("\x1b");
        LoginState::state().slots[1].password.clear();
        break;
    }
    CGumpManager::DeletePending();
    ASSERT_TRUE(s->visible);
    // The selection itself must hold the focus, not the clicked field and not a closed dialog,
    // because the typed Enter goes to whatever has it.
    EXPECT_EQ(CGumpManager::GetFocus(), s);

    Type("\r");
    // The list holds a single call, so none of the detours may have started the game before the
    // Enter.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"play Bren 1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelectionKeys,
    testing::Values(SelectionKeysCase{"slot_pressed", AwayFromKeys::SlotPressed},
                    SelectionKeysCase{"delete_cancelled", AwayFromKeys::DeleteCancelled},
                    SelectionKeysCase{"password_dialog_escaped", AwayFromKeys::PasswordDialogEscaped}),
    [](const testing::TestParamInfo<SelectionKeysCase>& info) { return info.param.name; });

TEST_F(FrontEndFixture, AHiddenSelectionTakesNoKeys)
{
    SetCharacters({"Alda"});
    FrontEnd::state().screens.openCharacterSelection();
    LoginGump* s = FrontEnd::state().selection;
    ASSERT_EQ(CGumpManager::GetFocus(), s);
    s->visible = false;
    // The keys are given to the window directly, bypassing the focus, so it is the selection's own
    // check for being hidden that has to stop Enter (13) and Escape (27).
    s->OnKey(13);
    s->OnKey(27);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(FrontEnd::state().selection, s);
}

TEST_F(FrontEndFixture, EmptyPositionsAndAFullListAnswerWithTheirBoxes)
{
    SetCharacters({"Alda"});
    FrontEnd::state().screens.openCharacterSelection();
    LoginGump* s = FrontEnd::state().selection;
    // Only row 0 is filled, and an empty row can still be selected. Playing and deleting therefore
    // have to test for a missing character themselves.
    s->OnInputFocus(s->fields[2]);
    s->OnPlay();
    EXPECT_EQ(BoxText(), "No character to login with.");
    CWaitingGump::Dismiss(FrontEnd::state().waitingBox);
    EXPECT_TRUE(s->visible);
    s->OnDelete();
    EXPECT_EQ(BoxText(), "No character to delete.");

    SetCharacters({"A", "B", "C", "D", "E"});
    // Takes the new character list over into the window that is already open. All five positions
    // are then filled, so the request for a new character must be turned down.
    s->Refill();
    s->OnNewCharacter();
    EXPECT_EQ(BoxText(), "You already have 5 characters.");
}

TEST_F(FrontEndFixture, DeleteAsksInACentredDialogThenWaitsForTheServer)
{
    SetCharacters({"Alda", "Bren"});
    FrontEnd::state().screens.openCharacterSelection();
    LoginGump* s = FrontEnd::state().selection;
    s->OnInputFocus(s->fields[1]);
    s->OnDelete();
    CGump* dialog = CGumpManager::FindGumpByName("DeleteChar gump");
    ASSERT_NE(dialog, nullptr);
    // 320 and 240 are the centre of a 640 by 480 screen. Working from the dialog's own size keeps
    // the check valid if its art changes.
    EXPECT_EQ(dialog->x + dialog->width / 2, 320);
    EXPECT_EQ(dialog->y + dialog->height / 2, 240);
    // A point far outside the dialog still counts as a hit, so while the question is open no click
    // gets through to the windows behind it.
    EXPECT_TRUE(dialog->HitTest(-500, 900));
    dialog->OnEnter();
    CGumpManager::DeletePending();
    // Confirming only sends the request and opens the waiting box. The selection stays hidden
    // until the server has answered.
    EXPECT_EQ(BoxText(), "Deleting character... ");
    EXPECT_FALSE(s->visible);
    EXPECT_EQ(CGumpManager::FindGumpByName("DeleteChar gump"), nullptr);
}

} // namespace
