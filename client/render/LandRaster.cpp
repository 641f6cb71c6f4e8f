// The flat diamond blitter and the textured triangle rasteriser of land tiles.
#include "render/ArtImage.h"
#include "render/LandTile.h"
#include "render/ShadeTable.h"
#include "render/SpanKernels.h"
#include "render/SpanKernels256.h"
#include "render/Spans.h"
#include "render/WorldArt.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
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

// Row R of the stored diamond to `row`, the target's row at the tile's left: its place and width
// are constants, so it is a few fixed moves with no look-up and no branch.
template <int R> [[gnu::always_inline]] inline void CopyFlatRowAt(Pixel* row, const Pixel* image)
{
    constexpr LandRow r = LandRowAt(R);
    if constexpr (r.width > 0)
        std::memcpy(row + r.start, image + r.firstPixel, r.width * sizeof(Pixel));
}

// A whole tile, the common case.
template <int R> [[gnu::always_inline]] inline void CopyFlatRow(Pixel* dst, int pitch, const Pixel* image)
{
    CopyFlatRowAt<R>(dst + ptrdiff_t(R) * pitch, image);
}

template <int... R>
[[gnu::always_inline]] inline void CopyFlatTile(Pixel* dst, int pitch, const Pixel* image,
                                                std::integer_sequence<int, R...>)
{
    (CopyFlatRow<R>(dst, pitch, image), ...);
}

// Rows [rowFrom, rowTo) of a tile whose columns the clip keeps whole, as a rectangle's clip that
// cuts the tile at its top or bottom does (more than half of the cut tiles): each row still a few
// fixed moves, behind a test of its number. `first` is the target's row rowFrom at the tile's
// left.
template <int... R>
[[gnu::always_inline]] inline void CopyFlatRows(Pixel* first, int pitch, const Pixel* image, int rowFrom,
                                                int rowTo, std::integer_sequence<int, R...>)
{
    ((R >= rowFrom && R < rowTo ? CopyFlatRowAt<R>(first + ptrdiff_t(R - rowFrom) * pitch, image) : void()),
     ...);
}

#if defined(VT_SPAN_KERNELS)
// The same fixed moves built for the wide registers: a row of up to 44 pixels becomes one or two
// moves instead of up to six.
VT_WIDE_TARGET void CopyFlatTileWide(Pixel* dst, int pitch, const Pixel* image)
{
    CopyFlatTile(dst, pitch, image, std::make_integer_sequence<int, 43>());
}

VT_WIDE_TARGET void CopyFlatRowsWide(Pixel* first, int pitch, const Pixel* image, int rowFrom, int rowTo)
{
    CopyFlatRows(first, pitch, image, rowFrom, rowTo, std::make_integer_sequence<int, 43>());
}
#endif

#if defined(VT_KERNELS_256)
VT_256_TARGET void CopyFlatTile256(Pixel* dst, int pitch, const Pixel* image)
{
    CopyFlatTile(dst, pitch, image, std::make_integer_sequence<int, 43>());
}

VT_256_TARGET void CopyFlatRows256(Pixel* first, int pitch, const Pixel* image, int rowFrom, int rowTo)
{
    CopyFlatRows(first, pitch, image, rowFrom, rowTo, std::make_integer_sequence<int, 43>());
}
#endif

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
// A land row is at most 44 pixels, so the columns a clip keeps are one 64-bit lane mask for the
// whole tile; each row takes its part of it, shifted to where the row starts. A row is then one
// or two masked moves with no clipping arithmetic and no branch on the clip.
VT_WIDE_TARGET void ClippedTileWide(Pixel* target, int pitch, const Pixel* image, int x, int y, int colFrom,
                                    int colTo, int rowFrom, int rowTo)
{
    if (colFrom >= colTo)
        return;
    const uint64_t columns = ((uint64_t{1} << (colTo - colFrom)) - 1) << colFrom;
    Pixel* dst = target + static_cast<ptrdiff_t>(y + rowFrom) * pitch + x;
    for (int r = rowFrom; r < rowTo; ++r, dst += pitch) {
        const LandRow& row = ROW_TABLE.rows[r];
        const uint64_t lanes = (columns >> row.start) & ((uint64_t{1} << row.width) - 1);
        const __mmask32 head = static_cast<__mmask32>(lanes);
        _mm512_mask_storeu_epi16(dst + row.start, head,
                                 _mm512_maskz_loadu_epi16(head, image + row.firstPixel));
        if (row.width > 32) {
            const __mmask32 tail = static_cast<__mmask32>(lanes >> 32);
            _mm512_mask_storeu_epi16(dst + row.start + 32, tail,
                                     _mm512_maskz_loadu_epi16(tail, image + row.firstPixel + 32));
        }
    }
}
#endif

