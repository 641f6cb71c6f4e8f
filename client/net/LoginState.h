// The login road's state that the login and world-entry messages fill and the front end reads:
// the server table of the login server, the character slots and starting locations of the game
// server, the relay key, the game-server flag, and the two services the handlers call upward
// through: the front-end screens and the application's connection control. The account, shard and
// character names and the account password live in the configuration's LoginConfig.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>
#include <string>
#include <vector>

// The front-end windows a message names as the owner of a box or as the one it acts on.
enum class LoginWindow { None, MainMenu, AccountLogin, ServerList, CharacterSelection };

// What the login road asks of the front-end screens. The front end installs its windows; the
// defaults do nothing and answer "no such window", so the road runs without screens (tests drive
// it through an implementation of their own).
class LoginScreens {
public:
    virtual ~LoginScreens() = default;

    // The animated modal waiting box; one at a time, opening one replaces the old.
    virtual void openWaitingBox(const char* /*text*/, LoginWindow /*owner*/, bool /*button*/) = 0;
    virtual void closeWaitingBox() = 0;
    // The modal message box with an OK button. `logout`: dismissing it runs LogoutToMainMenu;
    // otherwise the owner gets the keyboard focus back.
    virtual void openMessageBox(const char* /*text*/, LoginWindow /*owner*/, bool /*logout*/) = 0;
    virtual bool isMessageBoxOpen() = 0;
    // The login complete (0x55) while the login road's box is still open: the player has not read
    // it yet, so its button (and Enter) enters the world. False when no such box is open.
    virtual bool enterWorldFromBox() = 0;
    // Draws the screen at once (before a connect that blocks).
    virtual void drawNow() = 0;

    virtual bool hasWindow(LoginWindow) = 0;
    virtual void showWindow(LoginWindow, bool /*visible*/) = 0;
    virtual void enableWindow(LoginWindow, bool /*enabled*/) = 0;
    virtual void focusWindow(LoginWindow) = 0;

    // The server list from LoginState::servers (0xA8), or the shard choice list of the combined
    // list 0x81 sorted by time-zone distance.
    virtual void openServerList() = 0;
    virtual void openServerChoice() = 0;
    virtual void closeServerList() = 0;
    // The character selection from LoginState::slots; with no character the creation starts.
    virtual void openCharacterSelection() = 0;
    virtual void startCharacterCreation() = 0;
    virtual void closeCharacterSelection() = 0;
    // How many characters the character selection holds (the automation peer's count); 0 while
    // there is no selection.
    virtual int selectionCharacterCount() = 0;
    // After a deletion (0x86): every slot again from LoginState::slots, enabled.
    virtual void refillCharacterSelection() = 0;
    // A refused play (0x53 code 1): the selected entry goes, the selection index steps back.
    virtual void removeSelectedCharacter() = 0;
    // The selection's Enter action: play the selected character (autoLogIn).
    virtual void playSelectedCharacter() = 0;
    // The profession, character-creation and starting-city windows.
    virtual void closeCreationWindows() = 0;
    // Every front-end window closes and a new main menu opens.
    virtual void showMainMenu() = 0;
    // The front end takes input again after a failed game-server connect.
    virtual void reactivate() = 0;
    // The front end's logged-out flag is cleared once the player is confirmed in the world.
    virtual void clearLoggedOut() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullLoginScreens : public LoginScreens {
public:
    void openWaitingBox(const char* /*text*/, LoginWindow /*owner*/, bool /*button*/) override {}
    void closeWaitingBox() override {}
    void openMessageBox(const char* /*text*/, LoginWindow /*owner*/, bool /*logout*/) override {}
    bool isMessageBoxOpen() override { return false; }
    bool enterWorldFromBox() override { return false; }
    void drawNow() override {}
    bool hasWindow(LoginWindow) override { return false; }
    void showWindow(LoginWindow, bool /*visible*/) override {}
    void enableWindow(LoginWindow, bool /*enabled*/) override {}
    void focusWindow(LoginWindow) override {}
    void openServerList() override {}
    void openServerChoice() override {}
    void closeServerList() override {}
    void openCharacterSelection() override {}
    void startCharacterCreation() override {}
    void closeCharacterSelection() override {}
    int selectionCharacterCount() override { return 0; }
    void refillCharacterSelection() override {}
    void removeSelectedCharacter() override {}
    void playSelectedCharacter() override {}
    void closeCreationWindows() override {}
    void showMainMenu() override {}
    void reactivate() override {}
    void clearLoggedOut() override {}
};

// What the login and world-entry handlers ask of the application above the network: the world
// reset and the world-entry set-up, switching between shard connections, the ways back to the
// main menu, the window title, system messages and the end of the program. The shell installs
// its own; the defaults do nothing.
class LoginServices {
public:
    virtual ~LoginServices() = default;

