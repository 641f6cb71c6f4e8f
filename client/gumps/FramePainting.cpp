/*
 * Every painter here measures its arts first and derives all positions from those sizes, so a zero
 * size ends or skips a step before a loop can use it. The frame calls end in
 * DrawNinePieceFrameRect, which lays corners and edges, then the centre, then ornaments over both.
 * The tiled fills cut their pieces at a clip rectangle, while the highlight bar blends into pixels
 * already in the bitmap. Nothing is kept between calls, but ornament places are random, so
 * repainting the same frame with ornaments can move them.
 */
#include "gumps/FramePainting.h"

#include "config/ConfigOptions.h"
#include "core/Random.h"
#include "gumps/GumpDraw.h"
#include "render/ArtLookup.h"

#include <algorithm>
#include <cstdlib>

using render::Bitmap16;
using render::Pixel;
using render::Rect;

namespace {

struct Size {
    int w = 0, h = 0;
};

Size ArtSize(int art)
{
    Size s;
    render::GumpArt::GetSize(art, s.w, s.h);
    return s;
}

// Tiles one art along x over [from, to) at row y; a tile that would pass `to` is cut there.
void TileRow(int art, int step, int from, int to, int y, const Rect& band, Bitmap16& bitmap)
{
    // With a step of 0, x would stay at `from` and the loop would never end.
    if (step <= 0)
        return;
    for (int x = from; x < to; x += step) {
        // From 10 to 100 with step 40, tiles start at 10, 50 and 90. The last would reach 130, so
        // it is cut by `band`, whose right side the callers set to `to`.
        if (x + step > to)
            ArtToBitmapClipped(art, band, x, y, bitmap);
        else
            ArtToBitmap(art, x, y, bitmap);
    }
}

// The same tiling downwards; here the lower side of `band` has to equal `to` for the last piece to
// end in the right place.
void TileColumn(int art, int step, int from, int to, int x, const Rect& band, Bitmap16& bitmap)
{
    if (step <= 0)
        return;
    for (int y = from; y < to; y += step) {
        if (y + step > to)
            ArtToBitmapClipped(art, band, x, y, bitmap);
        else
            ArtToBitmap(art, x, y, bitmap);
    }
}

// Each side needs both of its arts and a successful placement, otherwise the whole pair is left
// out. p1 and p2 are shared by the four sides and hold usable values only after PlaceOrnamentPair
// returned true.
void DrawOrnaments(int x0, int y0, int W, int H, int base, Bitmap16& bitmap)
{
    const Size top1 = ArtSize(base + 11), top2 = ArtSize(base + 12);
    const Size left1 = ArtSize(base + 13), left2 = ArtSize(base + 14);
    const Size right1 = ArtSize(base + 15), right2 = ArtSize(base + 16);
    const Size bottom1 = ArtSize(base + 17), bottom2 = ArtSize(base + 18);
    auto draw = [&](int art, int x, int y) { ArtToBitmap(art, x0 + x, y0 + y, bitmap, render::SpanCopy); };
    int p1 = 0, p2 = 0;
    if (top1.h > 0 && top2.h > 0 && PlaceOrnamentPair(W, top1.w, top2.w, p1, p2)) {
        draw(base + 11, p1, 0);
        draw(base + 12, p2, 0);
    }
    if (bottom1.h > 0 && bottom2.h > 0 && PlaceOrnamentPair(W, bottom1.w, bottom2.w, p1, p2)) {
        draw(base + 17, p1, H - bottom1.h);
        draw(base + 18, p2, H - bottom2.h);
    }
    if (left1.w > 0 && left2.w > 0 && PlaceOrnamentPair(H, left1.h, left2.h, p1, p2)) {
        draw(base + 13, 0, p1);
        draw(base + 14, 0, p2);
    }
    if (right1.w > 0 && right2.w > 0 && PlaceOrnamentPair(H, right1.h, right2.h, p1, p2)) {
        draw(base + 15, W - right1.w, p1);
        draw(base + 16, W - right2.w, p2);
    }
}

} // namespace

bool PlaceOrnamentPair(int length, int a, int b, int& p1, int& p2)
{
    // With a and b both 30 the side must be longer than 140. The test also keeps both random
    // ranges below positive, since length - a - 20 is then more than b + 60.
    if (a <= 0 || b <= 0 || a + b + 80 >= length)
        return false;
    p1 = RandomInt(length - a - 20) + 10;
    for (int tries = 0; tries < ORNAMENT_PLACEMENT_TRIES; ++tries) {
        p2 = RandomInt(length - b - 20) + 10;
        // The distance is taken between the two starting points: with a = 30 and p1 = 50, a p2 of
        // 85 is drawn again and one of 90 is accepted. p1 keeps its place through all tries.
        if (std::abs(p1 - p2) >= a + 10)
            return true;
    }
    return false;
}

void DrawNinePieceFrame(int baseArt, Bitmap16& bitmap, bool noOrnaments)
{
    DrawNinePieceFrameRect(0, 0, bitmap.width, bitmap.height, baseArt, bitmap, noOrnaments);
}

