/*
 * Lays out the login, character and session messages field by field in the caller's buffer, so the
 * order of the Put calls is the wire layout. Fixed-width text goes through PutTextField,
 * NUL-terminated strings through PutCString. The client block is made beforehand by
 * MakeClientBlock and passed in to the play and create messages. The builders return nothing and
 * ignore the results of their writes; the caller can ask the buffer whether one failed.
 */
#include "net/LoginBuilders.h"

#include <algorithm>
#include <cstring>
#include <string.h>

namespace {

constexpr uint32_t PATTERN = 0xEDEDEDEDu;

void PutCString(PacketBuffer& buffer, const char* text)
{
    // The extra byte carries the terminator. `text` must not be null, since strlen reads it
    // unchecked.
    PutBytes(buffer, text, std::strlen(text) + 1);
}

} // namespace

ClientBlock MakeClientBlock(uint32_t mapFilesMask, uint32_t loginCounter, uint8_t profession)
{
    ClientBlock block{};
    // The mask goes low byte first, unlike the counter below: 0x1234 gives 0x34 in byte 5 and 0x12
    // in byte 6. Bits above the low 16 are dropped.
    block[5] = static_cast<uint8_t>(mapFilesMask);
    block[6] = static_cast<uint8_t>(mapFilesMask >> 8);
    block[10] = static_cast<uint8_t>(loginCounter >> 24);
    block[11] = static_cast<uint8_t>(loginCounter >> 16);
    block[12] = static_cast<uint8_t>(loginCounter >> 8);
    block[13] = static_cast<uint8_t>(loginCounter);
    block[14] = profession;
    return block;
}

bool PutTextField(PacketBuffer& buffer, std::string_view text, size_t width, size_t maxChars)
{
    uint8_t field[64] = {};
    // A field wider than the local array is refused before anything is written, which would leave
    // the message without that field.
    if (width > sizeof field)
        return false;
    // A NUL inside the text ends it on the wire as well.
    const size_t length = std::min(text.size(), text.find('\0'));
    // Without a NUL, find returns npos and the text's own size wins. A 35-character name with
    // width 30 and maxChars 29 copies 29 bytes, and the zeroed array supplies the last one.
    const size_t n = std::min({length, maxChars, width});
    std::memcpy(field, text.data(), n);
    const bool ok = PutBytes(buffer, field, width);
    // The field may have held a password; the stack copy does not outlive the call.
    explicit_bzero(field, sizeof field);
    return ok;
}

void BuildAccountLogin(PacketBuffer& buffer, std::string_view account, std::string_view password, uint8_t key)
{
    PacketStart(buffer, 0x80);
    // With both limits at 30, a text of 30 characters fills the field and leaves no terminating
    // NUL.
    PutTextField(buffer, account, 30, 30);
    PutTextField(buffer, password, 30, 30);
    PutByte(buffer, key);
}

void BuildSelectServer(PacketBuffer& buffer, uint16_t serverIndex)
{
    PacketStart(buffer, 0xA0);
    PutShort(buffer, serverIndex);
}

void BuildGameServerLogin(PacketBuffer& buffer, uint32_t relayKey, std::string_view account,
                          std::string_view password)
{
    PacketStart(buffer, 0x91);
    PutLong(buffer, relayKey);
    PutTextField(buffer, account, 30, 30);
    PutTextField(buffer, password, 30, 30);
}

void BuildPlayCharacter(PacketBuffer& buffer, std::string_view name, const ClientBlock& block, uint32_t slot,
                        uint32_t localAddress)
{
    // The fields add up to 1 + 4 + 30 + 30 + 4 + 4 = 73 bytes, so a buffer made for this message
    // needs at least that.
    PacketStart(buffer, 0x5D);
    PutLong(buffer, PATTERN);
    PutTextField(buffer, name, 30, 29);
    PutBytes(buffer, block.data(), block.size());
    PutLong(buffer, slot);
    PutLong(buffer, localAddress);
}

