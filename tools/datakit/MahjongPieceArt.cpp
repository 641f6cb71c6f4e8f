/*
 * Draws the table's small pieces as bordered boxes and adds them to the installation as one map of
 * gumps keyed by id. Die and tile faces start from the same box as the plain pieces, then have
 * pixels overwritten with pips or a bar. Those writes use the size constants as row stride, so box
 * and stride must stay equal.
 */
#include "datakit/MahjongPieceArt.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <map>

namespace datakit {

namespace {

using Ids = MahjongPieceArtIds;

uint16_t PieceRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

// A filled box with a one-pixel dark border and a 4 x 4 mark at its top-left inside corner.
Image MarkedBox(int w, int h, uint16_t fill, uint16_t mark)
{
    Image image{w, h, std::vector<uint16_t>(size_t(w) * size_t(h), fill)};
    const uint16_t border = PieceRgb(4, 4, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t& p = image.pixels[size_t(y) * size_t(w) + size_t(x)];
            // The border wins over the mark, which covers 2 to 5 both ways and so leaves one pixel
            // of fill between them.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                p = border;
            else if (x >= 2 && x < 6 && y >= 2 && y < 6)
                p = mark;
        }
    return image;
}

// A die face: white with `pips` dark 3 x 3 pips on the usual places of a 20 x 20 face.
Image DieFace(int pips)
{
    // Mark and fill share a colour, so no corner mark shows beside the pips.
    Image image = MarkedBox(Ids::DIE_SIZE, Ids::DIE_SIZE, PieceRgb(30, 30, 28), PieceRgb(30, 30, 28));
    const int lo = 4, mid = 9, hi = 14;
    std::vector<std::pair<int, int>> at;
    // The pips add up: five is the centre plus both diagonals, six has no centre but gains the
    // middle of the left and right columns.
    if (pips % 2 == 1)
        at.push_back({mid, mid});
    if (pips >= 2)
        at.insert(at.end(), {{lo, lo}, {hi, hi}});
    if (pips >= 4)
        at.insert(at.end(), {{hi, lo}, {lo, hi}});
    if (pips == 6)
        at.insert(at.end(), {{lo, mid}, {hi, mid}});
    for (const auto& [px, py] : at)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                image.pixels[size_t(py + y) * Ids::DIE_SIZE + size_t(px + x)] = PieceRgb(20, 2, 2);
    return image;
}

// A tile face: ivory with a coloured bar whose height and hue follow the value.
Image TileFace(int value)
{
    Image image = MarkedBox(Ids::TILE_WIDTH, Ids::TILE_HEIGHT, PieceRgb(29, 28, 22), PieceRgb(4, 18, 4));
    // The value's base-4 digits set red, green and blue, which keeps 1 to 42 distinct although the
    // bar's height repeats every nine values. Value 42 gives (18, 18, 24) and, as 42 % 9 is 6,
    // rows 8 to 21.
    const uint16_t bar = PieceRgb(6 + value % 4 * 6, 4 + value / 4 % 4 * 7, 4 + value / 16 % 3 * 10);
    const int top = 8, bottom = 8 + value % 9 * 2 + 2;
    for (int y = top; y < bottom && y < Ids::TILE_HEIGHT - 2; ++y)
        for (int x = 8; x < 14; ++x)
            image.pixels[size_t(y) * Ids::TILE_WIDTH + size_t(x)] = bar;
    return image;
}

std::map<int, Image> BuildMahjongPieceArt()
{
    std::map<int, Image> art;
    for (int pips = 1; pips <= 6; ++pips)
        art[Ids::DIE_ONE + pips - 1] = DieFace(pips);
    for (int face = 0; face < 4; ++face)
        art[Ids::DEALER + face] =
            MarkedBox(40, 20, PieceRgb(8 + face * 6, 10, 26 - face * 5), PieceRgb(31, 31, 0));
    art[Ids::WALL_BREAK] = MarkedBox(25, 25, PieceRgb(24, 6, 20), PieceRgb(31, 31, 31));
    art[Ids::SCORE_STICK] = MarkedBox(30, 12, PieceRgb(30, 26, 12), PieceRgb(28, 4, 4));
    art[Ids::TILE_BACK] =
        MarkedBox(Ids::TILE_WIDTH, Ids::TILE_HEIGHT, PieceRgb(4, 16, 10), PieceRgb(2, 8, 5));
    // Starts at 1 because offset 0 is the back itself.
    for (int value = 1; value <= Ids::TILE_FACES; ++value)
        art[Ids::TILE_BACK + value] = TileFace(value);
    art[Ids::PANE_THUMB] = MarkedBox(14, 16, PieceRgb(18, 18, 20), PieceRgb(26, 26, 28));
    // Works on the picture stored in the map, so it must follow the assignment.
    MarkGrip(art[Ids::PANE_THUMB], PieceRgb(6, 6, 8));
    return art;
}

} // namespace

void AddMahjongPieceArt(Installation& inst)
{
    AddGumpArt(inst, BuildMahjongPieceArt());
}

} // namespace datakit
