// Builders of outgoing messages: each fills a packet buffer from its arguments; the caller sends.
#pragma once

#include "net/PacketBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Builds one message with `build(buffer)` and queues it on the current connection. Every builder
// bounds what it writes, so the buffer offers the protocol's whole length.
template <class Build> void BuildAndSend(Build build)
{
    PacketBuffer buffer;
    build(buffer);
    SendPacket(buffer);
}

// 0x73 keep-alive, one byte.
void BuildPing(PacketBuffer& buffer, uint8_t value);

// --- the player's actions on world objects ----------------------------------------------------
// 0x05 attack, 0x06 use (double click), 0x09 look (single click): the object's serial.
void BuildAttackRequest(PacketBuffer& buffer, uint32_t serial);
void BuildDoubleClick(PacketBuffer& buffer, uint32_t serial);
void BuildSingleClick(PacketBuffer& buffer, uint32_t serial);
// 0x07 lift: the item and how many of its pile.
void BuildPickUpItem(PacketBuffer& buffer, uint32_t serial, uint16_t amount);
// 0x08 drop: x and y 0xFFFF with z 0 put the item into `container`; a ground drop names the
// container 0xFFFFFFFF.
void BuildDropItem(PacketBuffer& buffer, uint32_t serial, uint16_t x, uint16_t y, uint8_t z,
                   uint32_t container);
// 0x13 wear the item on a layer of a mobile.
void BuildEquipItem(PacketBuffer& buffer, uint32_t serial, uint8_t layer, uint32_t mobile);
// 0x6C target reply: type 0 an object, 1 a location; the cursor id and flags echo the request.
void BuildTargetReply(PacketBuffer& buffer, uint8_t type, uint32_t cursorId, uint8_t cursorFlags,
                      uint32_t serial, uint16_t x, uint16_t y, uint16_t z, uint16_t graphic);
// 0xB6 the object's help text, in the user language (its first three letters).
void BuildObjectHelpRequest(PacketBuffer& buffer, uint32_t serial, uint8_t value, const char* language);
// 0x98 ask for a mobile's name (the answer fills the field that asked).
void BuildNameRequest(PacketBuffer& buffer, uint32_t serial);
// 0xBF 0x13 ask for an object's context menu; 0xBF 0x15 the tag of the chosen entry.
void BuildPopupRequest(PacketBuffer& buffer, uint32_t serial);
void BuildPopupChoice(PacketBuffer& buffer, uint32_t serial, uint16_t tag);

// 0x12 text command: the type byte, the text and its NUL (a NUL inside the text ends it).
void BuildTextCommand(PacketBuffer& buffer, uint8_t type, std::string_view text);
// 0x9A 8-bit prompt reply: serial, prompt id, type (32-bit each), the text and its NUL.
void BuildPromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t prompt, uint32_t type,
                      const std::string& text);
// 0x9B help request (258 bytes): one byte, then the text NUL-padded to 256 bytes.
void BuildHelpRequest(PacketBuffer& buffer, uint8_t value, const std::string& text);
// 0xC2 Unicode prompt reply: serial, prompt id, type (32-bit each), the 4-byte language code of
// speech, then the text without a terminator in little-endian unit order.
void BuildUnicodePromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t prompt, uint32_t type,
                             const char* language, const std::u16string& text);

// ---------------------------------------------------------------------------------------------
// Playing in the world: walking, skills, renaming, the update range, the extended command's
// sub-commands and the party's requests. Serials, positions and texts come
// from the caller as they go on the wire.

// 0x02 walk request: direction (bit 7 = run), sequence, walk key.
void BuildWalkRequest(PacketBuffer& buffer, uint8_t direction, uint8_t sequence, uint32_t key);
// 0x22 walk resynchronisation: two zero bytes.
void BuildResyncRequest(PacketBuffer& buffer);
// 0x3A skill lock.
void BuildSkillLock(PacketBuffer& buffer, uint16_t skill, uint8_t lockState);
// 0x75 rename a mobile: the name cut to and padded in 30 bytes.
void BuildRenameMobile(PacketBuffer& buffer, uint32_t serial, std::string_view name);
// 0xC8 update range.
void BuildUpdateRange(PacketBuffer& buffer, uint8_t range);
// 0xA7 asks for the tip after (direction 1) or before (0) the tip `number`.
void BuildTipRequest(PacketBuffer& buffer, uint16_t number, uint8_t direction);
// 0xC5 a map block whose check value differs from the expected one: the block number, a 16-bit
// value and the block's 196 bytes.
constexpr size_t MAP_BLOCK_BYTES = 196;
void BuildMapBlockReport(PacketBuffer& buffer, uint32_t block, uint16_t value, const uint8_t* data);
// 0xD9 the system survey's record, as the survey builds it.
void BuildSystemInfoPacket(PacketBuffer& buffer);

// 0xBF: starts the extended command with its sub-command; the caller appends the fields.
void BuildExtendedCommand(PacketBuffer& buffer, uint16_t sub);
// 0xBF 0x07 pointer click, 0x09 and 0x0A the special abilities, 0x0C a status bar closed,
// 0x1E full house design request.
void BuildPointerClick(PacketBuffer& buffer, uint8_t value);
// 0x56 a course pin edit: the chart's serial, the action, the pin number and the point in window
// coordinates, sent as chart-area coordinates (less 24 and 31); 0, 0 for the actions that name no
// point (4 remove, 5 clear, 6 switch editing).
void BuildMapPinEdit(PacketBuffer& buffer, uint32_t map, uint8_t action, uint8_t number, int x, int y);
void BuildPrimaryAbility(PacketBuffer& buffer);
void BuildSecondaryAbility(PacketBuffer& buffer);
void BuildCloseStatus(PacketBuffer& buffer, uint32_t serial);
void BuildHouseDesignRequest(PacketBuffer& buffer, uint32_t house);

// 0xBF 0x06 party requests. A private text keeps at most 116 units, a party text 118.
constexpr size_t PARTY_PRIVATE_TEXT_MAX = 116;
constexpr size_t PARTY_TEXT_MAX = 118;
void BuildPartyAddMember(PacketBuffer& buffer, uint32_t serial);
void BuildPartyRemoveMember(PacketBuffer& buffer, uint32_t serial);
void BuildPartyPrivateMessage(PacketBuffer& buffer, std::u16string_view text, uint32_t member);
void BuildPartyMessage(PacketBuffer& buffer, std::u16string_view text);
void BuildPartyCanLoot(PacketBuffer& buffer, uint8_t permission);
void BuildPartyAccept(PacketBuffer& buffer, uint32_t inviter);
void BuildPartyDecline(PacketBuffer& buffer, uint32_t inviter);

// 0xAC the answer to a text query: serial, context id, the answering button's index (1 OK,
// 0 cancel), the text's length with its terminator, the text with its terminator.
void BuildTextEntryReply(PacketBuffer& buffer, uint32_t serial, uint16_t context, uint8_t index,
                         std::string_view text);
