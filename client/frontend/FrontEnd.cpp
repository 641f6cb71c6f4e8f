/*
 * Opens, swaps and closes the windows of the login road and ties them to the connection. The login
 * logic comes in through FrontEndScreens, the buttons through plain callbacks, and both work on
 * the one State, which holds a pointer for each main window and for the current box. A window is
 * closed with DeleteLater while its pointer in State is emptied or replaced at once, so later
 * calls do not meet the dying gump. As a gump can also go without State being told, Live is the
 * test to make before using such a pointer.
 */
#include "frontend/FrontEnd.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "frontend/CharacterCreation.h"
#include "frontend/CharacterSelection.h"
#include "frontend/MainMenuGump.h"
#include "frontend/ScrollChoiceGump.h"
#include "frontend/ServerListGump.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "gumps/WaitingGump.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"

#include <cstdio>
#include <strings.h>

namespace FrontEnd {

namespace {

// The action doubles as the row's identity: AddFrontEndButtons compares it to decide which rows a
// screen leaves out, so two rows with the same action would be left out together.
struct CornerButton {
    int x, y, normal, hover, pressed, tooltip;
    ButtonCallback action;
};

// In the order they are created.
constexpr CornerButton CORNER_BUTTONS[] = {
    {14, 146, 5519, 5520, 5521, 100000, OpenAccountPage},
    {555, 4, 5513, 5514, 5515, 100011, QuitFromFrontEnd},
    {14, 205, 5522, 5523, 5524, 100001, OpenRegistrationPage},
    {14, 354, 5525, 5526, 5527, 100002, OpenSupportPage},
    {14, 306, 5510, 5511, 5512, 100005, ReplayIntroMovie},
    {14, 330, 5507, 5508, 5509, 100006, ShowCredits},
    {19, 392, 9013, 9013, 9013, GUMP_NO_TOOLTIP, OpenRatingPage},
};

// Returns the stored pointer as it is, even for a window that is closing or gone; pass it through
// Live before touching the gump. None gives null.
CGump* WindowOf(LoginWindow window)
{
    State& s = state();
    switch (window) {
    case LoginWindow::MainMenu:
        return s.mainMenu;
    case LoginWindow::AccountLogin:
        return s.acctLogin;
    case LoginWindow::ServerList:
        return s.serverList;
    case LoginWindow::CharacterSelection:
        return s.selection;
    case LoginWindow::None:
        break;
    }
    return nullptr;
}

// The order of the tests matters: the pointer must be known valid before closing is read, or the
// read would touch a destroyed gump.
CGump* Live(CGump* gump)
{
    return gump && VALIDATE_RAW_POINTER(gump) && !gump->closing ? gump : nullptr;
}

// Every way back ends the same way: no watch on the connection, no game server, no connection,
// the bare product name in the title.
void LeaveConnection()
{
    ConnectionManager::state().watchFlag = false;
    LoginState::state().gameServerFlag = false;
    CloseConnection();
    Services().setWindowTitle(std::string());
}

void OpenPage(const std::string& url)
{
    Services().leaveFullScreen();
    Services().openWebPage(url);
}

} // namespace

State& state()
{
    // Built on the first call, so it is ready even for code that runs while other static objects
    // are still being constructed.
    static State s;
    return s;
}

void SetServices(FrontEndServices* services)
{
    state().services.install(services);
}

FrontEndServices& Services()
{
    return state().services.get();
}

void InstallScreens()
{
    // The screens are a member of the static State, so the pointer handed over stays good until
    // the program ends.
    LoginState::SetScreens(&state().screens);
}

void UninstallScreens()
{
    // Takes out only its own screens; another set installed in the meantime stays in place.
    if (&LoginState::Screens() == &state().screens)
        LoginState::SetScreens(nullptr);
}

CMainMenuGump* RebuildMainMenu()
{
    State& s = state();
    if (CGump* old = Live(s.mainMenu))
        CGumpManager::DeleteLater(old);
    // Both pointers are emptied before the new menu is constructed, so anything its construction
    // stores in acctLogin is not wiped afterwards.
    s.mainMenu = nullptr;
    s.acctLogin = nullptr;
    auto* menu = new CMainMenuGump();
    s.mainMenu = menu;
    CGumpManager::AddGump(menu, nullptr);
    return menu;
}

void FocusPasswordField()
{
    // The field draws its caret only when it redraws with the focus, and giving it the focus
    // redraws nothing: without this its caret would wait for the first key.
    if (CAcctLoginGump* login = state().acctLogin; Live(login)) {
        CGumpManager::SetFocus(login->passwordField);
        login->passwordField->Redraw();
    }
}

// Waiting and message boxes share the waitingBox pointer, so opening either kind closes the one
// before it. Without a wanted button, an existing one is only hidden; it is still there as a child
// of the box.
CWaitingGump* OpenWaitingBox(const char* text, CGump* owner, bool button)
{
    CloseWaitingBox();
    auto* box = new CWaitingGump(-1, -1, text, owner, true, false, false, true);
    if (box->button)
        box->button->visible = button;
    CGumpManager::AddGump(box, nullptr);
    state().waitingBox = box;
    return box;
}

void CloseWaitingBox()
{
    State& s = state();
    if (CGump* box = Live(s.waitingBox))
        CGumpManager::DeleteLater(box);
    s.waitingBox = nullptr;
}

CWaitingGump* OpenMessageBox(const char* text, CGump* owner, bool logout)
{
    CloseWaitingBox();
    // The refusals and failures run to several lines: a text the small box would cut gets the big one.
    const bool big = !CWaitingGump::FitsSmallBox(text);
    // An owner that is closing or gone is passed on as null, so the box never refers to a dead
    // window.
    CWaitingGump* box = CGumpManager::OpenModalMessage(text, Live(owner), big, logout, true);
    state().waitingBox = box;
    return box;
}

void DrawNow()
{
    CGumpManager::DrawAllGumps(0, 0, CGumpManager::ScreenWidth(), CGumpManager::ScreenHeight(), true);
}

bool RatingButtonWanted(const std::string& languageSetting)
{
    // Only the first three letters count, in either case: "ENU" and "enu-x" pass, "fra" and the
    // shorter "en" do not. An empty setting passes as well.
    return languageSetting.empty() || strncasecmp(languageSetting.substr(0, 3).c_str(), "enu", 3) == 0;
}

CButtonGump* AddScreenButton(CGump* screen, int x, int y, int normal, int hover, int pressed,
                             ButtonCallback action, int tooltip, int mode)
{
    auto* b = new CButtonGump(x, y, 0, mode, 0, action, normal, pressed, 0);
    b->hoverArt = hover;
    b->tooltipId = tooltip;
    CGumpManager::AddGump(b, screen);
    return b;
}

// The screen must not be null, as it is asked whether it is the account login: only there does the
// intro movie button appear.
void AddFrontEndButtons(CGump* screen)
{
    const bool rating = RatingButtonWanted(Services().userLanguageSetting());
    for (const CornerButton& c : CORNER_BUTTONS) {
        if (c.action == ReplayIntroMovie && !screen->IsAcctLogin())
            continue;
        if (c.action == OpenRatingPage && !rating)
            continue;
        AddScreenButton(screen, c.x, c.y, c.normal, c.hover, c.pressed, c.action, c.tooltip);
    }
}

// The window handed in may already be gone, or be null; the menu is rebuilt and the connection
// dropped all the same.
void ReturnToMainMenu(CGump* closing)
{
    State& s = state();
    if (Live(closing))
        CGumpManager::DeleteLater(closing);
    s.acctLogin = nullptr;
    RebuildMainMenu();
    LeaveConnection();
}

void LeaveCharacterSelection(CGump* closing)
{
    State& s = state();
    if (Live(closing))
        CGumpManager::DeleteLater(closing);
    PacketBuffer notice(5);
    BuildDisconnectNotice(notice);
    SendPacket(notice);
    // The notice must leave before the connection closes.
    if (CGameSock* socket = GetCurrentGameSocket(); socket && socket->IsOpen()) {
        // A non-blocking send may take only part of the bytes and return, so the socket blocks for
        // the length of the flush and is then put back to non-blocking.
        socket->SetBlocking();
        socket->FlushAll();
        socket->SetNonBlocking();
    }
    s.selection = nullptr;
    RebuildMainMenu();
    LeaveConnection();
}

void SelectServer(int serverId)
{
    std::string shard;
    // The first named server with this index gives the shard name. If none matches, the name stays
    // empty and the selection is still sent.
    for (const LoginState::Server& server : LoginState::state().servers)
        if (!server.name.empty() && server.index == serverId) {
            shard = server.name;
            break;
        }
    LoginConfig::state().ShardName = shard;
    char id[16];
    // The longest int, -2147483648, needs 11 characters and the terminator, so 16 are enough.
    std::snprintf(id, sizeof id, "%d", serverId);
    saveConfigDirective(CFG_LastServerID, id);
    auto& records = ConnectionManager::state().records;
    if (!records.empty() && records.front())
        records.front()->serverName = shard;
    PacketBuffer select(3);
    // The packet carries the id in 16 bits, while the saved directive and the options keep the
    // full int.
    BuildSelectServer(select, (uint16_t)serverId);
    SendPacket(select);
    LoginState::state().selectedServerId = serverId;
    Options::state().LastServerID = serverId;
    // Trailing spaces are cut from the configured name only: for "Abc  " it becomes "Abc", while
    // the connection record above was given the name with its spaces.
    std::string& name = LoginConfig::state().ShardName;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    State& s = state();
    if (CServerListGump* list = s.serverList) {
        // The choice list may have gone before its window, so it is checked on its own, and the
        // flag is written while the list can still be reached.
        if (VALIDATE_RAW_POINTER(list->choiceList))
            list->choiceList->rows.cancelled = false;
        // From here on the server list counts as closed, although the gump goes later: a message
        // box opened for it falls back to the account login.
        s.serverList = nullptr;
        CGumpManager::DeleteLater(list);
    }
}

// The page callbacks take a gump only to fit ButtonCallback. The address is read from the state at
// each press, so the pages can be set or changed after the buttons exist.
void OpenAccountPage(CGump*)
{
    OpenPage(state().pages.account);
}

void OpenRegistrationPage(CGump*)
{
    OpenPage(state().pages.registration);
}

void OpenSupportPage(CGump*)
{
    OpenPage(state().pages.support);
}

void OpenRatingPage(CGump*)
{
    OpenPage(state().pages.rating);
}

void QuitFromFrontEnd(CGump*)
{
    Services().quit();
}

void ReplayIntroMovie(CGump*)
{
    PacketBuffer notice(5);
    BuildDisconnectNotice(notice);
    SendPacket(notice);
    CloseConnection();
    ConnectionManager::State& c = ConnectionManager::state();
    c.inWorldFlag = false;
    c.watchFlag = false;
    LoginState::state().gameServerFlag = false;
    // The old connection was closed above, so a socket is made ready again for the next login.
    // This is done before the movie, whichever way that call turns out.
    EnsureGameSocket();
    // Without a movie to play its end is now: the main menu comes back at once.
    if (!Services().playIntroMovie())
        RebuildMainMenu();
}

void ShowCredits(CGump*)
{
    Services().showCredits();
    // The press on the corner button took the keys from the screen's field; the screen goes on
    // as it was before the showing, its field taking the keys again.
    State& s = state();
    if (Live(s.acctLogin))
        FocusPasswordField();
    else if (Live(s.selection))
        s.screens.focusWindow(LoginWindow::CharacterSelection);
    else if (Live(s.serverList))
        s.screens.focusWindow(LoginWindow::ServerList);
}

} // namespace FrontEnd

