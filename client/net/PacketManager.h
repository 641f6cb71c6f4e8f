// The dispatcher of incoming messages: a table id -> handler that the handler modules fill at
// start. A connection that is not the current one passes only a small set of ids while it is in
// the game phase. Ids without a handler are logged and dropped.
#pragma once

#include "net/PacketReader.h"

#include <cstdint>

class CGameSock;

using PacketHandler = void (*)(PacketReader& message);

namespace PacketManager {

void startup();
void shutdown();

// Installs (or, with null, removes) the handler of an id.
void SetHandler(uint8_t id, PacketHandler handler);
PacketHandler GetHandler(uint8_t id);
void ClearHandlers();

// The ids a game-phase connection that is not the current one may pass.
bool IsRestrictedSetId(uint8_t id);

// Called by a game socket for each complete message.
void HandleMessage(CGameSock& socket, const uint8_t* message, uint32_t length);

} // namespace PacketManager
