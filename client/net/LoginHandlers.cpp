#include "net/LoginHandlers.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/Random.h"
#include "core/VTReport.h"
#include "core/VersionManager.h"
#include "csocket/Socket.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/LoginBuilders.h"
#include "net/LoginState.h"
#include "net/PacketManager.h"
#include "net/ShardPinger.h"
#include "net/SystemSurvey.h"
#include "world/FeatureFlags.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace {

constexpr const char* SERVERS_DOWN_TEXT =
    "The Veltora Online servers are currently down.  Please try again in a few moments.";
constexpr int LOCATION_RECORD = 63;

// A fixed text field read as far as its first NUL and cut to `keep` characters; empty when the
// message ends inside the field.
std::string ReadTextField(PacketReader& r, uint32_t width, size_t keep)
{
    const uint8_t* at = nullptr;
    if (!r.GetBytes(at, width))
        return std::string();
    size_t n = 0;
    while (n < width && n < keep && at[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(at), n);
}

void StoreNextLoginKey(uint8_t key)
{
    Options::state().NextLoginKey = key;
    char text[8];
    std::snprintf(text, sizeof text, "%d", key);
    saveConfigDirective(CFG_NextLoginKey, text);
}

void SetLoginTitle()
{
    LoginState::Services().setWindowTitle(LoginState::WindowTitle());
}

// The serviced record whose connection was made for a second shard, or null.
ConnectionRecord* ShardSwitchRecord()
{
    ConnectionRecord* rec = GetServicedRecord();
    return rec && rec->shardSwitch ? rec : nullptr;
}

// Sends on the record's own connection, which need not be the current one.
void SendOn(ConnectionRecord& rec, const PacketBuffer& buffer)
{
    if (rec.socket && !buffer.Failed())
        rec.socket->QueuePacket(buffer.Data(), buffer.Length());
}

// An answer goes back to the server that asked: a second shard's question arrives on its own
// connection while another one is current.
void Reply(const PacketBuffer& buffer)
{
    ConnectionRecord* rec = GetServicedRecord();
    if (rec && rec->socket)
        SendOn(*rec, buffer);
    else
        SendPacket(buffer);
}

// The servers-down path of the server lists: the box on the account screen, the connection
// closed without a "Connection lost" notice.
void ServersDown()
{
    LoginScreens& screens = LoginState::Screens();
    screens.closeWaitingBox();
    if (!screens.hasWindow(LoginWindow::AccountLogin))
        return;
    screens.enableWindow(LoginWindow::AccountLogin, false);
    screens.openWaitingBox(SERVERS_DOWN_TEXT, LoginWindow::AccountLogin, true);
    ConnectionManager::state().watchFlag = false;
    CloseConnection();
}

// Reads the five slot records; `store` keeps them in the login state. Returns the slots with
// a name, in slot order.
std::vector<int> ReadSlots(PacketReader& r, bool store)
{
    LoginState::State& s = LoginState::state();
    std::vector<int> named;
    for (int slot = 0; slot < LoginState::SLOT_COUNT; ++slot) {
        std::string name = ReadTextField(r, 30, LoginState::CHARACTER_NAME_LENGTH);
        std::string password = ReadTextField(r, 30, LoginState::CHARACTER_NAME_LENGTH);
        if (store) {
            s.slots[slot].name = name;
            WipeSecret(s.slots[slot].password);
            s.slots[slot].password = password;
        }
        WipeSecret(password);
        if (!name.empty())
            named.push_back(slot);
    }
    return named;
}

// The starting locations of the character lists. `byOwnIndex`: an entry goes to the position
// its index byte names (the combined list) instead of its position in the message.
void ReadLocations(PacketReader& r, bool store, bool byOwnIndex)
{
    uint8_t count = 0;
    r.GetByte(count);
    const uint32_t fit = r.Remaining() / LOCATION_RECORD;
    const uint32_t m = std::min<uint32_t>(count, fit);
    LoginState::State& s = LoginState::state();
    if (store) {
        s.cities.clear();
        s.cities.resize(m);
    }
    for (uint32_t j = 0; j < m; ++j) {
        uint8_t index = 0;
        r.GetByte(index);
        const std::string city = ReadTextField(r, 31, 30);
        const std::string area = ReadTextField(r, 31, 30);
        if (!store || city.empty())
            continue;
        const uint32_t at = byOwnIndex ? index : j;
        if (at >= s.cities.size())
            continue; // an index outside the list names no position
        s.cities[at].text = city + ": " + area;
        s.cities[at].index = index;
    }
}

// Shuffles the starting locations by groups of consecutive entries with the same city, each
// entry taking its former position as its index.
void ShuffleLocationGroups()
{
    auto& cities = LoginState::state().cities;
    std::vector<std::vector<LoginState::StartingCity>> groups;
    std::string lastCity;
    for (size_t at = 0; at < cities.size(); ++at) {
        const std::string city = cities[at].text.substr(0, cities[at].text.find(':'));
        if (groups.empty() || city != lastCity)
            groups.emplace_back();
        // The creation message names a location by this index, whatever row it is shown in.
        groups.back().push_back({cities[at].text, (uint8_t)at});
        lastCity = city;
    }
    std::vector<LoginState::StartingCity> out;
    while (!groups.empty()) {
        const size_t pick = (size_t)RandomInt((int)groups.size());
        for (auto& c : groups[pick])
            out.push_back(c);
        groups[pick] = std::move(groups.back());
        groups.pop_back();
    }
    cities = std::move(out);
}

// The count is the selection's own: the list's count byte may number the slots rather than the
// characters, and a one-character account shows only one of them.
void PostCharacterListEvent()
{
    int32_t args[3] = {LoginState::Screens().selectionCharacterCount(), 0, 0};
    LoginState::Services().automationEvent(6, args, 3);
}

// The character selection, or the character creation when no slot holds a character.
void ShowCharacterChoice(bool anyCharacter)
{
    LoginScreens& screens = LoginState::Screens();
    screens.closeWaitingBox();
    screens.enableWindow(LoginWindow::AccountLogin, false);
    if (anyCharacter)
        screens.openCharacterSelection();
    else
        screens.startCharacterCreation();
}

} // namespace

