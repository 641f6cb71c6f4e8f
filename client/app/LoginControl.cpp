#include "app/LoginControl.h"

#include "app/CApp.h"
#include "app/FrameStep.h"
#include "app/MainWindow.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/VTReport.h"
#include "csocket/Socket.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "gumps/TextManager.h"
#include "net/GameSock.h"
#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"
#include "net/ShardPinger.h"
#include "platform/Clock.h"
#include "world/MapManager.h"
#include "world/ObjectManager.h"
#include "world/WalkQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int GAME_SERVER_TRIES = 3;
constexpr const char* GAME_SERVER_DOWN_TEXT =
    "The client could not attach to the game server. It must have been taken down, please wait a few minutes "
    "and try again.";

uint32_t HostOrder(const uint8_t a[4])
{
    return (uint32_t)a[0] << 24 | (uint32_t)a[1] << 16 | (uint32_t)a[2] << 8 | a[3];
}

// The address of a login-server entry: its literal address, or its host name resolved.
bool EntryAddress(const LoginConfig::LoginServerEntry& entry, uint32_t& address, uint16_t& port)
{
    uint8_t a[4];
    std::memcpy(a, entry.address, 4);
    uint16_t p = entry.port;
    if (!entry.name.empty()) {
        const std::string text = entry.name + "," + std::to_string(entry.port);
        if (!ResolveHostAddress(text.c_str(), a, &p))
            return false;
    }
    address = HostOrder(a);
    port = p;
    return true;
}

void SaveNumber(int id, long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    saveConfigDirective(id, text);
}

ConnectionRecord* CurrentRecord()
{
    return FindConnectionRecord(GetCurrentGameSocket());
}

} // namespace

