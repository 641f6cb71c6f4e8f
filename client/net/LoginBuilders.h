// Builders of the messages the login road and world entry send. Each fills a packet buffer from
// its arguments and decides nothing; the caller sends it. Text fields are NUL-padded to their
// width and cut to fit it.
#pragma once

#include "net/PacketBuffer.h"

#include <array>
#include <cstdint>
#include <string_view>

// The 30-byte client block of the play-character and create-character messages.
using ClientBlock = std::array<uint8_t, 30>;
// Map-file mask in bytes 5 and 6, the login counter big-endian in bytes 10-13, and the profession
// (create-character only) in byte 14.
ClientBlock MakeClientBlock(uint32_t mapFilesMask, uint32_t loginCounter, uint8_t profession = 0);

// Writes `text` into a field of `width` bytes: cut to `maxChars` (at most width), NUL-padded.
bool PutTextField(PacketBuffer& buffer, std::string_view text, size_t width, size_t maxChars);

// 0x80 account login.
void BuildAccountLogin(PacketBuffer& buffer, std::string_view account, std::string_view password,
                       uint8_t key);
// 0xA0 select server.
void BuildSelectServer(PacketBuffer& buffer, uint16_t serverIndex);
// 0x91 game-server login.
void BuildGameServerLogin(PacketBuffer& buffer, uint32_t relayKey, std::string_view account,
                          std::string_view password);
// 0x5D play character; the name keeps at most 29 characters.
void BuildPlayCharacter(PacketBuffer& buffer, std::string_view name, const ClientBlock& block, uint32_t slot,
                        uint32_t localAddress);
// The creation values of the create-character message, in the order they are sent. Hues are
// sent as chosen plus 1.
struct CreateCharacterValues {
    uint8_t sex = 0; // 1 female
    uint8_t strength = 0, dexterity = 0, intelligence = 0;
    uint8_t skillIds[3] = {};
    uint8_t skillValues[3] = {};
    uint16_t skinHue = 0, hairStyle = 0, hairHue = 0, facialStyle = 0, facialHue = 0;
    uint8_t serverIndex = 0;      // low byte of the last selected server
    uint8_t startingLocation = 0; // 255 without a starting-location table
    uint32_t slot = 0;
    uint32_t localAddress = 0;
    uint16_t shirtHue = 0, pantsHue = 0;
};
// 0x00 create character; the name keeps at most 29 characters.
void BuildCreateCharacter(PacketBuffer& buffer, std::string_view name, const ClientBlock& block,
                          const CreateCharacterValues& values);
// 0x83 delete character.
void BuildDeleteCharacter(PacketBuffer& buffer, uint32_t slot, std::string_view password,
                          uint32_t localAddress);
// 0x01 disconnect notice.
void BuildDisconnectNotice(PacketBuffer& buffer);

// 0x34 mobile query: type 4 status, 5 skills.
void BuildMobileQuery(PacketBuffer& buffer, uint8_t type, uint32_t serial);
// 0xBD client version: the text and its NUL.
void BuildClientVersion(PacketBuffer& buffer, const char* version);
// 0xBE the assistant's version answer: the echoed value, then the text and its NUL.
void BuildAssistVersion(PacketBuffer& buffer, uint32_t value, const char* version);
// 0xBF 0x05 screen size, 0x0B client language, 0x0F map-files mask (its low 8 bits).
void BuildScreenSize(PacketBuffer& buffer, uint32_t width, uint32_t height);
void BuildClientLanguage(PacketBuffer& buffer, const char* language);
void BuildMapFilesReport(PacketBuffer& buffer, uint32_t mapFilesMask);

// 0x2C death status.
void BuildDeathStatus(PacketBuffer& buffer, uint8_t value);
// 0x72 war mode: the flag and the three bytes kept from the last war-mode message.
void BuildWarMode(PacketBuffer& buffer, uint8_t mode, uint8_t b1, uint8_t b2, uint8_t b3);
