// The two messages of the item-property cache: the request for one object's list (0xBF
// sub-command 0x10) and the list the server answers with (0xD6).
#pragma once

#include "net/PacketBuffer.h"

#include <cstdint>

class PacketReader;

void BuildItemPropRequest(PacketBuffer& buffer, uint32_t serial);
// Builds and sends the request; what the shell's cache services call.
void SendItemPropRequest(uint32_t serial);
// Handler of 0xD6: the list goes into the cache (see CItemPropManager::ReadPropertyList).
void HandleItemProperties(PacketReader& message);