namespace LoginControl {

State& state()
{
    static State s;
    return s;
}

bool ChooseServer(bool backup)
{
    VTReport::print("File:%s, Function:ChooseServer: begin.\n", __FILE__);
    State& s = state();
    s.connecting = false;
    EnsureGameSocket();
    SetGameMode(false);
    SetGameServerKey(false);
    const Options::State& o = Options::state();
    if (o.EditServerAddress[0] != 0) {
        s.chosenAddress = HostOrder(o.EditServerAddress);
        s.chosenPort = o.EditServerPort;
        return true;
    }
    LoginConfig::State& login = LoginConfig::state();
    const auto& list = backup ? login.BackupLoginServers : login.LoginServers;
    const int index = backup ? 0 : login.CurrentLoginServer;
    if (!backup && index == 0)
        VTReport::print(
            "ChooseServer: does \"login.cfg\" exist and hold a \"LoginServer=\" line with host and "
            "port?\n");
    if (index < 0 || index >= (int)list.size() ||
        !EntryAddress(list[(size_t)index], s.chosenAddress, s.chosenPort)) {
        AppFlags::state().quitting = true;
        return false;
    }
    return true;
}

int ConnectToLoginServer()
{
    State& s = state();
    s.connecting = true;
    if (IsConnected())
        return 1;
    LoginConfig::State& login = LoginConfig::state();
    const int count = (int)login.LoginServers.size();
    std::srand(GetTime());
    login.CurrentLoginServer = count > 0 ? std::rand() % count : 0;
    // A login connection is seeded with the local address, not a relay key of an earlier road.
    CClientSock::ClearStoredSeed();
    auto* socket = new CGameSock();
    bool connected = false;
    for (int attempt = 0; attempt <= count && !connected; ++attempt) {
        if (ChooseServer(false)) {
            ++s.connectAttempts;
            socket->SetKeyFlag(false);
            socket->SetGameMode(false);
            connected = socket->Connect(s.chosenAddress, s.chosenPort) == 1;
        }
        if (!connected && count > 0)
            login.CurrentLoginServer = (login.CurrentLoginServer + 1) % count;
    }
    if (!connected) {
        delete socket;
        return 0;
    }
    socket->SetLoginConfirmed(false);
    // The socket made at start-up belongs to no record; it goes once the new one is current.
    CGameSock* old = GetCurrentGameSocket();
    if (old && !FindConnectionRecord(old))
        RetireSocket(old);
    auto record = std::make_unique<ConnectionRecord>();
    record->socket = socket;
    record->updateRange = 18;
    ConnectionManager::state().records.push_back(std::move(record));
    SetCurrentGameSocket(socket);
    ConnectionManager::state().watchFlag = true;
    return 1;
}

void VerifyAccount(const std::string& account, const std::string& password)
{
    LoginScreens& screens = LoginState::Screens();
    screens.closeWaitingBox();
    screens.openWaitingBox("Verifying Account... ", LoginWindow::AccountLogin, false);
    EnsureGameSocket();
    PacketBuffer buffer(62);
    BuildAccountLogin(buffer, account, password, Options::state().NextLoginKey);
    SendPacket(buffer);
}

void ConnectToGameServer(uint32_t address, uint16_t port)
{
    State& s = state();
    LoginState::State& road = LoginState::state();
    LoginConfig::State& login = LoginConfig::state();
    ConnectionRecord* rec = CurrentRecord();
    if (address == 0) {
        const std::string& shard = rec && !rec->serverName.empty() ? rec->serverName : login.ShardName;
        char text[128];
        std::snprintf(text, sizeof text, "%s is full.", shard.c_str());
        LoginState::Services().systemMessage(0, 3, text);
        LoginState::Screens().openMessageBox(text, LoginWindow::ServerList, false);
        ConnectionManager::state().watchFlag = false;
        CloseConnection();
        return;
    }
    SetWindowTitle("%s", "Connecting...");
    CGameSock* socket = GetCurrentGameSocket();
    if (!socket)
        return;
    if (address != GetLocalAddress()) {
        const bool confirmed = socket->LoginConfirmed();
        socket->Close();
        socket->SetLoginConfirmed(confirmed);
    }
    // The game server knows the client by the relay key it sends as the seed.
    CClientSock::SetStoredSeed(road.relayKey);
    bool connected = false;
    for (int attempt = 0; attempt < GAME_SERVER_TRIES && !connected; ++attempt) {
        ++s.connectAttempts;
        // Closing resets the socket's flags; they are set for the new connection after it.
        if (socket->IsOpen())
            socket->Close();
        socket->SetKeyFlag(true);
        socket->SetGameMode(true);
        connected = socket->Connect(address, port) == 1;
    }
    if (!connected) {
        LoginScreens& screens = LoginState::Screens();
        screens.closeWaitingBox();
        screens.openMessageBox(GAME_SERVER_DOWN_TEXT, LoginWindow::ServerList, false);
        ConnectionManager::state().watchFlag = false;
        CloseConnection();
        s.connecting = false;
        road.gameServerFlag = false;
        screens.reactivate();
        return;
    }
    if (rec)
        rec->serverName = login.ShardName;
    socket->SetKeyFlag(true);
    PacketBuffer buffer(65);
    BuildGameServerLogin(buffer, road.relayKey, login.AccountName, login.AccountPassword);
    SendPacket(buffer);
    road.gameServerFlag = true;
    SetGameMode(true);
}

void EnterWorld(const std::string& name, int slot)
{
    LoginScreens& screens = LoginState::Screens();
    screens.closeWaitingBox();
    screens.openWaitingBox("Entering Averlon...", LoginWindow::CharacterSelection, false);
    Options::State& o = Options::state();
    const uint32_t counter = (uint32_t)o.ClientLogin + 1;
    const ClientBlock block = MakeClientBlock(CApp::MapFileMask(), counter);
    o.ClientLogin = (int32_t)counter;
    SaveNumber(CFG_ClientLogin, (long)counter);
    PacketBuffer buffer(73);
    BuildPlayCharacter(buffer, name, block, (uint32_t)slot, GetLocalAddress());
    SendPacket(buffer);
    o.AllowWindowResize = 1;
}

void EnterWorldComplete()
{
    ShardPinger::Stop();
    CApp::SetInWorld(true);
    ConnectionManager::state().inWorldFlag = true;
    CGumpManager::CloseAllExceptView();
    Options::state().AllowWindowResize = 1;
    if (Options::state().RuntimeDebugMsg)
        LoginState::Services().systemMessage(33, 3, "Using Windowed Mode...");
}

void ResetWorldState()
{
    MapManager::SetFacet(0);
    CObjectManager::ClearWorld();
    MapManager::Reset();
    WalkQueue::Clear();
}

bool SubmitAccount(const std::string& account, const std::string& password)
{
    LoginConfig::State& login = LoginConfig::state();
    login.AccountName = account.substr(0, 30);
    WipeSecret(login.AccountPassword);
    login.AccountPassword = password.substr(0, 30);
    saveConfigDirective(CFG_AcctID, login.AccountName.c_str());
    if (!ConnectToLoginServer()) {
        LoginState::Screens().openMessageBox("Couldn't connect to Veltora Online.  Please try again in a few "
                                             "moments.",
                                             LoginWindow::AccountLogin, false);
        return false;
    }
    VerifyAccount(login.AccountName, login.AccountPassword);
    return true;
}

bool SelectServer(uint16_t serverIndex)
{
    const LoginState::Server* server = LoginState::FindServer(serverIndex);
    if (!server)
        return false;
    LoginState::state().selectedServerId = serverIndex;
    LoginConfig::state().ShardName = server->name;
    SaveNumber(CFG_LastServerID, serverIndex);
    Options::state().LastServerID = serverIndex;
    PacketBuffer buffer(3);
    BuildSelectServer(buffer, serverIndex);
    SendPacket(buffer);
    return true;
}

bool PlayCharacter(int slot)
{
    if (slot < 0 || slot >= LoginState::SLOT_COUNT || LoginState::state().slots[slot].name.empty())
        return false;
    LoginConfig::State& login = LoginConfig::state();
    login.CharacterName = LoginState::state().slots[slot].name;
    login.CurrentCharSlot = slot;
    saveConfigDirective(CFG_PlayerName, login.CharacterName.c_str());
    SaveNumber(CFG_DefaultChar, slot);
    EnterWorld(login.CharacterName, slot);
    return true;
}

void LogoutToMainMenu()
{
    ShardPinger::Stop();
    DisconnectAll();
    ConnectionManager::State& c = ConnectionManager::state();
    c.watchFlag = c.loginConfirmedFlag = c.inWorldFlag = false;
    CApp::SetInWorld(false);
    ResetWorldState();
    LoginState::Reset();
    WipeSecret(LoginConfig::state().AccountPassword);
    CGumpManager::CloseAllExceptView();
    SetWindowTitle(nullptr);
    LoginState::Screens().showMainMenu();
}

void RunPendingLogout()
{
    State& s = state();
    if (!s.logoutPending)
        return;
    s.logoutPending = false;
    LogoutToMainMenu();
}

} // namespace LoginControl

