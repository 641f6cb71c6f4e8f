/*
 * Converts 16-bit pictures into the record layouts of item, land, texture and gump images, and
 * supplies the little-endian appenders they are written with. ImageFromText makes an Image from
 * character rows, and any of the encoders can take it. Item rows leave transparent pixels out,
 * while gump rows cover their full width, transparent stretches included.
 */
#include "datakit/ArtEncoders.h"

#include <stdexcept>

namespace datakit {

void PutLE16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v)
{
    PutLE16(out, static_cast<uint16_t>(v));
    PutLE16(out, static_cast<uint16_t>(v >> 16));
}

Image ImageFromText(const std::vector<std::string>& rows, const std::map<char, uint16_t>& colours)
{
    Image image;
    image.height = static_cast<int>(rows.size());
    image.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows) {
        // Image::at finds a pixel by multiplying the row by the width, so a row of another length
        // would shift all pixels after it.
        if (static_cast<int>(row.size()) != image.width)
            throw std::invalid_argument("ImageFromText: rows differ in length");
        for (char c : row) {
            auto it = colours.find(c);
            image.pixels.push_back(it == colours.end() ? 0 : it->second);
        }
    }
    return image;
}

std::vector<uint8_t> EncodeItemArt(const Image& image, uint32_t header)
{
    std::vector<uint16_t> runs;
    std::vector<uint16_t> starts;
    for (int y = 0; y < image.height; ++y) {
        // Row starts count 16-bit words from the first run, not bytes from the record's start.
        // They are stored in 16 bits, so each row must begin within the first 65536 words.
        starts.push_back(static_cast<uint16_t>(runs.size()));
        int column = 0; // end of the previous run
        int x = 0;
        while (x < image.width) {
            if (image.at(x, y) == 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end < image.width && image.at(end, y) != 0)
                ++end;
            // The gap is measured from the end of the previous run in the row. The row 0 A A 0 B
            // becomes 1, 2, A, A, 1, 1, B and then the closing 0, 0.
            runs.push_back(static_cast<uint16_t>(x - column));
            runs.push_back(static_cast<uint16_t>(end - x));
            for (int i = x; i < end; ++i)
                runs.push_back(image.at(i, y));
            column = end;
            x = end;
        }
        runs.push_back(0);
        runs.push_back(0);
    }
    std::vector<uint8_t> out;
    PutLE32(out, header);
    PutLE16(out, static_cast<uint16_t>(image.width));
    PutLE16(out, static_cast<uint16_t>(image.height));
    for (uint16_t s : starts)
        PutLE16(out, s);
    for (uint16_t w : runs)
        PutLE16(out, w);
    return out;
}

std::vector<uint8_t> EncodeLandArt(const Image& image)
{
    std::vector<uint8_t> out;
    for (int r = 0; r < 44; ++r) {
        // Rows widen from 2 pixels at row 0 to 44 at row 21, repeat 44 at row 22 and narrow to 2
        // at row 43. A picture smaller than the diamond is filled up with 0.
        const int count = r < 22 ? 2 * r + 2 : 88 - 2 * r;
        const int start = r < 22 ? 21 - r : r - 22;
        for (int i = 0; i < count; ++i) {
            const int x = start + i;
            PutLE16(out, x < image.width && r < image.height ? image.at(x, r) : 0);
        }
    }
    return out;
}

TextureRecord EncodeTexture(const Image& image)
{
    if (image.width != image.height || (image.width != 64 && image.width != 128))
        throw std::invalid_argument("EncodeTexture: textures are 64 x 64 or 128 x 128");
    TextureRecord record;
    for (uint16_t p : image.pixels)
        PutLE16(record.bytes, p);
    record.extra = image.width == 128 ? 1 : 0;
    return record;
}

GumpRecord EncodeGumpArt(const Image& image)
{
    std::vector<uint32_t> words(static_cast<size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        // The table itself is counted in the offsets: with two rows of one colour each, row 0
        // starts at word 2 and row 1 at word 3.
        words[static_cast<size_t>(y)] = static_cast<uint32_t>(words.size());
        int x = 0;
        while (x < image.width) {
            const uint16_t colour = image.at(x, y);
            int end = x;
            // A run ends at a colour change or after 0x7FFF pixels. Colour 0 gets runs too, so the
            // lengths of a row add up to the image width.
            while (end < image.width && image.at(end, y) == colour && end - x < 0x7FFF)
                ++end;
            words.push_back(static_cast<uint32_t>(end - x) << 16 | colour);
            x = end;
        }
    }
    GumpRecord record;
    for (uint32_t w : words)
        PutLE32(record.bytes, w);
    record.extra = static_cast<uint32_t>(image.width) << 16 | static_cast<uint32_t>(image.height);
    return record;
}

} // namespace datakit
