// The flat diamond blitter and the textured triangle rasteriser of land tiles.
#include "render/ArtImage.h"
#include "render/LandTile.h"
#include "render/ShadeTable.h"
#include "render/SpanKernels.h"
#include "render/Spans.h"
#include "render/WorldArt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace render {

namespace {

// Row r of the stored diamond: rows 0-21 widen by two pixels a row, rows 22-43 narrow again
// and are stored two pixels wider than drawn (their edge pixels are skipped).
constexpr LandRow LandRowAt(int r)
{
    int offset = 0;
    for (int k = 0; k < r; ++k)
        offset += k < 22 ? 2 * k + 2 : 88 - 2 * k;
    return r < 22 ? LandRow{21 - r, 2 * r + 2, offset} : LandRow{r - 21, 86 - 2 * r, offset + 1};
}

struct LandRowTable {
    LandRow rows[44];
};

constexpr LandRowTable MakeRowTable()
{
    LandRowTable table{};
    for (int r = 0; r < 44; ++r)
        table.rows[r] = LandRowAt(r);
    return table;
}

// Built by the compiler: a table made at first use would test its guard on every row drawn.
constexpr LandRowTable ROW_TABLE = MakeRowTable();

// A whole tile, the common case: every row's place and width are constants, so each row is a
// few fixed moves with no look-up and no branch.
template <int R> inline void CopyFlatRow(Pixel* dst, int pitch, const Pixel* image)
{
    constexpr LandRow row = LandRowAt(R);
    if constexpr (row.width > 0)
        std::memcpy(dst + ptrdiff_t(R) * pitch + row.start, image + row.firstPixel,
                    row.width * sizeof(Pixel));
}

template <int... R>
void CopyFlatTile(Pixel* dst, int pitch, const Pixel* image, std::integer_sequence<int, R...>)
{
    (CopyFlatRow<R>(dst, pitch, image), ...);
}

// The part of each row of a tile at (x, y) inside columns [colFrom, colTo) and rows
// [rowFrom, rowTo) of the tile, handed to `copy`.
template <class Copy>
[[gnu::always_inline]] inline void ForEachClippedRow(Pixel* target, int pitch, const Pixel* image, int x,
                                                     int y, int colFrom, int colTo, int rowFrom, int rowTo,
                                                     const Copy& copy)
{
    for (int r = rowFrom; r < rowTo; ++r) {
        const LandRow& row = ROW_TABLE.rows[r];
        const int from = std::max(row.start, colFrom);
        const int to = std::min(row.start + row.width, colTo);
        if (from >= to)
            continue;
        copy(target + static_cast<ptrdiff_t>(y + r) * pitch + x + from,
             image + row.firstPixel + (from - row.start), to - from);
    }
}

#if defined(VT_SPAN_KERNELS)
// A land row is at most 44 pixels: one or two masked moves.
VT_WIDE_TARGET void ClippedTileWide(Pixel* target, int pitch, const Pixel* image, int x, int y, int colFrom,
                                    int colTo, int rowFrom, int rowTo)
{
    ForEachClippedRow(target, pitch, image, x, y, colFrom, colTo, rowFrom, rowTo,
                      [](Pixel* dst, const Pixel* src, int n)
                          VT_WIDE_TARGET { kernels::CopyShortRun(dst, src, n); });
}
#endif

} // namespace

const LandRow* LandRows()
{
    return ROW_TABLE.rows;
}

void DrawFlatLand(const Pixel* image, int x, int y, const Rect& clip, bool grey)
{
    Pixel* target = GetDrawTargetPixels();
    const int pitch = GetDrawTargetPitch();
    if (!image || !target)
        return;
    if (!grey && x >= clip.left && x + 44 <= clip.right && y >= clip.top && y + 43 <= clip.bottom) {
        CopyFlatTile(target + ptrdiff_t(y) * pitch + x, pitch, image, std::make_integer_sequence<int, 43>());
        return;
    }
    const int colFrom = std::max(0, clip.left - x);
    const int colTo = std::min(44, clip.right - x);
    const int rowFrom = std::max(0, clip.top - y);
    const int rowTo = std::min(43, clip.bottom - y);
    if (grey) {
        WorldArtSource& art = WorldArt();
        ForEachClippedRow(target, pitch, image, x, y, colFrom, colTo, rowFrom, rowTo,
                          [&art](Pixel* dst, const Pixel* src, int n) {
                              for (int i = 0; i < n; ++i)
                                  dst[i] = art.Grey(src[i]);
                          });
        return;
    }
#if defined(VT_SPAN_KERNELS)
    if (WideSpansAvailable()) {
        ClippedTileWide(target, pitch, image, x, y, colFrom, colTo, rowFrom, rowTo);
        return;
    }
#endif
    ForEachClippedRow(target, pitch, image, x, y, colFrom, colTo, rowFrom, rowTo, SpanCopy);
}