int TimeZoneDistance(int serverZone, int localZone)
{
    const int d1 = std::abs(serverZone - localZone);
    const int d2 = serverZone > 0 ? localZone - serverZone + 24 : serverZone - localZone + 24;
    return std::min(d1, d2);
}

const char* LoginDeniedText(uint8_t code)
{
    static std::string blocked;
    switch (code) {
    case 0:
        return "Either the Account Name or Password you provided were incorrect.  If this is a new account "
               "your "
               "account may not be active yet.  Please try again shortly.";
    case 1:
        return "Someone is already using this account.";
    case 2:
        blocked = "Your account has been blocked. Please visit " + LoginState::state().accountSite +
                  " for information on reactivating your account.";
        return blocked.c_str();
    case 3:
        return "Your account credentials are invalid. Check your user ID and password and try again.";
    default:
        return "There is some problem communicating with Tessaly. Please restart Veltora Online and try "
               "again.";
    }
}

const char* DeleteRefusedText(uint8_t code)
{
    switch (code) {
    case 0:
        return "That character password is invalid.";
    case 1:
        return "That character does not exist.";
    case 2:
        return "That character is being played right now.";
    case 3:
        return "That character is not old enough to delete. The character must be 7 days old before it can "
               "be "
               "deleted.";
    case 4:
        return "That character is currently queued for backup and cannot be deleted.";
    default:
        return "Couldn't carry out your request.";
    }
}

void HandleServerList(PacketReader& r)
{
    LoginState::State& s = LoginState::state();
    LoginServices& services = LoginState::Services();
    LoginScreens& screens = LoginState::Screens();
    services.sendSystemInfoIfDue();
    SetLoginTitle();
    uint8_t key = 0;
    r.GetByte(key);
    StoreNextLoginKey(key);
    uint16_t wideCount = 0;
    r.GetShort(wideCount);
    const uint32_t count = wideCount & 0xFF;
    if (count == 0) {
        ServersDown();
        return;
    }
    // The table and the ping list hold 127 rows; rows the message does not carry stay out.
    const uint32_t rows = std::min<uint32_t>({count, (uint32_t)LoginState::MAX_SERVERS, r.Remaining() / 40});
    if (rows < count)
        VTReport::warning("HandleServerList: %u of %u servers kept.\n", rows, count);
    s.servers.clear();
    s.servers.reserve(rows);
    ShardPinger::Start();
    for (uint32_t i = 0; i < rows; ++i) {
        LoginState::Server server;
        uint8_t fullness = 0, zone = 0;
        uint32_t address = 0;
        r.GetShort(server.index);
        server.name = ReadTextField(r, 32, LoginState::SERVER_NAME_LENGTH);
        r.GetByte(fullness);
        r.GetByte(zone);
        r.GetLong(address);
        if (server.name.empty()) {
            s.servers.push_back(LoginState::Server()); // the row stays empty
            continue;
        }
        server.fullness = fullness;
        server.timeZone = (int8_t)zone;
        server.address = address;
        s.servers.push_back(server);
        ShardPinger::AddServer(address);
    }

    if (ConnectionRecord* rec = ShardSwitchRecord()) {
        for (const LoginState::Server& server : s.servers) {
            if (server.name.empty() || strcasecmp(server.name.c_str(), rec->serverName.c_str()) != 0)
                continue;
            PacketBuffer select(3);
            BuildSelectServer(select, server.index);
            SendOn(*rec, select);
            return;
        }
        char text[128];
        std::snprintf(text, sizeof text, "%s is not in the server list!", rec->serverName.c_str());
        services.systemMessage(33, 3, text);
        DropConnectionRecord(rec);
        return;
    }

    screens.closeWaitingBox();
    screens.closeCharacterSelection();
    screens.enableWindow(LoginWindow::AccountLogin, false);
    // The local zone is the survey's, one value for the whole run (UTC minus local time): a zone
    // counted the other way round would measure every shard from the far side of the day.
    const int local = SystemSurvey::GetTimeZoneHours();
    for (LoginState::Server& server : s.servers) {
        server.distance = (uint8_t)TimeZoneDistance(server.timeZone, local);
        server.value = 0;
    }
    screens.openServerList();
    int32_t args[3] = {(int32_t)s.servers.size(), 0, services.autoLogIn() ? 1 : 0};
    services.automationEvent(1, args, 3);
}

