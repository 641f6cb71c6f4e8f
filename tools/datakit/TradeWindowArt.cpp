#include "datakit/TradeWindowArt.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <map>
#include <utility>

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
        // The row separator's left, tiled middle and right pieces.
        {57, 12, 4, 57},
        {58, 10, 4, 58},
        {59, 12, 4, 59},
    };
    AddSized(art, sizedArts, StripedBoxPiece);
    // The vendor window (buy, sell) and the bill (buy, sell): parchment, since their rows are
    // written in dark brown and red; the vendor windows and the bills differ in their border.
    for (const auto& [id, h] : {std::pair{2160, 250}, {2162, 250}, {2161, 230}, {2163, 230}})
        art[id] = PaintImage(260, h, [id = id, h = h](int x, int y) {
            if (x < 3 && y < 3)
                return uint16_t(0);
            if (x < 2 || y < 2 || x >= 258 || y >= h - 2)
                return id % 2 ? TradeRgb(30, 26, 12) : TradeRgb(20, 12, 4);
            return (x * 7 + y * 13) % 11 == 0 ? TradeRgb(19, 16, 11) : TradeRgb(21, 18, 12);
        });
    // The vendor windows and the bills take presses on places of their backgrounds (right and
    // bottom inclusive): each place is painted as a button with its arrow or word.
    struct Place {
        int left, top, right, bottom;
        const char* word; // null: an arrow, up or down
        bool up;
    };
    const Place vendorPlaces[] = {{232, 48, 251, 61, nullptr, true}, {234, 192, 252, 206, nullptr, false}};
    const Place billPlaces[] = {{232, 50, 251, 62, nullptr, true},
                                {232, 156, 251, 171, nullptr, false},
                                {34, 196, 54, 218, "OK", false},
                                {207, 200, 223, 215, "X", false}};
    auto paint = [&](int id, const Place& p) {
        Image button = PaintImage(p.right - p.left + 1, p.bottom - p.top + 1, [&](int x, int y) {
            const bool edge = x == 0 || y == 0 || x == p.right - p.left || y == p.bottom - p.top;
            return edge ? TradeRgb(30, 26, 12) : TradeRgb(6, 5, 3);
        });
        if (p.word)
            LabelLook(button, p.word, TradeRgb(31, 31, 24));
        else
            MarkArrow(button, p.up, TradeRgb(31, 31, 24));
        Image& background = art[id];
        for (int y = 0; y < button.height; ++y)
            for (int x = 0; x < button.width; ++x)
                background.pixels[static_cast<size_t>(p.top + y) * background.width + p.left + x] =
                    button.at(x, y);
    };
    for (int id : {2160, 2162})
        for (const Place& p : vendorPlaces)
            paint(id, p);
    for (int id : {2161, 2163})
        for (const Place& p : billPlaces)
            paint(id, p);
    // The plus and the minus button are 55 and 56, the bulletin board's thread markers, and the
    // scroll thumb is the framework's art.
    return art;
}

} // namespace

void AddTradeWindowArt(Installation& inst)
{
    AddGumpArt(inst, BuildTradeWindowArt());
}

} // namespace datakit
