/*
 * Decodes run-length rows of gump records and draws them, or raw 16-bit bitmaps, into a pixel
 * buffer through a caller-supplied span function. A record has to pass GumpImage::Validate first:
 * ExpandRow and PixelAt do no bounds checks on the record and rely on the walk made there. Each
 * drawer first reduces its box to the visible part with ClipBox, then hands the span pointers and
 * counts inside that part. Upright pictures go row by row, while turned ones share DrawTurned,
 * which gets its source rows through a callable, so gumps and raw bitmaps use the same code.
 */
#include "render/GumpArt.h"

#include "core/VTReport.h"
#include "render/RenderOptions.h"

#include <algorithm>

namespace render {

namespace {

// Largest piece of a turned row handed to the span at once. It bounds the stack buffer, since a
// raw bitmap has no width limit of its own.
constexpr int CHUNK = 1024;

// The part of a drawn box at (x, y) that lies inside both the clip and the destination, as
// columns [firstCol, endCol) and rows [firstRow, endRow) of the box.
struct Visible {
    int firstCol, endCol, firstRow, endRow;
};

// The pitch doubles as the destination's width. With w = 100, x = -30 and a whole destination 640
// wide, firstCol is 30 and endCol is 100, so the box's first 30 columns are dropped. Returns false
// when nothing is left, which also covers a zero or negative w or h.
bool ClipBox(int w, int h, const Rect& clip, int x, int y, int pitch, int dstHeight, Visible& v)
{
    const int left = std::max(clip.left, 0);
    const int top = std::max(clip.top, 0);
    const int right = std::min(clip.right, pitch);
    const int bottom = std::min(clip.bottom, dstHeight);
    v.firstCol = std::max(left - x, 0);
    v.endCol = std::min(right - x, w);
    v.firstRow = std::max(top - y, 0);
    v.endRow = std::min(bottom - y, h);
    return v.firstCol < v.endCol && v.firstRow < v.endRow;
}

Rect WholeDestination(int pitch, int dstHeight)
{
    return Rect{0, 0, pitch, dstHeight};
}

// Tests the source, not the destination: pixels under a transparent source were not drawn now, and
// converting them would shift their channels again with each picture laid over them.
void ConvertCovered(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = To565(dst[i]);
}

// A row is expanded whole even when the clip keeps a few columns, because its runs can only be
// followed from the row's start. The buffer is large enough because Validate refuses wider images.
void DrawRows(SpanFunc span, const GumpImage& image, const Visible& v, int x, int y, Pixel* dst, int pitch)
{
    Pixel scan[GumpImage::MAX_WIDTH];
    const int count = v.endCol - v.firstCol;
    for (int r = v.firstRow; r < v.endRow; ++r) {
        image.ExpandRow(r, scan);
        Pixel* out = dst + static_cast<ptrdiff_t>(y + r) * pitch + x + v.firstCol;
        span(out, scan + v.firstCol, count);
        if (Options::state().Use565)
            ConvertCovered(out, scan + v.firstCol, count);
    }
}

// Turns a w x h source into the destination; `rowOf(sy, scratch)` yields source row sy.
template <typename RowOf>
void DrawTurned(SpanFunc span, int w, int h, RowOf rowOf, Pixel mark, const Rect& clip, int x, int y,
                Pixel* dst, int pitch, int dstHeight, int orientation)
{
    if (orientation < 0 || orientation > 3 || w <= 0 || h <= 0)
        return;
    // A quarter turn swaps the drawn width and height, so clipping has to use the turned box
    // rather than the source's.
    const bool quarter = orientation == 1 || orientation == 3;
    const int drawnW = quarter ? h : w;
    const int drawnH = quarter ? w : h;
    Visible v;
    if (!ClipBox(drawnW, drawnH, clip, x, y, pitch, dstHeight, v))
        return;
    Pixel scratch[GumpImage::MAX_WIDTH]; // only gump rows are expanded; they are at most this wide
    // Colour 0 stays 0, otherwise the mark would turn transparent pixels into visible ones.
    auto marked = [mark](Pixel c) { return c ? static_cast<Pixel>(c | mark) : Pixel(0); };
    if (!quarter) {
        Pixel line[CHUNK];
        for (int dy = v.firstRow; dy < v.endRow; ++dy) {
            // A half turn mirrors both axes: rows are taken from the bottom here and columns from
            // the right below.
            const int sy = orientation == 0 ? dy : h - 1 - dy;
            const Pixel* row = rowOf(sy, scratch);
            Pixel* out = dst + static_cast<ptrdiff_t>(y + dy) * pitch + x;
            for (int start = v.firstCol; start < v.endCol; start += CHUNK) {
                const int n = std::min(CHUNK, v.endCol - start);
                for (int i = 0; i < n; ++i) {
                    const int dx = start + i;
                    line[i] = marked(row[orientation == 0 ? dx : w - 1 - dx]);
                }
                span(out + start, line, n);
            }
        }
        return;
    }
    // Each source row becomes one destination column, so looping over columns outside expands each
    // row just once. For a 10 x 4 source, orientation 1 puts row 0 in column 0 with its pixel 9 on
    // top; orientation 3 puts row 0 in column 3 with its pixel 0 on top.
    for (int dx = v.firstCol; dx < v.endCol; ++dx) {
        const int sy = orientation == 1 ? dx : h - 1 - dx;
        const Pixel* row = rowOf(sy, scratch);
        for (int dy = v.firstRow; dy < v.endRow; ++dy) {
            const Pixel c = marked(row[orientation == 1 ? w - 1 - dy : dy]);
            span(dst + static_cast<ptrdiff_t>(y + dy) * pitch + x + dx, &c, 1);
        }
    }
}

} // namespace

bool GumpImage::Validate(const uint8_t* data, size_t size, uint32_t extra, GumpImage& out, int id, bool copy)
{
    out = GumpImage();
    // The shift keeps the sign, so a high half of 0x8000 or more gives a negative width and is
    // refused below. An extra of 0x00C80064 means 200 x 100.
    const int width = static_cast<int32_t>(extra) >> 16;
    const int height = static_cast<int>(extra & 0xFFFF);
    if (!data || width <= 0 || height <= 0) {
        VTReport::warning("GumpArt: record %d is missing or has no size (%d x %d).\n", id, width, height);
        return false;
    }
    if (width > MAX_WIDTH) {
        VTReport::warning("GumpArt: record %d is %d pixels wide; at most %d are supported.\n", id, width,
                          MAX_WIDTH);
        return false;
    }
    // Counts whole words only, so a tail of one to three bytes is never read as part of a run.
    const size_t words = size / 4;
    if (static_cast<size_t>(height) > words) {
        VTReport::warning("GumpArt: record %d: its row table (%d rows) passes the end of %zu bytes.\n", id,
                          height, size);
        return false;
    }
    // Walks each row as ExpandRow will. The record opens with one word per row, holding that row's
    // first run as a word index from the record's start.
    for (int r = 0; r < height; ++r) {
        size_t pos = LoadLE32(data + static_cast<size_t>(r) * 4);
        int covered = 0;
        while (covered < width) {
            if (pos >= words) {
                VTReport::warning("GumpArt: record %d: row %d runs past the record's end.\n", id, r);
                return false;
            }
            // Zero or negative lengths cover nothing, but the position still moves on, so a row
            // made only of them ends at the bounds test instead of looping forever.
            const int length = static_cast<int16_t>(LoadLE32(data + pos * 4) >> 16);
            if (length > 0)
                covered += length;
            ++pos;
        }
    }
    // Without a copy the image only points at the caller's bytes, which must then outlive it.
    if (copy) {
        out.m_copy.assign(data, data + size);
        data = out.m_copy.data();
    }
    out.m_data = data;
    out.m_width = width;
    out.m_height = height;
    return true;
}

// r must lie in [0, height) and scan must hold the full width. In a row 10 wide with runs of 6 and
// 8, the second run fills only 4 pixels.
void GumpImage::ExpandRow(int r, Pixel* scan) const
{
    size_t pos = Word(static_cast<size_t>(r));
    int x = 0;
    while (x < m_width) {
        const uint32_t w = Word(pos++);
        const int length = static_cast<int16_t>(w >> 16);
        if (length <= 0)
            continue;
        const int n = std::min(length, m_width - x);
        std::fill(scan + x, scan + x + n, static_cast<Pixel>(w & 0xFFFF));
        x += n;
    }
}

// Finds the run holding x without expanding the row. With runs of 6 and 8, x = 5 gives the first
// colour and x = 6 the second, as the end must pass x. The loop needs no other exit because
// validated runs reach the width.
Pixel GumpImage::PixelAt(int x, int y) const
{
    if (empty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    size_t pos = Word(static_cast<size_t>(y));
    int end = 0;
    for (;;) {
        const uint32_t w = Word(pos++);
        const int length = static_cast<int16_t>(w >> 16);
        if (length <= 0)
            continue;
        end += length;
        if (end > x)
            return static_cast<Pixel>(w & 0xFFFF);
    }
}

namespace GumpArt {

void GetSize(const GumpImage* image, int& width, int& height)
{
    width = image && !image->empty() ? image->width() : 0;
    height = image && !image->empty() ? image->height() : 0;
}

void Draw(SpanFunc span, const GumpImage* image, int x, int y, Pixel* dst, int pitch, int dstHeight)
{
    DrawClipped(span, image, WholeDestination(pitch, dstHeight), x, y, dst, pitch, dstHeight);
}

void DrawClipped(SpanFunc span, const GumpImage* image, const Rect& clip, int x, int y, Pixel* dst, int pitch,
                 int dstHeight)
{
    if (!image || image->empty())
        return;
    Visible v;
    if (ClipBox(image->width(), image->height(), clip, x, y, pitch, dstHeight, v))
        DrawRows(span, *image, v, x, y, dst, pitch);
}

void DrawOriented(SpanFunc span, const GumpImage* image, const Rect& clip, int x, int y, Pixel* dst,
                  int pitch, int dstHeight, int orientation)
{
    if (!image || image->empty())
        return;
    // The returned row lives in the scratch buffer and lasts only until the next call.
    auto rowOf = [image](int sy, Pixel* scratch) {
        image->ExpandRow(sy, scratch);
        return static_cast<const Pixel*>(scratch);
    };
    DrawTurned(span, image->width(), image->height(), rowOf, 0x8000, clip, x, y, dst, pitch, dstHeight,
               orientation);
}

Pixel GetPixel(const GumpImage* image, int x, int y)
{
    if (!image)
        return 0;
    const Pixel v = image->PixelAt(x, y);
    // Red and green move up one bit and blue stays, leaving the lowest green bit 0: 0x7FFF becomes
    // 0xFFDF.
    if (Options::state().Use565)
        return static_cast<Pixel>(((v & 0x7FE0) << 1) | (v & 0x1F));
    return v;
}

} // namespace GumpArt

void BlitBitmap(SpanFunc span, const Pixel* src, int srcWidth, int srcHeight, int x, int y, Pixel* dst,
                int pitch, int dstHeight)
{
    BlitBitmapClipped(span, src, WholeDestination(pitch, dstHeight), srcWidth, srcHeight, x, y, dst, pitch,
                      dstHeight);
}

// Rows are passed to the span straight from the bitmap, so src must hold srcWidth * srcHeight
// pixels with no padding between rows.
void BlitBitmapClipped(SpanFunc span, const Pixel* src, const Rect& clip, int srcWidth, int srcHeight, int x,
                       int y, Pixel* dst, int pitch, int dstHeight)
{
    if (!src)
        return;
    Visible v;
    if (!ClipBox(srcWidth, srcHeight, clip, x, y, pitch, dstHeight, v))
        return;
    for (int r = v.firstRow; r < v.endRow; ++r)
        span(dst + static_cast<ptrdiff_t>(y + r) * pitch + x + v.firstCol,
             src + static_cast<ptrdiff_t>(r) * srcWidth + v.firstCol, v.endCol - v.firstCol);
}

void BlitBitmapOriented(SpanFunc span, const Pixel* src, const Rect& clip, int srcWidth, int srcHeight, int x,
                        int y, Pixel* dst, int pitch, int dstHeight, int orientation)
{
    if (!src)
        return;
    // Points into the bitmap and leaves the scratch buffer unused, so the source may be wider than
    // MAX_WIDTH. The mark of 0 below passes colours on unchanged.
    auto rowOf = [src, srcWidth](int sy, Pixel*) { return src + static_cast<ptrdiff_t>(sy) * srcWidth; };
    DrawTurned(span, srcWidth, srcHeight, rowOf, 0, clip, x, y, dst, pitch, dstHeight, orientation);
}

} // namespace render