// Has the form of a ButtonCallback so that enterWorldFromBox can hang it on the button of an open
// box.
void EnterWorldAction(CGump*)
{
    LoginState::Services().enterWorld();
}

// --- the login road's screens ------------------------------------------------------------------

using FrontEnd::state;

void FrontEndScreens::openWaitingBox(const char* text, LoginWindow owner, bool button)
{
    FrontEnd::OpenWaitingBox(text, FrontEnd::WindowOf(owner), button);
}

void FrontEndScreens::closeWaitingBox()
{
    FrontEnd::CloseWaitingBox();
}

void FrontEndScreens::openMessageBox(const char* text, LoginWindow owner, bool logout)
{
    CGump* window = FrontEnd::Live(FrontEnd::WindowOf(owner));
    // A refusal after the server list closed (a full shard, a game server that is down) hands
    // the player back to the account login, which waits hidden under the box.
    if (!window && owner == LoginWindow::ServerList)
        window = FrontEnd::Live(state().acctLogin);
    FrontEnd::OpenMessageBox(text, window, logout);
}

bool FrontEndScreens::enterWorldFromBox()
{
    CWaitingGump* box = state().waitingBox;
    if (!FrontEnd::Live(box) || !FrontEnd::Live(box->button))
        return false;
    // Replaces whatever the button did before; entering the world now waits for its press. When
    // false is returned nothing was hooked up, and the caller has to carry on without the box.
    box->button->callback = EnterWorldAction;
    return true;
}

