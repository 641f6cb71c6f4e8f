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
    virtual void openWaitingBox(const char* /*text*/, LoginWindow /*owner*/, bool /*button*/) {}
    virtual void closeWaitingBox() {}
    // The modal message box with an OK button. `logout`: dismissing it runs LogoutToMainMenu;
    // otherwise the owner gets the keyboard focus back.
    virtual void openMessageBox(const char* /*text*/, LoginWindow /*owner*/, bool /*logout*/) {}
    virtual bool isMessageBoxOpen() { return false; }
    // Draws the screen at once (before a connect that blocks).
    virtual void drawNow() {}

    virtual bool hasWindow(LoginWindow) { return false; }
    virtual void showWindow(LoginWindow, bool /*visible*/) {}
    virtual void enableWindow(LoginWindow, bool /*enabled*/) {}
    virtual void focusWindow(LoginWindow) {}

    // The server list from LoginState::servers (0xA8), or the shard choice list of the combined
    // list 0x81 sorted by time-zone distance.
    virtual void openServerList() {}
    virtual void openServerChoice() {}
    virtual void closeServerList() {}
    // The character selection from LoginState::slots; with no character the creation starts.
    virtual void openCharacterSelection() {}
    virtual void startCharacterCreation() {}
    virtual void closeCharacterSelection() {}
    // After a deletion (0x86): every slot again from LoginState::slots, enabled.
    virtual void refillCharacterSelection() {}
    // A refused play (0x53 code 1): the selected entry goes, the selection index steps back.
    virtual void removeSelectedCharacter() {}
    // The selection's Enter action: play the selected character (autoLogIn).
    virtual void playSelectedCharacter() {}
    // The profession, character-creation and starting-city windows.
    virtual void closeCreationWindows() {}
    // Every front-end window closes and a new main menu opens.
    virtual void showMainMenu() {}
    // The front end takes input again after a failed game-server connect.
    virtual void reactivate() {}
    // The front end's logged-out flag is cleared once the player is confirmed in the world.
    virtual void clearLoggedOut() {}
};

// What the login and world-entry handlers ask of the application above the network: the world
// reset and the world-entry set-up, switching between shard connections, the ways back to the
// main menu, the window title, system messages and the end of the program. The shell installs
// its own; the defaults do nothing.
class LoginServices {
public:
    virtual ~LoginServices() = default;

    virtual void resetWorldState() {}
    // The set-up once the server reports the login complete (0x55).
    virtual void enterWorld() {}
    virtual void switchToServer(int32_t /*serverId*/) {}
    virtual void logoutToMainMenu() {}
    // Code 254 of the login denial: the front end goes, the main menu comes, no connection left.
    virtual void returnToMainMenu() {}
    // The title after the product name; empty for the product name alone.
    virtual void setWindowTitle(const std::string& /*text*/) {}
    virtual void systemMessage(int /*hue*/, int /*font*/, const char* /*text*/) {}
    // A modal system box; with `exitAfter` the program ends once it is dismissed.
    virtual void showMessageBox(const char* /*text*/, const char* /*caption*/, bool /*exitAfter*/) {}
    // The system survey's message when one is due (before the server list).
    virtual void sendSystemInfoIfDue() {}
    // The speech and emote hues of a character slot become the current ones.
    virtual void selectCharacterHues(int /*slot*/) {}
    // The client's map-file mask (sent with the play request and the world-entry replies).
    virtual uint32_t mapFilesMask() { return 0; }
    // The screen size of the option "GamePlayWindowSize".
    virtual void gamePlayWindowSize(int& width, int& height)
    {
        width = 640;
        height = 480;
    }
    // The three letters of the user's language.
    virtual const char* userLanguage() { return "enu"; }
    virtual bool runtimeDebugMessages() { return false; }
    virtual bool autoLogIn() { return false; }
    // The picture is cleared and the draw height limit recomputed once the player is placed.
    virtual void worldPlaced() {}
    // The skill list that answers the opening status query opens no skills window.
    virtual void skillListWithoutWindow() {}
    // After the opening requests went out (the item-property cache starts empty).
    virtual void loginConfirmed() {}
    // The test hook's event sink: an event code with its integer arguments.
    virtual void automationEvent(int /*code*/, const int32_t* /*args*/, int /*count*/) {}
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
        ServiceSlot<LoginScreens> screens;
        ServiceSlot<LoginServices> services;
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
