#include "datakit/WorldArt.h"

#include "datakit/TypeFonts.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace datakit {

// Named, not anonymous: the kit is compiled in unity batches and its files share short helper names.
namespace world_art {

uint16_t Rgb(int r, int g, int b)
{
    const uint16_t c =
        static_cast<uint16_t>(std::clamp(r, 0, 31) << 10 | std::clamp(g, 0, 31) << 5 | std::clamp(b, 0, 31));
    return c ? c : uint16_t(1 << 10 | 1 << 5 | 1); // 0 is transparent
}

uint16_t Shade(uint16_t c, int steps)
{
    return Rgb(((c >> 10) & 31) + steps, ((c >> 5) & 31) + steps, (c & 31) + steps);
}

// A fixed pseudo-random value 0-255 for a pixel, so every build draws the same picture.
int Noise(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 255);
}

Image Blank(int w, int h)
{
    return Image{w, h, std::vector<uint16_t>(static_cast<size_t>(w) * h, 0)};
}

uint16_t& At(Image& image, int x, int y)
{
    return image.pixels[static_cast<size_t>(y) * image.width + x];
}

// Darkens every opaque pixel that borders a transparent one or the picture's edge: the outline
// that keeps an object apart from the ground behind it.
void Outline(Image& image)
{
    const Image source = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (!source.at(x, y))
                continue;
            const bool edge = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1 ||
                              !source.at(x - 1, y) || !source.at(x + 1, y) || !source.at(x, y - 1) ||
                              !source.at(x, y + 1);
            if (edge)
                At(image, x, y) = Shade(source.at(x, y), -14);
        }
}

enum Face { TOP, LEFT, RIGHT };

// An isometric box filling a w x h picture. A cell of the world is a diamond as tall as it is wide,
// so the box's footprint is the diamond of the picture's width (squashed when the picture is
// not that tall) and its sides fall from the footprint's lower edges to the picture's bottom.
// Ground laid in tiles goes without the outline, which would draw a grid over it. `paint`
// colours a pixel of a face from its position along the face (u, 0 at the face's left end) and
// below the face's upper edge (v).
Image IsoBox(int w, int h, const std::function<uint16_t(Face, int u, int v)>& paint, bool outline = true)
{
    Image image = Blank(w, h);
    const int a = w / 2;
    const int foot = std::min(w, h); // the footprint's height
    const int depth = h - foot;      // the sides' height
    for (int x = 0; x < w; ++x) {
        const double dx = std::abs(x + 0.5 - a) / a;
        // The footprint's rows in this column, then the side below them.
        const double reach = (1.0 - dx) * foot / 2.0;
        const int top = static_cast<int>(std::ceil(foot / 2.0 - reach - 0.5));
        const int bottom = static_cast<int>(std::floor(foot / 2.0 + reach - 0.5));
        for (int y = std::max(0, top); y <= bottom && y < h; ++y)
            At(image, x, y) = paint(TOP, x, y);
        for (int y = bottom + 1; y <= bottom + depth && y < h; ++y)
            At(image, x, y) = x < a ? paint(LEFT, x, y - bottom - 1) : paint(RIGHT, x - a, y - bottom - 1);
    }
    if (outline)
        Outline(image);
    return image;
}

// Light from the upper left: the top brightest, the left face in the colour, the right darker.
uint16_t Lit(Face face, uint16_t colour)
{
    return face == TOP ? Shade(colour, 4) : face == LEFT ? colour : Shade(colour, -5);
}

Image Wall(int w, int h)
{
    return IsoBox(w, h, [](Face f, int u, int v) {
        const uint16_t stone = Rgb(18, 17, 15);
        if (f == TOP)
            return Shade(Lit(f, stone), Noise(u, v, 1) % 3 - 1);
        const int course = v / 8;
        const bool mortar = v % 8 == 7 || (u + course * 5) % 11 == 0;
        return mortar ? Rgb(10, 9, 8) : Shade(Lit(f, stone), Noise(u / 3, course, 2) % 4 - 2);
    });
}

Image Floor(int w, int h)
{
    return IsoBox(w, h, [](Face f, int u, int v) {
        const uint16_t wood = Rgb(19, 13, 7);
        const int board = (u + v) / 7;
        const bool seam = (u + v) % 7 == 0;
        return seam ? Rgb(9, 6, 3) : Shade(Lit(f, wood), Noise(board, 0, 3) % 3 - 1);
    });
}

