#include "net/ConnectionManager.h"

#include "core/VTReport.h"
#include "net/GameSock.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "platform/Clock.h"

#include <algorithm>

bool ConnectionWatchFlag = false;
bool LoginConfirmedFlag = false;
bool InWorldFlag = false;

namespace {

constexpr int LOSS_COUNTDOWN_START = 13;
constexpr uint32_t KEEP_ALIVE_SECONDS = 60;
constexpr uint32_t LOSS_PAUSE_MS = 76;

CGameSock* g_current = nullptr;
std::vector<CGameSock*> g_retired;
ConnectionRecord* g_serviced = nullptr;
uint32_t g_lastKeepAlive = 0;
int g_lossCountdown = 0;

uint32_t FrameSeconds()
{
    const ConnectionHooks& hooks = GetConnectionHooks();
    return hooks.frameSeconds ? hooks.frameSeconds() : (uint32_t)(UtcMillis() / 1000);
}

void DeleteRetired()
{
    std::vector<CGameSock*> retired;
    retired.swap(g_retired);
    for (CGameSock* s : retired) {
        if (s == g_current)
            g_current = nullptr;
        for (auto& rec : GetConnectionList())
            if (rec->socket == s)
                rec->socket = nullptr;
        delete s;
    }
}

} // namespace

ConnectionList& GetConnectionList()
{
    static ConnectionList list;
    return list;
}

ConnectionRecord* FindConnectionRecord(const CGameSock* socket)
{
    for (auto& rec : GetConnectionList())
        if (rec->socket == socket)
            return rec.get();
    return nullptr;
}

ConnectionHooks& GetConnectionHooks()
{
    static ConnectionHooks hooks;
    return hooks;
}

CGameSock* GetCurrentGameSocket()
{
    return g_current;
}

void SetCurrentGameSocket(CGameSock* socket)
{
    g_current = socket;
}

ConnectionRecord* GetServicedRecord()
{
    return g_serviced;
}

void SetServicedRecord(ConnectionRecord* record)
{
    g_serviced = record;
}

CGameSock* CreateGameSocket()
{
    CGameSock* s = new (std::nothrow) CGameSock();
    g_current = s;
    return s;
}

void EnsureGameSocket()
{
    if (!g_current)
        CreateGameSocket();
}

bool IsConnected()
{
    return g_current && g_current->IsOpen();
}

bool HasOpenConnection()
{
    return IsConnected();
}

void CloseConnection()
{
    if (IsConnected())
        g_current->Close();
}

int ConnectGameSocket(uint32_t address, uint16_t port)
{
    return g_current ? g_current->Connect(address, port) : 0;
}

void SetGameServerKey(bool flag)
{
    if (g_current)
        g_current->SetKeyFlag(flag);
}

void SetGameMode(bool flag)
{
    if (g_current)
        g_current->SetGameMode(flag);
}

void RequestRelayConnect(uint32_t address, uint16_t port)
{
    if (!g_serviced)
        return;
    g_serviced->relayPending = true;
    g_serviced->relayAddress = address;
    g_serviced->relayPort = port;
}

void RetireSocket(CGameSock* socket)
{
    if (socket && !IsRetired(socket))
        g_retired.push_back(socket);
}

bool IsRetired(const CGameSock* socket)
{
    return std::find(g_retired.begin(), g_retired.end(), socket) != g_retired.end();
}

void SendPacket(const PacketBuffer& buffer)
{
    if (!g_current)
        return;
    if (buffer.Failed()) {
        VTReport::error("SendPacket: message 0x%02X did not fit its buffer, dropped.\n", buffer.Id());
        return;
    }
    g_current->QueuePacket(buffer.Data(), buffer.Length());
}

void ServiceConnections()
{
    DeleteRetired();
    if (!g_current)
        CreateGameSocket();
    ConnectionList& list = GetConnectionList();
    // By index: a handler may add records, and the loss path drops the one being serviced.
    for (size_t i = 0; i < list.size(); ++i) {
        ConnectionRecord* rec = list[i].get();
        g_serviced = rec;
        if (rec->closeRequest && rec->socket)
            rec->socket->Close();
        if (rec->relayPending) {
            rec->relayPending = false;
            const ConnectionHooks& hooks = GetConnectionHooks();
            if (hooks.connectToGameServer)
                hooks.connectToGameServer(rec->relayAddress, rec->relayPort);
            if (g_serviced != rec)
                break;
        }
        if (rec->socket)
            rec->socket->Poll();
        if (!g_serviced)
            break;
    }
    g_serviced = nullptr;
    if (GetConnectionHooks().pollMessenger)
        GetConnectionHooks().pollMessenger();
}

void ShutdownConnections()
{
    DeleteRetired();
    // The records' own sockets go with them; the current one may be among them.
    ConnectionList& list = GetConnectionList();
    for (auto& rec : list) {
        if (rec->socket && rec->socket != g_current)
            RetireSocket(rec->socket);
        rec->socket = nullptr;
    }
    DeleteRetired();
    list.clear();
    if (g_current) {
        if (g_current->IsOpen())
            g_current->Close();
        delete g_current;
        g_current = nullptr;
    }
    g_serviced = nullptr;
}

void SendKeepAlive()
{
    const uint32_t now = FrameSeconds();
    const bool inGame = g_current && g_current->GameMode();
    if (!LoginConfirmedFlag && !inGame) {
        g_lastKeepAlive = now;
        return;
    }
    if ((int32_t)(now - g_lastKeepAlive) > (int32_t)KEEP_ALIVE_SECONDS) {
        g_lastKeepAlive = now;
        PacketBuffer ping(2);
        BuildPing(ping, 0);
        SendPacket(ping);
    }
}

void HandleGameConnectionLost(CGameSock* socket)
{
    const ConnectionHooks& hooks = GetConnectionHooks();
    // Only the record of the socket that was lost is dropped; a loss reported by another
    // socket while a record is serviced must not take that record with it.
    ConnectionRecord* lost = g_serviced && g_serviced->socket == socket ? g_serviced : nullptr;
    if (ConnectionRecord* rec = lost) {
        ConnectionList& list = GetConnectionList();
        std::unique_ptr<ConnectionRecord> owned;
        for (auto it = list.begin(); it != list.end();) {
            if (it->get() == rec) {
                owned = std::move(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        if (rec->socket) {
            rec->socket->Close();
            RetireSocket(rec->socket);
        }
        owned.reset();
        g_serviced = nullptr;
        if (socket != g_current)
            return;
        if (!list.empty()) {
            if (hooks.clearWorldForSwitch)
                hooks.clearWorldForSwitch();
            ConnectionRecord& next = *list.front();
            g_current = next.socket;
            if (hooks.switchToConnection)
                hooks.switchToConnection(next);
            return;
        }
    }
    if (!ConnectionWatchFlag)
        return;
    if (!hooks.isModalMessageOpen || !hooks.isModalMessageOpen()) {
        if (hooks.deleteDragGump)
            hooks.deleteDragGump();
        if (hooks.openModalMessage)
            hooks.openModalMessage("Connection lost");
    }
    if (--g_lossCountdown <= 0) {
        g_lossCountdown = LOSS_COUNTDOWN_START;
        if (!InWorldFlag)
            CloseConnection();
    }
    if (hooks.drawFrame)
        hooks.drawFrame();
    if (hooks.sleep)
        hooks.sleep(LOSS_PAUSE_MS);
}
