/*
 * Passes a socket's events on, messages to PacketManager and a loss to HandleGameConnectionLost,
 * with GetTime as its clock.
 */
#include "net/GameSock.h"

#include "net/ConnectionManager.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"

CGameSock::CGameSock() : CClientSock(&GetTime) {}

void CGameSock::OnConnectionLost(const char*)
{
    HandleGameConnectionLost(this);
}

void CGameSock::HandleMessage(const uint8_t* message, uint32_t length)
{
    PacketManager::HandleMessage(*this, message, length);
}