Image Roof(int w, int h)
{
    return IsoBox(w, h, [](Face f, int u, int v) {
        const uint16_t tile = Rgb(22, 7, 5);
        if (f != TOP)
            return Shade(Lit(f, tile), -3);
        const int row = (v + u) / 6;
        const bool gap = (v + u) % 6 == 0 || (u - v + row * 3) % 9 == 0;
        return gap ? Rgb(11, 3, 2) : Shade(Lit(f, tile), Noise(row, u / 9, 4) % 3 - 1);
    });
}

Image Crate(int w, int h)
{
    return IsoBox(w, h, [w, h](Face f, int u, int v) {
        const uint16_t wood = Rgb(21, 15, 7);
        const int depth = h - w / 2;
        const bool frame = f != TOP && (v < 2 || v >= depth - 2 || u < 2 || u >= w / 2 - 2);
        const bool plank = f != TOP && v % 5 == 4;
        if (frame)
            return Shade(Lit(f, wood), -5);
        return plank ? Shade(Lit(f, wood), -8) : Shade(Lit(f, wood), Noise(u, v / 5, 5) % 3 - 1);
    });
}

Image Stairs(int w, int h)
{
    return IsoBox(w, h, [](Face f, int u, int v) {
        const uint16_t stone = Rgb(19, 18, 16);
        const bool step = f == TOP ? (u + v) % 8 == 0 : v % 4 == 3;
        return step ? Rgb(8, 8, 7) : Shade(Lit(f, stone), Noise(u, v, 6) % 3 - 1);
    });
}

// A round shape standing upright: shaded across its width as a cylinder, light on the left.
uint16_t Round(uint16_t colour, int x, int w)
{
    const double t = (x + 0.5) / w; // 0 left, 1 right
    const int steps = static_cast<int>(std::lround(5 - 14 * std::abs(t - 0.35)));
    return Shade(colour, steps);
}

Image Trunk(int w, int h)
{
    Image image = Blank(w, h);
    for (int y = 0; y < h; ++y) {
        const int flare = y > h - 6 ? (y - (h - 6)) / 2 : 0;
        const int left = std::max(0, 2 - flare), right = std::min(w, w - 2 + flare);
        for (int x = left; x < right; ++x) {
            const bool groove = Noise(x, y / 4, 7) % 5 == 0;
            At(image, x, y) = groove ? Rgb(6, 4, 2) : Round(Rgb(14, 9, 5), x - left, right - left);
        }
    }
    Outline(image);
    return image;
}

Image Leaves(int w, int h)
{
    Image image = Blank(w, h);
    // Clumps of foliage round the crown's middle; each lit from its upper left.
    const int clumps[][3] = {{w / 2, h / 3, w / 4},         {w / 4, h / 2, w / 5},
                             {3 * w / 4, h / 2, w / 5},     {w / 2, 3 * h / 5, w / 4},
                             {w / 3, h / 4, w / 6},         {2 * w / 3, h / 4, w / 6},
                             {w / 5 + 2, 2 * h / 3, w / 7}, {4 * w / 5 - 2, 2 * h / 3, w / 7}};
    for (const auto& c : clumps)
        for (int y = std::max(0, c[1] - c[2]); y < std::min(h, c[1] + c[2]); ++y)
            for (int x = std::max(0, c[0] - c[2]); x < std::min(w, c[0] + c[2]); ++x) {
                const int dx = x - c[0], dy = y - c[1];
                if (dx * dx + dy * dy > c[2] * c[2])
                    continue;
                const int light = -(dx + dy) * 6 / (2 * c[2]);
                const int leaf = Noise(x, y, 8) % 4 == 0 ? -3 : Noise(x, y, 9) % 7 == 0 ? 2 : 0;
                At(image, x, y) = Shade(Rgb(5, 15, 4), light + leaf);
            }
    Outline(image);
    return image;
}

