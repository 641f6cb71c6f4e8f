// Encoders for the image formats of the art and gump-art data files: pure functions that turn a
// short description (a picture drawn with characters, or explicit pixels) into record bytes and
// index extra values, so tests and the kit build exactly the images they need.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datakit {

// A 16-bit picture, row by row; pixel 0 is transparent.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;

    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A picture drawn with one character per pixel; characters missing from `colours` are
// transparent. Every row must be as long as the first.
Image ImageFromText(const std::vector<std::string>& rows, const std::map<char, uint16_t>& colours);

// Item image record: header word, width, height, row starts, then {gap, count, pixels} runs per
// row ended by a count of 0. `header` is what the first 32 bits hold.
std::vector<uint8_t> EncodeItemArt(const Image& image, uint32_t header = 0);

// Land tile record: the 1012 pixels of the 44 x 44 diamond's rows (pixels outside are dropped).
std::vector<uint8_t> EncodeLandArt(const Image& image);

// Texture record: raw 64 x 64 or 128 x 128 pixels; `extra` is the size code (0 or 1).
struct TextureRecord {
    std::vector<uint8_t> bytes;
    uint32_t extra = 0;
};
TextureRecord EncodeTexture(const Image& image);

// Gump image record: a row table of 32-bit word offsets, then {colour, length} words; `extra`
// holds the width in the high 16 bits and the height in the low.
struct GumpRecord {
    std::vector<uint8_t> bytes;
    uint32_t extra = 0;
};
GumpRecord EncodeGumpArt(const Image& image);

// Little-endian appenders shared by the kit's encoders.
void PutLE16(std::vector<uint8_t>& out, uint16_t v);
void PutLE32(std::vector<uint8_t>& out, uint32_t v);

} // namespace datakit
