#include "datakit/PeripheryWindowArt.h"

#include "datakit/ArtEncoders.h"

#include <map>

namespace datakit {

namespace {

uint16_t PeripheryRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

// A box with a two-pixel border; the fill's colour follows the id so two pieces never look alike.
Image PeripheryBox(int w, int h, int id)
{
    Image image{w, h, {}};
    const uint16_t fill = PeripheryRgb(3 + id % 5 * 3, 3 + id / 5 % 5 * 3, 6 + id % 3 * 5);
    const uint16_t border = PeripheryRgb(26, 24, 18);
    image.pixels.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            image.pixels.push_back(corner ? uint16_t(0) : edge ? border : fill);
        }
    return image;
}

std::map<int, Image> BuildPeripheryArt()
{
    using Ids = PeripheryArtIds;
    std::map<int, Image> art;
    art[Ids::HUE_PICKER] = PeripheryBox(290, 170, Ids::HUE_PICKER);
    for (int i = 0; i < 3; ++i)
        art[Ids::HUE_OK + i] = PeripheryBox(60, 24, Ids::HUE_OK + i);
    return art;
}

} // namespace

void AddPeripheryWindowArt(Installation& inst)
{
    for (const auto& [id, image] : BuildPeripheryArt()) {
        const GumpRecord r = EncodeGumpArt(image);
        inst.addRecord(11, 12, id, r.bytes, static_cast<int32_t>(r.extra));
    }
}

} // namespace datakit