// An upright barrel or keg: staves shaded as a cylinder, two dark hoops, an elliptical lid.
Image Cask(int w, int h, uint16_t wood)
{
    Image image = Blank(w, h);
    const int lid = std::max(2, w / 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double cx = (x + 0.5 - w / 2.0) / (w / 2.0);
            const int bulge = static_cast<int>(1.5 * std::sin(3.14159 * y / h));
            if (std::abs(cx) * (w / 2.0) > w / 2.0 - 1 + bulge - 1)
                continue;
            const double ly = (y + 0.5 - lid) / lid;
            const bool onLid = cx * cx + ly * ly <= 1.0;
            if (y < lid && !onLid)
                continue;
            uint16_t p;
            if (onLid) {
                p = Shade(wood, 4 - Noise(x, 0, 10) % 2);
            } else {
                const bool hoop = std::abs(y - h / 3) <= 1 || std::abs(y - 5 * h / 6) <= 1;
                const bool stave = x % 4 == 0;
                p = hoop ? Shade(wood, -9) : Shade(Round(wood, x, w), stave ? -3 : 0);
            }
            At(image, x, y) = p;
        }
    Outline(image);
    return image;
}

Image Glass(int w, int h)
{
    Image image = Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool frame = x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || x == w / 2 || y == h / 2;
            const bool streak = std::abs((x - y / 2) - w / 4) <= 1 && !frame;
            At(image, x, y) = frame ? Rgb(13, 9, 5) : streak ? Rgb(28, 30, 31) : Rgb(14, 22, 28);
        }
    Outline(image);
    return image;
}

// A tumbler narrowing to its foot, its rim an ellipse, ale in its lower half and a light streak
// down its left side.
Image Tumbler(int w, int h)
{
    Image image = Blank(w, h);
    const int rim = std::max(2, h / 5);
    const double top = w / 2.0, foot = w / 2.0 - std::max(1, w / 6);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double half = top + (foot - top) * y / (h - 1);
            const double cx = x + 0.5 - w / 2.0;
            const double ry = (y + 0.5 - rim / 2.0) / (rim / 2.0);
            const bool onRim = y < rim && cx * cx / (top * top) + ry * ry <= 1.0;
            if (std::abs(cx) > half || (y < rim / 2 && !onRim))
                continue;
            const bool ale = y > h / 2 && std::abs(cx) < half - 1;
            const bool streak = std::abs(cx + half / 2) < 1 && y > rim;
            At(image, x, y) = onRim    ? Rgb(24, 28, 30)
                              : streak ? Rgb(30, 31, 31)
                              : ale    ? Round(Rgb(26, 18, 5), x, w)
                                       : Round(Rgb(16, 22, 26), x, w);
        }
    Outline(image);
    return image;
}

Image Lamp(int w, int h)
{
    Image image = Blank(w, h);
    const int lantern = std::max(8, h / 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = x - w / 2;
            if (y < 2 && std::abs(cx) <= w / 2 - 1) {
                At(image, x, y) = Rgb(5, 5, 6); // the lantern's cap
            } else if (y < lantern) {
                const bool bar = std::abs(cx) == w / 2 || x == 0;
                At(image, x, y) = bar ? Rgb(5, 5, 6) : Shade(Rgb(31, 27, 12), -std::abs(cx));
            } else if (std::abs(cx) <= 1 || (y > h - 4 && std::abs(cx) <= 3)) {
                At(image, x, y) = Round(Rgb(7, 7, 9), x, w);
            }
        }
    Outline(image);
    return image;
}

Image Chart(int w, int h)
{
    Image image = Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool roll = x < 3 || x >= w - 3;
            const bool line = !roll && y > 3 && y < h - 3 && y % 3 == 0 && Noise(x / 3, y, 11) % 3;
            At(image, x, y) = roll   ? Round(Rgb(24, 20, 13), x < 3 ? x : x - (w - 3), 3)
                              : line ? Rgb(12, 9, 5)
                                     : Rgb(28, 25, 18);
        }
    Outline(image);
    return image;
}

