#include "datakit/TradeWindowArt.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"

#include <map>

namespace datakit {

namespace {

uint16_t TradeRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

// A frame two pixels wide around stripes whose slant and colour follow the id, so no two
// pictures look alike; the top left corner stays see-through for the pixel hit tests.
Image StripedBox(int w, int h, int id)
{
    Image image{w, h, {}};
    image.pixels.reserve(size_t(w) * size_t(h));
    const uint16_t a = TradeRgb(6 + id % 5 * 4, 6 + id / 5 % 5 * 4, 10 + id % 3 * 6);
    const uint16_t b = TradeRgb(3 + id % 7 * 2, 3 + id % 4 * 3, 4 + id / 3 % 5 * 3);
    const uint16_t edge = TradeRgb(30, 26, 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t c = ((x + y * (1 + id % 3)) / 5) % 2 ? a : b;
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
                c = edge;
            if (x < 3 && y < 3)
                c = 0;
            image.pixels.push_back(c);
        }
    return image;
}

Image StripedBoxPiece(int w, int h, int id, bool)
{
    return StripedBox(w, h, id);
}

std::map<int, Image> BuildTradeWindowArt()
{
    std::map<int, Image> art;
    // The trade window: background, the container pane's art and the accept box's one look that
    // no other window has; the check box looks 2151, 2153 and 2154 are the options window's.
    static constexpr SizedArt sizedArts[] = {
        {2150, 310, 200, 2150},
        {82, 110, 62, 82},
        {2152, 16, 16, 2152},
        // The vendor window (buy, sell) and the bill (buy, sell).
        {2160, 260, 250, 2160},
        {2162, 260, 250, 2162},
        {2161, 260, 230, 2161},
        {2163, 260, 230, 2163},
        // The row separator's left, tiled middle and right pieces.
        {57, 12, 4, 57},
        {58, 10, 4, 58},
        {59, 12, 4, 59},
    };
    AddSized(art, sizedArts, StripedBoxPiece);
    // The plus and the minus button are 55 and 56, the bulletin board's thread markers, and the
    // scroll thumb is the framework's art.
    return art;
}

} // namespace

void AddTradeWindowArt(Installation& inst)
{
    for (const auto& [id, image] : BuildTradeWindowArt()) {
        const GumpRecord r = EncodeGumpArt(image);
        inst.addRecord(11, 12, id, r.bytes, static_cast<int32_t>(r.extra));
    }
}

} // namespace datakit
