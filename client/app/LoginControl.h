// The application's connection control of the login road: choosing and connecting to a login
// server, the account login, the relay to the game server, the play request, the world reset
// and the set-up once the server reports the login complete; and the services the login
// handlers and the network pump call upward, which the shell installs.
#pragma once

#include "net/ConnectionManager.h"
#include "net/LoginState.h"

#include <cstdint>
#include <string>

namespace LoginControl {

struct State {
    // The address and port of the last server choice (host order).
    uint32_t chosenAddress = 0;
    uint16_t chosenPort = 0;
    bool connecting = false;
    // Per try of a login or game server connect; read by the benchmarks and the tests.
    int connectAttempts = 0;
    // A dismissed box asked for the main menu; the main loop runs the logout when no window
    // handler is on the stack.
    bool logoutPending = false;
    // The same for leaving the program (from the world, or from a play the server refused).
    bool quitPending = false;
};
State& state();

// The choice of a login server (or the backup list's); the direct server when one is set. False
// when no usable entry exists (the quitting flag is then set).
bool ChooseServer(bool backup);
// 1 when a login server answered (or a connection is open), 0 after count + 1 failed tries.
int ConnectToLoginServer();
// The waiting box and the account login.
void VerifyAccount(const std::string& account, const std::string& password);
// The relay's deferred connect to the game server, run by the network pump.
void ConnectToGameServer(uint32_t address, uint16_t port);
// The play request for a character slot.
void EnterWorld(const std::string& name, int slot);
// The set-up once the server reports the login complete.
void EnterWorldComplete();
void ResetWorldState();

// The road as the front end drives it: the account screen's submit (account name and password
// kept for the road, the account name saved), the server list's choice (shard name and last
// server saved) and the selection's play (character name and slot saved).
bool SubmitAccount(const std::string& account, const std::string& password);
bool SelectServer(uint16_t serverIndex);
bool PlayCharacter(int slot);

// Connections to further shards while playing, and switching the player between them. A
// connection is named by its id, the handle of its record's socket (0 never names one).
int32_t ConnectionId(const ConnectionRecord& record);
ConnectionRecord* FindRecordById(int32_t id);
ConnectionRecord* FindRecordByName(const std::string& shard);
// A new connection to the shard through the login server chosen last, answered without screens;
// with a value other than -1 the client switches to it once its player is confirmed. An existing
// one (by name, without regard to case) is only switched to, when a value is given.
void AddShardConnection(const std::string& shard, int32_t value);
void SwitchToShardByName(const std::string& shard);
// -1 asks with the shard menu, storing the current player first.
void SwitchToServer(int32_t id);
// The shard menu at the pointer: the chosen connection's id, 0 when dismissed.
int32_t ChooseShardFromMenu(bool store);
void RequestPreferredShardConnect();
void StorePlayerState();
void ClearWorldForSwitch();
void SwitchToConnection(ConnectionRecord& record);

// Every connection gets the disconnect notice and goes, the world is reset and the password
// wiped; the front end returns to its main menu.
void LogoutToMainMenu();
// Leaves the program from the world: the layout saved, the connections shut, the world reset, every
// window but the world view closed, and the orderly exit with code 0.
void QuitClient();
// The logout or quit a dismissed box asked for, once.
void RunPendingLogout();

} // namespace LoginControl

// What the login handlers ask of the application, as the running client answers it.
class AppLoginServices : public LoginServices {
public:
    void resetWorldState() override;
    void enterWorld() override;
    void logoutToMainMenu() override;
    void returnToMainMenu() override;
    void setWindowTitle(const std::string& text) override;
    void systemMessage(int hue, int font, const char* text) override;
    void showMessageBox(const char* text, const char* caption, bool exitAfter) override;
    void quitClient() override;
    uint32_t mapFilesMask() override;
    void gamePlayWindowSize(int& width, int& height) override;
    const char* userLanguage() override;
    bool runtimeDebugMessages() override;
    bool autoLogIn() override;
    void sendSystemInfoIfDue() override;
    void worldPlaced() override;
    void skillListWithoutWindow() override;
    void switchToServer(int32_t connectionId) override;
    void selectCharacterHues(int slot) override;
    void loginConfirmed() override;
    void automationEvent(int code, const int32_t* args, int count) override;
};

// What the network pump asks of the shell: the relay connect, the switch to the remaining
// connection after a loss, the "Connection lost" notice, the frame and the pause.
class AppConnectionServices : public ConnectionServices {
public:
    void connectToGameServer(uint32_t address, uint16_t port) override;
    void connectRequested(ConnectionRecord& record) override;
    void clearWorldForSwitch() override;
    void switchToConnection(ConnectionRecord& record) override;
    bool isModalMessageOpen() override;
    void deleteDragGump() override;
    void openModalMessage(const char* text) override;
    void drawFrame() override;
    void sleep(uint32_t ms) override;
    uint32_t frameSeconds() override;
    void pollMessenger() override;
};
