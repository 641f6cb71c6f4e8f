/*
 * Decodes client messages into plain values, reading each field at an offset counted from the id
 * byte at 0. Fixed-size messages have their fields from 1 on, those with a 2-byte length from 3
 * on. The id itself is not checked, so the caller must pick the decoder that fits the message. The
 * functions share no state and can be called in any order.
 */
#include "testshard/ClientMessages.h"

#include "testshard/TestShard.h"

namespace testshard::client {

namespace client_messages {

uint8_t Byte(const Bytes& m, size_t at)
{
    return at < m.size() ? m[at] : 0;
}

// A NUL-padded 8-bit text field.
std::string Text(const Bytes& m, size_t at, size_t width)
{
    // The width bounds the read, so a field filled to its end needs no 0 and does not run into the
    // next one.
    std::string s;
    for (size_t i = at; i < at + width && i < m.size() && m[i] != 0; ++i)
        s.push_back(char(m[i]));
    return s;
}

// Big-endian UTF-16 up to its 0 unit or the message's end.
std::u16string WideText(const Bytes& m, size_t at)
{
    std::u16string s;
    // A lone last byte is no whole unit and is ignored.
    for (size_t i = at; i + 1 < m.size(); i += 2) {
        const uint16_t u = ReadBe16(m, i);
        if (!u)
            break;
        s.push_back(char16_t(u));
    }
    return s;
}

} // namespace client_messages

uint32_t ObjectSerial(const Bytes& m)
{
    return ReadBe32(m, 1);
}

Account AccountLogin(const Bytes& m)
{
    return {0, client_messages::Text(m, 1, 30), client_messages::Text(m, 31, 30)};
}

Account GameLogin(const Bytes& m)
{
    // The account login's two text fields, moved on by the 4-byte key.
    return {ReadBe32(m, 1), client_messages::Text(m, 5, 30), client_messages::Text(m, 35, 30)};
}

Played PlayCharacter(const Bytes& m)
{
    return {client_messages::Text(m, 5, 30), ReadBe32(m, 65)};
}

Created CreateCharacter(const Bytes& m)
{
    Created c;
    c.name = client_messages::Text(m, 10, 30);
    c.female = client_messages::Byte(m, 70) != 0;
    // Hues keep the added 1, so the caller can still tell none chosen (0) from hue 0 (sent as 1).
    c.skinHue = ReadBe16(m, 80);
    c.hairStyle = ReadBe16(m, 82);
    c.hairHue = ReadBe16(m, 84);
    c.beardStyle = ReadBe16(m, 86);
    c.beardHue = ReadBe16(m, 88);
    c.startingLocation = client_messages::Byte(m, 91);
    c.slot = ReadBe32(m, 92);
    c.shirtHue = ReadBe16(m, 100);
    c.pantsHue = ReadBe16(m, 102);
    return c;
}

uint32_t DeletedSlot(const Bytes& m)
{
    return ReadBe32(m, 31);
}

std::string SpokenText(const Bytes& m)
{
    // The type at 3 (its two high bits mark the keyword form), hue, font and the language code
    // before the text.
    constexpr size_t TYPE_AT = 3, TEXT_AT = 14;
    std::string text;
    if (client_messages::Byte(m, TYPE_AT) & 0xC0) {
        // The keyword count is 12 bits, the byte at 14 and the high half of the next: 0x00 0x20
        // gives 2.
        const size_t count =
            size_t(client_messages::Byte(m, TEXT_AT)) << 4 | client_messages::Byte(m, TEXT_AT + 1) >> 4;
        // The count and each keyword take 12 bits, rounded up to whole bytes. One keyword makes 24
        // bits, so the text starts 3 bytes on, at 17; two make 36 bits, so it starts 5 bytes on,
        // at 19. A count that points past the end gives an empty text.
        for (size_t i = TEXT_AT + (12 * count + 16) / 8; i < m.size() && m[i]; ++i)
            text.push_back(char(m[i]));
    } else {
        // A character sent as a surrogate pair is two units and gives two '?'.
        for (char16_t u : client_messages::WideText(m, TEXT_AT))
            text.push_back(u < 0x80 ? char(u) : '?');
    }
    return text;
}

Dropped DropItem(const Bytes& m)
{
    // The size alone tells the two forms apart: 14 bytes with the container at 10, or 15 with the
    // grid index at 10 and the container at 11.
    constexpr size_t CONTAINER_AT = 10, GRID_DROP_SIZE = 15;
    return {ReadBe32(m, 1), ReadBe16(m, 5), ReadBe16(m, 7),
            ReadBe32(m, m.size() >= GRID_DROP_SIZE ? CONTAINER_AT + 1 : CONTAINER_AT)};
}

uint8_t WearLayer(const Bytes& m)
{
    return client_messages::Byte(m, 5);
}

Query MobileQuery(const Bytes& m)
{
    return {client_messages::Byte(m, 5), ReadBe32(m, 6)};
}

bool WarFlag(const Bytes& m)
{
    return client_messages::Byte(m, 1) != 0;
}

uint8_t TextCommandType(const Bytes& m)
{
    return client_messages::Byte(m, 3);
}

Targeted TargetReply(const Bytes& m)
{
    return {ReadBe32(m, 7), ReadBe16(m, 11), ReadBe16(m, 13)};
}

BoardAsk BoardRequest(const Bytes& m)
{
    return {client_messages::Byte(m, 3), ReadBe32(m, 4), ReadBe32(m, 8)};
}

TradeAsk TradeAction(const Bytes& m)
{
    return {client_messages::Byte(m, 3), ReadBe32(m, 4), ReadBe32(m, 8)};
}

GumpReply ServerGumpReply(const Bytes& m)
{
    return {ReadBe32(m, 3), ReadBe32(m, 7), ReadBe32(m, 11)};
}

std::u16string ChatText(const Bytes& m)
{
    // After the 4-byte language code.
    return client_messages::WideText(m, 7);
}

uint16_t HouseCommand(const Bytes& m)
{
    return ReadBe16(m, 7);
}

uint16_t ExtendedSub(const Bytes& m)
{
    return ReadBe16(m, 3);
}

// Check ExtendedSub first: in a party message the byte at 5 is the party code, not the start of a
// serial.
uint32_t PopupSerial(const Bytes& m)
{
    return ReadBe32(m, 5);
}

uint16_t PopupChoice(const Bytes& m)
{
    return ReadBe16(m, 9);
}

uint8_t PartyCode(const Bytes& m)
{
    return client_messages::Byte(m, 5);
}

std::u16string PartyLine(const Bytes& m)
{
    return client_messages::WideText(m, 6);
}

BookPages BookPagesHeader(const Bytes& m)
{
    // The fields end at 3 + 4 + 2 = 9, which is BOOK_PAGES_AT.
    return {ReadBe32(m, 3), ReadBe16(m, 7)};
}

Walk WalkRequest(const Bytes& m)
{
    // The top bit is the run flag: 0x83 is direction 3, running.
    return {uint8_t(client_messages::Byte(m, 1) & 7), client_messages::Byte(m, 2),
            (client_messages::Byte(m, 1) & 0x80) != 0};
}

} // namespace testshard::client
