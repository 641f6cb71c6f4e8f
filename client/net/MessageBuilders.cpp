#include "net/MessageBuilders.h"

void BuildPing(PacketBuffer& buffer, uint8_t value)
{
    PacketStart(buffer, 0x73);
    PutByte(buffer, value);
}

void BuildTextEntryReply(PacketBuffer& buffer, uint32_t serial, uint16_t context, uint8_t index,
                         std::string_view text)
{
    PacketStart(buffer, 0xAC);
    PutLong(buffer, serial);
    PutShort(buffer, context);
    PutByte(buffer, index);
    PutShort(buffer, (uint16_t)(text.size() + 1));
    PutBytes(buffer, text.data(), text.size());
    PutByte(buffer, 0);
}
