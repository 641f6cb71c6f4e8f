/*
 * Builds the bytes or text of the kit's simpler files and records, each in a function that depends
 * only on its arguments, apart from KeyNamesText, which asks the platform for key names. Binary
 * numbers go through put16 and put32, low byte first; SpeechKeywords writes its own high byte
 * first. The block builders fill their entries with values computed from a seed or position, so
 * the same arguments give the same bytes.
 */
#include "datakit/CoreFormats.h"

#include "config/PlayerFiles.h"
#include "platform/VirtualKeys.h"

#include <cstdio>
#include <cstring>

namespace datakit {

namespace {

void put16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace

Bytes PatternRecord(int file, int32_t id, size_t length)
{
    Bytes out(length);
    // The id's multiplier is odd, so different ids of one file start from different states. The
    // length plays no part: a shorter record is the beginning of a longer one with the same file
    // and id.
    uint32_t x = static_cast<uint32_t>(file) * 2654435761u ^ static_cast<uint32_t>(id) * 40503u ^ 0x9E3779B9u;
    for (size_t i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<uint8_t>(x);
    }
    return out;
}

Bytes MapBlock(int32_t header, uint16_t tile, int8_t z)
{
    Bytes out;
    put32(out, static_cast<uint32_t>(header));
    for (int cell = 0; cell < 64; ++cell) {
        put16(out, tile);
        out.push_back(static_cast<uint8_t>(z));
    }
    return out;
}

Bytes AnimArtBlock(uint8_t seed)
{
    Bytes out;
    put32(out, 0);
    for (int r = 0; r < 8; ++r) {
        // Sums wrap at 8 bits. Each entry is 68 bytes, these 64 and the four below, so the block
        // takes 4 + 8 * 68 = 548 bytes.
        for (int f = 0; f < 64; ++f)
            out.push_back(static_cast<uint8_t>(seed + r + f));
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(r + 2)); // frame count
        out.push_back(1);
        out.push_back(2);
    }
    return out;
}

Bytes HueBlock(uint16_t seed)
{
    Bytes out;
    put32(out, 0);
    for (int r = 0; r < 8; ++r) {
        // Colours run on from one entry to the next, entry 1 starting at seed + 32, and are kept
        // to 15 bits.
        for (int c = 0; c < 32; ++c)
            put16(out, static_cast<uint16_t>((seed + r * 32 + c) & 0x7FFF));
        put16(out, static_cast<uint16_t>(seed + r));
        put16(out, static_cast<uint16_t>(seed + r + 1));
        char name[20] = {};
        std::snprintf(name, sizeof name, "kit hue %d", r);
        // The whole 20-byte field is written, zero padding included, which keeps every entry at 88
        // bytes.
        out.insert(out.end(), name, name + 20);
    }
    return out;
}

Bytes FontBlock(uint8_t width, uint8_t height, uint16_t colour)
{
    Bytes out;
    for (int c = 0; c < 224; ++c) {
        out.push_back(width);
        out.push_back(height);
        out.push_back(0);
        for (int p = 0; p < width * height; ++p)
            put16(out, (p + c) % 3 ? colour : 0);
    }
    return out;
}

Bytes DiffList(const std::vector<int32_t>& blocks)
{
    Bytes out;
    for (int32_t b : blocks)
        put32(out, static_cast<uint32_t>(b));
    return out;
}

Bytes CharData(const CharDataHues& hues)
{
    Bytes out;
    for (int16_t h : hues.speech)
        put16(out, static_cast<uint16_t>(h));
    for (int16_t h : hues.emote)
        put16(out, static_cast<uint16_t>(h));
    return out;
}

Bytes IgnoreList(const std::vector<std::pair<std::string, uint32_t>>& entries)
{
    Bytes out;
    for (const auto& [name, serial] : entries) {
        char field[30] = {};
        // A name is cut to 29 bytes so that the zeroed field keeps a terminating 0; each entry
        // takes 34 bytes.
        std::strncpy(field, name.c_str(), sizeof field - 1);
        out.insert(out.end(), field, field + 30);
        put32(out, serial);
    }
    return out;
}

Bytes ObsceneWordList(const std::vector<std::u16string>& words)
{
    Bytes out;
    // The shift applies to the line ends as well as the letters, and the sum wraps at 16 bits.
    auto unit = [&](char16_t c) { put16(out, static_cast<uint16_t>(c + WordLists::STORED_UNIT_SHIFT)); };
    for (const std::u16string& w : words) {
        for (char16_t c : w)
            unit(c);
        unit(u'\r');
        unit(u'\n');
    }
    return out;
}

Bytes SpeechKeywords(const std::vector<std::pair<uint16_t, std::string>>& keywords)
{
    Bytes out;
    for (const auto& [id, text] : keywords) {
        // Id and length go out high byte first, the reverse of put16: id 5 with "hi" gives 00 05
        // 00 02 68 69. The text has no terminator, so a reader depends on the length, which must
        // fit 16 bits.
        out.push_back(static_cast<uint8_t>(id >> 8));
        out.push_back(static_cast<uint8_t>(id));
        out.push_back(static_cast<uint8_t>(text.size() >> 8));
        out.push_back(static_cast<uint8_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

std::string VersionInfo(const std::vector<std::string>& header,
                        const std::vector<std::pair<std::string, int>>& records)
{
    std::string out;
    // An empty header leaves the whole line out, including its leading "0".
    if (!header.empty()) {
        out += "0";
        for (const std::string& t : header)
            out += " " + t;
        out += "\n";
    }
    for (const auto& [name, number] : records)
        out += name + " " + std::to_string(number) + "\n";
    return out;
}

std::string ConfigText(const std::vector<std::pair<std::string, std::string>>& lines)
{
    std::string out;
    for (const auto& [key, value] : lines)
        out += key + "=" + value + "\r\n";
    return out;
}

} // namespace datakit

std::string datakit::KeyNamesText()
{
    std::string text;
    for (int scan = 0; scan < 89; ++scan) {
        const char* name = platform::KeyNameOfScanCode(static_cast<uint8_t>(scan), false);
        // A scan code without a name still gets its line, so that the line position equals the
        // scan code; appending a null pointer to a string would be undefined.
        text += name ? name : "";
        text += "\r\n";
    }
    return text;
}
