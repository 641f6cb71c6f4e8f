/*
 * Writes the client's answers for books, trades, vendors and pickers into a packet buffer, field
 * by field in wire order. Buying and selling share BuildOffer, which limits the line count to the
 * room left, and book texts pass through Utf8Within, which limits their encoded length. Nothing is
 * sent or remembered here, so the result depends on the arguments and the buffer alone.
 */
#include "net/WindowBuilders.h"

#include "core/UnicodeUtils.h"

#include <algorithm>

namespace windowbuilders_detail {

// The number of lines is settled before any is written, because the sell form states its count
// ahead of them. With 100 bytes left after the header, 14 buy lines of 7 bytes fit, or 16 sell
// lines of 6.
void BuildOffer(PacketBuffer& buffer, uint8_t id, uint32_t vendor, const std::vector<OfferLine>& lines,
                bool buy)
{
    PacketStart(buffer, id);
    PutLong(buffer, vendor);
    // 0x3B carries a flag byte before its lines, 0x9F a 16-bit count.
    const size_t lineBytes = buy ? 7 : 6;
    const size_t header = buffer.Position() + (buy ? 1 : 2);
    const size_t room = std::min<size_t>(PacketBuffer::MAX_PACKET_LENGTH, buffer.Capacity());
    // The comparison guards the unsigned subtraction, which would wrap to a huge room if the
    // header already filled the buffer.
    const size_t fit = room > header ? (room - header) / lineBytes : 0;
    const size_t n = std::min({lines.size(), fit, size_t(0xFFFF)});
    if (buy)
        PutByte(buffer, 2);
    else
        PutShort(buffer, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        if (buy)
            PutByte(buffer, lines[i].layer);
        PutLong(buffer, lines[i].serial);
        PutShort(buffer, lines[i].amount);
    }
}

} // namespace windowbuilders_detail

// Encodes one unit at a time and stops at a NUL or at the first unit that would pass the limit.
// With a limit of 4, the text "aéé" gives 1 + 2 = 3 bytes, and the second é would make 5, so it is
// left out.
std::string Utf8Within(std::u16string_view text, size_t limit)
{
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        const char16_t c[2] = {text[i], 0};
        char bytes[4] = {};
        // Four bytes hold any unit's form and its terminator, which the count includes.
        const size_t len = static_cast<size_t>(UnicodeToUtf8(bytes, c, sizeof bytes) - 1);
        if (out.size() + len > limit)
            break;
        out.append(bytes, len);
    }
    return out;
}

void BuildTradeAction(PacketBuffer& buffer, uint8_t action, uint32_t a, uint32_t b, uint32_t c)
{
    PacketStart(buffer, 0x6F);
    PutByte(buffer, action);
    PutLong(buffer, a);
    PutLong(buffer, b);
    PutLong(buffer, c);
    // This byte sits where HandleSecureTrade reads its name flag in the incoming form; zero means
    // no name follows.
    PutByte(buffer, 0);
}

void BuildMenuResponse(PacketBuffer& buffer, uint32_t serial, uint16_t menu, uint16_t index, uint16_t graphic,
                       uint16_t hue)
{
    PacketStart(buffer, 0x7D);
    PutLong(buffer, serial);
    PutShort(buffer, menu);
    PutShort(buffer, index);
    PutShort(buffer, graphic);
    PutShort(buffer, hue);
}

void BuildHueResponse(PacketBuffer& buffer, uint32_t serial, uint16_t value, uint16_t hue)
{
    PacketStart(buffer, 0x95);
    PutLong(buffer, serial);
    PutShort(buffer, value);
    PutShort(buffer, hue);
}

void BuildBuyItems(PacketBuffer& buffer, uint32_t vendor, const std::vector<OfferLine>& lines)
{
    windowbuilders_detail::BuildOffer(buffer, 0x3B, vendor, lines, true);
}

void BuildSellItems(PacketBuffer& buffer, uint32_t vendor, const std::vector<OfferLine>& lines)
{
    windowbuilders_detail::BuildOffer(buffer, 0x9F, vendor, lines, false);
}

void BuildBookPageRequest(PacketBuffer& buffer, uint32_t book, uint16_t page)
{
    PacketStart(buffer, 0x66);
    PutLong(buffer, book);
    PutShort(buffer, 1);
    PutShort(buffer, page);
    // The value takes the place of the line count that BuildBookPageText writes, which is what
    // sets a request apart from a page's text.
    PutShort(buffer, 0xFFFF);
}

void BuildBookPageText(PacketBuffer& buffer, uint32_t book, uint16_t page,
                       const std::vector<std::u16string>& lines)
{
    PacketStart(buffer, 0x66);
    PutLong(buffer, book);
    PutShort(buffer, 1);
    PutShort(buffer, page);
    PutShort(buffer, static_cast<uint16_t>(std::min<size_t>(lines.size(), 0xFFFF)));
    for (const std::u16string& line : lines) {
        const std::string bytes = Utf8Within(line, 239);
        // The extra byte is the NUL that c_str() guarantees, so a line takes up to 240 bytes.
        PutBytes(buffer, bytes.c_str(), bytes.size() + 1);
    }
}

void BuildBookHeader(PacketBuffer& buffer, uint32_t book, std::u16string_view title,
                     std::u16string_view author)
{
    PacketStart(buffer, 0x93);
    PutLong(buffer, book);
    // These zeros stand where HandleBookHeader reads the writable flag, the editable flag and the
    // page count.
    PutByte(buffer, 0);
    PutByte(buffer, 0);
    PutShort(buffer, 0);
    char titleField[60] = {};
    char authorField[30] = {};
    const std::string t = Utf8Within(title, 58);
    const std::string a = Utf8Within(author, 28);
    // No terminator is copied: the arrays start zeroed and the limits are two below their sizes,
    // so at least two zero bytes remain.
    std::copy(t.begin(), t.end(), titleField);
    std::copy(a.begin(), a.end(), authorField);
    PutBytes(buffer, titleField, sizeof titleField);
    PutBytes(buffer, authorField, sizeof authorField);
}

void BuildBookHeaderLong(PacketBuffer& buffer, uint32_t book, std::u16string_view title,
                         std::u16string_view author)
{
    PacketStart(buffer, 0xD4);
    PutLong(buffer, book);
    PutByte(buffer, 0);
    PutByte(buffer, 0);
    PutShort(buffer, 0);
    // The counts are 16-bit and hold the NUL; unlike 0x93 there is no fixed field to fit, so the
    // window's whole title and author go out in any script.
    constexpr size_t COUNTED_TEXT_MAX = 0xFFFE;
    const std::string t = Utf8Within(title, COUNTED_TEXT_MAX);
    const std::string a = Utf8Within(author, COUNTED_TEXT_MAX);
    PutShort(buffer, static_cast<uint16_t>(t.size() + 1));
    PutBytes(buffer, t.c_str(), t.size() + 1);
    PutShort(buffer, static_cast<uint16_t>(a.size() + 1));
    PutBytes(buffer, a.c_str(), a.size() + 1);
}
