/*
 * Builds the pictures, tile rows and animation entry that the graphic effects and the weather
 * need. Two shape painters return 16-bit images in which 0 is transparent, and AddEffectDemoArt
 * encodes them and files them as item or gump records. The frame counts given in the tile rows
 * have to agree with the number of pictures added there, since both describe the same ids.
 */
#include "datakit/EffectDemo.h"

#include "datakit/ArtEncoders.h"

#include <cstdlib>

namespace datakit {

namespace {

using E = EffectDemo;

// A filled shape of one colour on transparent pixels, with a darker spine so that rotation and
// frames are told apart in a picture.
Image EffectShape(int width, int height, uint16_t colour, int variant)
{
    Image image{width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height, 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Doubled coordinates centre the ellipse exactly for odd and even sizes: at width 10,
            // dx runs from -9 to 9.
            const int dx = 2 * x - width + 1, dy = 2 * y - height + 1;
            if (dx * dx * height * height + dy * dy * width * width <= width * width * height * height)
                image.pixels[static_cast<size_t>(y) * width + x] = colour;
        }
    // The spine crosses the full width, also outside the ellipse. Each variant adds 2 to all three
    // 5-bit channels, so variant 3 gives grey 7 (0x1CE7).
    for (int x = 0; x < width; ++x)
        image.pixels[static_cast<size_t>(height / 2) * width + x] =
            static_cast<uint16_t>(0x0421 + variant * 0x0842);
    return image;
}

// An arrow pointing right: its direction shows in a rotated picture.
Image ArrowShape(int width, int height, uint16_t colour)
{
    Image image{width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height, 0)};
    for (int y = 0; y < height; ++y) {
        // Rows shorten away from the middle: at 24 x 9 the top row is 20 pixels long and row 4 the
        // full 24, which forms the point.
        const int half = std::abs(2 * y - height + 1) / 2;
        for (int x = 0; x < width - half; ++x)
            image.pixels[static_cast<size_t>(y) * width + x] = y == height / 2 ? 0x7FFF : colour;
    }
    return image;
}

} // namespace

std::vector<ItemTileDesc> EffectTileRows()
{
    std::vector<ItemTileDesc> rows;
    rows.push_back({E::BOLT, 0, 0, 1, 0, 0, 0, 0, 0, "bolt"});
    rows.push_back({E::SPARKLE, 0, 0, E::SPARKLE_FRAMES, 0, 0, 0, 0, 0, "sparkle"});
    // The count stays 1 although three pictures exist, because the flame's frames come from its
    // animdata entry.
    rows.push_back({E::FLAME, 0, 0, 1, 0, 0, 0, 0, 0, "flame"});
    rows.push_back({E::EXPLOSION_CELL, 0, 0, 13, 0, 0, 0, 0, 0, "explosion"});
    rows.push_back({E::EXPLOSION_OBJECT, 0, 0, 9, 0, 0, 0, 0, 0, "explosion"});
    return rows;
}

std::vector<AnimDataDesc> EffectAnimData()
{
    return {{E::FLAME, {0, 1, 2}, 2, 0}};
}

void AddEffectDemoArt(Installation& inst)
{
    // Item art follows the 0x4000 land entries in the same index, so graphic 14036 becomes record
    // 30420.
    auto item = [&](int graphic, const Image& image) {
        inst.addRecord(3, 4, 0x4000 + graphic, EncodeItemArt(image));
    };
    item(E::BOLT, ArrowShape(24, 9, 0x7E00));
    for (int i = 0; i < E::SPARKLE_FRAMES; ++i)
        item(E::SPARKLE + i, EffectShape(10 + 2 * i, 10 + 2 * i, 0x03FF, i));
    for (int i = 0; i < 3; ++i)
        item(E::FLAME + i, EffectShape(12, 20 + 4 * i, 0x7D00, i));
    for (int i = 0; i < 13; ++i)
        item(E::EXPLOSION_CELL + i, EffectShape(20 + 2 * i, 20 + 2 * i, 0x7E60, i % 4));
    for (int i = 0; i < 9; ++i)
        item(E::EXPLOSION_OBJECT + i, EffectShape(16 + 2 * i, 16 + 2 * i, 0x7C1F, i % 4));
    auto gump = [&](int id, const Image& image) {
        const GumpRecord r = EncodeGumpArt(image);
        inst.addRecord(11, 12, id, r.bytes, static_cast<int32_t>(r.extra));
    };
    for (int i = 0; i < 10; ++i) {
        // A jagged bolt from the sky, a little different in each picture.
        Image bolt{20, 120, std::vector<uint16_t>(20 * 120, 0)};
        for (int y = 0; y < 120; ++y) {
            // The centre column steps through 6, 10 and 14 every 12 rows, and i shifts where it
            // starts. With one pixel on either side it stays within columns 5 to 15 of 20.
            const int x = 10 + ((y / 12 + i) % 3 - 1) * 4;
            for (int w = -1; w <= 1; ++w)
                bolt.pixels[static_cast<size_t>(y) * 20 + x + w] = w == 0 ? 0x7FFF : 0x6F7F;
        }
        gump(E::LIGHTNING_FIRST + i, bolt);
    }
    gump(E::SNOW_FLAKE,
         Image{3, 3, {0x001E, 0x7FFF, 0x001E, 0x7FFF, 0x7FFF, 0x7FFF, 0x001E, 0x7FFF, 0x001E}});
    gump(E::SNOW_CHECK, Image{1, 1, {0x7FFF}});
}

} // namespace datakit