// Arts b to b + 8 run row by row from the top left to the bottom right. Edges fill what the
// corners leave: with W = 200, a left corner 20 wide and a right one 30 wide, the top edge runs
// from 20 to 170.
void DrawNinePieceFrameRect(int x0, int y0, int W, int H, int b, Bitmap16& bitmap, bool noOrnaments)
{
    const Size tl = ArtSize(b), te = ArtSize(b + 1), tr = ArtSize(b + 2);
    const Size le = ArtSize(b + 3), ce = ArtSize(b + 4), re = ArtSize(b + 5);
    const Size bl = ArtSize(b + 6), be = ArtSize(b + 7), br = ArtSize(b + 8);
    // A corner larger than the frame (a list's top-left piece doubles as its hit shape) is cut at
    // the frame's rectangle rather than painted over the rest of the bitmap.
    const Rect frame{x0, y0, x0 + W, y0 + H};
    ArtToBitmapClipped(b, frame, x0, y0, bitmap);
    // Without a top edge the base art stands alone, and the piece just painted is the whole frame.
    if (te.w == 0)
        return;
    TileRow(b + 1, te.w, x0 + tl.w, x0 + W - tr.w, y0, {x0 + tl.w, y0, x0 + W - tr.w, y0 + H}, bitmap);
    ArtToBitmapClipped(b + 2, frame, x0 + W - tr.w, y0, bitmap);
    TileColumn(b + 3, le.h, y0 + tl.h, y0 + H - bl.h, x0, {x0, y0 + tl.h, x0 + W, y0 + H - bl.h}, bitmap);
    ArtToBitmapClipped(b + 6, frame, x0, y0 + H - bl.h, bitmap);
    TileColumn(b + 5, re.h, y0 + tr.h, y0 + H - br.h, x0 + W - re.w, {x0, y0 + tr.h, x0 + W, y0 + H - br.h},
               bitmap);
    ArtToBitmapClipped(b + 8, frame, x0 + W - br.w, y0 + H - br.h, bitmap);
    TileRow(b + 7, be.w, x0 + bl.w, x0 + W - br.w, y0 + H - be.h, {x0 + bl.w, y0, x0 + W - br.w, y0 + H},
            bitmap);
    if (ce.w > 0 && ce.h > 0) {
        // The centre is bounded by the edge pieces, not the corners, and is painted after them, so
        // it also covers the part of a corner that reaches further in than the edges.
        const Rect inner{x0 + le.w, y0 + te.h, x0 + W - re.w, y0 + H - be.h};
        for (int y = inner.top; y < inner.bottom; y += ce.h)
            for (int x = inner.left; x < inner.right; x += ce.w)
                ArtToBitmapClipped(b + 4, inner, x, y, bitmap);
    }
    if (!noOrnaments)
        DrawOrnaments(x0, y0, W, H, b, bitmap);
}

void TileGumpArt(int art, Bitmap16& bitmap)
{
    TileGumpArtRect(0, 0, bitmap.width, bitmap.height, art, bitmap, false);
}

void TileGumpArtRect(int x, int y, int w, int h, int art, Bitmap16& bitmap, bool checker)
{
    const Size s = ArtSize(art);
    if (s.w <= 0 || s.h <= 0 || bitmap.height == 0)
        return;
    const Rect clip{std::max(x, 0), std::max(y, 0), std::min(x + w, int(bitmap.width)),
                    std::min(y + h, int(bitmap.height))};
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return;
    if (checker)
        render::ResetStipplePhase();
    // Tiling starts at the rectangle's own corner even when that lies outside the bitmap, which
    // keeps the pattern in step with the rectangle. With x = -30 and tiles 20 wide, pieces start
    // at -30, -10 and 10, and the clip drops what is left of 0.
    for (int ty = y; ty < clip.bottom; ty += s.h)
        for (int tx = x; tx < clip.right; tx += s.w)
            ArtToBitmapClipped(art, clip, tx, ty, bitmap, checker ? render::SpanStipple : nullptr);
}

void DrawThreePieceBar(int b, Bitmap16& bitmap)
{
    const Size left = ArtSize(b), middle = ArtSize(b + 1), right = ArtSize(b + 2);
    if (left.w == 0 || middle.w == 0 || right.w == 0)
        return;
    ArtToBitmap(b, 0, 0, bitmap);
    // The last middle piece may run into the right cap's place, so the right cap has to be painted
    // after the loop.
    for (int x = left.w; x < bitmap.width - right.w; x += middle.w)
        ArtToBitmap(b + 1, x, 0, bitmap);
    ArtToBitmap(b + 2, bitmap.width - right.w, 0, bitmap);
}

void DrawHighlightBar(int x, int y, int width, int b, Bitmap16& bitmap)
{
    const Size left = ArtSize(b), right = ArtSize(b + 1);
    const int barH = left.h;
    const Pixel mask = Options::state().Use565 ? 0xF7DE : render::MASK_HALF;
    const Pixel halfWhite = Options::state().Use565 ? 0x7BEF : render::MASK_HALF_SHIFTED;
    auto blend = [&](int px, int py) {
        if (bitmap.contains(px, py)) {
            Pixel& p = bitmap.at(px, py);
            // Halving shifts bits across channel borders, and the mask removes them before half
            // white is added. In 565, black becomes 0x7BEF and white 0xF7DE, so the sum cannot
            // overflow.
            p = static_cast<Pixel>(((p >> 1) & (mask >> 1)) + halfWhite);
        }
    };
    for (int r = 0; r < barH; ++r)
        for (int c = 0; c < left.w; ++c)
            if (render::GumpArt::GetPixel(b, c, r) != 0)
                blend(x + c, y + r);
    const int middleW = width - left.w - right.w;
    const int middleX = x + left.w;
    for (int r = 0; r < barH; ++r)
        for (int c = 0; c < middleW; ++c)
            blend(middleX + c, y + r);
    const int rightX = middleX + middleW - 1;
    // The left cap sets the height of the bar; a taller right cap is cut to it, and a shorter one
    // ends early.
    for (int r = 0; r < std::min(barH, right.h); ++r)
        for (int c = 0; c < right.w; ++c)
            if (render::GumpArt::GetPixel(b + 1, c, r) != 0)
                blend(rightX + c, y + r);
}
