/*
 * Keeps the connection state in one static object that the free functions below act on: outgoing
 * packets go to the current socket, while the pump walks the records and polls their sockets. A
 * socket that is dropped is put on the retired list and deleted by a later pump or at shutdown, so
 * code still running inside its poll keeps a live object. The serviced pointer marks the record
 * being worked on, and clearing it is how a handler tells the pump that the record is gone.
 * Polling, the relay connect and the loss path therefore have to respect that pointer before they
 * touch a record again.
 */
#include "net/ConnectionManager.h"

#include "core/VTReport.h"
#include "net/GameSock.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

constexpr int LOSS_COUNTDOWN_START = 13;
constexpr uint32_t KEEP_ALIVE_SECONDS = 60;
constexpr uint32_t LOSS_PAUSE_MS = 76;

void DeleteRetired()
{
    ConnectionManager::State& st = ConnectionManager::state();
    std::vector<CGameSock*> retired;
    // Swapping the list out first keeps this loop's iterators valid if a destructor retires
    // another socket; that one lands in the fresh list.
    retired.swap(st.retired);
    for (CGameSock* s : retired) {
        // The current pointer and the records' pointers are cleared before the delete, so none is
        // left pointing at freed memory.
        if (s == st.current)
            st.current = nullptr;
        for (auto& rec : st.records)
            if (rec->socket == s)
                rec->socket = nullptr;
        delete s;
    }
}

} // namespace

uint32_t NullConnectionServices::frameSeconds()
{
    return (uint32_t)(UtcMillis() / 1000);
}

ConnectionManager::State& ConnectionManager::state()
{
    static State s;
    return s;
}

void ConnectionManager::SetServices(ConnectionServices* services)
{
    state().services.install(services);
}

ConnectionServices& ConnectionManager::Services()
{
    return ConnectionManager::state().services.get();
}

ConnectionRecord* FindConnectionRecord(const CGameSock* socket)
{
    for (auto& rec : ConnectionManager::state().records)
        if (rec->socket == socket)
            return rec.get();
    return nullptr;
}

CGameSock* GetCurrentGameSocket()
{
    return ConnectionManager::state().current;
}

void SetCurrentGameSocket(CGameSock* socket)
{
    ConnectionManager::state().current = socket;
}

ConnectionRecord* GetServicedRecord()
{
    return ConnectionManager::state().serviced;
}

void SetServicedRecord(ConnectionRecord* record)
{
    ConnectionManager::state().serviced = record;
}

CGameSock* CreateGameSocket()
{
    // A failed allocation gives null here, and the functions below test current for null before
    // using it.
    CGameSock* s = new (std::nothrow) CGameSock();
    ConnectionManager::state().current = s;
    return s;
}

void EnsureGameSocket()
{
    if (!ConnectionManager::state().current)
        CreateGameSocket();
}

bool IsConnected()
{
    ConnectionManager::State& s = ConnectionManager::state();
    return s.current && s.current->IsOpen();
}

bool HasOpenConnection()
{
    return IsConnected();
}

void CloseConnection()
{
    if (IsConnected())
        ConnectionManager::state().current->Close();
}

// Without a current socket this returns 0 and attempts nothing.
int ConnectGameSocket(uint32_t address, uint16_t port)
{
    ConnectionManager::State& s = ConnectionManager::state();
    return s.current ? s.current->Connect(address, port) : 0;
}

void SetGameServerKey(bool flag)
{
    ConnectionManager::State& s = ConnectionManager::state();
    if (s.current)
        s.current->SetKeyFlag(flag);
}

void SetGameMode(bool flag)
{
    ConnectionManager::State& s = ConnectionManager::state();
    if (s.current)
        s.current->SetGameMode(flag);
}

// Only stores the request; the pump makes the connect when it services this record. The pump
// checks the request before it polls, so one made from inside a poll waits for the next pass. With
// no record being serviced the request is dropped.
void RequestRelayConnect(uint32_t address, uint16_t port)
{
    ConnectionManager::State& s = ConnectionManager::state();
    if (!s.serviced)
        return;
    s.serviced->relayPending = true;
    s.serviced->relayAddress = address;
    s.serviced->relayPort = port;
}

