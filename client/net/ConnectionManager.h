// The connection registry and the network pump: the current game socket (where every outgoing
// message goes), the sockets retired until the next pass, the per-pass service of every
// connection record, the connection-loss path and the keep-alive.
#pragma once

#include <cstdint>
#include <functional>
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
ConnectionList& GetConnectionList();
ConnectionRecord* FindConnectionRecord(const CGameSock* socket);

// Login-state flags of the connection control that the pump reads.
extern bool ConnectionWatchFlag; // a lost connection shows "Connection lost"
extern bool LoginConfirmedFlag;  // the keep-alive runs
extern bool InWorldFlag;         // the loss path keeps the socket as it is

// What the pump needs of the application shell, the windows and the renderer. The shell fills
// these at start; an empty one is skipped.
struct ConnectionHooks {
    std::function<void(uint32_t address, uint16_t port)> connectToGameServer;
    std::function<void()> clearWorldForSwitch;
    std::function<void(ConnectionRecord& record)> switchToConnection;
    std::function<bool()> isModalMessageOpen;
    std::function<void()> deleteDragGump;
    std::function<void(const char* text)> openModalMessage;
    std::function<void()> drawFrame;
    std::function<void(uint32_t ms)> sleep;
    std::function<uint32_t()> frameSeconds;
    std::function<void()> pollMessenger;
};
ConnectionHooks& GetConnectionHooks();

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