#if defined(VT_KERNELS_256)
// Each row's part inside the clip through the run copy of the 256-bit kernels: no masked moves
// to cut a row with, and the target outside the clip may lie outside the buffer.
VT_256_TARGET void ClippedTile256(Pixel* target, int pitch, const Pixel* image, int x, int y, int colFrom,
                                  int colTo, int rowFrom, int rowTo)
{
    ForEachClippedRow(target, pitch, image, x, y, colFrom, colTo, rowFrom, rowTo, kernels256::CopyKernel{});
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
#if defined(VT_SPAN_KERNELS)
        if (VectorWidth() == 512) {
            CopyFlatTileWide(target + ptrdiff_t(y) * pitch + x, pitch, image);
            return;
        }
#endif
#if defined(VT_KERNELS_256)
        if (VectorWidth() == 256) {
            CopyFlatTile256(target + ptrdiff_t(y) * pitch + x, pitch, image);
            return;
        }
#endif
        CopyFlatTile(target + ptrdiff_t(y) * pitch + x, pitch, image, std::make_integer_sequence<int, 43>());
        return;
    }
    const int colFrom = std::max(0, clip.left - x);
    const int colTo = std::min(44, clip.right - x);
    const int rowFrom = std::max(0, clip.top - y);
    const int rowTo = std::min(43, clip.bottom - y);
    if (!grey && colFrom == 0 && colTo == 44) {
        if (rowFrom >= rowTo)
            return;
        Pixel* const first = target + ptrdiff_t(y + rowFrom) * pitch + x;
#if defined(VT_SPAN_KERNELS)
        if (VectorWidth() == 512) {
            CopyFlatRowsWide(first, pitch, image, rowFrom, rowTo);
            return;
        }
#endif
#if defined(VT_KERNELS_256)
        if (VectorWidth() == 256) {
            CopyFlatRows256(first, pitch, image, rowFrom, rowTo);
            return;
        }
#endif
        CopyFlatRows(first, pitch, image, rowFrom, rowTo, std::make_integer_sequence<int, 43>());
        return;
    }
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
    if (VectorWidth() == 512) {
        ClippedTileWide(target, pitch, image, x, y, colFrom, colTo, rowFrom, rowTo);
        return;
    }
#endif
#if defined(VT_KERNELS_256)
    if (VectorWidth() == 256) {
        ClippedTile256(target, pitch, image, x, y, colFrom, colTo, rowFrom, rowTo);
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

// Whether 32-bit lanes hold every step of a textured row of `count` pixels, as the vector rows
// need.
inline bool LanesHoldRow(int count, int64_t u, int64_t v, int64_t s, int64_t du, int64_t dv, int64_t ds)
{
    const auto fits = [count](int64_t at, int64_t step) {
        const int64_t last = at + step * (count - 1);
        return at >= INT32_MIN && at <= INT32_MAX && last >= INT32_MIN && last <= INT32_MAX;
    };
    return fits(u, du) && fits(v, dv) && fits(s, ds);
}

#if defined(VT_SPAN_KERNELS)
// Sixteen lanes of a value stepped from `at`, and the stride to the next sixteen. Only the low 32
// bits of each step matter: a value that fits a lane is reached the same way modulo 2^32. They are
// functions rather than lambdas: for a lambda without captures GCC also makes a plain function to
// convert it to, built without the wide target, and warns of its vector return.
VT_WIDE_KERNEL __m512i StepLanes(int64_t at, int64_t step)
{
    const __m512i iota = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(at)),
                            _mm512_mullo_epi32(_mm512_set1_epi32(static_cast<int32_t>(step)), iota));
}

