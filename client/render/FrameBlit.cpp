#include "render/FrameBlit.h"

#include "core/VTReport.h"
#include "render/ArtImage.h"
#include "render/BlendTables.h"
#include "render/HueManager.h"
#include "render/SpanKernels.h"
#include "render/SpanKernels256.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

namespace frameblit {

struct State {
    int viewOffsetX = 0;
    int viewOffsetY = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace frameblit

constexpr size_t FRAME_HEADER_BYTES = 8;

// Calls visit(run, pixels) for each run from `p` on; visit returns false to stop. Inlined, so
// that a visit built for wide vectors is inlined into it too.
template <typename Visit> [[gnu::always_inline]] inline void ForEachRun(const uint8_t* p, Visit visit)
{
    if (!p)
        return;
    for (;;) {
        const uint32_t header = LoadLE32(p);
        if (header == FrameRuns::FRAME_END)
            return;
        const FrameRun run = DecodeFrameRun(header);
        if (!visit(run, p + 4))
            return;
        p += 4 + run.length;
    }
}

// The shadow draws row offset v (even) at half of it: the first offset whose shadow lands `rows`
// below the anchor or lower. Offsets lie within +-512, so the clamp changes nothing but overflow.
inline int ShadowRowsFrom(int rows)
{
    return 2 * std::clamp(rows, -1024, 1024);
}

// Calls span(line, first, end) for the part inside the clip of each run of the shadow: `line`
// the target's row from where the run's shadow starts, [first, end) its columns there. Inlined,
// with the walk, into each copy of the shadow. The clip's sides are copied first: a vector store
// may alias anything, so sides read through the reference would be loaded again after every run.
template <class Span>
[[gnu::always_inline]] inline void ForEachShadowRun(bool mirrored, int ax, int ay, const Rect& clip,
                                                    const FrameRuns& runs, Pixel* target, int pitch,
                                                    const Span& span)
{
    const int left = clip.left, top = clip.top, right = clip.right, bottom = clip.bottom;
    ForEachRun(
        runs.firstReaching(ShadowRowsFrom(top - ay)), [&](const FrameRun& run,
                                                          const uint8_t*) __attribute__((always_inline)) {
            const int v = run.rowOffset;
            if (v & 1)
                return true;
            const int half = v >> 1;
            const int row = ay + half;
            if (row >= bottom)
                return false;
            if (row < top)
                return true;
            const int start = (mirrored ? ax - run.colOffset - run.length : ax + run.colOffset) - half;
            const int first = std::max(0, left - start);
            const int end = std::min(run.length, right - start);
            if (first < end)
                span(target + static_cast<ptrdiff_t>(row) * pitch + start, first, end);
            return true;
        });
}

// Calls span(line, first, end, run, pixels) for the part inside the clip of each run of the
// frame: `line` the target's pixel where the run starts, [first, end) its columns inside the
// clip (never empty), `pixels` its bytes. Inlined, with the walk, into each blitter; the clip's
// sides are copied first for the reason ForEachShadowRun gives.
template <class Span>
[[gnu::always_inline]] inline void ForEachFrameRun(bool mirrored, int ax, int ay, const Rect& clip,
                                                   const FrameRuns& runs, Pixel* target, int pitch,
                                                   const Span& span)
{
    const int left = clip.left, top = clip.top, right = clip.right, bottom = clip.bottom;
    ForEachRun(
        runs.firstReaching(top - ay), [&](const FrameRun& run,
                                          const uint8_t* pixels) __attribute__((always_inline)) {
            const int row = ay + run.rowOffset;
            if (row >= bottom)
                return false;
            if (row < top)
                return true;
            const int start = mirrored ? ax - run.colOffset - run.length : ax + run.colOffset;
            const int first = std::max(0, left - start);
            const int end = std::min(run.length, right - start);
            if (first < end)
                span(target + static_cast<ptrdiff_t>(row) * pitch + start, first, end, run, pixels);
            return true;
        });
}

inline Pixel Darken(Pixel d, Pixel c)
{
    const int s = c < 0x6000 ? 23 - RedOf(c) : 0;
    const uint8_t* row = BlendTables::state().shade[s];
    return MakePixel(row[RedOf(d)], row[GreenOf(d)], row[BlueOf(d)]);
}

#if defined(VT_SPAN_KERNELS)
// The frame blitter's plain, hued and partly hued modes with 512-bit vectors, 32 pixels a step:
// the 256-colour palette sits in eight registers and a colour is picked by three permutes over
// pairs of them and two blends on bits 6 and 7 of its index; a mirrored run reverses its lanes.
// Each pixel is what the plain loop writes.
struct WidePalette {
    __m512i part[8];
};

VT_WIDE_KERNEL __m512i PaletteColours(const WidePalette& p, __m512i index)
{
    const __m512i low = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(index, _mm512_set1_epi16(0x40)),
                                                _mm512_permutex2var_epi16(p.part[0], index, p.part[1]),
                                                _mm512_permutex2var_epi16(p.part[2], index, p.part[3]));
    const __m512i high = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(index, _mm512_set1_epi16(0x40)),
                                                 _mm512_permutex2var_epi16(p.part[4], index, p.part[5]),
                                                 _mm512_permutex2var_epi16(p.part[6], index, p.part[7]));
    return _mm512_mask_blend_epi16(_mm512_test_epi16_mask(index, _mm512_set1_epi16(0x80)), low, high);
}

