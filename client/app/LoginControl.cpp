#include "app/LoginControl.h"

#include "app/AppGumpShell.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/FrameClock.h"
#include "app/FrameStep.h"
#include "app/MainWindow.h"
#include "app/PlayerServices.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/AppFlags.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "csocket/Socket.h"
#include "frontend/MacroPlayer.h"
#include "gumps/DragGump.h"
#include "gumps/GameAreaEdgeGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "gumps/LanguageManager.h"
#include "gumps/TextManager.h"
#include "messenger/GMSSock.h"
#include "net/EventMessages.h"
#include "net/GameSock.h"
#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"
#include "net/ShardPinger.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "render/DrawManager.h"
#include "render/SeasonArt.h"
#include "render/TransparencyCircle.h"
#include "render/UnicodeFont.h"
#include "render/WorldFrame.h"
#include "windows/BulletinBoard.h"
#include "windows/NewItemPropGump.h"
#include "windows/PointerGump.h"
#include "windows/SkillTable.h"
#include "windows/WeatherManager.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/UpdateRange.h"
#include "world/WalkQueue.h"

#include "app/FrameClock.h"
#include "core/KeptPtr.h"
#include "gumps/DesktopLayout.h"
#include "gumps/LanguageManager.h"
#include "gumps/UnicodeYesNoGump.h"
#include "net/SystemSurvey.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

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

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// A second shard's relay: its login connection goes and a new game connection, seeded with the
// relay key, takes its place in the record; the current connection stays as it is.
void ConnectShardToGameServer(ConnectionRecord& rec, uint32_t address, uint16_t port)
{
    LoginConfig::State& login = LoginConfig::state();
    const uint32_t relayKey = LoginState::state().relayKey;
    if (rec.socket) {
        rec.socket->Close();
        RetireSocket(rec.socket);
        rec.socket = nullptr;
    }
    auto* socket = new CGameSock();
    socket->SetKeyFlag(true);
    socket->SetGameMode(true);
    CClientSock::SetStoredSeed(relayKey);
    ++LoginControl::state().connectAttempts;
    rec.socket = socket;
    if (socket->Connect(address, port) != 1) {
        // Nothing to switch to: the loss path drops the record on this pass.
        VTReport::warning("ConnectToGameServer: the game server of '%s' did not answer.\n",
                          rec.serverName.c_str());
        return;
    }
    socket->SetKeyFlag(true);
    socket->SetGameMode(true);
    PacketBuffer buffer(65);
    BuildGameServerLogin(buffer, relayKey, login.AccountName, login.AccountPassword);
    if (!buffer.Failed())
        socket->QueuePacket(buffer.Data(), buffer.Length());
    char text[128];
    std::snprintf(text, sizeof text, "Logging into %s.", rec.serverName.c_str());
    LoginState::Services().systemMessage(0, 3, text);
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
    if (index < 0 || index >= (int)list.size()) {
        AppFlags::state().quitting = true;
        return false;
    }
    // A name that does not resolve now is one server not answering: the next one is tried, and
    // the client stays as it was (quitting would hide the pointer for the rest of the run).
    if (!EntryAddress(list[(size_t)index], s.chosenAddress, s.chosenPort)) {
        VTReport::warning("ChooseServer: cannot resolve the login server '%s'.\n",
                          list[(size_t)index].name.c_str());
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
    // The seed stays Connect's choice: the last relay key, once there has been one, as for every
    // connection.
    auto* socket = new CGameSock();
    bool connected = false;
    int tries = 0;
    for (int attempt = 0; attempt <= count && !connected; ++attempt) {
        if (ChooseServer(false)) {
            ++s.connectAttempts;
            ++tries;
            socket->SetKeyFlag(false);
            socket->SetGameMode(false);
            connected = socket->Connect(s.chosenAddress, s.chosenPort) == 1;
        }
        if (!connected && count > 0)
            login.CurrentLoginServer = (login.CurrentLoginServer + 1) % count;
    }
    if (!connected) {
        // Each try logged its own reason.
        VTReport::error("ConnectToLoginServer: no login server answered after %d tries.\n", tries);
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
    screens.openWaitingBox("Verifying Account... ", LoginWindow::AccountLogin, true);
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
    // The relay of a second shard's connection arrives while that record is serviced.
    ConnectionRecord* serviced = GetServicedRecord();
    ConnectionRecord* rec = serviced ? serviced : CurrentRecord();
    if (address == 0) {
        const std::string& shard = rec && !rec->serverName.empty() ? rec->serverName : login.ShardName;
        char text[128];
        std::snprintf(text, sizeof text, "%s is full.", shard.c_str());
        LoginState::Services().systemMessage(0, 3, text);
        if (rec && rec->shardSwitch && rec->socket && rec->socket != GetCurrentGameSocket()) {
            // A second shard's connection goes quietly; the one the player is on stays.
            rec->socket->Close();
            return;
        }
        LoginState::Screens().openMessageBox(text, LoginWindow::ServerList, false);
        ConnectionManager::state().watchFlag = false;
        CloseConnection();
        return;
    }
    if (rec && rec->shardSwitch) {
        ConnectShardToGameServer(*rec, address, port);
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
        VTReport::error("ConnectToGameServer: the game server of '%s' did not answer after %d tries.\n",
                        login.ShardName.c_str(), GAME_SERVER_TRIES);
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
    screens.openWaitingBox("Entering Averlon...", LoginWindow::CharacterSelection, true);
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

namespace {

// Its button only closes the question.
void CloseSurveyQuestion(CGump* box)
{
    CloseGumpCallback(box);
}

void AskSurveyConsent()
{
    UnicodeString question;
    LanguageManager::getString(question, 1062552);
    const char16_t* text = question.GetBuffer();
    CGumpManager::AddGump(
        new CUnicodeYesNoGump(text ? std::u16string(text, size_t(question.GetLength())) : u"",
                              CloseSurveyQuestion, nullptr),
        nullptr);
}

} // namespace

void EnterWorldComplete()
{
    ShardPinger::Stop();
    // Selecting a font loads it from the installation; a run without one (a tool) keeps its own.
    if (FileManager::isStarted()) {
        render::UnicodeSetStyle(0);
        render::UnicodeSetFont(1);
    }

    // The play screen starts from the saved configuration, at the base game-area size.
    Options::State& o = Options::state();
    std::snprintf(o.GamePlayWindowSize, sizeof o.GamePlayWindowSize, "%s", "640x480");
    ReadConfig("vt.cfg", true);
    MusicManager::EnableMusic(o.Music != 0);
    SoundManager::EnableSound(o.Sound != 0);
    if (o.Sound)
        SoundManager::SetVolume(o.SoundVol);
    // The login confirmation forgot the skill names; the macros' UseSkill lines are read against
    // them, and would all name skill 0 without.
    SkillTable::LoadSkillNames();
    MacroPlayer::LoadMacros();
    // The character is known now: its own skill groups.
    SkillTable::LoadSkillGroups();

    CApp::SetInWorld(true);
    ConnectionManager::state().inWorldFlag = true;
    if (CInputWindow* line = CInputWindow::Current())
        line->Redraw();
    SetFullScreen(o.FullScreen != 0);
    CGumpManager::CloseAllExceptView();
    DesktopLayout::RestoreDesktop(static_cast<uint32_t>(GetFrameSeconds()));
    const DesktopLayout::State& desktop = DesktopLayout::state();
    if (desktop.windowPositionPending && !IsFullScreen())
        SetMainWindowPos(0, 0, GetBaseScreenWidth(), GetBaseScreenHeight());
    // A new player's first desktop in a window: the window takes the screen but for a strip at the
    // bottom, and the first windows come up where the player looks.
    if (desktop.starterLayout && !IsFullScreen()) {
        if (platform::Window* window = AppPlatform::GetWindow()) {
            const platform::Point area = window->workAreaSize();
            if (area.x > 0 && area.y > 30)
                SetMainWindowPos(0, 0, area.x, area.y - 30);
        }
        for (const KeptPtr<CGump>* restored : {&desktop.restoredRadar, &desktop.restoredStatus})
            if (CGump* window = restored->get())
                window->PlaceAtMouse();
    }
    GameAreaEdgeGump::RelayoutAll();
    if (SystemSurvey::TakePendingFlag())
        AskSurveyConsent();
    o.AllowWindowResize = 1;
    // The player's draw height places the view on the player.
    if (CPlayerMobile* player = CObjectManager::state().lists.player)
        GetPlayerDrawZ(*player);
    TransparencyCircle::SetCentre(GetBaseScreenWidth() / 2, GetBaseScreenHeight() / 2 - 5);

    LoginServices& services = LoginState::Services();
    if (!IsFullScreen()) {
        if (o.RuntimeDebugMsg)
            services.systemMessage(33, 3, "Using Windowed Mode...");
        CGumpManager::ResetGumpDC();
    } else {
        if (o.RuntimeDebugMsg)
            services.systemMessage(33, 3, "Using Full Screen Mode...");
        // Leaving and entering full screen again rebuilds the surfaces at the configured size.
        SetFullScreen(false);
        ReadConfig("vt.cfg", true);
        SetFullScreen(true);
    }
    DrawManager::RedrawAll();
    // After the desktop's windows: a layout that holds one keeps it where it was.
    if (!CNewItemPropGump::Find())
        new CNewItemPropGump(-1, -1);
}

void ResetWorldState()
{
    // The next scroll starts the draw grid afresh, and the picture's ring from its start.
    DrawManager::State& draw = DrawManager::state();
    draw.cornerX = draw.cornerY = DrawManager::UNSET_CORNER;
    SetRingStart(0);
    MapManager::SetFacet(0);
    SeasonArtTable::SetSeason(0);
    CObjectManager::ClearWorld();
    MapManager::Reset();
    WalkQueue::Clear();
    // The resynchronisation asked of the connection just left is never answered on the next one:
    // still marked as asked, a step out of order there would block walking without asking again.
    WalkQueue::state().resyncSent = false;
    UpdateRange::Reset();
    // The rain fell on the world just left; its drops must not fall on the main menu.
    WeatherManager::Clear();
    // A body asked for on the connection just left never arrives; still awaited, it would keep
    // every board of the next world from opening a message.
    BoardWindows::ForgetBodyRequest();
    // A prompt of the world just left cannot be answered there any more: kept, the next world's
    // first chat line would go out as its answer instead of as speech.
    CInputWindow::ForgetPrompt();
    // A target the client asked for itself (a named action's, a window's) aims at the world just
    // left: kept, the target cursor would come up again in the next world and its first click
    // would send the old action at whatever it hit there.
    TheAppGumpShell().DropPendingTarget();
    PlayerServices::state().actionPending = false;
    if (CApp::IsTargeting())
        PlayerServices::EndTargeting();
    // Lines the spam limit held back were said by the character just left: sent later, the next
    // character would speak them in the next world.
    PlayerServices::state().queue.clear();
    // The combatant the last server named was fought in the world just left: kept, a mobile of that
    // serial in the next world is drawn in its notoriety hue as if fought there.
    EventMessages::Reset();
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

int32_t ConnectionId(const ConnectionRecord& record)
{
    return record.socket && record.socket->IsOpen() ? record.socket->Handle() : -1;
}

ConnectionRecord* FindRecordById(int32_t id)
{
    if (id <= 0)
        return nullptr;
    for (auto& rec : ConnectionManager::state().records)
        if (ConnectionId(*rec) == id)
            return rec.get();
    return nullptr;
}

ConnectionRecord* FindRecordByName(const std::string& shard)
{
    for (auto& rec : ConnectionManager::state().records)
        if (SameName(rec->serverName, shard))
            return rec.get();
    return nullptr;
}

void AddShardConnection(const std::string& shard, int32_t value)
{
    if (ConnectionRecord* rec = FindRecordByName(shard)) {
        LoginState::Services().systemMessage(0, 3, "You are already connected to that shard!");
        if (value == -1)
            return;
        rec->preferredServerId = value;
        const bool open = rec->socket && rec->socket->IsOpen();
        SwitchToServer(open ? ConnectionId(*rec) : -1);
        return;
    }
    LoginConfig::State& login = LoginConfig::state();
    auto record = std::make_unique<ConnectionRecord>();
    record->serverName = shard;
    record->playerSerial = 0xFFFFFFFFu;
    record->updateRange = 18;
    record->preferredServerId = value;
    record->shardSwitch = true;
    auto* socket = new CGameSock();
    record->socket = socket;
    // Seeded as every connection is: with the last relay key (the current shard's).
    const State& s = state();
    if (socket->Connect(s.chosenAddress, s.chosenPort) != 1) {
        // The record goes on the next pass through the loss path, without a box.
        VTReport::warning("AddShardConnection: no login server answered for '%s'.\n", shard.c_str());
    } else {
        PacketBuffer buffer(62);
        BuildAccountLogin(buffer, login.AccountName, login.AccountPassword, Options::state().NextLoginKey);
        if (!buffer.Failed())
            socket->QueuePacket(buffer.Data(), buffer.Length());
    }
    ConnectionManager::state().records.push_back(std::move(record));
}

void SwitchToShardByName(const std::string& shard)
{
    AddShardConnection(shard, -1);
}

void SwitchToServer(int32_t id)
{
    if (id == -1)
        id = ChooseShardFromMenu(true);
    ConnectionRecord* rec = FindRecordById(id);
    if (!rec || rec->socket == GetCurrentGameSocket())
        return;
    ClearWorldForSwitch();
    SwitchToConnection(*rec);
}

int32_t ChooseShardFromMenu(bool store)
{
    if (store)
        StorePlayerState();
    std::vector<platform::MenuEntry> entries;
    for (auto& rec : ConnectionManager::state().records) {
        platform::MenuEntry e;
        e.id = ConnectionId(*rec);
        e.text = rec->serverName;
        // Not yet in the world there: it cannot be switched to.
        if (!rec->socket || !rec->socket->LoginConfirmed()) {
            e.text += " (connecting)";
            e.greyed = true;
        }
        entries.push_back(std::move(e));
    }
    platform::Shell* shell = AppPlatform::GetShell();
    return shell && !entries.empty() ? shell->popupMenu(entries) : 0;
}

void RequestPreferredShardConnect()
{
    if (ConnectionRecord* rec = FindRecordById(ChooseShardFromMenu(false)))
        rec->connectRequest = true;
}

void StorePlayerState()
{
    ConnectionRecord* rec = CurrentRecord();
    CPlayerMobile* player = CObjectManager::state().lists.player;
    if (!rec || !player)
        return;
    rec->x = player->locX;
    rec->y = player->locY;
    rec->z = player->locZ;
    rec->direction = player->direction;
    rec->updateRange = (uint8_t)player->GetUpdateRange();
    rec->facet = (uint16_t)MapManager::Facet();
    rec->season = SeasonArtTable::GetSeason();
    // The walk keys go with the shard that gave them: the next step there needs one.
    std::copy(std::begin(player->walkKeys), std::end(player->walkKeys), rec->walkKeys);
}

void ClearWorldForSwitch()
{
    // The player's equipment goes with the world; the player stays for the next shard.
    CObjectManager::ClearWorld();
    // The range chosen for the shard left, and what was last asked of it, stay with that shard:
    // the player's range goes back to the largest and the next shard starts from the automatic one.
    UpdateRange::Reset();
    MapManager::Reset();
    WalkQueue::Clear();
}

void SwitchToConnection(ConnectionRecord& record)
{
    LoginState::Services().systemMessage(0, 3, "Switching server!");
    VTReport::print("Switching Server!\n");
    SetCurrentGameSocket(record.socket);
    CObjectManager::state().loginPlayerSerial = record.playerSerial;
    if (CPlayerMobile* player = CObjectManager::state().lists.player) {
        player->serial = record.playerSerial;
        player->SetUpdateRange(record.updateRange);
        std::copy(std::begin(record.walkKeys), std::end(record.walkKeys), player->walkKeys);
    }
    SeasonArtTable::SetSeason(record.season);
    MapManager::SetFacet(record.facet);
    // The shard puts the player back where it was left.
    char text[64];
    std::snprintf(text, sizeof text, "=tp (%d %d %d)", record.x, record.y, record.z);
    PlayerServices::state().senders.get().sendSpeech(text, 0);
    SetWindowTitle("%s (%s)", LoginConfig::state().AccountName.c_str(), record.serverName.c_str());
}

namespace {

// What logging out and quitting share: every connection closed and the world gone.
void LeaveWorld()
{
    ShardPinger::Stop();
    DisconnectAll();
    ConnectionManager::State& c = ConnectionManager::state();
    c.watchFlag = c.loginConfirmedFlag = c.inWorldFlag = false;
    CApp::SetInWorld(false);
    // A death's dark screen still running would go on in the next world: it would hold back that
    // world's redraws, darken it and answer the old death to the next server.
    WorldFrame::StopDeadScreen();
    ResetWorldState();
}

} // namespace

void LogoutToMainMenu()
{
    LeaveWorld();
    PointerArrow::Hide();
    LoginState::Reset();
    WipeSecret(LoginConfig::state().AccountPassword);
    CGumpManager::CloseAllExceptView();
    SetWindowTitle(nullptr);
    // No character is played any more: what the main menu saves goes to the main configuration,
    // not into the files of the character just left.
    LoginConfig::state().ShardName.clear();
    LoginConfig::state().CharacterName.clear();
    // After the windows closed: the leave line of a GM chat dies with the old connection, and the
    // next player starts with an empty mailbox.
    RecreateMessengerSocket();
    // The world grew the window to the work area; the front end is drawn at its own 640 x 480
    // again, on a back buffer cleared of the world's last picture.
    if (!IsFullScreen())
        SetMainWindowPos(0, 0, 640, 480);
    ClearBackBuffer();
    LoginState::Screens().showMainMenu();
}

void QuitClient()
{
    // Saved before anything closes: the layout is read from the open windows. Outside the world
    // (a play the server refused) they are the front end's, and the character keeps its own.
    if (CApp::InWorld())
        CGumpManager::SaveDesktop();
    LeaveWorld();
    CGumpManager::CloseAllExceptView();
    AppFlags::state().quitting = true;
    if (platform::Window* window = AppPlatform::GetWindow())
        window->quit(0);
}

void RunPendingLogout()
{
    State& s = state();
    if (std::exchange(s.quitPending, false)) {
        s.logoutPending = false;
        QuitClient();
        return;
    }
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
    RecreateMessengerSocket();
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

// Not at once: the handler that asks is still running inside the network pump.
void AppLoginServices::quitClient()
{
    LoginControl::state().quitPending = true;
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

void AppLoginServices::sendSystemInfoIfDue()
{
    SystemSurvey::SendSystemInfoIfDue(Options::state().CollectMetrics != 0, std::time(nullptr));
}

bool AppLoginServices::autoLogIn()
{
    return Options::state().AutoLogIn != 0;
}

void AppLoginServices::selectCharacterHues(int slot)
{
    if (slot < 0 || slot >= CharData::SLOTS) {
        VTReport::warning("selectCharacterHues: there is no character slot %d.\n", slot);
        return;
    }
    // The speech and emote hues are read through the selected slot.
    LoginConfig::state().CurrentCharSlot = slot;
    if (CInputWindow* line = CInputWindow::Current())
        line->Redraw();
}

void AppLoginServices::loginConfirmed()
{
    // Nothing more: the handler itself placed the player, emptied the item-property cache and
    // sent the opening requests.
}

void AppLoginServices::switchToServer(int32_t connectionId)
{
    LoginControl::SwitchToServer(connectionId);
}

// no test sees this: on a login the facet message that follows the entry takes the roof limit
// again once the map is in, and the first world frame draws over the whole cleared buffer; an
// entry met alone comes before the draw grid is rebuilt, so the limit taken here finds no roof yet.
// Only an entry alone under a roof, with its roof limit taken after the grid is built, would show it.
void AppLoginServices::worldPlaced()
{
    ClearBackBuffer();
    DrawManager::UpdateMaxDrawZ();
}

void AppLoginServices::skillListWithoutWindow()
{
    SkillTable::SetOpenSkillGumpOnReply(false);
}

void AppConnectionServices::connectToGameServer(uint32_t address, uint16_t port)
{
    LoginControl::ConnectToGameServer(address, port);
}

void AppConnectionServices::connectRequested(ConnectionRecord& record)
{
    LoginControl::SwitchToServer(LoginControl::ConnectionId(record));
}

void AppConnectionServices::clearWorldForSwitch()
{
    LoginControl::ClearWorldForSwitch();
}

void AppConnectionServices::switchToConnection(ConnectionRecord& record)
{
    LoginControl::SwitchToConnection(record);
}

bool AppConnectionServices::isModalMessageOpen()
{
    return CGumpManager::GetModal() != nullptr;
}

void AppConnectionServices::deleteDragGump()
{
    CDragGump::DeleteCurrent();
}

void AppConnectionServices::openModalMessage(const char* text)
{
    // Dismissing it takes the player back to the main menu.
    CGumpManager::OpenModalMessage(text, nullptr, false, true, false);
}

void AppConnectionServices::drawFrame()
{
    FrameStep::DrawFrame();
}

void AppConnectionServices::sleep(uint32_t ms)
{
    SleepMillis(ms);
}

void AppConnectionServices::pollMessenger()
{
    PollMessenger();
}

uint32_t AppConnectionServices::frameSeconds()
{
    return (uint32_t)GetFrameSeconds();
}