void HandleCharacterList(PacketReader& r)
{
    LoginState::State& s = LoginState::state();
    LoginServices& services = LoginState::Services();
    SetLoginTitle();
    r.GetByte(s.characterCount);

    if (ConnectionRecord* rec = ShardSwitchRecord()) {
        const std::vector<int> named = ReadSlots(r, true);
        char text[160];
        if (named.empty()) {
            std::snprintf(text, sizeof text, "You have no characters on %s!", rec->serverName.c_str());
            services.systemMessage(33, 3, text);
            rec->closeRequest = true;
            return;
        }
        const int slot = named.front();
        LoginConfig::State& login = LoginConfig::state();
        login.CharacterName = s.slots[slot].name;
        login.CurrentCharSlot = slot;
        rec->characterName = s.slots[slot].name;
        services.selectCharacterHues(slot);
        PacketBuffer play(73);
        BuildPlayCharacter(play, login.AccountName, MakeClientBlock(services.mapFilesMask(), 0),
                           (uint32_t)slot, GetLocalAddress());
        SendOn(*rec, play);
        if (!GetCurrentGameSocket())
            SetCurrentGameSocket(rec->socket);
        std::snprintf(text, sizeof text, "Connected to %s with %s", rec->serverName.c_str(),
                      s.slots[slot].name.c_str());
        services.systemMessage(33, 3, text);
        return;
    }

    const std::vector<int> named = ReadSlots(r, true);
    ReadLocations(r, true, false);
    uint32_t flags = 0;
    r.GetLong(flags);
    ClientFeatureFlags::SetFromCharList(flags);
    ShowCharacterChoice(!named.empty());
    PostCharacterListEvent();
}

void HandleLoginCharacterList(PacketReader& r)
{
    LoginState::State& s = LoginState::state();
    LoginScreens& screens = LoginState::Screens();
    SetLoginTitle();
    const bool direct = Options::state().EditServerAddress[0] != 0;
    const bool game = s.gameServerFlag;
    const bool characterForm = direct || game;
    uint8_t count = 0;
    r.GetByte(count);
    if (characterForm)
        s.characterCount = count;
    uint8_t key = 0;
    r.GetByte(key);
    if (!game)
        StoreNextLoginKey(key);
    const std::vector<int> named = ReadSlots(r, characterForm);

    uint8_t servers = 0;
    r.GetByte(servers);
    if (!characterForm && servers == 0) {
        ServersDown();
        return;
    }
    const bool storeServers = !game && servers > 0;
    if (storeServers)
        s.servers.clear();
    const uint32_t rows =
        std::min<uint32_t>({servers, (uint32_t)LoginState::MAX_SERVERS, r.Remaining() / 17});
    for (uint32_t i = 0; i < rows; ++i) {
        uint8_t index = 0;
        r.GetByte(index);
        const std::string name = ReadTextField(r, 16, LoginState::SERVER_NAME_LENGTH);
        if (!storeServers)
            continue;
        LoginState::Server server;
        if (!name.empty()) {
            server.index = index;
            server.name = name;
        }
        s.servers.push_back(server);
    }
    // Rows the message announced but does not carry are skipped as well.
    r.Skip(std::min<uint32_t>(r.Remaining(), (uint32_t)(servers - rows) * 17));
    ReadLocations(r, !game, true);
    if (!game && !s.cities.empty())
        ShuffleLocationGroups();

    screens.closeWaitingBox();
    screens.closeCharacterSelection();
    screens.enableWindow(LoginWindow::AccountLogin, false);
    if (characterForm) {
        ShowCharacterChoice(!named.empty());
        if (LoginState::Services().autoLogIn() && !named.empty())
            screens.playSelectedCharacter();
    } else {
        screens.openServerChoice();
    }
    PostCharacterListEvent();
}