// Where red, green and blue are equal.
VT_WIDE_KERNEL __mmask32 GreyLanes(__m512i c)
{
    const __m512i five = _mm512_set1_epi16(31);
    const __m512i r = _mm512_and_si512(_mm512_srli_epi16(c, 10), five);
    const __m512i g = _mm512_and_si512(_mm512_srli_epi16(c, 5), five);
    const __m512i b = _mm512_and_si512(c, five);
    return _mm512_cmpeq_epi16_mask(r, g) & _mm512_cmpeq_epi16_mask(g, b);
}

// One direction and mode a walk, so that a run's set-up carries no tests of either. The clip's
// sides are copied first: a vector store may alias anything, so sides read through the reference
// would be loaded again after every run.
template <bool MIRRORED, int MODE>
VT_WIDE_TARGET void FrameRunsWideAs(int ax, int ay, const Rect& clip, const Pixel* palette,
                                    const uint16_t* hueRow, const FrameRuns& runs, Pixel* target, int pitch)
{
    WidePalette p;
    for (int k = 0; k < 8; ++k)
        p.part[k] = _mm512_loadu_si512(palette + 32 * k);
    const __m512i hue = _mm512_loadu_si512(hueRow);
    // Lane k holds 31 - k.
    const __m512i reverse = _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                             19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    ForEachFrameRun(
        MIRRORED, ax, ay, clip, runs, target, pitch,
        [&](Pixel* line, int first, int end, const FrameRun& run, const uint8_t* pixels) VT_WIDE_TARGET {
            for (int i = first; i < end; i += 32) {
                const int n = std::min(32, end - i);
                const __mmask32 lanes = kernels::Lanes(n);
                __m512i index;
                if (MIRRORED) {
                    // Lane k shows byte run.length - 1 - (i + k): the n bytes below that, turned round.
                    const __m256i bytes = _mm256_maskz_loadu_epi8(lanes, pixels + (run.length - i - n));
                    index = _mm512_permutexvar_epi16(
                        _mm512_sub_epi16(reverse, _mm512_set1_epi16(static_cast<short>(32 - n))),
                        _mm512_cvtepu8_epi16(bytes));
                } else {
                    index = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, pixels + i));
                }
                __m512i c = PaletteColours(p, index);
                if (MODE == 1)
                    c = kernels::HueOf(hue, c);
                else if (MODE == 2)
                    c = _mm512_mask_blend_epi16(GreyLanes(c), c, kernels::HueOf(hue, c));
                _mm512_mask_storeu_epi16(line + i, lanes, c);
            }
        });
}

