// The connection registry and the network pump: the current game socket (where every outgoing
// message goes), the sockets retired until the next pass, the per-pass service of every
// connection record, the connection-loss path and the keep-alive.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CGameSock;

// The connection control's record of one open server connection: what the pump acts on, and the
// player on that connection, kept so the client can switch between shards and back.
struct ConnectionRecord {
    std::string serverName;
    CGameSock* socket = nullptr;
    bool closeRequest = false;
    bool relayPending = false;
    uint32_t relayAddress = 0; // host order
    uint16_t relayPort = 0;

    // Made for a second shard while playing: its lists are answered without screens.
    bool shardSwitch = false;
    // Connect on the next pump pass (the shard menu's preferred record).
    bool connectRequest = false;
    // The server to switch to once this connection is confirmed; -1 none.
    int32_t preferredServerId = -1;
    std::string characterName;

    // The player on this connection: set by its login confirmation and when the client leaves it.
    uint32_t playerSerial = 0xFFFFFFFFu;
    int16_t x = 0, y = 0, z = 0;
    int32_t z32 = 0;
    uint8_t direction = 0;
    uint32_t mapKey = 0;
    uint16_t facet = 0;
    int32_t season = 0;
    uint8_t updateRange = 18;
    // Walk keys that came while this was not the current connection; 0 is an empty slot.
    uint32_t walkKeys[5] = {};
    // Mobiles the server marked on this connection (drawn in the marked hue).
    std::set<uint32_t> markedSerials;
};

// In creation order; the connection control adds records, the loss path drops them.
using ConnectionList = std::vector<std::unique_ptr<ConnectionRecord>>;
ConnectionRecord* FindConnectionRecord(const CGameSock* socket);

// What the pump needs of the application shell, the windows and the renderer. The shell installs
// its own; the base does nothing (no relay connect, no window, no frame, no pause) and counts
// keep-alive seconds on the wall clock, so the pump runs alone (tests, tools).
class ConnectionServices {
public:
    virtual ~ConnectionServices() = default;
    virtual void connectToGameServer(uint32_t /*address*/, uint16_t /*port*/) = 0;
    // A record marked to connect on this pass (the shard menu's preferred connection).
    virtual void connectRequested(ConnectionRecord& /*record*/) = 0;
    virtual void clearWorldForSwitch() = 0;
    virtual void switchToConnection(ConnectionRecord& /*record*/) = 0;
    virtual bool isModalMessageOpen() = 0;
    virtual void deleteDragGump() = 0;
    virtual void openModalMessage(const char* /*text*/) = 0;
    virtual void drawFrame() = 0;
    virtual void sleep(uint32_t /*ms*/) = 0;
    virtual uint32_t frameSeconds() = 0;
    virtual void pollMessenger() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullConnectionServices : public ConnectionServices {
public:
    // The wall clock's seconds.
    uint32_t frameSeconds() override;
    void connectToGameServer(uint32_t /*address*/, uint16_t /*port*/) override {}
    void connectRequested(ConnectionRecord& /*record*/) override {}
    void clearWorldForSwitch() override {}
    void switchToConnection(ConnectionRecord& /*record*/) override {}
    bool isModalMessageOpen() override { return false; }
    void deleteDragGump() override {}
    void openModalMessage(const char* /*text*/) override {}
    void drawFrame() override {}
    void sleep(uint32_t /*ms*/) override {}
    void pollMessenger() override {}
};

class ConnectionManager {
public:
    struct State {
        ConnectionList records;
        // Login-state flags of the connection control that the pump reads.
        bool watchFlag = false;          // a lost connection shows "Connection lost"
        bool loginConfirmedFlag = false; // the keep-alive runs
        bool inWorldFlag = false;        // the loss path keeps the socket as it is

        CGameSock* current = nullptr;
        std::vector<CGameSock*> retired;
        ConnectionRecord* serviced = nullptr;
        uint32_t lastKeepAlive = 0;
        int lossCountdown = 0;
        // Bytes the records' sockets had moved at the end of the last pump, and whether that
        // pump moved any or left output queued.
        uint64_t trafficSeen = 0;
        bool busy = false;
        ServiceSlot<ConnectionServices, NullConnectionServices> services;
    };
    static State& state();

    // Null restores the base services.
    static void SetServices(ConnectionServices* services);
    static ConnectionServices& Services();
};

CGameSock* GetCurrentGameSocket();
void SetCurrentGameSocket(CGameSock* socket);
ConnectionRecord* GetServicedRecord();
void SetServicedRecord(ConnectionRecord* record);

CGameSock* CreateGameSocket();
void EnsureGameSocket();
bool IsConnected();
bool HasOpenConnection();
void CloseConnection();
int ConnectGameSocket(uint32_t address, uint16_t port);
void SetGameServerKey(bool flag);
void SetGameMode(bool flag);
void RequestRelayConnect(uint32_t address, uint16_t port);
void RetireSocket(CGameSock* socket);
bool IsRetired(const CGameSock* socket);

// Closes and retires the record's socket and removes the record; when it was the serviced or
// the current one, none is. The pump stops its pass after a serviced record went.
void DropConnectionRecord(ConnectionRecord* record);
// The disconnect notice on every connection, each then closed and retired with its record.
void DisconnectAll();

void ServiceConnections();
// Whether the last pump moved bytes or left output to send: a conversation under way, which the
// main loop keeps pumping at a short interval instead of waiting for its next tick.
bool ConnectionsBusy();
void ShutdownConnections();
void SendKeepAlive();

// The loss path of a game socket (its OnConnectionLost).
void HandleGameConnectionLost(CGameSock* socket);