Image Fountain(int w, int h, int frame)
{
    Image image = Blank(w, h);
    const int basin = std::min(16, h / 2); // the basin's height at the bottom
    const double a = w / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - a) / a;
            const int top = h - basin; // the rim's centre line
            const double rim = (y + 0.5 - top) / (basin / 2.5);
            if (y >= top - basin / 2.5 && dx * dx + rim * rim <= 1.0) {
                const bool water = dx * dx + rim * rim <= 0.6;
                At(image, x, y) = water ? Shade(Rgb(6, 14, 26), Noise(x, y + frame, 12) % 5 == 0 ? 6 : 0)
                                        : Shade(Rgb(20, 19, 17), static_cast<int>(-dx * 4));
            } else if (y >= top && std::abs(dx) <= 0.95) {
                At(image, x, y) = Round(Rgb(18, 17, 15), x, w); // the basin's wall
            } else if (y < top && std::abs(x + 0.5 - a) <= 2 + (top - y) / 8) {
                // The spray: a column that falls apart into drops, moving with the frame.
                if (Noise(x, (y + frame * 3) / 2, 13) % 3 != 0)
                    At(image, x, y) = Shade(Rgb(20, 26, 31), Noise(x, y + frame, 14) % 5 - 2);
            }
        }
    Outline(image);
    return image;
}

Image Sign(int w, int h, const char* word)
{
    Image image = Blank(w, h);
    // The post at the left, an arm along the top, the board hanging from it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3; ++x)
            At(image, x, y) = Round(Rgb(12, 8, 4), x, 3);
    for (int x = 0; x < w; ++x)
        At(image, x, 2) = Rgb(10, 7, 3);
    const int top = 7, bottom = std::min(h - 6, top + 16);
    for (int y = top; y < bottom; ++y)
        for (int x = 5; x < w; ++x)
            At(image, x, y) = Shade(Rgb(20, 14, 7), (x + y) % 9 == 0 ? -2 : 0);
    for (int y = 3; y < top; ++y) {
        At(image, 7, y) = Rgb(6, 6, 6);
        At(image, w - 3, y) = Rgb(6, 6, 6);
    }
    Image board = Blank(w - 5, bottom - top);
    DrawLabelCentred(board, 7, word, 0, 0, board.width, board.height, Rgb(31, 28, 16));
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x)
            if (board.at(x, y))
                At(image, 5 + x, top + y) = board.at(x, y);
    Outline(image);
    return image;
}

Image Coins(int w, int h)
{
    Image image = Blank(w, h);
    // Discs seen from the side, stacked and scattered, lit from the upper left.
    const int discs[][2] = {
        {w / 2 - 3, h - 3}, {w / 2 + 3, h - 3}, {w / 2, h - 5}, {w / 2 - 2, h - 7}, {w / 2 + 2, h - 9}};
    for (const auto& d : discs)
        for (int y = d[1] - 2; y <= d[1] + 1; ++y)
            for (int x = d[0] - 3; x <= d[0] + 3; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h &&
                    std::abs(x - d[0]) * 2 + std::abs(y - d[1]) * 3 <= 8)
                    At(image, x, y) = y <= d[1] - 1 ? Rgb(31, 27, 9) : Rgb(22, 17, 3);
    Outline(image);
    return image;
}

Image Chest(int w, int h)
{
    return IsoBox(w, h, [w, h](Face f, int u, int v) {
        const uint16_t wood = Rgb(17, 10, 5), brass = Rgb(27, 22, 8);
        const int depth = h - w / 2;
        if (f == TOP)
            return u % 9 < 2 ? brass : Lit(f, wood);
        const bool band = u % 9 < 2 || v == depth / 3;
        const bool lock = f == LEFT && std::abs(u - w / 4) <= 1 && v > depth / 3 && v < depth / 3 + 4;
        return lock ? Rgb(6, 5, 2) : band ? Lit(f, brass) : Lit(f, wood);
    });
}

Image Sword(int w, int h)
{
    Image image = Blank(w, h);
    // The blade runs from the lower left up to the right; the hilt and guard at its lower end.
    for (int x = 0; x < w; ++x) {
        const int y = h - 2 - (x * (h - 3)) / w;
        if (x < w / 4) {
            At(image, x, y) = Rgb(12, 7, 3); // the grip
            if (x == w / 4 - 1)
                for (int k = -2; k <= 2; ++k)
                    if (y + k >= 0 && y + k < h)
                        At(image, x, y + k) = Rgb(25, 20, 6); // the guard
        } else {
            At(image, x, y) = Rgb(27, 28, 30);
            if (y + 1 < h)
                At(image, x, y + 1) = Rgb(17, 18, 20);
        }
    }
    Outline(image);
    return image;
}

