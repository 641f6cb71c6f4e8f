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

// A 24 x 24 arrow: a bar from the middle towards the sector's direction (0 north, clockwise),
// with a head, so each of the eight pictures differs.
Image PointerArt(int sector)
{
    static constexpr int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int art = sector == 7 ? 0 : sector + 1;
    // Art 4500 + k shows the direction of sector k - 1, and 4500 itself sector 7.
    const int dir = art == 0 ? 7 : art - 1;
    Image image{24, 24, std::vector<uint16_t>(24 * 24, 0)};
    for (int i = -8; i <= 10; ++i) {
        const int x = 12 + DX[dir] * i, y = 12 + DY[dir] * i;
        for (int w = -1; w <= 1; ++w) {
            const int px = x + (DY[dir] != 0 ? w : 0), py = y + (DX[dir] != 0 && DY[dir] == 0 ? w : 0);
            if (px >= 0 && py >= 0 && px < 24 && py < 24)
                image.pixels[size_t(py) * 24 + size_t(px)] =
                    i > 6 ? PeripheryRgb(31, 28, 4) : PeripheryRgb(24, 8, 4);
        }
    }
    return image;
}

// Two islands and a coast in run bytes: bit 7 land, bits 0-6 the count; runs cross row ends.
Bytes ChartLandFile()
{
    using Ids = PeripheryArtIds;
    Bytes out;
    for (int v : {Ids::LAND_WIDTH, Ids::LAND_HEIGHT})
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    std::vector<bool> land;
    for (int y = 0; y < Ids::LAND_HEIGHT; ++y)
        for (int x = 0; x < Ids::LAND_WIDTH; ++x) {
            const int a = (x - 40) * (x - 40) + (y - 40) * (y - 40);
            const int b = (x - 110) * (x - 110) / 2 + (y - 80) * (y - 80);
            land.push_back(a < 600 || b < 500 || x + y / 3 < 12);
        }
    for (size_t i = 0; i < land.size();) {
        size_t run = 1;
        while (i + run < land.size() && run < 127 && land[i + run] == land[i])
            ++run;
        out.push_back(static_cast<uint8_t>((land[i] ? 0x80 : 0) | run));
        i += run;
    }
    return out;
}

std::map<int, Image> BuildPeripheryArt()
{
    using Ids = PeripheryArtIds;
    std::map<int, Image> art;
    art[Ids::HUE_PICKER] = PeripheryBox(290, 170, Ids::HUE_PICKER);
    for (int i = 0; i < 3; ++i)
        art[Ids::HUE_OK + i] = PeripheryBox(60, 24, Ids::HUE_OK + i);
    art[Ids::BOARD] = PeripheryBox(390, 350, Ids::BOARD);
    art[Ids::BOARD_LINE] = PeripheryBox(228, 18, Ids::BOARD_LINE);
    art[Ids::BOARD_BOX] = PeripheryBox(16, 16, Ids::BOARD_BOX);
    art[Ids::THREAD_COLLAPSED] = PeripheryBox(16, 16, Ids::THREAD_COLLAPSED);
    art[Ids::THREAD_EXPANDED] = PeripheryBox(16, 16, Ids::THREAD_EXPANDED);
    art[Ids::MESSAGE_TITLE] = PeripheryBox(90, 16, Ids::MESSAGE_TITLE);
    art[Ids::REPLY] = PeripheryBox(50, 20, Ids::REPLY);
    art[Ids::POST] = PeripheryBox(50, 20, Ids::POST);
    art[Ids::CHART_PIN] = PeripheryBox(7, 7, Ids::CHART_PIN);
    art[Ids::CHART_COMPASS] = PeripheryBox(20, 20, Ids::CHART_COMPASS);
    for (int piece = 0; piece < 9; ++piece)
        art[Ids::CHART_FRAME + piece] =
            PeripheryBox(piece == 4 ? 16 : 12, piece == 4 ? 16 : 12, Ids::CHART_FRAME + piece);
    for (int id : {Ids::PLOT_OFF, Ids::PLOT_ON, Ids::CLEAR_COURSE})
        art[id] = PeripheryBox(id == Ids::CLEAR_COURSE ? 110 : 60, 18, id);
    for (int sector = 0; sector < 8; ++sector)
        art[Ids::POINTER + sector] = PointerArt(sector);
    return art;
}

} // namespace

void AddPeripheryWindowArt(Installation& inst)
{
    inst.addFile("mzavavup.rle", ChartLandFile());
    for (const auto& [id, image] : BuildPeripheryArt()) {
        const GumpRecord r = EncodeGumpArt(image);
        inst.addRecord(11, 12, id, r.bytes, static_cast<int32_t>(r.extra));
    }
}

} // namespace datakit
