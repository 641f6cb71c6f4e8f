// The front end: the full-screen windows a player passes between start-up and the world (main
// menu with the account login, server list, character selection and its dialogs). There is no
// state machine: the state is which front-end windows exist, held in the pointers below, and each
// step is a button action or a message handler that closes one window and opens the next.
//
// The login road's handlers reach these windows through FrontEndScreens (the LoginScreens the
// network declares); the front end reaches the application's connection control through the
// FrontEndServices the shell installs.
#pragma once

#include "core/KeptPtr.h"
#include "core/ServiceSlot.h"
#include "gumps/ButtonGump.h"
#include "net/LoginState.h"

#include <string>

class CGump;
class CMainMenuGump;
class CAcctLoginGump;
class CServerListGump;
class LoginGump;
class CWaitingGump;

// What the front end asks of the application: the connection control of the login road, the
// display, the browser and the screens other subsystems own. The defaults connect nowhere and do
// nothing, so the screens can be shown and driven without a shell.
class FrontEndServices {
public:
    virtual ~FrontEndServices() = default;

    // One connect to a login server (count + 1 tries); false when none answered.
    virtual bool connectToLoginServer() = 0;
    // The waiting box "Verifying Account... " and the account login message.
    virtual void verifyAccount(const std::string& /*account*/, const std::string& /*password*/) = 0;
    // The waiting box "Entering Averlon..." and the play request for a character slot.
    virtual void enterWorld(const std::string& /*name*/, int /*slot*/) = 0;
    // The front end's 640 x 480 screen: display size, full-screen switch, window place, no resizing.
    virtual void prepareFrontEndScreen() = 0;
    virtual void leaveFullScreen() = 0;
    // An http or https address in the user's browser.
    virtual void openWebPage(const std::string& /*url*/) = 0;
    // Ends the program through the orderly exit with code 0.
    virtual void quit() = 0;
    // The intro movie, whose end raises or re-creates the main menu; false when there is none.
    virtual bool playIntroMovie() = 0;
    // Runs the credits screen to its end.
    virtual void showCredits() = 0;
    // The window title after the product name; empty for the product name alone.
    virtual void setWindowTitle(const std::string& /*text*/) = 0;
    // The first three letters of the user's language setting, empty when it has none.
    virtual std::string userLanguageSetting() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullFrontEndServices : public FrontEndServices {
public:
    bool connectToLoginServer() override { return false; }
    void verifyAccount(const std::string& /*account*/, const std::string& /*password*/) override {}
    void enterWorld(const std::string& /*name*/, int /*slot*/) override {}
    void prepareFrontEndScreen() override {}
    void leaveFullScreen() override {}
    void openWebPage(const std::string& /*url*/) override {}
    void quit() override {}
    bool playIntroMovie() override { return false; }
    void showCredits() override {}
    void setWindowTitle(const std::string& /*text*/) override {}
    std::string userLanguageSetting() override { return std::string(); }
};

// The login road's screens, as the front end shows them.
class FrontEndScreens : public LoginScreens {
public:
    void openWaitingBox(const char* text, LoginWindow owner, bool button) override;
    void closeWaitingBox() override;
    void openMessageBox(const char* text, LoginWindow owner, bool logout) override;
    bool isMessageBoxOpen() override;
    bool enterWorldFromBox() override;
    void drawNow() override;
    bool hasWindow(LoginWindow window) override;
    void showWindow(LoginWindow window, bool visible) override;
    void enableWindow(LoginWindow window, bool enabled) override;
    void focusWindow(LoginWindow window) override;
    void openServerList() override;
    void openServerChoice() override;
    void closeServerList() override;
    void openCharacterSelection() override;
    void startCharacterCreation() override;
    void closeCharacterSelection() override;
    int selectionCharacterCount() override;
    void closeCreationWindows() override;
    void refillCharacterSelection() override;
    void removeSelectedCharacter() override;
    void playSelectedCharacter() override;
    void showMainMenu() override;
    void reactivate() override;
    void clearLoggedOut() override;
};

// The action the login complete puts on the login road's open box: enters the world, which
// closes the box with every front-end window.
void EnterWorldAction(CGump* box);

namespace FrontEnd {

// The web pages of the corner buttons (settings with these defaults).
struct WebPages {
    std::string account = "https://accounts.veltora.example/";
    std::string registration = "https://accounts.veltora.example/register";
    std::string support = "https://support.veltora.example/";
    std::string rating = "https://ratings.veltora.example/";
};

struct State {
    KeptPtr<CMainMenuGump> mainMenu;
    KeptPtr<CAcctLoginGump> acctLogin;
    KeptPtr<CServerListGump> serverList;
    KeptPtr<LoginGump> selection;
    // The one waiting or message box; opening a new one deletes the old. A box the player
    // dismisses goes by itself without the front end hearing of it, and its block soon holds
    // another window: only the identity tells that this box is gone.
    KeptPtr<CWaitingGump> waitingBox;
    WebPages pages;
    FrontEndScreens screens;
    ServiceSlot<FrontEndServices, NullFrontEndServices> services;
};
State& state();

// Null restores the do-nothing defaults.
void SetServices(FrontEndServices* services);
FrontEndServices& Services();
// Makes the front end's screens the login road's (null-safe to call twice).
void InstallScreens();
void UninstallScreens();

// A fresh main menu in front: the old one (and its account login) goes.
CMainMenuGump* RebuildMainMenu();
// The account login's password field takes the keys.
void FocusPasswordField();
// The waiting box with a text, at the screen centre; `owner` is shown again when it goes.
CWaitingGump* OpenWaitingBox(const char* text, CGump* owner, bool button);
void CloseWaitingBox();
// The modal message box with an OK button.
CWaitingGump* OpenMessageBox(const char* text, CGump* owner, bool logout);
// Draws every window at once (the connects that follow block the loop).
void DrawNow();

// A button of a front-end screen with its normal, hover and pressed art and its tooltip.
CButtonGump* AddScreenButton(CGump* screen, int x, int y, int normal, int hover, int pressed,
                             ButtonCallback action, int tooltip, int mode = CButtonGump::PUSH);

// The corner buttons of every front-end screen, added to `screen` in their order. The intro-movie
// button only on the account login, the content-rating button only for English users.
void AddFrontEndButtons(CGump* screen);
bool RatingButtonWanted(const std::string& languageSetting);

// The ways back to the main menu.
void ReturnToMainMenu(CGump* closing);
void LeaveCharacterSelection(CGump* closing);

// The shared choice of a server (the server list, its choice list and the combined list's list):
// the shard name, "LastServerID", the select-server message; the open server list closes.
void SelectServer(int serverId);

// The button actions.
void OpenAccountPage(CGump*);
void OpenRegistrationPage(CGump*);
void OpenSupportPage(CGump*);
void OpenRatingPage(CGump*);
void QuitFromFrontEnd(CGump*);
void ReplayIntroMovie(CGump*);
void ShowCredits(CGump*);

} // namespace FrontEnd