// `mode`: 0 plain, 1 hued, 2 hued where grey.
VT_WIDE_TARGET void FrameRunsWide(bool mirrored, int mode, int ax, int ay, const Rect& clip,
                                  const Pixel* palette, const uint16_t* hueRow, const FrameRuns& runs,
                                  Pixel* target, int pitch)
{
    using Walk =
        void (*)(int, int, const Rect&, const Pixel*, const uint16_t*, const FrameRuns&, Pixel*, int);
    static constexpr Walk walks[2][3] = {
        {FrameRunsWideAs<false, 0>, FrameRunsWideAs<false, 1>, FrameRunsWideAs<false, 2>},
        {FrameRunsWideAs<true, 0>, FrameRunsWideAs<true, 1>, FrameRunsWideAs<true, 2>}};
    walks[mirrored][mode](ax, ay, clip, palette, hueRow, runs, target, pitch);
}

VT_WIDE_TARGET void ShadowRunsWide(bool mirrored, int ax, int ay, const Rect& clip, const FrameRuns& runs,
                                   Pixel* target, int pitch)
{
    ForEachShadowRun(
        mirrored, ax, ay, clip, runs, target, pitch, [](Pixel* line, int first, int end) VT_WIDE_TARGET {
            for (int i = first; i < end; i += 32) {
                // Half of all runs are 16 pixels or fewer, and a half-width masked load and store
                // costs less than a full one, also with the branch.
                if (end - i <= 16) {
                    const __mmask16 lanes = static_cast<__mmask16>(kernels::Lanes(end - i));
                    const __m256i d = _mm256_maskz_loadu_epi16(lanes, line + i);
                    _mm256_mask_storeu_epi16(
                        line + i, lanes,
                        _mm256_and_si256(_mm256_srli_epi16(d, 1), _mm256_set1_epi16(MASK_HALF_SHIFTED)));
                    continue;
                }
                const __mmask32 lanes = kernels::Lanes(end - i);
                const __m512i d = _mm512_maskz_loadu_epi16(lanes, line + i);
                _mm512_mask_storeu_epi16(
                    line + i, lanes,
                    _mm512_and_si512(_mm512_srli_epi16(d, 1), _mm512_set1_epi16(MASK_HALF_SHIFTED)));
            }
        });
}
#endif

#if defined(VT_KERNELS_256)
// The shadow with 256-bit vectors. The frames themselves stay with the plain loop there: without a
// 16-bit permute the palette's colours must be gathered, and the gathers took longer than the
// loop's look-ups.
VT_256_TARGET void ShadowRuns256(bool mirrored, int ax, int ay, const Rect& clip, const FrameRuns& runs,
                                 Pixel* target, int pitch)
{
    ForEachShadowRun(
        mirrored, ax, ay, clip, runs, target, pitch, [](Pixel* line, int first, int end) VT_256_TARGET {
            // In place: each step reads its pixels before it writes them, and the last one was
            // computed before the steps it overlaps were written.
            kernels256::EachRun<false>(line + first, line + first, end - first,
                                       [](auto, auto d)
                                           VT_256_TARGET { return (d >> 1) & MASK_HALF_SHIFTED; });
        });
}
#endif

#if defined(VT_KERNELS_256)
// The frames at 256 bits, from their group's colours: these vectors have no 16-bit permute to
// look a palette up with, so the group's bytes are looked up once (GroupColours) and a run is
// then copied, hued or partly hued as a span is.
VT_256_KERNEL kernels256::P16 Reversed(kernels256::P16 v)
{
    const __m256i halves = _mm256_permute4x64_epi64(reinterpret_cast<__m256i>(v), 0x4E);
    const __m256i words = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12,
                                           13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return reinterpret_cast<kernels256::P16>(_mm256_shuffle_epi8(halves, words));
}

// dst[k] = op(src[n - 1 - k]) for k in [0, n): a mirrored run. Whole steps of 16 as EachRun
// takes them, the last one ending at the run's end; a shorter run is turned round first.
template <class Op> VT_256_KERNEL void EachReversedRun(Pixel* dst, const Pixel* src, int n, const Op& op)
{
    using kernels256::Load;
    using kernels256::P16;
    if (n >= 16) {
        const P16 last = op(P16{}, Reversed(Load<P16>(src)));
        for (int k = 0; k < n - 16; k += 16)
            kernels256::Store(dst + k, op(P16{}, Reversed(Load<P16>(src + n - 16 - k))));
        kernels256::Store(dst + n - 16, last);
        return;
    }
    Pixel turned[16];
    for (int k = 0; k < n; ++k)
        turned[k] = src[n - 1 - k];
    kernels256::EachRun<false>(dst, turned, n, op);
}

