/*
 * Draws an image turned about its centre by walking the unrotated destination box and looking up,
 * for each pixel, the source point that lands there. The public functions differ only in how the
 * box is given and in the pixel operation they pass: an operation takes the destination and source
 * pixels and returns the one to store. Angles wrap at 256 through the shared sine and cosine
 * tables, whose values carry 16 fraction bits. RotateRectBounds applies the same arithmetic to a
 * rectangle's corners to get its bounds.
 */
#include "render/Rotated.h"

#include "render/BlendTables.h"
#include "render/HueManager.h"

#include <algorithm>

namespace render {

namespace {

// Walks the destination box (w x h at x, y) inside the clip; for each pixel, the source point
// rotated back into the image. `offsetX`/`offsetY` place the box inside the image (the source
// rectangle of the pixel variants); `runs` centres the turn on the box rather than the image.
template <typename Op>
void Rotate(const ArtImage& image, int w, int h, int offsetX, int offsetY, const Rect& clip, int x, int y,
            int angle, bool runs, Op op)
{
    Pixel* target = GetDrawTargetPixels();
    const int pitch = GetDrawTargetPitch();
    if (!target)
        return;
    const int64_t cosA = BlendTables::state().cosine[angle & 255];
    const int64_t sinA = BlendTables::state().sine[angle & 255];
    const int cx = (runs ? w : image.width()) / 2;
    const int cy = (runs ? h : image.height()) / 2;
    // The loops are cut to the clip beforehand, so no pixel is tested against it. The clip is the
    // only bound on writes, so it must lie within the draw target.
    const int firstCol = std::max(0, clip.left - x), endCol = std::min(w, clip.right - x);
    const int firstRow = std::max(0, clip.top - y), endRow = std::min(h, clip.bottom - y);
    for (int j = firstRow; j < endRow; ++j) {
        Pixel* line = target + static_cast<ptrdiff_t>(y + j) * pitch + x;
        for (int i = firstCol; i < endCol; ++i) {
            // Y counts upwards while rows count downwards, hence the swapped signs. With cosA 0
            // and sinA 65536, a destination 10 right of the centre has X 10 and Y 0, so u is cx
            // and v is cy - 10: it shows the pixel 10 above the centre, a clockwise turn.
            const int64_t X = offsetX + i - cx;
            const int64_t Y = cy - (offsetY + j);
            const int u = cx + static_cast<int>((X * cosA - Y * sinA) >> 16);
            const int v = cy - static_cast<int>((Y * cosA + X * sinA) >> 16);
            // A turned point can fall outside the image; the destination pixel then stays as it
            // was.
            if (u < 0 || v < 0 || u >= image.width() || v >= image.height())
                continue;
            const Pixel s = GetArtPixel(&image, u, v);
            // Zero is transparent and must not reach the operation, which would blend or hue it
            // into a visible pixel.
            if (s)
                line[i] = op(line[i], s);
        }
    }
}

void RotateRuns(const ArtImage* image, const Rect& clip, int x, int y, int angle, auto op)
{
    if (image && !image->empty())
        Rotate(*image, image->width(), image->height(), 0, 0, clip, x, y, angle, true, op);
}

void RotatePixels(const ArtImage* image, const Rect& source, int x, int y, int angle, const Rect& clip,
                  auto op)
{
    if (image && !image->empty())
        Rotate(*image, source.right - source.left, source.bottom - source.top, source.left, source.top, clip,
               x, y, angle, false, op);
}

auto CopyOp()
{
    return [](Pixel, Pixel s) { return s; };
}
// The table is looked up once per draw and kept by reference for the pixels of that draw.
auto BlendOp()
{
    const BlendTable& t = CurrentBlendTable();
    return [&t](Pixel d, Pixel s) { return TranslucentPixel(t, d, s); };
}
// The green channel of the source, 0 to 31, picks the colour in the hue row, and the result is
// then blended.
auto HueBlendOp(int hue)
{
    const BlendTable& t = CurrentBlendTable();
    const uint16_t* row = HueRow(hue - 1);
    return [&t, row](Pixel d, Pixel s) { return TranslucentPixel(t, d, row[GreenOf(s)]); };
}
// The row is indexed by the grey table's value for the source pixel, cut to 0-31; the destination
// is ignored.
auto GreyHueOp(int hue)
{
    const uint16_t* row = HueRow(hue - 1);
    return [row](Pixel, Pixel s) { return row[BlendTables::state().grey[s] & 31]; };
}

} // namespace

void DrawRotatedArtRuns(const ArtImage* image, const Rect& clip, int x, int y, int angle)
{
    RotateRuns(image, clip, x, y, angle, CopyOp());
}

void DrawRotatedArtRunsBlend(const ArtImage* image, const Rect& clip, int x, int y, int angle)
{
    RotateRuns(image, clip, x, y, angle, BlendOp());
}

void DrawRotatedArtRunsHueBlend(const ArtImage* image, const Rect& clip, int x, int y, int angle, int hue)
{
    RotateRuns(image, clip, x, y, angle, HueBlendOp(hue));
}

void DrawRotatedArtRunsGreyHue(const ArtImage* image, const Rect& clip, int x, int y, int angle, int hue)
{
    RotateRuns(image, clip, x, y, angle, GreyHueOp(hue));
}

void DrawRotatedArt(const ArtImage* image, const Rect& source, int x, int y, int angle, const Rect& clip)
{
    RotatePixels(image, source, x, y, angle, clip, CopyOp());
}

void DrawRotatedArtBlend(const ArtImage* image, const Rect& source, int x, int y, int angle, const Rect& clip)
{
    RotatePixels(image, source, x, y, angle, clip, BlendOp());
}

void DrawRotatedArtHueBlend(const ArtImage* image, const Rect& source, int x, int y, int angle,
                            const Rect& clip, int hue)
{
    RotatePixels(image, source, x, y, angle, clip, HueBlendOp(hue));
}

void DrawRotatedArtGreyHue(const ArtImage* image, const Rect& source, int x, int y, int angle,
                           const Rect& clip, int hue)
{
    RotatePixels(image, source, x, y, angle, clip, GreyHueOp(hue));
}

void RotateRectBounds(int angle, Rect& rect)
{
    const int64_t cosA = BlendTables::state().cosine[angle & 255];
    const int64_t sinA = BlendTables::state().sine[angle & 255];
    const int centreX = rect.left + ((rect.right - rect.left) >> 1);
    const int centreY = rect.top + ((rect.bottom - rect.top) >> 1);
    // Starts inside out so that the first corner replaces the four sides; this holds for corners
    // between -9999 and 9999.
    Rect out{9999, 9999, -9999, -9999};
    const int xs[2] = {rect.left, rect.right};
    const int ys[2] = {rect.top, rect.bottom};
    for (int cy : ys)
        for (int cx : xs) {
            // Measured upwards from the centre, as the blitters measure their rows.
            const int64_t dx = cx - centreX;
            const int64_t dy = centreY - cy;
            // With cosA 0 and sinA 65536, the rectangle 0, 0, 10, 20 has its centre at 5, 10 and
            // becomes -5, 5, 15, 15, then -5, 5, 16, 16 after the widening below.
            const int nx = centreX + static_cast<int>((dx * cosA - dy * sinA) >> 16);
            const int ny = centreY - static_cast<int>((dy * cosA + dx * sinA) >> 16);
            out.left = std::min(out.left, nx);
            out.right = std::max(out.right, nx);
            out.top = std::min(out.top, ny);
            out.bottom = std::max(out.bottom, ny);
        }
    // A turn can bring the exclusive right or bottom edge to the left or top, and the shifts round
    // towards the top-left; one more column and row keep every drawn pixel inside.
    if ((angle & 255) != 0) {
        ++out.right;
        ++out.bottom;
    }
    rect = out;
}

} // namespace render
