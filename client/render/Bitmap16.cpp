/*
 * Draws filled rectangles and lines into 16-bit bitmaps. The line functions share one walker and
 * differ only in what they do at each point: set a colour, blend, or copy from another bitmap.
 * Clipping is done per pixel, so coordinates may lie outside the bitmap.
 */
#include "render/Bitmap16.h"

#include <cstdlib>
#include <utility>

namespace render {

namespace {

// Visits every point of the line: straight lines from the smaller to the larger coordinate,
// others along the longer axis with the shorter one in 16.16 fixed point, truncated.
template <typename Plot> void WalkLine(int x1, int y1, int x2, int y2, Plot plot)
{
    // A line of a single point also ends here and is plotted once.
    if (x1 == x2) {
        if (y1 > y2)
            std::swap(y1, y2);
        for (int y = y1; y <= y2; ++y)
            plot(x1, y);
        return;
    }
    if (y1 == y2) {
        if (x1 > x2)
            std::swap(x1, x2);
        for (int x = x1; x <= x2; ++x)
            plot(x, y1);
        return;
    }
    // Both differences are nonzero from here on, so length is at least 1 and can divide.
    const int dx = x2 - x1, dy = y2 - y1;
    const int length = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
    const bool alongX = std::abs(dx) >= std::abs(dy);
    // From (0, 0) to (4, 2) the step is 32768, half a pixel, giving y = 0, 0, 1, 1, 2.
    const int64_t step = (static_cast<int64_t>(alongX ? dy : dx) << 16) / length;
    int64_t other = static_cast<int64_t>(alongX ? y1 : x1) << 16;
    const int dir = (alongX ? dx : dy) > 0 ? 1 : -1;
    for (int i = 0; i <= length; ++i) {
        // Division rounds toward zero, where a right shift would take -0.5 to -1.
        const int o = static_cast<int>(other / 65536);
        if (alongX)
            plot(x1 + i * dir, o);
        else
            plot(o, y1 + i * dir);
        other += step;
    }
}

} // namespace

void BitmapFillRect(int left, int top, int right, int bottom, Pixel colour, Bitmap16& bitmap)
{
    if (bottom < top)
        return;
    // Columns are filled in pairs from an even start: left 3 and right 6 give start 2 and two
    // pairs, columns 2 to 5. The bottom row is included.
    const int start = left & ~1;
    const int pairs = (right - left + 1) / 2;
    for (int y = top; y <= bottom; ++y) {
        if (y < 0 || y >= bitmap.height)
            continue;
        for (int x = start; x < start + 2 * pairs; ++x)
            if (x >= 0 && x < bitmap.width)
                bitmap.at(x, y) = colour;
    }
}

void BitmapDrawLine(int x1, int y1, int x2, int y2, Pixel colour, Bitmap16& bitmap)
{
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        if (bitmap.contains(x, y))
            bitmap.at(x, y) = colour;
    });
}

void BitmapDrawBlendLine(int x1, int y1, int x2, int y2, Bitmap16& bitmap)
{
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        // The result depends on the pixel already there, so this relies on the walker visiting
        // each point only once.
        if (bitmap.contains(x, y))
            bitmap.at(x, y) = static_cast<Pixel>(HalfBright(bitmap.at(x, y)) + MASK_HALF_SHIFTED);
    });
}

void BitmapCopyLine(int x1, int y1, int x2, int y2, Bitmap16& dst, const Bitmap16& src)
{
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        // The same coordinates are used in both bitmaps, which may differ in size.
        if (dst.contains(x, y) && src.contains(x, y))
            dst.at(x, y) = src.at(x, y);
    });
}

} // namespace render