bool FrontEndScreens::isMessageBoxOpen()
{
    // Asks for the modal gump and not for waitingBox, so a box that is open but not modal does not
    // count.
    CGump* modal = CGumpManager::GetModal();
    return modal && modal->IsWaitingGump();
}

void FrontEndScreens::drawNow()
{
    FrontEnd::DrawNow();
}

bool FrontEndScreens::hasWindow(LoginWindow window)
{
    return FrontEnd::Live(FrontEnd::WindowOf(window)) != nullptr;
}

void FrontEndScreens::showWindow(LoginWindow window, bool visible)
{
    if (CGump* gump = FrontEnd::Live(FrontEnd::WindowOf(window)))
        gump->visible = visible;
}

void FrontEndScreens::enableWindow(LoginWindow window, bool enabled)
{
    // There is no separate disabled state: disabling a window hides it, and enabling shows it
    // again.
    showWindow(window, enabled);
}

void FrontEndScreens::focusWindow(LoginWindow window)
{
    if (CGump* gump = FrontEnd::Live(FrontEnd::WindowOf(window)))
        CGumpManager::SetFocus(gump);
}

void FrontEndScreens::openServerList()
{
    FrontEnd::State& s = state();
    closeServerList();
    auto* list = new CServerListGump();
    s.serverList = list;
    CGumpManager::AddGump(list, nullptr);
    FrontEnd::AddFrontEndButtons(list);
}