void RetireSocket(CGameSock* socket)
{
    // The duplicate test matters because DeleteRetired deletes every entry; a socket listed twice
    // would be deleted twice.
    if (socket && !IsRetired(socket))
        ConnectionManager::state().retired.push_back(socket);
}

bool IsRetired(const CGameSock* socket)
{
    ConnectionManager::State& s = ConnectionManager::state();
    return std::find(s.retired.begin(), s.retired.end(), socket) != s.retired.end();
}

void SendPacket(const PacketBuffer& buffer)
{
    ConnectionManager::State& s = ConnectionManager::state();
    if (!s.current)
        return;
    // A message that overflowed its buffer is dropped whole, so no truncated message is queued.
    if (buffer.Failed()) {
        VTReport::error("SendPacket: message 0x%02X did not fit its buffer, dropped.\n", buffer.Id());
        return;
    }
    s.current->QueuePacket(buffer.Data(), buffer.Length());
}

void DropConnectionRecord(ConnectionRecord* record)
{
    ConnectionManager::State& s = ConnectionManager::state();
    if (!record)
        return;
    if (CGameSock* socket = record->socket) {
        if (socket->IsOpen())
            socket->Close();
        // Retired and not deleted, because this may run from inside the socket's own poll.
        RetireSocket(socket);
        if (s.current == socket)
            s.current = nullptr;
    }
    if (s.serviced == record)
        s.serviced = nullptr;
    auto& list = s.records;
    // Erasing destroys the record, so the comparison with serviced and the use of its socket have
    // to come before this.
    list.erase(
        std::remove_if(list.begin(), list.end(), [record](const auto& r) { return r.get() == record; }),
        list.end());
}

void DisconnectAll()
{
    ConnectionManager::State& s = ConnectionManager::state();
    PacketBuffer notice(5);
    BuildDisconnectNotice(notice);
    std::vector<CGameSock*> sockets;
    for (auto& rec : s.records)
        if (rec->socket)
            sockets.push_back(rec->socket);
    // The current socket is added only when no record holds it, so it gets the notice once.
    if (s.current && std::find(sockets.begin(), sockets.end(), s.current) == sockets.end())
        sockets.push_back(s.current);
    for (CGameSock* socket : sockets) {
        if (!socket->IsOpen())
            continue;
        socket->QueuePacket(notice.Data(), notice.Length());
        // The flush comes before the close so that the queued notice is sent while the socket is
        // still open.
        socket->FlushAll();
        socket->Close();
    }
    // The records' sockets go; the current socket stays for the next login.
    for (auto& rec : s.records)
        if (rec->socket && rec->socket != s.current)
            RetireSocket(rec->socket);
    s.records.clear();
    s.serviced = nullptr;
}

void ServiceConnections()
{
    ConnectionManager::State& s = ConnectionManager::state();
    // Sockets retired since the last pass are freed before this one polls anything. If the current
    // socket was among them, current is now null and a new one is made below.
    DeleteRetired();
    if (!s.current)
        CreateGameSocket();
    ConnectionList& list = s.records;
    // By index: a handler may add records, and the loss path drops the one being serviced.
    for (size_t i = 0; i < list.size(); ++i) {
        // The raw pointer survives a reallocation of the list, since the list holds the records by
        // unique_ptr.
        ConnectionRecord* rec = list[i].get();
        s.serviced = rec;
        if (rec->closeRequest && rec->socket)
            rec->socket->Close();
        if (rec->connectRequest) {
            // Cleared before the call, so one request leads to one connect.
            rec->connectRequest = false;
            ConnectionManager::Services().connectRequested(*rec);
            // A changed serviced pointer means the callback may have destroyed this record. The
            // pass ends without touching it, and the remaining records wait for the next pump.
            if (s.serviced != rec)
                break;
        }
        if (rec->relayPending) {
            rec->relayPending = false;
            ConnectionManager::Services().connectToGameServer(rec->relayAddress, rec->relayPort);
            if (s.serviced != rec)
                break;
        }
        if (rec->socket)
            rec->socket->Poll();
        if (!s.serviced)
            break;
    }
    s.serviced = nullptr;
    ConnectionManager::Services().pollMessenger();

    // The sum is compared with the last pump's: 500 bytes then and 500 now with nothing queued is
    // idle, 520 is busy. A sum that shrinks because a record went also counts as busy. A current
    // socket without a record is not counted.
    uint64_t traffic = 0;
    bool pending = false;
    for (const auto& rec : list) {
        if (rec->socket) {
            traffic += rec->socket->BytesMoved();
            pending = pending || rec->socket->SendLength() > 0;
        }
    }
    s.busy = pending || traffic != s.trafficSeen;
    s.trafficSeen = traffic;
}

