// Encoders for the bitmap fonts file "fonts.ksd" (25 slots of 224 glyphs for codes 32-255) and
// the 1-bit Unicode font files ("unifont.ksd", "unifont1.ksd", "unifont2.ksd"), plus synthetic
// fonts with readable, deterministic glyphs for the kit and the tests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datakit {

struct BitmapGlyph {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t offset = 0; // rows the glyph's bottom lies below the pen
    std::vector<uint16_t> pixels;
};

struct BitmapFont {
    BitmapGlyph glyphs[224]; // codes 32-255
};

// Slots without a font are written as empty; at most 25 slots.
std::vector<uint8_t> EncodeBitmapFonts(const std::vector<std::optional<BitmapFont>>& slots);

// A font whose glyphs are small blocks: code 32 is a 4-pixel blank, printable ASCII gets a
// glyph 3-6 pixels wide drawn with a grey ramp (`grey`) or a colour, everything above 126 has
// no glyph except a few Latin-1 letters.
BitmapFont SyntheticBitmapFont(int seed, bool grey);

struct UnicodeGlyph {
    int8_t xOffset = 0;
    int8_t yOffset = 0;            // rows below the line's top
    std::vector<std::string> rows; // '#' lit, anything else dark; all rows equally long
};

// The 65536-entry offset table followed by the glyph records.
std::vector<uint8_t> EncodeUnicodeFont(const std::map<uint16_t, UnicodeGlyph>& glyphs);

// Glyphs for printable ASCII, some Latin-1 letters, a few ideographs and U+3002; the blank has
// no glyph (its advance is the space width).
std::map<uint16_t, UnicodeGlyph> SyntheticUnicodeGlyphs(int seed);

} // namespace datakit