VT_WIDE_KERNEL __m512i StepStride(int64_t step)
{
    return _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(step) * 16u));
}

// Pixels [x, end) of a textured row, sixteen at a time, exactly as the loop of DrawSpanRow: the
// texel and shade steps in 32-bit lanes, the texels read in pairs by a gather of whole words from
// inside the texture, the shade computed as the table holds it, c * (32 - s) / 32. False, having
// drawn nothing, where a lane could not hold every step of the row or the texture is not at a
// word boundary.
VT_WIDE_TARGET bool TexturedRunWide(Pixel* row, int x, int end, int64_t u, int64_t v, int64_t s, int64_t du,
                                    int64_t dv, int64_t ds, const Pixel* texture, int sizeCode)
{
    const int count = end - x;
    if (count <= 0)
        return true;
    if (!LanesHoldRow(count, u, v, s, du, dv, ds) || reinterpret_cast<uintptr_t>(texture) % 4 != 0)
        return false;
    __m512i U = StepLanes(u, du), V = StepLanes(v, dv), S = StepLanes(s, ds);
    const __m512i stepU = StepStride(du), stepV = StepStride(dv), stepS = StepStride(ds);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i maxTexel = _mm512_set1_epi32(sizeCode ? 127 : 63);
    const __m512i maxShade = _mm512_set1_epi32(31);
    const __m512i channelMask = _mm512_set1_epi32(31);
    const __m128i shift = _mm_cvtsi32_si128(6 + sizeCode);
    const int* words = reinterpret_cast<const int*>(texture);
    // Every lane, for the zero-masking forms: the unmasked ones hand their builtin an undefined
    // value to pass through, which GCC 12 reports as read uninitialised once they are inlined
    // here. The instructions are the same.
    constexpr __mmask16 ALL = 0xFFFF;
    for (int i = 0; i < count; i += 16) {
        const __mmask16 live =
            static_cast<__mmask16>(_bzhi_u32(0xFFFF, static_cast<unsigned>(std::min(count - i, 16))));
        const __m512i tu = _mm512_maskz_min_epi32(
            ALL, _mm512_maskz_max_epi32(ALL, _mm512_maskz_srai_epi32(ALL, U, FIX), zero), maxTexel);
        const __m512i tv = _mm512_maskz_min_epi32(
            ALL, _mm512_maskz_max_epi32(ALL, _mm512_maskz_srai_epi32(ALL, V, FIX), zero), maxTexel);
        const __m512i index = _mm512_add_epi32(_mm512_maskz_sll_epi32(ALL, tv, shift), tu);
        const __m512i pair =
            _mm512_mask_i32gather_epi32(zero, live, _mm512_maskz_srli_epi32(ALL, index, 1), words, 4);
        const __m512i half = _mm512_maskz_slli_epi32(ALL, _mm512_and_si512(index, _mm512_set1_epi32(1)), 4);
        const __m512i texel = _mm512_maskz_srlv_epi32(ALL, pair, half);
        const __m512i level = _mm512_maskz_min_epi32(
            ALL, _mm512_maskz_max_epi32(ALL, _mm512_maskz_srai_epi32(ALL, S, FIX), zero), maxShade);
        const __m512i keep = _mm512_sub_epi32(_mm512_set1_epi32(32), level);
        const auto channel = [&](int at) VT_WIDE_TARGET {
            const __m512i c = _mm512_and_si512(_mm512_maskz_srli_epi32(ALL, texel, at), channelMask);
            return _mm512_maskz_srli_epi32(ALL, _mm512_mullo_epi32(c, keep), 5);
        };
        const __m512i pixel = _mm512_or_si512(_mm512_or_si512(_mm512_maskz_slli_epi32(ALL, channel(10), 10),
                                                              _mm512_maskz_slli_epi32(ALL, channel(5), 5)),
                                              channel(0));
        _mm512_mask_cvtepi32_storeu_epi16(row + x + i, live, pixel);
        U = _mm512_add_epi32(U, stepU);
        V = _mm512_add_epi32(V, stepV);
        S = _mm512_add_epi32(S, stepS);
    }
    return true;
}
#endif