bool ConnectionsBusy()
{
    return ConnectionManager::state().busy;
}

void ShutdownConnections()
{
    ConnectionManager::State& s = ConnectionManager::state();
    DeleteRetired();
    // The records' own sockets go with them; the current one may be among them.
    ConnectionList& list = s.records;
    for (auto& rec : list) {
        // The current socket is left out here because it is closed and deleted on its own below.
        if (rec->socket && rec->socket != s.current)
            RetireSocket(rec->socket);
        rec->socket = nullptr;
    }
    DeleteRetired();
    list.clear();
    if (s.current) {
        if (s.current->IsOpen())
            s.current->Close();
        delete s.current;
        s.current = nullptr;
    }
    s.serviced = nullptr;
}

void SendKeepAlive()
{
    ConnectionManager::State& s = ConnectionManager::state();
    const uint32_t now = ConnectionManager::Services().frameSeconds();
    const bool inGame = s.current && s.current->GameMode();
    // While neither condition holds the timer follows the clock, so the first ping comes a full
    // interval after login.
    if (!s.loginConfirmedFlag && !inGame) {
        s.lastKeepAlive = now;
        return;
    }
    // The signed difference survives wrapping of the counter: from 0xFFFFFFF0 to 0x30 is 64
    // seconds, so a ping is sent. Exactly 60 is not enough, and a clock set back gives a negative
    // value and no ping.
    if ((int32_t)(now - s.lastKeepAlive) > (int32_t)KEEP_ALIVE_SECONDS) {
        s.lastKeepAlive = now;
        PacketBuffer ping(2);
        BuildPing(ping, 0);
        SendPacket(ping);
    }
}

void HandleGameConnectionLost(CGameSock* socket)
{
    ConnectionManager::State& s = ConnectionManager::state();
    ConnectionServices& services = ConnectionManager::Services();
    // Only the record of the socket that was lost is dropped; a loss reported by another
    // socket while a record is serviced must not take that record with it.
    ConnectionRecord* lost = s.serviced && s.serviced->socket == socket ? s.serviced : nullptr;
    if (ConnectionRecord* rec = lost) {
        ConnectionList& list = s.records;
        // The record leaves the list before its socket is closed, but is kept alive here until the
        // socket has been retired.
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
        s.serviced = nullptr;
        // Losing a background connection ends here; the player's current connection is unaffected.
        if (socket != s.current)
            return;
        // The oldest remaining connection takes over. With none left, control falls through to the
        // message below, and current stays on the retired socket until the next pump deletes it.
        if (!list.empty()) {
            services.clearWorldForSwitch();
            ConnectionRecord& next = *list.front();
            s.current = next.socket;
            services.switchToConnection(next);
            return;
        }
    }
    if (!s.watchFlag)
        return;
    if (!services.isModalMessageOpen()) {
        services.deleteDragGump();
        services.openModalMessage("Connection lost");
    }
    // From its initial 0 the countdown drops to -1 on the first call, which closes the connection
    // at once unless the player is in the world, and reloads 13. After that, every thirteenth call
    // does the same.
    if (--s.lossCountdown <= 0) {
        s.lossCountdown = LOSS_COUNTDOWN_START;
        if (!s.inWorldFlag)
            CloseConnection();
    }
    // The frame is drawn before the pause so the message is on screen while the thread sleeps.
    services.drawFrame();
    services.sleep(LOSS_PAUSE_MS);
}
