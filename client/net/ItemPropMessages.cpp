/*
 * Asks the server for one object's property list by serial, and passes the data and length of an
 * arriving list to the cache's own parser.
 */
#include "net/ItemPropMessages.h"

#include "net/PacketReader.h"
#include "world/ItemPropManager.h"

void BuildItemPropRequest(PacketBuffer& buffer, uint32_t serial)
{
    PacketStart(buffer, 0xBF);
    PutShort(buffer, 0x0010);
    PutLong(buffer, serial);
}

void SendItemPropRequest(uint32_t serial)
{
    PacketBuffer buffer(16);
    BuildItemPropRequest(buffer, serial);
    SendPacket(buffer);
}

void HandleItemProperties(PacketReader& message)
{
    CItemPropManager::ReadPropertyList(message.Data(), message.Length());
}
