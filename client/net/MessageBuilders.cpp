#include "net/MessageBuilders.h"

void BuildPing(PacketBuffer& buffer, uint8_t value)
{
    PacketStart(buffer, 0x73);
    PutByte(buffer, value);
}