void FrontEndScreens::openServerChoice()
{
    // The combined list's shards: the choice list alone, nearest first; a choice selects the shard.
    auto* list = new CScrollChoiceGump(nullptr, 3500, 150, 90, 400, 316, nullptr, true, false);
    CScrollChoiceGump::SortByTimeZone(list);
    CGumpManager::AddGump(list, nullptr);
    // Nothing behind the choice takes a click until a shard is chosen.
    CGumpManager::SetModal(list);
    CGumpManager::SetFocus(list);
}

void FrontEndScreens::closeServerList()
{
    FrontEnd::State& s = state();
    if (CGump* list = FrontEnd::Live(s.serverList))
        CGumpManager::DeleteLater(list);
    s.serverList = nullptr;
}

void FrontEndScreens::openCharacterSelection()
{
    FrontEnd::State& s = state();
    closeCharacterSelection();
    auto* selection = new LoginGump();
    s.selection = selection;
    CGumpManager::AddGump(selection, nullptr);
    CGumpManager::SetFocus(selection);
    // Refill reads the login state's slots, so these must be up to date before the selection is
    // opened.
    selection->Refill();
}

void FrontEndScreens::startCharacterCreation()
{
    // Creation is started through the selection's own handler, so a selection is built first,
    // replacing an open one. The pointer needs no check on the next line, because this call has
    // just set it.
    openCharacterSelection();
    state().selection->OnNewCharacter();
}

void FrontEndScreens::closeCharacterSelection()
{
    FrontEnd::State& s = state();
    if (CGump* selection = FrontEnd::Live(s.selection))
        CGumpManager::DeleteLater(selection);
    s.selection = nullptr;
}

int FrontEndScreens::selectionCharacterCount()
{
    LoginGump* selection = state().selection;
    // Counts what the window shows, not what the login state holds; with no selection open the
    // answer is 0.
    return FrontEnd::Live(selection) ? selection->count : 0;
}

void FrontEndScreens::closeCreationWindows()
{
    Creation::CloseCreationWindows();
}

void FrontEndScreens::refillCharacterSelection()
{
    if (LoginGump* selection = state().selection; FrontEnd::Live(selection))
        selection->Refill();
}

void FrontEndScreens::removeSelectedCharacter()
{
    LoginGump* selection = state().selection;
    // This also stops an empty selection, where selected and count are both 0.
    if (!FrontEnd::Live(selection) || selection->selected >= selection->count)
        return;
    selection->RemoveCharacter(selection->keys[selection->selected]);
    // The highlight goes to the entry above the gone one, which stays where it was.
    if (selection->selected > 0) {
        // After position 2 is deleted, the highlight goes off at 2 and on at 1. Each field is
        // redrawn after its flag changes, since the redraw has to see the new value. At position 0
        // there is nothing above, so selected stays 0.
        selection->fields[selection->selected]->selected = false;
        selection->fields[selection->selected]->Redraw();
        --selection->selected;
        selection->fields[selection->selected]->selected = true;
        selection->fields[selection->selected]->Redraw();
    }
}

void FrontEndScreens::playSelectedCharacter()
{
    if (LoginGump* selection = state().selection; FrontEnd::Live(selection))
        selection->OnPlay();
}

void FrontEndScreens::showMainMenu()
{
    // Closes windows only; the connection is left as it is, unlike in ReturnToMainMenu.
    closeServerList();
    closeCharacterSelection();
    Creation::CloseCreationWindows();
    FrontEnd::RebuildMainMenu();
}

// The front end keeps no logged-out state: every way back to it builds its screens afresh.
void FrontEndScreens::clearLoggedOut() {}

void FrontEndScreens::reactivate()
{
    // A menu that is still alive is kept along with its contents. The account login may have been
    // hidden under a box, so it is shown again; if there is none, the call does nothing.
    if (!FrontEnd::Live(state().mainMenu))
        FrontEnd::RebuildMainMenu();
    showWindow(LoginWindow::AccountLogin, true);
}