// `MODE`: 0 plain, 1 hued, 2 hued where grey.
template <bool MIRRORED, int MODE>
VT_256_TARGET void ColourRuns256(int ax, int ay, const Rect& clip, const GroupColours& group,
                                 const uint16_t* hueRow, const FrameRuns& runs, Pixel* target, int pitch)
{
    using kernels256::P16;
    const kernels256::HueTables hue = kernels256::MakeHueTables(hueRow);
    const Pixel* const colours = group.colours();
    const uint8_t* const bytes = group.bytes();
    const auto op = [&hue](P16, P16 c) VT_256_TARGET {
        if constexpr (MODE == 0)
            return c;
        const P16 hued = kernels256::HueOf(hue, c);
        if constexpr (MODE == 1)
            return hued;
        const P16 green = (c >> 5) & 31;
        const P16 grey =
            reinterpret_cast<P16>(((c >> 10) & 31) == green) & reinterpret_cast<P16>(green == (c & 31));
        return kernels256::Select(grey, hued, c);
    };
    ForEachFrameRun(MIRRORED, ax, ay, clip, runs, target, pitch,
                    [&](Pixel* line, int first, int end, const FrameRun& run, const uint8_t* pixels)
                        VT_256_TARGET {
                            const Pixel* const source = colours + (pixels - bytes);
                            if (MIRRORED)
                                EachReversedRun(line + first, source + run.length - end, end - first, op);
                            else
                                kernels256::EachRun<false>(line + first, source + first, end - first, op);
                        });
}

void ColourRuns256(bool mirrored, int mode, int ax, int ay, const Rect& clip, const GroupColours& group,
                   const uint16_t* hueRow, const FrameRuns& runs, Pixel* target, int pitch)
{
    using Walk =
        void (*)(int, int, const Rect&, const GroupColours&, const uint16_t*, const FrameRuns&, Pixel*, int);
    static constexpr Walk walks[2][3] = {
        {ColourRuns256<false, 0>, ColourRuns256<false, 1>, ColourRuns256<false, 2>},
        {ColourRuns256<true, 0>, ColourRuns256<true, 1>, ColourRuns256<true, 2>}};
    walks[mirrored][mode](ax, ay, clip, group, hueRow, runs, target, pitch);
}
#endif

// The frame's runs the plain way, every mode: colourOf(pixels, k) is the colour of byte k of a
// run whose bytes start at `pixels`.
template <class ColourOf>
void PlainRuns(bool mirrored, int hue, uint16_t mode, int ax, int ay, const Rect& clip,
               const uint16_t* hueRow, const FrameRuns& runs, Pixel* target, int pitch,
               const ColourOf& colourOf)
{
    ForEachFrameRun(
        mirrored, ax, ay, clip, runs, target, pitch,
        [&](Pixel* line, int first, int end, const FrameRun& run, const uint8_t* pixels) {
            // Each mode has a loop of its own.
            const auto each = [&](auto write) {
                if (mirrored)
                    for (int i = first; i < end; ++i)
                        write(line[i], colourOf(pixels, run.length - 1 - i));
                else
                    for (int i = first; i < end; ++i)
                        write(line[i], colourOf(pixels, i));
            };
            if (hue == 0)
                each([](Pixel& d, Pixel c) { d = c; });
            else if (mode == 0)
                each([&](Pixel& d, Pixel c) { d = HueColorByRed(hueRow, c); });
            else if (mode == BLIT_PARTIAL)
                each([&](Pixel& d, Pixel c) { d = IsGreyChannels(c) ? HueColorByRed(hueRow, c) : c; });
            else if (mode == BLIT_DARKEN)
                each([](Pixel& d, Pixel c) { d = Darken(d, c); });
            else
                each([](Pixel& d, Pixel c) { d = IsGreyChannels(c) ? Darken(d, c) : c; });
        });
}