Image Bread(int w, int h)
{
    Image image = Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            if (dx * dx + dy * dy > 1.0)
                continue;
            const bool cut = (x + 2) % 5 == 0 && dy < 0.2;
            At(image, x, y) = cut ? Rgb(28, 24, 14) : Shade(Rgb(23, 14, 5), static_cast<int>(-(dx + dy) * 3));
        }
    Outline(image);
    return image;
}

// An open book lying on a slanted reading stand: cream pages ruled with lines of writing, a
// red-brown cover showing round them, a dark spine, and the stand's post and foot below.
Image Book(int w, int h)
{
    Image image = Blank(w, h);
    const int mid = w / 2, pagesBottom = 12, standBottom = 16;
    // The stand's slanted top, the post and the foot.
    for (int y = pagesBottom - 1; y < standBottom; ++y)
        for (int x = 1 + (standBottom - y) / 2; x < w - 1 - (standBottom - y) / 2; ++x)
            At(image, x, y) = Shade(Rgb(15, 9, 4), y == standBottom - 1 ? -3 : 0);
    for (int y = standBottom; y < h; ++y)
        for (int x = mid - 1; x <= mid + 1; ++x)
            At(image, x, y) = Round(Rgb(13, 8, 4), x - (mid - 1), 3);
    for (int y = h - 3; y < h; ++y)
        for (int x = mid - 5; x <= mid + 5; ++x)
            At(image, x, y) = Shade(Rgb(12, 7, 3), y == h - 3 ? 2 : 0);
    // The cover, a pixel wider than the pages; the pages rise towards the spine.
    for (int x = 1; x < w - 1; ++x) {
        const int rise = 2 - std::abs(x - mid) * 2 / mid;
        for (int y = 2 - rise; y <= pagesBottom; ++y) {
            const bool cover = x == 1 || x == w - 2 || y == pagesBottom;
            const bool spine = std::abs(x - mid) == 0;
            const bool writing = !cover && !spine && y > 3 - rise && (y - (3 - rise)) % 2 == 0 &&
                                 std::abs(x - mid) > 1 && x > 2 && x < w - 3 && Noise(x, y, 30) % 5;
            At(image, x, y) = cover     ? Rgb(18, 5, 3)
                              : spine   ? Rgb(9, 6, 4)
                              : writing ? Rgb(9, 8, 8)
                                        : Shade(Rgb(29, 27, 21), x < mid ? 0 : -2);
        }
    }
    Outline(image);
    return image;
}

// A notice board: a wooden frame on two posts under a narrow roof plank, cork inside, and three
// papers of lines pinned to it at slightly different heights.
Image Board(int w, int h)
{
    Image image = Blank(w, h);
    const int top = 5, bottom = h * 3 / 5;
    for (int y = top; y < h; ++y)
        for (int post : {3, w - 6})
            for (int x = post; x < post + 3; ++x)
                At(image, x, y) = Round(Rgb(12, 8, 4), x - post, 3);
    for (int y = top - 3; y < top; ++y)
        for (int x = 0; x < w; ++x)
            At(image, x, y) = Shade(Rgb(14, 9, 4), y == top - 3 ? 3 : -1);
    for (int y = top; y < bottom; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const bool frame = x < 3 || x >= w - 3 || y < top + 2 || y >= bottom - 2;
            At(image, x, y) = frame ? Shade(Rgb(15, 10, 5), (x + y) % 5 == 0 ? -2 : 0)
                                    : Shade(Rgb(22, 16, 9), Noise(x, y, 31) % 3 - 1);
        }
    struct Paper {
        int x, y, w, h;
    };
    const Paper papers[] = {{5, top + 4, 11, 14}, {18, top + 6, 10, 12}, {w - 14, top + 3, 10, 15}};
    for (const Paper& p : papers)
        for (int y = p.y; y < p.y + p.h && y < bottom - 2; ++y)
            for (int x = p.x; x < p.x + p.w && x < w - 3; ++x) {
                const bool pin = y == p.y + 1 && x == p.x + p.w / 2;
                const bool line =
                    y > p.y + 2 && (y - p.y) % 2 == 1 && x > p.x && x < p.x + p.w - 1 && Noise(x, y, 32) % 4;
                At(image, x, y) = pin ? Rgb(28, 4, 4) : line ? Rgb(10, 10, 11) : Rgb(29, 28, 24);
            }
    Outline(image);
    return image;
}

