/*
 * Builds the bytes of the shard's gump messages and the reply bytes a test compares with the
 * client's. Layout() refers to the texts of Lines() by position, so the two must change together,
 * and Gump() packs both into one payload behind the shared serial and place. Fields are appended
 * in wire order, and VariableMessage puts the id and length in front last because the length
 * depends on the finished payload.
 */
#include "testshard/ServerGumpScenario.h"

#include "testshard/TestShard.h"

namespace testshard::servergump {

namespace {

using Bytes = std::vector<uint8_t>;

void AppendUnits(Bytes& to, const std::u16string& text)
{
    for (char16_t u : text)
        AppendBe16(to, u);
}

// The layout's length counts bytes, but each line's length counts UTF-16 units, so "ab" goes out
// as 00 02 00 61 00 62. These lengths and the line count are 16-bit fields, which caps each at
// 65535.
Bytes Gump(uint32_t gumpId, const std::string& layout, const std::vector<std::u16string>& lines)
{
    Bytes p;
    AppendBe32(p, SERIAL);
    AppendBe32(p, gumpId);
    AppendBe32(p, uint32_t(X));
    AppendBe32(p, uint32_t(Y));
    AppendBe16(p, uint16_t(layout.size()));
    p.insert(p.end(), layout.begin(), layout.end());
    AppendBe16(p, uint16_t(lines.size()));
    for (const std::u16string& l : lines) {
        AppendBe16(p, uint16_t(l.size()));
        AppendUnits(p, l);
    }
    return VariableMessage(0xB0, p);
}

} // namespace

std::string Layout()
{
    return "{page 0}"
           "{resizepic 0 0 5054 300 260}"
           "{gumppictiled 10 10 280 26 2443}"
           "{checkertrans 10 10 60 26}"
           "{text 80 12 4 0}"
           "{croppedtext 180 12 100 18 9 1}"
           "{gumppic 20 45 2074 hue=33}"
           "{gumppic 70 45 2071 class=VirtueGumpItem}"
           "{tilepic 120 40 205}"
           "{tilepichue 170 40 209 33}"
           "{group 1}{radio 20 90 210 211 1 101}{radio 40 90 210 211 0 102}"
           "{group 2}{radio 80 90 210 211 0 201}{radio 100 90 210 211 1 202}"
           "{group 0}"
           "{checkbox 150 90 210 211 5 301}{checkbox 170 90 210 211 0 302}"
           "{textentry 20 112 260 20 4 401 2}"
           "{textentry 20 140 260 20 4 402 3}"
           "{htmlgump 20 165 260 40 4 1 0}{tooltip 1061000}"
           "{button 20 215 2440 2442 1 0 1}"
           "{button 100 215 2440 2442 0 2 0}"
           "{page 2}"
           "{text 180 215 4 5}";
}

std::vector<std::u16string> Lines()
{
    // The order is fixed by the indices in Layout(), so a new line belongs at the end. The
    // 300-unit entry needs both bytes of its length field (01 2C).
    return {u"Shard window",
            u"A line far too long for its room",
            std::u16string(LONG_ENTRY_UNITS, u'w'),
            SHORT_ENTRY_TEXT,
            u"<B>Bold</B> words and <A HREF=\"http://shard.test/\">a link</A> in a box",
            u"page two"};
}

std::vector<uint8_t> ServerGumpMessage()
{
    return Gump(GUMP_ID, Layout(), Lines());
}

std::vector<uint8_t> NoCloseGumpMessage()
{
    // With no lines the count is still written, so the payload ends in 00 00.
    return Gump(NOCLOSE_GUMP_ID, "{noclose}{resizepic 0 0 5054 80 60}{checkbox 10 10 210 211 1 7}", {});
}

std::vector<uint8_t> CloseRequest(uint32_t gumpId, uint32_t button)
{
    Bytes p;
    AppendBe16(p, 0x04);
    AppendBe32(p, gumpId);
    AppendBe32(p, button);
    return VariableMessage(0xBF, p);
}

std::vector<uint8_t> HelpTextMessage()
{
    Bytes p;
    AppendBe32(p, HELP_OBJECT);
    AppendUnits(p, HELP_TEXT);
    // AppendUnits writes no terminator, so the closing zero unit is added here.
    AppendBe16(p, 0);
    return VariableMessage(0xB7, p);
}

// Switches and entries are written in the order given, so the caller must list them as the client
// sends them. Both counts are present even when zero: a reply without either is 20 payload bytes,
// 23 in all.
std::vector<uint8_t> ExpectedReply(uint32_t serial, uint32_t gumpId, uint32_t button,
                                   const std::vector<uint32_t>& switches,
                                   const std::vector<std::pair<uint16_t, std::u16string>>& entries)
{
    Bytes p;
    AppendBe32(p, serial);
    AppendBe32(p, gumpId);
    AppendBe32(p, button);
    AppendBe32(p, uint32_t(switches.size()));
    for (uint32_t s : switches)
        AppendBe32(p, s);
    AppendBe32(p, uint32_t(entries.size()));
    for (const auto& [id, text] : entries) {
        AppendBe16(p, id);
        AppendBe16(p, uint16_t(text.size()));
        AppendUnits(p, text);
    }
    return VariableMessage(0xB1, p);
}

} // namespace testshard::servergump