// Appends the row index of checked runs to `table`: for each row from the first run's down to
// the lowest row so far, the offset of the first run at that row or below it, then the end
// marker's offset. The rows are a running maximum, so runs out of row order still start no later
// than the first run a clipped walk would draw. `rowCount` gets the number of rows.
void IndexRows(const uint8_t* data, std::vector<uint32_t>& table, int& rowCount)
{
    uint32_t at = 0;
    int lowest = 0;
    rowCount = 0;
    for (;;) {
        const uint32_t header = LoadLE32(data + at);
        if (header == FrameRuns::FRAME_END)
            break;
        const FrameRun run = DecodeFrameRun(header);
        if (rowCount == 0) {
            lowest = run.rowOffset;
            table.push_back(at);
            rowCount = 1;
        }
        for (; lowest < run.rowOffset; ++lowest, ++rowCount)
            table.push_back(at);
        at += 4 + static_cast<uint32_t>(run.length);
    }
    table.push_back(at);
}

} // namespace

bool FrameRuns::Validate(const uint8_t* data, size_t size, FrameRuns& out)
{
    out = FrameRuns();
    if (!data)
        return false;
    size_t pos = 0;
    for (;;) {
        if (pos + 4 > size)
            return false;
        const uint32_t header = LoadLE32(data + pos);
        if (header == FRAME_END)
            break;
        pos += 4 + static_cast<size_t>(header & 0xFFF);
    }
    out.m_data = data;
    return true;
}

bool AnimGroup::Validate(const uint8_t* data, size_t size, AnimGroup& out, int id)
{
    out = AnimGroup();
    if (!data || size < PALETTE_BYTES + 4) {
        VTReport::warning("AnimGroup: record %d is missing or shorter than its palette and count.\n", id);
        return false;
    }
    const size_t count = LoadLE32(data + PALETTE_BYTES) & 0xFFFF;
    if (PALETTE_BYTES + 4 + count * 4 > size) {
        VTReport::warning("AnimGroup: record %d: its %zu frame offsets pass the end of %zu bytes.\n", id,
                          count, size);
        return false;
    }
    out.m_bytes.assign(data, data + size);
    data = out.m_bytes.data();
    out.m_colours = std::make_unique<GroupColours>(data, data, size);
    out.m_frames.resize(count);
    out.m_present.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        const size_t offset = LoadLE32(data + PALETTE_BYTES + 4 + i * 4);
        if (offset == 0)
            continue;
        const size_t start = PALETTE_BYTES + offset;
        AnimFrame& f = out.m_frames[i];
        if (start + FRAME_HEADER_BYTES > size ||
            !FrameRuns::Validate(data + start + FRAME_HEADER_BYTES, size - start - FRAME_HEADER_BYTES,
                                 f.runs)) {
            VTReport::warning("AnimGroup: record %d: frame %zu lies outside the record or its runs do.\n", id,
                              i);
            out = AnimGroup();
            return false;
        }
        f.runs.m_group = out.m_colours.get();
        f.runs.m_firstRow = static_cast<int>(out.m_rowStarts.size()); // its place, until all are in
        IndexRows(f.runs.data(), out.m_rowStarts, f.runs.m_rowCount);
        f.cx = LoadLE16(data + start);
        f.cy = static_cast<int16_t>(LoadLE16(data + start + 2));
        f.width = LoadLE16(data + start + 4);
        f.height = LoadLE16(data + start + 6);
        out.m_present[i] = true;
    }
    // The index is whole now, so its storage no longer moves.
    for (AnimFrame& f : out.m_frames) {
        if (f.runs.empty())
            continue;
        const uint32_t* rows = out.m_rowStarts.data() + f.runs.m_firstRow;
        f.runs.m_rowStarts = rows;
        f.runs.m_firstRow = f.runs.m_rowCount ? DecodeFrameRun(LoadLE32(f.runs.data())).rowOffset : 0;
    }
    return true;
}

GroupColours::GroupColours(const uint8_t* palette, const uint8_t* bytes, size_t size)
    : m_bytes(bytes), m_size(size)
{
    for (int i = 0; i < 256; ++i)
        m_palette[i] = LoadLE16(palette + 2 * i);
}

const Pixel* GroupColours::colours() const
{
    if (m_colours.empty()) {
        m_colours.resize(m_size);
        for (size_t k = 0; k < m_size; ++k)
            m_colours[k] = m_palette[m_bytes[k]];
    }
    return m_colours.data();
}

const Pixel* AnimGroup::palette() const
{
    static const Pixel none[256] = {};
    return m_colours ? m_colours->palette() : none;
}