void HandleLoginDenied(PacketReader& r)
{
    uint8_t code = 0;
    r.GetByte(code);
    // The box goes with the next click, and a refused road looks like any other stop afterwards:
    // the log keeps which server refused and why (never what was typed).
    const char* server = LoginState::state().gameServerFlag ? "game" : "login";
    if (code == 254)
        VTReport::warning(
            "HandleLoginDenied: the %s server refused the login with code 254; back to the main menu.\n",
            server);
    else
        VTReport::warning("HandleLoginDenied: the %s server refused the login with code %d: %s\n", server,
                          code, LoginDeniedText(code));
    LoginScreens& screens = LoginState::Screens();
    screens.closeWaitingBox();
    if (code == 254) {
        LoginState::Services().returnToMainMenu();
    } else {
        // Codes without a text of their own take the general one, which logs out as well.
        const bool logout = code == 0 || code > 3;
        screens.openMessageBox(LoginDeniedText(code), LoginWindow::AccountLogin, logout);
    }
    ConnectionManager::state().watchFlag = false;
    screens.focusWindow(LoginWindow::AccountLogin);
    LoginState::state().gameServerFlag = false;
    CloseConnection();
}

void HandleDeleteRefused(PacketReader& r)
{
    LoginScreens& screens = LoginState::Screens();
    if (!screens.hasWindow(LoginWindow::CharacterSelection))
        return;
    uint8_t code = 0;
    r.GetByte(code);
    screens.closeWaitingBox();
    screens.openMessageBox(DeleteRefusedText(code), LoginWindow::CharacterSelection, false);
}

void HandleCharacterListUpdate(PacketReader& r)
{
    LoginScreens& screens = LoginState::Screens();
    if (!screens.hasWindow(LoginWindow::CharacterSelection))
        return;
    LoginState::State& s = LoginState::state();
    r.GetByte(s.characterCount);
    ReadSlots(r, true);
    screens.refillCharacterSelection();
    screens.closeWaitingBox();
    screens.enableWindow(LoginWindow::CharacterSelection, true);
}

void HandleRelayServer(PacketReader& r)
{
    uint32_t address = 0, key = 0;
    uint16_t port = 0;
    r.GetLong(address);
    r.GetShort(port);
    r.GetLong(key);
    if (r.Failed()) {
        VTReport::warning("HandleRelayServer: short message (%u bytes) ignored.\n", r.Length());
        return;
    }
    LoginState::state().relayKey = key;
    RequestRelayConnect(address, port);
}

void HandleFeatureFlags(PacketReader& r)
{
    uint16_t flags = 0;
    r.GetShort(flags);
    ClientFeatureFlags::SetMask(ClientFeatureFlags::MaskFromMessage(flags));
}

void HandleVersionRequest(PacketReader&)
{
    PacketBuffer reply(64);
    BuildClientVersion(reply, CVersionManager::GetVersionString());
    Reply(reply);
}

void HandleAssistVersion(PacketReader& r)
{
    uint32_t value = 0;
    r.GetLong(value);
    PacketBuffer reply(64);
    BuildAssistVersion(reply, value, CVersionManager::GetVersionString());
    Reply(reply);
}

void HandleLogout(PacketReader& r)
{
    LoginServices& services = LoginState::Services();
    if (services.runtimeDebugMessages())
        services.systemMessage(33, 3, "Got Logout OK packet!");
    uint8_t ignored = 0;
    r.GetByte(ignored);
    services.logoutToMainMenu();
}

void RegisterLoginHandlers()
{
    PacketManager::SetHandler(0x81, HandleLoginCharacterList);
    PacketManager::SetHandler(0x82, HandleLoginDenied);
    PacketManager::SetHandler(0x85, HandleDeleteRefused);
    PacketManager::SetHandler(0x86, HandleCharacterListUpdate);
    PacketManager::SetHandler(0x8C, HandleRelayServer);
    PacketManager::SetHandler(0xA8, HandleServerList);
    PacketManager::SetHandler(0xA9, HandleCharacterList);
    PacketManager::SetHandler(0xB9, HandleFeatureFlags);
    PacketManager::SetHandler(0xBD, HandleVersionRequest);
    PacketManager::SetHandler(0xBE, HandleAssistVersion);
    PacketManager::SetHandler(0xD1, HandleLogout);
    PacketManager::SetHandler(0x1B, HandleLoginConfirm);
    PacketManager::SetHandler(0x53, HandleLoginError);
    PacketManager::SetHandler(0x55, HandleLoginComplete);
    PacketManager::SetHandler(0x76, HandleMapRectangle);
}