void AppLoginServices::resetWorldState()
{
    LoginControl::ResetWorldState();
}

void AppLoginServices::enterWorld()
{
    LoginControl::EnterWorldComplete();
}

void AppLoginServices::logoutToMainMenu()
{
    LoginControl::LogoutToMainMenu();
}

void AppLoginServices::returnToMainMenu()
{
    CGumpManager::CloseAllExceptView();
    SetWindowTitle("%s", "");
    LoginConfig::state().CharacterName.clear();
    LoginState::Screens().showMainMenu();
}

void AppLoginServices::setWindowTitle(const std::string& text)
{
    SetWindowTitle("%s", text.c_str());
}

void AppLoginServices::systemMessage(int hue, int font, const char* text)
{
    TextManager::SystemMessage(hue, font, text);
}

void AppLoginServices::showMessageBox(const char* text, const char* caption, bool exitAfter)
{
    ShowMessageBox(text, caption, exitAfter);
}

uint32_t AppLoginServices::mapFilesMask()
{
    return CApp::MapFileMask();
}

void AppLoginServices::gamePlayWindowSize(int& width, int& height)
{
    std::string value;
    width = 640;
    height = 480;
    int w = 0, h = 0;
    if (getVTCfgDirective(CFG_GamePlayWindowSize, value) &&
        std::sscanf(value.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        width = w;
        height = h;
    }
}

const char* AppLoginServices::userLanguage()
{
    const char* code = LanguageManager::getUserLanguageCodeString();
    return code && *code ? code : "enu";
}

bool AppLoginServices::runtimeDebugMessages()
{
    return Options::state().RuntimeDebugMsg != 0;
}

bool AppLoginServices::autoLogIn()
{
    return Options::state().AutoLogIn != 0;
}

void AppConnectionServices::connectToGameServer(uint32_t address, uint16_t port)
{
    LoginControl::ConnectToGameServer(address, port);
}

void AppConnectionServices::clearWorldForSwitch()
{
    LoginControl::ResetWorldState();
}

void AppConnectionServices::switchToConnection(ConnectionRecord& record)
{
    LoginState::Services().systemMessage(0, 3, "Switching server!");
    VTReport::print("Switching Server!\n");
    SetCurrentGameSocket(record.socket);
    CObjectManager::state().loginPlayerSerial = record.playerSerial;
    SetWindowTitle("%s (%s)", LoginConfig::state().AccountName.c_str(), record.serverName.c_str());
}

bool AppConnectionServices::isModalMessageOpen()
{
    return LoginState::Screens().isMessageBoxOpen();
}

void AppConnectionServices::openModalMessage(const char* text)
{
    LoginState::Screens().openMessageBox(text, LoginWindow::None, true);
}

void AppConnectionServices::drawFrame()
{
    FrameStep::DrawFrame();
}

void AppConnectionServices::sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