const AnimFrame* AnimGroup::frame(int i) const
{
    if (i < 0 || i >= frameCount() || !m_present[static_cast<size_t>(i)])
        return nullptr;
    return &m_frames[static_cast<size_t>(i)];
}

void SetFrameViewOffset(int x, int y)
{
    frameblit::State& s = frameblit::state();
    s.viewOffsetX = x;
    s.viewOffsetY = y;
}

void FrameBlit(bool mirrored, uint16_t flags, int x, int y, const Rect& clip, const Pixel* palette,
               const FrameRuns& runs)
{
    frameblit::State& s = frameblit::state();
    Pixel* target = GetDrawTargetPixels();
    const int pitch = GetDrawTargetPitch();
    if (!target || !palette)
        return;
    const int ax = x - s.viewOffsetX;
    const int ay = y - s.viewOffsetY;
    const int hue = flags & BLIT_HUE_MASK;
    const uint16_t* hueRow = HueRow(hue - 1);
    const uint16_t mode = flags & (BLIT_DARKEN | BLIT_PARTIAL);
    const int width = VectorWidth();
    // The modes that take the pixel's own colour alone: 0 plain, 1 hued, 2 hued where grey.
    const bool byColour = hue == 0 || !(mode & BLIT_DARKEN);
    const int colourMode = hue == 0 ? 0 : mode == 0 ? 1 : 2;
#if defined(VT_SPAN_KERNELS)
    if (width == 512 && byColour) {
        FrameRunsWide(mirrored, colourMode, ax, ay, clip, palette, hueRow, runs, target, pitch);
        return;
    }
#endif
    // A group's frames drawn in its own palette are copied from the group's colours; the 512-bit
    // blitter above looks the palette up as fast as it copies.
    const GroupColours* const group = runs.group();
    if (group && palette == group->palette()) {
#if defined(VT_KERNELS_256)
        if (width == 256 && byColour) {
            ColourRuns256(mirrored, colourMode, ax, ay, clip, *group, hueRow, runs, target, pitch);
            return;
        }
#endif
        const Pixel* const colours = group->colours();
        const uint8_t* const bytes = group->bytes();
        PlainRuns(mirrored, hue, mode, ax, ay, clip, hueRow, runs, target, pitch,
                  [colours, bytes](const uint8_t* pixels, int k) { return colours[pixels - bytes + k]; });
        return;
    }
    PlainRuns(mirrored, hue, mode, ax, ay, clip, hueRow, runs, target, pitch,
              [palette](const uint8_t* pixels, int k) { return palette[pixels[k]]; });
}

void ShadowBlit(bool mirrored, int x, int y, const Rect& clip, const FrameRuns& runs)
{
    frameblit::State& s = frameblit::state();
    Pixel* target = GetDrawTargetPixels();
    const int pitch = GetDrawTargetPitch();
    if (!target)
        return;
    const int ax = x - s.viewOffsetX;
    const int ay = y - s.viewOffsetY;
#if defined(VT_SPAN_KERNELS)
    if (VectorWidth() == 512) {
        ShadowRunsWide(mirrored, ax, ay, clip, runs, target, pitch);
        return;
    }
#endif
#if defined(VT_KERNELS_256)
    if (VectorWidth() == 256) {
        ShadowRuns256(mirrored, ax, ay, clip, runs, target, pitch);
        return;
    }
#endif
    ForEachShadowRun(mirrored, ax, ay, clip, runs, target, pitch, [](Pixel* line, int first, int end) {
        for (int i = first; i < end; ++i)
            line[i] = HalfBright(line[i]);
    });
}

bool FrameHitTest(int px, int py, bool mirrored, int ax, int ay, const FrameRuns& runs)
{
    bool hit = false;
    ForEachRun(runs.data(), [&](const FrameRun& run, const uint8_t*) {
        const int row = ay + run.rowOffset;
        if (row > py)
            return false;
        if (row == py) {
            const int left = mirrored ? ax - run.colOffset - run.length : ax + run.colOffset;
            if (px >= left && px < left + run.length) {
                hit = true;
                return false;
            }
        }
        return true;
    });
    return hit;
}

} // namespace render
