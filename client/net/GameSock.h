// A connection to a login or game server as the client uses it: its messages go to the
// dispatcher and its loss to the connection registry.
#pragma once

#include "csocket/ClientSock.h"

class CGameSock : public CClientSock {
public:
    CGameSock();
    void OnConnectionLost(const char* reason) override;
    void HandleMessage(const uint8_t* message, uint32_t length) override;
};
