#include "windows/StaffQueue.h"

#include "gumps/WorldInput.h"
#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"

void SendWarModeState(uint8_t a, uint8_t b, uint8_t c)
{
    PacketBuffer buffer(8);
    BuildWarMode(buffer, worldinput::Services().warMode() ? 1 : 0, a, b, c);
    SendPacket(buffer);
}