// A square table seen across a corner: a slab whose top is green cloth with a square wall of ivory
// game tiles round its middle, and three legs to the ground.
Image GameTable(int w, int h)
{
    const int legs = h - w - 4; // the legs' length below the slab's corners
    Image slab = IsoBox(w, w + 4, [w](Face f, int x, int y) {
        if (f != TOP)
            return Lit(f, Rgb(14, 9, 4));
        // Where the pixel lies across the diamond's two axes, each -1 to 1.
        const double a = (x + 0.5 - w / 2.0) / (w / 2.0), b = (y + 0.5 - w / 2.0) / (w / 2.0);
        const double p = a + b, q = b - a;
        const double ring = std::max(std::abs(p), std::abs(q));
        if (ring > 0.86)
            return Rgb(14, 9, 4); // the wooden rim
        if (ring > 0.42 && ring < 0.62) {
            const bool seam = static_cast<int>((std::abs(p) > std::abs(q) ? q : p) * 14 + 20) % 3 == 0;
            return seam ? Rgb(15, 14, 10) : Rgb(29, 28, 22);
        }
        return Shade(Rgb(3, 13, 6), Noise(x, y, 33) % 3 - 1);
    });
    Image image = Blank(w, h);
    for (int y = 0; y < slab.height; ++y)
        for (int x = 0; x < w; ++x)
            if (slab.at(x, y))
                At(image, x, y) = slab.at(x, y);
    // The left, front and right corners' legs, from under the slab to the floor.
    const std::pair<int, int> corners[] = {{2, w / 2 + 4}, {w / 2 - 1, w + 4}, {w - 5, w / 2 + 4}};
    for (const auto& [left, from] : corners)
        for (int y = from; y < std::min(h, from + legs); ++y)
            for (int x = left; x < left + 3; ++x)
                At(image, x, y) = Round(Rgb(12, 7, 3), x - left, 3);
    Outline(image);
    return image;
}

// A closed book seen from above and a little from the front: a red cover with a golden star,
// its pages' edge showing below it.
Image Spellbook(int w, int h)
{
    Image image = Blank(w, h);
    const int pages = h - 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y >= pages) {
                At(image, x, y) = y == h - 1 || x == 0 || x == w - 1 ? Rgb(16, 4, 3) : Rgb(28, 27, 22);
                continue;
            }
            // The star: a cross with a diamond over it, simple at this size.
            const int dx = std::abs(2 * x + 1 - w), dy = std::abs(2 * y + 1 - pages);
            const bool star = (dx <= 1 && dy <= 7) || (dy <= 1 && dx <= 7) || (dx + dy <= 6);
            At(image, x, y) = star ? Rgb(30, 24, 6) : Shade(Rgb(20, 4, 4), x == 1 ? 3 : 0);
        }
    Outline(image);
    return image;
}

// The ground's colour at a pixel: a base colour broken by fine and coarse variation.
uint16_t GroundAt(Ground g, int x, int y)
{
    const int fine = Noise(x, y, 20) % 5 - 2, coarse = Noise(x / 6, y / 6, 21) % 3 - 1;
    switch (g) {
    case Ground::Grass: {
        const bool blade = Noise(x, y, 22) % 9 == 0;
        return blade ? Rgb(4, 11, 2) : Shade(Rgb(7, 17, 5), fine / 2 + coarse);
    }
    case Ground::Dirt: {
        const bool pebble = Noise(x, y, 23) % 23 == 0;
        return pebble ? Rgb(22, 19, 15) : Shade(Rgb(16, 11, 6), fine / 2 + coarse);
    }
    case Ground::Rock: {
        const bool crack = (x + Noise(y / 4, 0, 24) % 7) % 13 == 0 || (y + Noise(x / 4, 1, 24) % 5) % 17 == 0;
        return crack ? Rgb(8, 8, 8) : Shade(Rgb(16, 16, 15), fine / 2 + coarse * 2);
    }
    case Ground::Sand:
        return Shade(Rgb(27, 24, 15), fine / 2 + coarse);
    case Ground::Water:
    case Ground::Shore: {
        const bool crest = (x + 2 * y + Noise(y / 3, 0, 25) % 6) % 14 == 0;
        return crest ? Rgb(16, 22, 29) : Shade(Rgb(4, 10, 21), coarse);
    }
    }
    return 0;
}