    virtual void resetWorldState() = 0;
    // The set-up once the server reports the login complete (0x55).
    virtual void enterWorld() = 0;
    virtual void switchToServer(int32_t /*serverId*/) = 0;
    virtual void logoutToMainMenu() = 0;
    // Code 254 of the login denial: the front end goes, the main menu comes, no connection left.
    virtual void returnToMainMenu() = 0;
    // The title after the product name; empty for the product name alone.
    virtual void setWindowTitle(const std::string& /*text*/) = 0;
    virtual void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) = 0;
    // A modal system box; with `exitAfter` the program ends once it is dismissed.
    virtual void showMessageBox(const char* /*text*/, const char* /*caption*/, bool /*exitAfter*/) = 0;
    // The program ends the ordinary way (every connection closed, exit code 0) once the message
    // being handled is done with.
    virtual void quitClient() = 0;
    // The system survey's message when one is due (before the server list).
    virtual void sendSystemInfoIfDue() = 0;
    // The speech and emote hues of a character slot become the current ones.
    virtual void selectCharacterHues(int /*slot*/) = 0;
    // The client's map-file mask (sent with the play request and the world-entry replies).
    virtual uint32_t mapFilesMask() = 0;
    // The screen size of the option "GamePlayWindowSize".
    virtual void gamePlayWindowSize(int& width, int& height) = 0;
    // The three letters of the user's language.
    virtual const char* userLanguage() = 0;
    virtual bool runtimeDebugMessages() = 0;
    virtual bool autoLogIn() = 0;
    // The picture is cleared and the draw height limit recomputed once the player is placed.
    virtual void worldPlaced() = 0;
    // The skill list that answers the opening status query opens no skills window.
    virtual void skillListWithoutWindow() = 0;
    // After the opening requests went out (the item-property cache starts empty).
    virtual void loginConfirmed() = 0;
    // The test hook's event sink: an event code with its integer arguments.
    virtual void automationEvent(int /*code*/, const int32_t* /*args*/, int /*count*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullLoginServices : public LoginServices {
public:
    void resetWorldState() override {}
    void enterWorld() override {}
    void switchToServer(int32_t /*serverId*/) override {}
    void logoutToMainMenu() override {}
    void returnToMainMenu() override {}
    void setWindowTitle(const std::string& /*text*/) override {}
    void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) override {}
    void showMessageBox(const char* /*text*/, const char* /*caption*/, bool /*exitAfter*/) override {}
    void quitClient() override {}
    void sendSystemInfoIfDue() override {}
    void selectCharacterHues(int /*slot*/) override {}
    uint32_t mapFilesMask() override { return 0; }
    void gamePlayWindowSize(int& width, int& height) override
    {
        width = 640;
        height = 480;
    }
    const char* userLanguage() override { return "enu"; }
    bool runtimeDebugMessages() override { return false; }
    bool autoLogIn() override { return false; }
    void worldPlaced() override {}
    void skillListWithoutWindow() override {}
    void loginConfirmed() override {}
    void automationEvent(int /*code*/, const int32_t* /*args*/, int /*count*/) override {}
};

class LoginState {
public:
    static constexpr int SLOT_COUNT = 5;
    static constexpr size_t MAX_SERVERS = 127; // the ping list holds 128
    static constexpr size_t SERVER_NAME_LENGTH = 15;
    static constexpr size_t CHARACTER_NAME_LENGTH = 29;

    struct Server {
        uint16_t index = 0;
        std::string name; // empty: a row the server left empty
        uint8_t fullness = 0;
        int8_t timeZone = 0;
        uint32_t address = 0; // host order
        uint8_t distance = 0; // time-zone distance from here
        uint16_t value = 0;   // the server list screen's own
    };
    struct CharacterSlot {
        std::string name; // empty: a free slot
        std::string password;
    };
    struct StartingCity {
        std::string text; // "city: area"
        uint8_t index = 0;
    };

    struct State {
        std::vector<Server> servers;
        CharacterSlot slots[SLOT_COUNT];
        uint8_t characterCount = 0;
        // Typed in the play dialog for a protected character; wiped with the rest of a login.
        std::string characterPassword;
        std::vector<StartingCity> cities;
        uint32_t relayKey = 0;
        int32_t selectedServerId = -1;
        // Set once the game-server login went out; read by the login messages.
        bool gameServerFlag = false;
        // The account site the blocked-account refusal names.
        std::string accountSite = "https://accounts.veltora.example/";
        ServiceSlot<LoginScreens, NullLoginScreens> screens;
        ServiceSlot<LoginServices, NullLoginServices> services;
    };
    static State& state();

    // Null restores the do-nothing defaults.
    static void SetScreens(LoginScreens* screens);
    static LoginScreens& Screens();
    static void SetServices(LoginServices* services);
    static LoginServices& Services();

    // Forgets the lists and flags of a login (the installed services stay).
    static void Reset();
    // The window title of the road: account, shard and, on a game server, the character.
    static std::string WindowTitle();
    // The name of row `index` of the last server list, or "shard number out of range".
    static std::string GetShardName(int index);
    // The first server of the table with that index, or null.
    static const Server* FindServer(uint16_t index);
};

// Overwrites a secret before its memory is reused or given back.
void WipeSecret(std::string& secret);