void BuildCreateCharacter(PacketBuffer& buffer, std::string_view name, const ClientBlock& block,
                          const CreateCharacterValues& v)
{
    PacketStart(buffer, 0x00);
    PutLong(buffer, PATTERN);
    PutShort(buffer, 0xFFFF);
    PutShort(buffer, 0xFFFF);
    PutByte(buffer, 0);
    PutTextField(buffer, name, 30, 29);
    PutBytes(buffer, block.data(), block.size());
    PutByte(buffer, v.sex);
    PutByte(buffer, v.strength);
    PutByte(buffer, v.dexterity);
    PutByte(buffer, v.intelligence);
    // Ids and values alternate on the wire (id 0, value 0, id 1, and so on), although the struct
    // keeps them in two arrays.
    for (int k = 0; k < 3; ++k) {
        PutByte(buffer, v.skillIds[k]);
        PutByte(buffer, v.skillValues[k]);
    }
    PutShort(buffer, v.skinHue);
    PutShort(buffer, v.hairStyle);
    PutShort(buffer, v.hairHue);
    PutShort(buffer, v.facialStyle);
    PutShort(buffer, v.facialHue);
    PutByte(buffer, v.serverIndex);
    PutByte(buffer, v.startingLocation);
    PutLong(buffer, v.slot);
    PutLong(buffer, v.localAddress);
    PutShort(buffer, v.shirtHue);
    PutShort(buffer, v.pantsHue);
}

void BuildDeleteCharacter(PacketBuffer& buffer, uint32_t slot, std::string_view password,
                          uint32_t localAddress)
{
    PacketStart(buffer, 0x83);
    PutTextField(buffer, password, 30, 30);
    PutLong(buffer, slot);
    PutLong(buffer, localAddress);
}

void BuildDisconnectNotice(PacketBuffer& buffer)
{
    PacketStart(buffer, 0x01);
    PutLong(buffer, 0xFFFFFFFFu);
}

void BuildMobileQuery(PacketBuffer& buffer, uint8_t type, uint32_t serial)
{
    PacketStart(buffer, 0x34);
    PutLong(buffer, PATTERN);
    PutByte(buffer, type);
    PutLong(buffer, serial);
}

void BuildClientVersion(PacketBuffer& buffer, const char* version)
{
    PacketStart(buffer, 0xBD);
    PutCString(buffer, version);
}

void BuildAssistVersion(PacketBuffer& buffer, uint32_t value, const char* version)
{
    PacketStart(buffer, 0xBE);
    PutLong(buffer, value);
    PutCString(buffer, version);
}

void BuildScreenSize(PacketBuffer& buffer, uint32_t width, uint32_t height)
{
    PacketStart(buffer, 0xBF);
    PutShort(buffer, 0x0005);
    PutLong(buffer, width);
    PutLong(buffer, height);
}

void BuildClientLanguage(PacketBuffer& buffer, const char* language)
{
    PacketStart(buffer, 0xBF);
    PutShort(buffer, 0x000B);
    // Three letters at most, the rest of the field zero.
    char code[4] = {};
    // strnlen stops after three bytes, so "ENUS" is sent as E, N, U and a zero; a null pointer
    // sends four zeros.
    if (language)
        std::memcpy(code, language, strnlen(language, 3));
    PutBytes(buffer, code, 4);
}

void BuildMapFilesReport(PacketBuffer& buffer, uint32_t mapFilesMask)
{
    PacketStart(buffer, 0xBF);
    PutShort(buffer, 0x000F);
    PutByte(buffer, 0x0A);
    // The masked value still takes four bytes: 0x1FF is sent as 0x000000FF. The client block
    // carries 16 bits of its mask instead.
    PutLong(buffer, mapFilesMask & 0xFF);
}

void BuildDeathStatus(PacketBuffer& buffer, uint8_t value)
{
    PacketStart(buffer, 0x2C);
    PutByte(buffer, value);
}

void BuildWarMode(PacketBuffer& buffer, uint8_t mode, uint8_t b1, uint8_t b2, uint8_t b3)
{
    PacketStart(buffer, 0x72);
    PutByte(buffer, mode);
    PutByte(buffer, b1);
    PutByte(buffer, b2);
    PutByte(buffer, b3);
}