#if defined(VT_KERNELS_256)
// Eight texels in 16-bit lanes under their shade levels (not yet clamped to 0-31): each channel c
// becomes c * (32 - level) / 32. The texel shifted left by one, each channel masked in place and
// multiplied by keep = (32 - level) << 10, has that value in the high half of the product, red and
// blue in one multiply (red's product lies wholly above bit 4, blue's below bit 5) and green in
// another. Bit 15 of a texel is shifted out, as the plain loop leaves it out.
VT_256_KERNEL __m128i ShadeTexels(__m128i texel, __m128i level)
{
    const __m128i clamped = _mm_min_epi16(_mm_max_epi16(level, _mm_setzero_si128()), _mm_set1_epi16(31));
    const __m128i keep = _mm_slli_epi16(_mm_sub_epi16(_mm_set1_epi16(32), clamped), 10);
    const __m128i q = _mm_slli_epi16(texel, 1);
    const __m128i redBlue =
        _mm_mulhi_epu16(_mm_and_si128(q, _mm_set1_epi16(static_cast<short>(0xF83E))), keep);
    const __m128i green = _mm_mulhi_epu16(_mm_and_si128(q, _mm_set1_epi16(0x07C0)), keep);
    return _mm_or_si128(_mm_and_si128(redBlue, _mm_set1_epi16(0x7C1F)),
                        _mm_and_si128(green, _mm_set1_epi16(0x03E0)));
}

// Eight lanes of a value stepped from `at`, lane k at column first + k, and the stride to the next
// eight; functions rather than lambdas for the reason StepLanes gives.
VT_256_KERNEL __m256i StepLanes256(int64_t at, int64_t step, int first)
{
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(at + step * first)),
                            _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(step)), iota));
}

VT_256_KERNEL __m256i StepStride256(int64_t step)
{
    return _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(step) * 8u));
}

