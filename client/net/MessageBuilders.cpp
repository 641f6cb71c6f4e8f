/*
 * Turns arguments into outgoing messages in a buffer the caller owns; nothing is sent or
 * remembered here. A message is opened with its id and its fields are then appended one after
 * another, so the order of the Put calls is the wire layout and moving one changes the message.
 * Shared helpers open the common shapes: an id with a serial, the extended command with its
 * sub-command, and the party request nested inside that command. A builder that uses a helper must
 * not start the packet again, only append what follows.
 */
#include "net/MessageBuilders.h"

#include "net/LoginBuilders.h"
#include "net/SystemSurvey.h"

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

// Opens the message as well as writing the serial, so callers go straight on with their remaining
// fields. A lift of 5 from a pile is id 0x07, the 32-bit serial, then the 16-bit amount 5.
void BuildSerialMessage(PacketBuffer& buffer, uint8_t id, uint32_t serial)
{
    PacketStart(buffer, id);
    PutLong(buffer, serial);
}

// The extended command's sub-commands whose first field is a serial.
void BuildExtendedSerial(PacketBuffer& buffer, uint16_t sub, uint32_t serial)
{
    BuildExtendedCommand(buffer, sub);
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
    // Serial, position and graphic are all written whatever the type says, so the caller must
    // supply a value for each, including those its kind of target does not use.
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
    // The loop ends at a null pointer, at three letters or at the code's own end, whichever comes
    // first. "en" gives 'e', 'n', 0, and null gives three zero bytes. A three-letter code fills
    // the field and has no terminator.
    for (size_t i = 0; language && i < sizeof code && language[i]; ++i)
        code[i] = language[i];
    PutBytes(buffer, code, sizeof code);
}

void BuildNameRequest(PacketBuffer& buffer, uint32_t serial)
{
    BuildSerialMessage(buffer, 0x98, serial);
}

void BuildPopupRequest(PacketBuffer& buffer, uint32_t serial)
{
    BuildExtendedSerial(buffer, 0x13, serial);
}

void BuildPopupChoice(PacketBuffer& buffer, uint32_t serial, uint16_t tag)
{
    BuildExtendedSerial(buffer, 0x15, serial);
    PutShort(buffer, tag);
}

namespace {

// The text up to its first NUL, then one NUL.
void PutTerminatedText(PacketBuffer& buffer, std::string_view text)
{
    // Without a NUL, find returns npos and substr keeps the whole text. Cutting here keeps the
    // terminator below the only NUL in the field: "ab", NUL, "cd" goes out as 'a', 'b', 0.
    const std::string_view body = text.substr(0, text.find('\0'));
    PutBytes(buffer, body.data(), body.size());
    PutByte(buffer, 0);
}

} // namespace

void BuildTextCommand(PacketBuffer& buffer, uint8_t type, std::string_view text)
{
    PacketStart(buffer, 0x12);
    PutByte(buffer, type);
    PutTerminatedText(buffer, text);
}

void BuildPromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t prompt, uint32_t type,
                      const std::string& text)
{
    PacketStart(buffer, 0x9A);
    PutLong(buffer, serial);
    PutLong(buffer, prompt);
    PutLong(buffer, type);
    PutTerminatedText(buffer, text);
}

void BuildHelpRequest(PacketBuffer& buffer, uint8_t value, const std::string& text)
{
    PacketStart(buffer, 0x9B);
    PutByte(buffer, value);
    char field[256] = {};
    // The copy is capped at the field, and the zeroed array supplies the padding, so the message
    // length does not depend on the text. A text of 256 bytes or more fills the field and leaves
    // no NUL at its end.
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
    // Null is swapped for an empty string because %s may not be given a null pointer. The
    // precision of 3 leaves room for the NUL, so all four bytes are defined: "enu" becomes 'e',
    // 'n', 'u', 0.
    std::snprintf(code, sizeof code, "%.3s", language ? language : "");
    PutBytes(buffer, code, 4);
    // The text has no terminator on the wire, so it is cut at an embedded NUL and its end is the
    // end of the message.
    const std::u16string body = text.substr(0, text.find(u'\0'));
    PutWideChars(buffer, body.data(), body.size());
}

// ---------------------------------------------------------------------------------------------
// Playing in the world

namespace {

// UTF-16 big-endian up to `limit` units (a 0 unit inside ends it), then the 0 unit.
void PutWideTextBigEndian(PacketBuffer& buffer, std::u16string_view text, size_t limit)
{
    // npos is the largest size_t, so a text without a 0 unit is bounded by its size or the limit
    // alone. With a limit of 116, a text of 200 units sends 116 units and the terminator, 234
    // bytes in all; the limit does not count the terminator.
    const size_t n = std::min({text.size(), text.find(u'\0'), limit});
    for (size_t i = 0; i < n; ++i)
        PutShort(buffer, static_cast<uint16_t>(text[i]));
    PutShort(buffer, 0);
}

// A party request has two levels of selector: the 16-bit sub-command 0x06 of the extended command,
// then this 8-bit code. Fields belonging to the code are appended after it.
void StartParty(PacketBuffer& buffer, uint8_t code)
{
    BuildExtendedCommand(buffer, 0x06);
    PutByte(buffer, code);
}

// The party requests whose one field is a serial.
void BuildPartySerial(PacketBuffer& buffer, uint8_t code, uint32_t serial)
{
    StartParty(buffer, code);
    PutLong(buffer, serial);
}

} // namespace

