// The connection registry and the network pump: the current game socket (where every outgoing
// message goes), the sockets retired until the next pass, the per-pass service of every
// connection record, the connection-loss path and the keep-alive.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameSock;

// The connection control's record of one open server connection; the fields the pump uses.
struct ConnectionRecord {
    std::string serverName;
    CGameSock* socket = nullptr;
    bool closeRequest = false;
    bool relayPending = false;
    uint32_t relayAddress = 0; // host order
    uint16_t relayPort = 0;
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
    virtual void connectToGameServer(uint32_t /*address*/, uint16_t /*port*/) {}
    virtual void clearWorldForSwitch() {}
    virtual void switchToConnection(ConnectionRecord& /*record*/) {}
    virtual bool isModalMessageOpen() { return false; }
    virtual void deleteDragGump() {}
    virtual void openModalMessage(const char* /*text*/) {}
    virtual void drawFrame() {}
    virtual void sleep(uint32_t /*ms*/) {}
    virtual uint32_t frameSeconds();
    virtual void pollMessenger() {}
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
        ServiceSlot<ConnectionServices> services;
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

void ServiceConnections();
void ShutdownConnections();
void SendKeepAlive();

// The loss path of a game socket (its OnConnectionLost).
void HandleGameConnectionLost(CGameSock* socket);
