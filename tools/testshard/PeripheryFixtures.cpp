/*
 * Builds server messages byte by byte and returns them as buffers for the caller to send. The 0x95
 * and 0x25 messages have a fixed layout and begin with their id here, while the 0x71 and 0xC3 ones
 * are gathered as a payload first and wrapped by VariableMessage at the end. Numbers are written
 * high byte first; only the help call's text has its units low byte first.
 */
#include "testshard/PeripheryFixtures.h"

#include "testshard/TestShard.h"

#include <algorithm>

namespace testshard {

std::vector<uint8_t> HuePickerMessage(uint32_t serial, uint16_t value, uint16_t graphic)
{
    std::vector<uint8_t> m{0x95};
    AppendBe32(m, serial);
    AppendBe16(m, value);
    AppendBe16(m, graphic);
    return m;
}

namespace {

void AppendBoardText(std::vector<uint8_t>& to, const std::string& text)
{
    // The count byte covers the NUL; texts past 254 bytes are cut.
    const std::string cut = text.substr(0, 254);
    // The cut keeps this sum within one byte: 254 + 1 is 255. "Ann" goes out as 04 41 6E 6E 00.
    to.push_back(static_cast<uint8_t>(cut.size() + 1));
    to.insert(to.end(), cut.begin(), cut.end());
    to.push_back(0);
}

// Shared by the summary (kind 1) and the body (kind 2). BoardOpenMessage writes its kind 0 itself,
// since it names no message.
std::vector<uint8_t> BoardHeader(uint8_t kind, uint32_t board, uint32_t message)
{
    std::vector<uint8_t> p{kind};
    AppendBe32(p, board);
    AppendBe32(p, message);
    return p;
}

} // namespace

std::vector<uint8_t> BoardOpenMessage(uint32_t board, const std::string& title)
{
    std::vector<uint8_t> p{0};
    AppendBe32(p, board);
    AppendText(p, title, 30);
    return VariableMessage(0x71, p);
}

std::vector<uint8_t> BoardSummaryMessage(uint32_t board, uint32_t message, uint32_t parent,
                                         const std::string& poster, const std::string& subject,
                                         const std::string& time)
{
    std::vector<uint8_t> p = BoardHeader(1, board, message);
    AppendBe32(p, parent);
    // The list holds pointers because an initializer list of strings would copy each text.
    for (const std::string* text : {&poster, &subject, &time})
        AppendBoardText(p, *text);
    return VariableMessage(0x71, p);
}

std::vector<uint8_t> BoardBodyMessage(uint32_t board, uint32_t message, const std::string& poster,
                                      const std::string& subject, const std::string& time,
                                      const std::vector<std::string>& lines)
{
    std::vector<uint8_t> p = BoardHeader(2, board, message);
    for (const std::string* text : {&poster, &subject, &time})
        AppendBoardText(p, *text);
    // The body's picture: a graphic and hue, and one item pair, which the client reads past.
    AppendBe16(p, 0x0EB0);
    AppendBe16(p, 0);
    p.push_back(1);
    AppendBe16(p, 0x0EB1);
    AppendBe16(p, 5);
    // The count and the loop below share the limit of 255, so the count matches the lines written:
    // 300 lines give a count of 255 and 255 lines.
    p.push_back(static_cast<uint8_t>(std::min<size_t>(lines.size(), 255)));
    for (size_t i = 0; i < lines.size() && i < 255; ++i)
        AppendBoardText(p, lines[i]);
    return VariableMessage(0x71, p);
}

// The counts are narrowed and the texts are not cut, so the name and shard must stay within 255
// bytes and the text within 65535 units for the counts to be true.
std::vector<uint8_t> PageCallMessage(const PageCallFixture& c)
{
    std::vector<uint8_t> p;
    AppendBe32(p, 0);
    AppendBe32(p, c.callId);
    AppendBe32(p, c.customerNumber);
    AppendBe32(p, c.customerNumber2);
    AppendBe32(p, c.customerSerial);
    p.push_back(static_cast<uint8_t>(c.name.size()));
    p.insert(p.end(), c.name.begin(), c.name.end());
    AppendBe16(p, 0);
    p.push_back(static_cast<uint8_t>(c.shard.size()));
    p.insert(p.end(), c.shard.begin(), c.shard.end());
    for (uint32_t v : {c.callTime})
        AppendBe32(p, v);
    AppendBe16(p, c.facet);
    // The cast keeps the bits of a negative z: -5 goes out as FF FF FF FB.
    for (uint32_t v : {c.x, c.y, static_cast<uint32_t>(c.z), c.volume, c.rank, 0u, c.type})
        AppendBe32(p, v);
    p.push_back(c.sameShard ? 1 : 0);
    AppendText(p, c.tag, 3);
    // Counts units, not bytes: ten characters of plain text give 10 here and 20 bytes after it.
    AppendBe16(p, static_cast<uint16_t>(c.text.size()));
    for (char16_t unit : c.text) {
        p.push_back(static_cast<uint8_t>(unit));
        p.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return VariableMessage(0xC3, p);
}

// The item's serial is the message's own, so the summary and body sent for that serial belong to
// this item.
std::vector<uint8_t> BoardItemMessage(uint32_t message, uint32_t board)
{
    std::vector<uint8_t> m{0x25};
    AppendBe32(m, message);
    AppendBe16(m, 0x0EB0);
    m.push_back(0);
    AppendBe16(m, 1);
    AppendBe16(m, 20);
    AppendBe16(m, 20);
    AppendBe32(m, board);
    AppendBe16(m, 0);
    return m;
}

} // namespace testshard
