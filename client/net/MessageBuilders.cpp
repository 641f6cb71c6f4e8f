#include "net/MessageBuilders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void BuildPing(PacketBuffer& buffer, uint8_t value)
{
    PacketStart(buffer, 0x73);
    PutByte(buffer, value);
}

void BuildTextCommand(PacketBuffer& buffer, uint8_t type, const std::string& text)
{
    PacketStart(buffer, 0x12);
    PutByte(buffer, type);
    const std::string body = text.substr(0, text.find('\0'));
    PutBytes(buffer, body.c_str(), body.size() + 1);
}

void BuildPromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t prompt, uint32_t type,
                      const std::string& text)
{
    PacketStart(buffer, 0x9A);
    PutLong(buffer, serial);
    PutLong(buffer, prompt);
    PutLong(buffer, type);
    const std::string body = text.substr(0, text.find('\0'));
    PutBytes(buffer, body.c_str(), body.size() + 1);
}

void BuildHelpRequest(PacketBuffer& buffer, uint8_t value, const std::string& text)
{
    PacketStart(buffer, 0x9B);
    PutByte(buffer, value);
    char field[256] = {};
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
    PutBytes(buffer, field, sizeof field);
}

void BuildUnicodePromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t prompt, uint32_t type,
                             const char* language, const std::u16string& text)
{
    PacketStart(buffer, 0xC2);
    PutLong(buffer, serial);
    PutLong(buffer, prompt);
    PutLong(buffer, type);
    char code[4] = {};
    std::snprintf(code, sizeof code, "%.3s", language ? language : "");
    PutBytes(buffer, code, 4);
    const std::u16string body = text.substr(0, text.find(u'\0'));
    PutWideChars(buffer, body.data(), body.size());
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