namespace {

constexpr int FIX = 12;

// x, u, v and shade along an edge, 20.12 fixed point.
struct EdgeValues {
    int64_t x, u, v, s;
};

struct Edge {
    EdgeValues at, step;
    Edge(const TexVertex& from, const TexVertex& to, int startX)
    {
        const int span = to.y - from.y;
        at = {int64_t(startX) << FIX, int64_t(from.u) << FIX, int64_t(from.v) << FIX,
              int64_t(from.shade) << FIX};
        if (span > 0)
            step = {(int64_t(to.x - from.x) << FIX) / span, (int64_t(to.u - from.u) << FIX) / span,
                    (int64_t(to.v - from.v) << FIX) / span, (int64_t(to.shade - from.shade) << FIX) / span};
        else
            step = {0, 0, 0, 0};
    }
    void Advance(int rows)
    {
        at.x += step.x * rows;
        at.u += step.u * rows;
        at.v += step.v * rows;
        at.s += step.s * rows;
    }
};

void DrawSpanRow(Pixel* row, const EdgeValues& left, const EdgeValues& right, const Rect& clip,
                 const Pixel* texture, int sizeCode, bool grey)
{
    const int xl = static_cast<int>(left.x >> FIX);
    const int xr = static_cast<int>(right.x >> FIX);
    const int width = xr - xl;
    if (width <= 0)
        return;
    const int64_t scale = 4096 / (width + 1);
    const int64_t du = ((right.u - left.u) * scale) >> FIX;
    const int64_t dv = ((right.v - left.v) * scale) >> FIX;
    const int64_t ds = ((right.s - left.s) * scale) >> FIX;
    int64_t u = left.u, v = left.v, s = left.s;
    int x = xl;
    if (x < clip.left) {
        const int skip = clip.left - x;
        u += du * skip;
        v += dv * skip;
        s += ds * skip;
        x = clip.left;
    }
    const int end = std::min(clip.right, xr);
    const int max = sizeCode ? 127 : 63;
    const int shift = 6 + sizeCode;
    WorldArtSource& art = WorldArt();
    const auto& shade = ShadeTable::state().entry;
    for (; x < end; ++x, u += du, v += dv, s += ds) {
        const int tu = std::clamp(static_cast<int>(u >> FIX), 0, max);
        const int tv = std::clamp(static_cast<int>(v >> FIX), 0, max);
        Pixel texel = texture[(tv << shift) + tu];
        if (grey)
            texel = art.Grey(texel);
        const uint8_t* level = shade[std::clamp(static_cast<int>(s >> FIX), 0, 31)];
        row[x] = MakePixel(level[RedOf(texel)], level[GreenOf(texel)], level[BlueOf(texel)]);
    }
}

} // namespace

void DrawTexturedTriangle(const Pixel* texture, int sizeCode, TexVertex a, TexVertex b, TexVertex c,
                          const Rect& clip, bool grey)
{
    Pixel* target = GetDrawTargetPixels();
    const int pitch = GetDrawTargetPitch();
    if (!texture || !target)
        return;
    ShadeTable::Build();
    if (b.y < a.y)
        std::swap(a, b);
    if (c.y < a.y)
        std::swap(a, c);
    if (c.y < b.y)
        std::swap(b, c);
    if (c.y - a.y <= 0)
        return;

    // Which side the middle vertex lies on decides which of the edges bounds the left.
    bool middleLeft;
    if (b.y == a.y)
        middleLeft = b.x < a.x;
    else if (b.y == c.y)
        middleLeft = b.x < c.x;
    else
        middleLeft = (int64_t(b.x - a.x) << FIX) / (b.y - a.y) < (int64_t(c.x - a.x) << FIX) / (c.y - a.y);

    Edge longEdge(a, c, middleLeft ? a.x : a.x - 1);
    Edge upper(a, b, middleLeft ? a.x - 1 : a.x);
    Edge lower(b, c, middleLeft ? b.x - 1 : b.x);

    for (int y = a.y; y < c.y; ++y) {
        Edge& shortEdge = y < b.y ? upper : lower;
        if (y >= clip.top && y < clip.bottom) {
            Pixel* row = target + static_cast<ptrdiff_t>(y) * pitch;
            if (middleLeft)
                DrawSpanRow(row, shortEdge.at, longEdge.at, clip, texture, sizeCode, grey);
            else
                DrawSpanRow(row, longEdge.at, shortEdge.at, clip, texture, sizeCode, grey);
        }
        longEdge.Advance(1);
        shortEdge.Advance(1);
    }
}

} // namespace render
