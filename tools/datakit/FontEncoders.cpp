/*
 * Serialises bitmap and 1-bit Unicode fonts to the client's byte layouts and draws made-up fonts
 * to feed them. The synthetic functions depend only on their arguments, so equal seeds give equal
 * files. Both encoders throw std::invalid_argument when a glyph's pixels or rows disagree with its
 * size, because the records have no separators and a wrong length would shift everything behind
 * it.
 */
#include "datakit/FontEncoders.h"

#include "datakit/ArtEncoders.h"

#include <stdexcept>

namespace datakit {

std::vector<uint8_t> EncodeBitmapFonts(const std::vector<std::optional<BitmapFont>>& slots)
{
    if (slots.size() > 25)
        throw std::invalid_argument("EncodeBitmapFonts: at most 25 slots");
    std::vector<uint8_t> out;
    for (const auto& slot : slots) {
        // An empty slot is this single 0 byte; a used one is 1 followed by all 224 glyphs, where a
        // missing glyph still takes three zero bytes.
        out.push_back(slot ? 1 : 0);
        if (!slot)
            continue;
        for (const BitmapGlyph& g : slot->glyphs) {
            if (g.pixels.size() != size_t(g.width) * g.height)
                throw std::invalid_argument("EncodeBitmapFonts: glyph pixels do not match its size");
            out.push_back(g.width);
            out.push_back(g.height);
            out.push_back(g.offset);
            for (uint16_t p : g.pixels)
                PutLE16(out, p);
        }
    }
    return out;
}

BitmapFont SyntheticBitmapFont(int seed, bool grey)
{
    BitmapFont font;
    for (int code = 32; code < 256; ++code) {
        BitmapGlyph& g = font.glyphs[code - 32];
        const bool latin1 = code == 0xE9 || code == 0xFC || code == 0xC4;
        if (code > 126 && !latin1)
            continue;
        // Letters are 7 to 9 rows high by seed. Those with a descender get two more rows, which
        // the offset below then reports as 2.
        const int h = 7 + seed % 3;
        if (code == 32) {
            g.width = 4;
            g.height = 1;
            g.pixels.assign(4, 0);
            continue;
        }
        g.width = static_cast<uint8_t>(3 + (code + seed) % 4);
        g.height = static_cast<uint8_t>(code == 'g' || code == 'y' || code == 'p' ? h + 2 : h);
        g.offset = static_cast<uint8_t>(g.height - h);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                // The last column stays dark to leave a gap between letters.
                const bool lit = ((x * 7 + y * 3 + code) % 5) < 3 && x < g.width - 1;
                // Brightness climbs down the glyph but stays below 31: at height 7 it goes from 8
                // to 27. Multiplying by 0x421 copies the level into all three 5-bit channels.
                const int level = 8 + (y * 23) / g.height;
                const uint16_t colour = grey ? static_cast<uint16_t>(level * 0x421)
                                             : static_cast<uint16_t>((level << 10) | ((code % 32) << 5) | 4);
                g.pixels.push_back(lit ? colour : 0);
            }
    }
    return font;
}

std::vector<uint8_t> EncodeUnicodeFont(const std::map<uint16_t, UnicodeGlyph>& glyphs)
{
    // The table starts as zeros, and an entry left at 0 means no glyph. No real record can have
    // that offset, as the first one starts at 262144, right after the table.
    std::vector<uint8_t> out(65536 * 4, 0);
    for (const auto& [unit, g] : glyphs) {
        const size_t offset = out.size();
        // The entry is patched before the record is appended, while the size of the output is
        // still the record's start.
        for (int b = 0; b < 4; ++b)
            out[size_t(unit) * 4 + b] = static_cast<uint8_t>(offset >> (8 * b));
        const int width = g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size());
        out.push_back(static_cast<uint8_t>(g.xOffset));
        out.push_back(static_cast<uint8_t>(g.yOffset));
        out.push_back(static_cast<uint8_t>(width));
        out.push_back(static_cast<uint8_t>(g.rows.size()));
        for (const std::string& row : g.rows) {
            if (static_cast<int>(row.size()) != width)
                throw std::invalid_argument("EncodeUnicodeFont: glyph rows differ in length");
            // Rows are padded to whole bytes with the leftmost pixel in the top bit: a 10-pixel
            // row takes two bytes, and x = 9 sets 0x40 in the second.
            for (int byte = 0; byte < (width + 7) / 8; ++byte) {
                uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = byte * 8 + bit;
                    if (x < width && row[static_cast<size_t>(x)] == '#')
                        bits |= static_cast<uint8_t>(0x80 >> bit);
                }
                out.push_back(bits);
            }
        }
    }
    return out;
}

std::map<uint16_t, UnicodeGlyph> SyntheticUnicodeGlyphs(int seed)
{
    std::map<uint16_t, UnicodeGlyph> glyphs;
    auto make = [seed](uint16_t unit, int width, int height, int yOffset) {
        UnicodeGlyph g;
        g.xOffset = 0;
        g.yOffset = static_cast<int8_t>(yOffset);
        for (int y = 0; y < height; ++y) {
            std::string row;
            // Column 0 is lit in each row, so no generated glyph comes out blank.
            for (int x = 0; x < width; ++x)
                row += ((x * 5 + y * 3 + unit + seed) % 4) < 2 || x == 0 ? '#' : '.';
            g.rows.push_back(row);
        }
        return g;
    };
    for (uint16_t u = 33; u < 127; ++u)
        glyphs[u] = make(u, 3 + (u + seed) % 5, u == 'g' || u == 'y' ? 12 : 10, 3);
    // Must follow the ASCII loop, which has already made a patterned glyph for this code that is
    // replaced here.
    glyphs['.'] = UnicodeGlyph{0, 11, {"##", "##"}};
    for (uint16_t u : {0xE9, 0xFC, 0xC4})
        glyphs[u] = make(u, 6, 12, 1);
    for (uint16_t u : {0x3042, 0x3044, 0x6F22, 0x5B57, 0x4E2D})
        glyphs[u] = make(u, 14, 14, 2);
    glyphs[0x3002] = UnicodeGlyph{0, 12, {".##.", "#..#", ".##."}};
    return glyphs;
}

} // namespace datakit
