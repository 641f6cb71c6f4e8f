/*
 * Draws simple window pictures in code and generates two data files, a run-length coded land map
 * and a table of 16-bit colours. BuildPeripheryArt collects the pictures in a map from gump id to
 * image, using a bordered box for most and separate painters for the arrows and the radar frames.
 * AddPeripheryWindowArt hands the files and the map to the installation. The colour table is
 * filled from KitRadarColour, which the header also exposes, so other code can ask for the very
 * colours the file holds.
 */
#include "datakit/PeripheryWindowArt.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"

#include <cstdlib>
#include <map>

namespace datakit {

namespace {

// Packs five bits per channel with red on top and bit 15 clear. The masks wrap rather than clamp,
// so 32 would become 0; callers keep their levels within 0 to 31.
uint16_t PeripheryRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

// A box with a two-pixel border; the fill's colour follows the id so two pieces never look alike.
Image PeripheryBox(int w, int h, int id)
{
    Image image{w, h, {}};
    // Each channel takes a different remainder of the id and stays at 16 or below, darker than the
    // border. Id 2310 gives red 3, green 9 and blue 6.
    const uint16_t fill = PeripheryRgb(3 + id % 5 * 3, 3 + id / 5 % 5 * 3, 6 + id % 3 * 5);
    const uint16_t border = PeripheryRgb(26, 24, 18);
    image.pixels.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Corners also pass the edge test, so they must be picked out first to stay 0, the
            // see-through value.
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            image.pixels.push_back(corner ? uint16_t(0) : edge ? border : fill);
        }
    return image;
}

// Gives PeripheryBox the extra flag parameter that a painter passed to AddSized takes; the flag is
// ignored.
Image PeripheryBoxPiece(int w, int h, int id, bool)
{
    return PeripheryBox(w, h, id);
}

// A 24 x 24 arrow: a bar from the middle towards the sector's direction (0 north, clockwise),
// with a head, so each of the eight pictures differs.
Image PointerArt(int sector)
{
    // Rows grow downwards, so north is a y step of -1.
    static constexpr int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int art = sector == 7 ? 0 : sector + 1;
    // Art 4500 + k shows the direction of sector k - 1, and 4500 itself sector 7.
    const int dir = art == 0 ? 7 : art - 1;
    Image image{24, 24, std::vector<uint16_t>(24 * 24, 0)};
    // The line runs from 8 steps behind the centre to 10 ahead; the last four steps, 7 to 10, get
    // the brighter head colour.
    for (int i = -8; i <= 10; ++i) {
        const int x = 12 + DX[dir] * i, y = 12 + DY[dir] * i;
        for (int w = -1; w <= 1; ++w) {
            // Thickens the line to three pixels across its direction: sideways for vertical and
            // diagonal arrows, up and down for the two horizontal ones.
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
    // The file opens with width and height as 32-bit little-endian numbers: A0 00 00 00, then 80
    // 00 00 00.
    Bytes out;
    for (int v : {Ids::LAND_WIDTH, Ids::LAND_HEIGHT})
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    std::vector<bool> land;
    for (int y = 0; y < Ids::LAND_HEIGHT; ++y)
        for (int x = 0; x < Ids::LAND_WIDTH; ++x) {
            // The first island is a circle of radius about 24; halving the x term makes the second
            // wider than tall, about 31 by 22. The coast is 12 pixels wide in the top row and
            // tapers away by row 36.
            const int a = (x - 40) * (x - 40) + (y - 40) * (y - 40);
            const int b = (x - 110) * (x - 110) / 2 + (y - 80) * (y - 80);
            land.push_back(a < 600 || b < 500 || x + y / 3 < 12);
        }
    for (size_t i = 0; i < land.size();) {
        size_t run = 1;
        // Seven bits hold at most 127, so longer runs are split: 300 land pixels become FF FF AE,
        // that is 127, 127 and 46. A run starts at 1, so no count is zero and the outer loop
        // always moves on.
        while (i + run < land.size() && run < 127 && land[i + run] == land[i])
            ++run;
        out.push_back(static_cast<uint8_t>((land[i] ? 0x80 : 0) | run));
        i += run;
    }
    return out;
}

// A square frame whose inside is a diamond of the key colour, corners see-through.
Image RadarArt(int size)
{
    Image image{size, size, std::vector<uint16_t>(size_t(size) * size_t(size), 0)};
    const int half = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Twice the distance from the centre, so the picture is symmetric about it.
            const int d = std::abs(2 * x + 1 - size) + std::abs(2 * y + 1 - size);
            uint16_t& p = image.pixels[size_t(y) * size_t(size) + size_t(x)];
            // For size 120 the key colour fills distances below 112 and the rim those below 124;
            // on the middle rows the rim covers x 0 to 4 and the key starts at 5. Pixels further
            // out keep their initial 0.
            if (d < 2 * half - 8)
                p = PeripheryArtIds::RADAR_KEY;
            else if (d < 2 * half + 4)
                p = PeripheryRgb(22, 18, 8);
        }
    return image;
}

Bytes RadarColourFile()
{
    Bytes out;
    out.reserve(0x20000);
    // Writes 65536 entries of two bytes, low byte first, which is exactly the 0x20000 reserved.
    for (int i = 0; i < 0x10000; ++i) {
        const uint16_t c = KitRadarColour(i);
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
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
    static constexpr SizedArt sizedArts[] = {
        {Ids::BOARD, 390, 350, Ids::BOARD},
        {Ids::BOARD_LINE, 228, 18, Ids::BOARD_LINE},
        {Ids::BOARD_BOX, 16, 16, Ids::BOARD_BOX},
        {Ids::THREAD_COLLAPSED, 16, 16, Ids::THREAD_COLLAPSED},
        {Ids::THREAD_EXPANDED, 16, 16, Ids::THREAD_EXPANDED},
        {Ids::CHART_PIN, 7, 7, Ids::CHART_PIN},
        {Ids::CHART_COMPASS, 20, 20, Ids::CHART_COMPASS},
    };
    AddSized(art, sizedArts, PeripheryBoxPiece);
    // Piece 4 of the nine is 16 pixels square, the others 12.
    for (int piece = 0; piece < 9; ++piece)
        art[Ids::CHART_FRAME + piece] =
            PeripheryBox(piece == 4 ? 16 : 12, piece == 4 ? 16 : 12, Ids::CHART_FRAME + piece);
    for (int id : {Ids::PLOT_OFF, Ids::PLOT_ON, Ids::CLEAR_COURSE})
        art[id] = PeripheryBox(id == Ids::CLEAR_COURSE ? 110 : 60, 18, id);
    for (int sector = 0; sector < 8; ++sector)
        art[Ids::POINTER + sector] = PointerArt(sector);
    art[Ids::RADAR_SMALL] = RadarArt(Ids::RADAR_SMALL_SIZE);
    art[Ids::RADAR_LARGE] = RadarArt(Ids::RADAR_LARGE_SIZE);
    return art;
}

} // namespace

uint16_t KitRadarColour(int index)
{
    // Only the low 16 bits count, so 0x10000 reads as entry 0 and a negative index still lands in
    // the table.
    const int i = index & 0xFFFF;
    // Land index 100 gives red 10, green 20, blue 4. The added bases keep every channel above 0
    // and the largest sums stay below 32, so the masks in PeripheryRgb never alter a level.
    if (i < 0x4000)
        return PeripheryRgb(6 + i % 7 * 2, 12 + i / 7 % 10 * 2, 3 + i / 70 % 6);
    const int g = i - 0x4000;
    // Red is at least 18 here while green and blue are at most 18; item 100, index 0x4064, gives
    // 22, 16, 6.
    return PeripheryRgb(18 + g % 7 * 2, 4 + g / 7 % 8 * 2, 4 + g / 56 % 8 * 2);
}

void AddPeripheryWindowArt(Installation& inst)
{
    inst.addFile("mzavavup.rle", ChartLandFile());
    inst.addFile("radarcol.ksd", RadarColourFile());
    AddGumpArt(inst, BuildPeripheryArt());
}

} // namespace datakit
