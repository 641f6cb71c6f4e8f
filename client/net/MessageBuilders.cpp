#include "net/MessageBuilders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void BuildPing(PacketBuffer& buffer, uint8_t value)
{
    PacketStart(buffer, 0x73);
    PutByte(buffer, value);
}

// --- the player's actions on world objects ----------------------------------------------------

namespace {

void BuildSerialMessage(PacketBuffer& buffer, uint8_t id, uint32_t serial)
{
    PacketStart(buffer, id);
    PutLong(buffer, serial);
}

} // namespace

void BuildAttackRequest(PacketBuffer& buffer, uint32_t serial)
{
    BuildSerialMessage(buffer, 0x05, serial);
}

void BuildDoubleClick(PacketBuffer& buffer, uint32_t serial)
{
    BuildSerialMessage(buffer, 0x06, serial);
}

void BuildSingleClick(PacketBuffer& buffer, uint32_t serial)
{
    BuildSerialMessage(buffer, 0x09, serial);
}

void BuildPickUpItem(PacketBuffer& buffer, uint32_t serial, uint16_t amount)
{
    BuildSerialMessage(buffer, 0x07, serial);
    PutShort(buffer, amount);
}

void BuildDropItem(PacketBuffer& buffer, uint32_t serial, uint16_t x, uint16_t y, uint8_t z,
                   uint32_t container)
{
    BuildSerialMessage(buffer, 0x08, serial);
    PutShort(buffer, x);
    PutShort(buffer, y);
    PutByte(buffer, z);
    PutLong(buffer, container);
}

void BuildEquipItem(PacketBuffer& buffer, uint32_t serial, uint8_t layer, uint32_t mobile)
{
    BuildSerialMessage(buffer, 0x13, serial);
    PutByte(buffer, layer);
    PutLong(buffer, mobile);
}

void BuildTargetReply(PacketBuffer& buffer, uint8_t type, uint32_t cursorId, uint8_t cursorFlags,
                      uint32_t serial, uint16_t x, uint16_t y, uint16_t z, uint16_t graphic)
{
    PacketStart(buffer, 0x6C);
    PutByte(buffer, type);
    PutLong(buffer, cursorId);
    PutByte(buffer, cursorFlags);
    PutLong(buffer, serial);
    PutShort(buffer, x);
    PutShort(buffer, y);
    PutShort(buffer, z);
    PutShort(buffer, graphic);
}

void BuildObjectHelpRequest(PacketBuffer& buffer, uint32_t serial, uint8_t value, const char* language)
{
    BuildSerialMessage(buffer, 0xB6, serial);
    PutByte(buffer, value);
    // The first three letters, NUL-padded when the code is shorter.
    char code[3] = {};
    for (size_t i = 0; language && i < sizeof code && language[i]; ++i)
        code[i] = language[i];
    PutBytes(buffer, code, sizeof code);
}

void BuildPopupRequest(PacketBuffer& buffer, uint32_t serial)
{
    PacketStart(buffer, 0xBF);
    PutShort(buffer, 0x0013);
    PutLong(buffer, serial);
}

void BuildPopupChoice(PacketBuffer& buffer, uint32_t serial, uint16_t tag)
{
    PacketStart(buffer, 0xBF);
    PutShort(buffer, 0x0015);
    PutLong(buffer, serial);
    PutShort(buffer, tag);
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