// TexturedRunWide with 256-bit vectors, eight pixels a step: the steps of u, v and the shade in
// 32-bit lanes, a row's last step ending where the row ends, over the step before it (every pixel
// depends on its column alone). A row of fewer than eight pixels takes one step and stores its
// part: the lanes past the row's end read clamped texels inside the texture.
//
// The eight texels are read one by one: a gather of 256 bits took longer than its eight plain
// reads, and the land rows waited on it; read so, the texture may lie off a word boundary. Read as
// 16-bit lanes, each channel c is shaded as the table holds it, c * (32 - level) / 32, by
// ShadeTexels.
VT_256_TARGET bool TexturedRun256(Pixel* row, int x, int end, int64_t u, int64_t v, int64_t s, int64_t du,
                                  int64_t dv, int64_t ds, const Pixel* texture, int sizeCode)
{
    const int count = end - x;
    if (count <= 0)
        return true;
    if (!LanesHoldRow(count, u, v, s, du, dv, ds))
        return false;
    const __m256i stepU = StepStride256(du), stepV = StepStride256(dv), stepS = StepStride256(ds);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i maxTexel = _mm256_set1_epi32(sizeCode ? 127 : 63);
    const __m128i shift = _mm_cvtsi32_si128(6 + sizeCode);
    const auto eight = [&](__m256i U, __m256i V, __m256i S) VT_256_TARGET {
        const __m256i tu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(U, FIX), zero), maxTexel);
        const __m256i tv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(V, FIX), zero), maxTexel);
        alignas(32) uint32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_sll_epi32(tv, shift), tu));
        const auto four = [texture, &at](int k) {
            return uint64_t{texture[at[k]]} | uint64_t{texture[at[k + 1]]} << 16 |
                   uint64_t{texture[at[k + 2]]} << 32 | uint64_t{texture[at[k + 3]]} << 48;
        };
        const __m128i texel =
            _mm_set_epi64x(static_cast<long long>(four(4)), static_cast<long long>(four(0)));
        // The levels saturate as they are packed, which their clamping to 0-31 does not tell apart.
        const __m256i level = _mm256_srai_epi32(S, FIX);
        return ShadeTexels(
            texel, _mm_packs_epi32(_mm256_castsi256_si128(level), _mm256_extracti128_si256(level, 1)));
    };
    __m256i U = StepLanes256(u, du, 0), V = StepLanes256(v, dv, 0), S = StepLanes256(s, ds, 0);
    Pixel* const out = row + x;
    if (count < 8) {
        __m128i part = eight(U, V, S);
        int at = 0;
        if (count & 4) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), part);
            part = _mm_srli_si128(part, 8);
            at = 4;
        }
        if (count & 2) {
            const uint32_t two = static_cast<uint32_t>(_mm_cvtsi128_si32(part));
            std::memcpy(out + at, &two, sizeof two);
            part = _mm_srli_si128(part, 4);
            at += 2;
        }
        if (count & 1)
            out[at] = static_cast<Pixel>(_mm_cvtsi128_si32(part));
        return true;
    }
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), eight(U, V, S));
        U = _mm256_add_epi32(U, stepU);
        V = _mm256_add_epi32(V, stepV);
        S = _mm256_add_epi32(S, stepS);
    }
    if (i < count)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 8),
                         eight(StepLanes256(u, du, count - 8), StepLanes256(v, dv, count - 8),
                               StepLanes256(s, ds, count - 8)));
    return true;
}
#endif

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
#if defined(VT_SPAN_KERNELS)
    if (!grey && VectorWidth() == 512 && TexturedRunWide(row, x, end, u, v, s, du, dv, ds, texture, sizeCode))
        return;
#endif
#if defined(VT_KERNELS_256)
    if (!grey && VectorWidth() == 256 && TexturedRun256(row, x, end, u, v, s, du, dv, ds, texture, sizeCode))
        return;
#endif
    const int max = sizeCode ? 127 : 63;
    const int shift = 6 + sizeCode;
    WorldArtSource& art = WorldArt();
    const auto& shade = ShadeTable::state().entry;
    const auto pixels = [&](auto clamped) {
        for (; x < end; ++x, u += du, v += dv, s += ds) {
            const int tu =
                clamped ? std::clamp(static_cast<int>(u >> FIX), 0, max) : static_cast<int>(u >> FIX);
            const int tv =
                clamped ? std::clamp(static_cast<int>(v >> FIX), 0, max) : static_cast<int>(v >> FIX);
            Pixel texel = texture[(tv << shift) + tu];
            if (grey)
                texel = art.Grey(texel);
            const uint8_t* level =
                shade[clamped ? std::clamp(static_cast<int>(s >> FIX), 0, 31) : static_cast<int>(s >> FIX)];
            row[x] = MakePixel(level[RedOf(texel)], level[GreenOf(texel)], level[BlueOf(texel)]);
        }
    };
    // The values step in a straight line, so a row whose first and last pixel need no clamping
    // needs none between them (most rows: the texture and the shades fill the tile).
    const auto within = [steps = int64_t{end - x - 1}](int64_t at, int64_t step, int64_t limit) {
        const int64_t last = at + step * steps;
        return at >= 0 && at < limit && last >= 0 && last < limit;
    };
    if (end > x && within(u, du, int64_t{max + 1} << FIX) && within(v, dv, int64_t{max + 1} << FIX) &&
        within(s, ds, int64_t{32} << FIX))
        pixels(std::false_type{});
    else
        pixels(std::true_type{});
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