void BuildWalkRequest(PacketBuffer& buffer, uint8_t direction, uint8_t sequence, uint32_t key)
{
    PacketStart(buffer, 0x02);
    PutByte(buffer, direction);
    PutByte(buffer, sequence);
    PutLong(buffer, key);
}

void BuildResyncRequest(PacketBuffer& buffer)
{
    PacketStart(buffer, 0x22);
    PutShort(buffer, 0);
}

void BuildSkillLock(PacketBuffer& buffer, uint16_t skill, uint8_t lockState)
{
    PacketStart(buffer, 0x3A);
    PutShort(buffer, skill);
    PutByte(buffer, lockState);
}

void BuildRenameMobile(PacketBuffer& buffer, uint32_t serial, std::string_view name)
{
    BuildSerialMessage(buffer, 0x75, serial);
    PutTextField(buffer, name, 30, 30);
}

void BuildUpdateRange(PacketBuffer& buffer, uint8_t range)
{
    PacketStart(buffer, 0xC8);
    PutByte(buffer, range);
}

void BuildTipRequest(PacketBuffer& buffer, uint16_t number, uint8_t direction)
{
    PacketStart(buffer, 0xA7);
    PutShort(buffer, number);
    PutByte(buffer, direction);
}

void BuildMapBlockReport(PacketBuffer& buffer, uint32_t block, uint16_t value, const uint8_t* data)
{
    PacketStart(buffer, 0xC5);
    PutLong(buffer, block);
    PutShort(buffer, value);
    // The length is fixed, so `data` must point to at least MAP_BLOCK_BYTES readable bytes;
    // neither null nor a shorter block is detected here.
    PutBytes(buffer, data, MAP_BLOCK_BYTES);
}

void BuildSystemInfoPacket(PacketBuffer& buffer)
{
    // The survey fills the buffer itself, so no packet is started here.
    SystemSurvey::BuildSystemInfo(buffer);
}

void BuildExtendedCommand(PacketBuffer& buffer, uint16_t sub)
{
    PacketStart(buffer, 0xBF);
    PutShort(buffer, sub);
}

void BuildMapPinEdit(PacketBuffer& buffer, uint32_t map, uint8_t action, uint8_t number, int x, int y)
{
    PacketStart(buffer, 0x56);
    PutLong(buffer, map);
    PutByte(buffer, action);
    PutByte(buffer, number);
    // Remove, clear and the editing switch name no point: they carry 0, 0.
    const bool point = action >= 1 && action <= 3;
    // Window coordinates become chart coordinates by taking off the chart area's offset: for
    // action 1, the point 100, 80 is sent as 76, 49. A point left of or above the chart area goes
    // negative and wraps in the cast, so x = 20 is sent as 0xFFFC.
    PutShort(buffer, static_cast<uint16_t>(point ? x - 24 : 0));
    PutShort(buffer, static_cast<uint16_t>(point ? y - 31 : 0));
}

void BuildPointerClick(PacketBuffer& buffer, uint8_t value)
{
    BuildExtendedCommand(buffer, 0x07);
    PutByte(buffer, value);
}

void BuildPrimaryAbility(PacketBuffer& buffer)
{
    // The sub-command is the whole request; no field follows it.
    BuildExtendedCommand(buffer, 0x09);
}

void BuildSecondaryAbility(PacketBuffer& buffer)
{
    BuildExtendedCommand(buffer, 0x0A);
}

void BuildCloseStatus(PacketBuffer& buffer, uint32_t serial)
{
    BuildExtendedSerial(buffer, 0x0C, serial);
}

void BuildHouseDesignRequest(PacketBuffer& buffer, uint32_t house)
{
    BuildExtendedSerial(buffer, 0x1E, house);
}

void BuildPartyAddMember(PacketBuffer& buffer, uint32_t serial)
{
    BuildPartySerial(buffer, 1, serial);
}

void BuildPartyRemoveMember(PacketBuffer& buffer, uint32_t serial)
{
    BuildPartySerial(buffer, 2, serial);
}

void BuildPartyPrivateMessage(PacketBuffer& buffer, std::u16string_view text, uint32_t member)
{
    StartParty(buffer, 3);
    // The member goes before the text on the wire, although it is the last argument.
    PutLong(buffer, member);
    PutWideTextBigEndian(buffer, text, PARTY_PRIVATE_TEXT_MAX);
}

void BuildPartyMessage(PacketBuffer& buffer, std::u16string_view text)
{
    StartParty(buffer, 4);
    PutWideTextBigEndian(buffer, text, PARTY_TEXT_MAX);
}

void BuildPartyCanLoot(PacketBuffer& buffer, uint8_t permission)
{
    // This code carries a permission byte instead of a serial, so it builds on StartParty and not
    // on BuildPartySerial.
    StartParty(buffer, 6);
    PutByte(buffer, permission);
}

void BuildPartyAccept(PacketBuffer& buffer, uint32_t inviter)
{
    BuildPartySerial(buffer, 8, inviter);
}

void BuildPartyDecline(PacketBuffer& buffer, uint32_t inviter)
{
    BuildPartySerial(buffer, 9, inviter);
}

void BuildTextEntryReply(PacketBuffer& buffer, uint32_t serial, uint16_t context, uint8_t index,
                         std::string_view text)
{
    PacketStart(buffer, 0xAC);
    PutLong(buffer, serial);
    PutShort(buffer, context);
    PutByte(buffer, index);
    // The length counts the terminator written below: "abc" announces 4 and is followed by four
    // bytes, while an empty text announces 1 and sends just the NUL.
    PutShort(buffer, (uint16_t)(text.size() + 1));
    PutBytes(buffer, text.data(), text.size());
    PutByte(buffer, 0);
}