// A ground laid as a flat object: its surface on a thin slab's top, the edges darker.
Image FlatTile(Ground g, int w, int h)
{
    Image image = IsoBox(
        w, h,
        [g, w](Face f, int u, int v) {
            if (f != TOP)
                return Shade(GroundAt(g == Ground::Shore ? Ground::Sand : g, u, v), -6);
            if (g == Ground::Shore) {
                // Sand by the west corner, a line of foam, then water.
                const int d = u + v - w;
                return d < -4   ? GroundAt(Ground::Sand, u, v)
                       : d < -1 ? Rgb(29, 30, 31)
                                : GroundAt(Ground::Water, u, v);
            }
            return GroundAt(g, u, v);
        },
        false);
    return image;
}

} // namespace world_art

Image LandPicture(Ground ground)
{
    Image image = world_art::Blank(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            uint16_t p = world_art::GroundAt(ground, x, y);
            if (ground == Ground::Shore) {
                // Sand in the upper left, water in the lower right, foam where they meet.
                const int d = x + y - 44;
                p = d < -4   ? world_art::GroundAt(Ground::Sand, x, y)
                    : d < -1 ? world_art::Rgb(29, 30, 31)
                             : p;
            }
            // The diamond's lower edges a shade darker: the tiles read as a surface, not a flat sheet.
            const int fromCentre = std::abs(x - 22) + std::abs(y - 22);
            if (fromCentre >= 21 && y >= 22)
                p = world_art::Shade(p, -2);
            else if (fromCentre >= 21)
                p = world_art::Shade(p, 1);
            world_art::At(image, x, y) = p;
        }
    return image;
}

Image GroundTexture(Ground ground)
{
    Image image = world_art::Blank(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            world_art::At(image, x, y) = world_art::GroundAt(ground, x, y);
    return image;
}

Image ThingPicture(Thing thing, int w, int h, int frame)
{
    switch (thing) {
    case Thing::Wall:
        return world_art::Wall(w, h);
    case Thing::Floor:
        return world_art::Floor(w, h);
    case Thing::Roof:
        return world_art::Roof(w, h);
    case Thing::Trunk:
        return world_art::Trunk(w, h);
    case Thing::Leaves:
        return world_art::Leaves(w, h);
    case Thing::Barrel:
        return world_art::Cask(w, h, world_art::Rgb(20, 20, 20));
    case Thing::Glass:
        return world_art::Glass(w, h);
    case Thing::Lamp:
        return world_art::Lamp(w, h);
    case Thing::Keg:
        return world_art::Cask(w, h, world_art::Rgb(18, 12, 6));
    case Thing::Crate:
        return world_art::Crate(w, h);
    case Thing::Stairs:
        return world_art::Stairs(w, h);
    case Thing::Chart:
        return world_art::Chart(w, h);
    case Thing::Fountain:
        return world_art::Fountain(w, h, frame);
    case Thing::Sign:
        return world_art::Sign(w, h, "Inn");
    case Thing::HouseSign:
        return world_art::Sign(w, h, "House");
    case Thing::Coins:
        return world_art::Coins(w, h);
    case Thing::Chest:
        return world_art::Chest(w, h);
    case Thing::Sword:
        return world_art::Sword(w, h);
    case Thing::Bread:
        return world_art::Bread(w, h);
    case Thing::Water:
        return world_art::FlatTile(Ground::Water, w, h);
    case Thing::Sand:
        return world_art::FlatTile(Ground::Sand, w, h);
    case Thing::Shore:
        return world_art::FlatTile(Ground::Shore, w, h);
    case Thing::Book:
        return world_art::Book(w, h);
    case Thing::Board:
        return world_art::Board(w, h);
    case Thing::GameTable:
        return world_art::GameTable(w, h);
    case Thing::Spellbook:
        return world_art::Spellbook(w, h);
    case Thing::Tumbler:
        return world_art::Tumbler(w, h);
    }
    return world_art::Blank(w, h);
}

} // namespace datakit
