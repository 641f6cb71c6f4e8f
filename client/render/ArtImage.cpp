/*
 * Checks run-length coded art records and draws them onto the current draw target. Validate()
 * proves that every run stays inside the record and the image's width, and the drawing walks rely
 * on that and test neither again. A draw call picks the widest kernels the machine's vector width
 * allows, falls back to the 128-bit ones, and last to calling the span function for each run.
 * SetDrawTarget() must come before any drawing; the target is shared by all draws.
 */
#include "render/ArtImage.h"

#include "core/VTReport.h"
#include "render/HueManager.h"
#include "render/SpanKernels.h"
#include "render/SpanKernels128.h"
#include "render/SpanKernels256.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

namespace artimage {

struct State {
    Pixel* targetPixels = nullptr;
    // Counted in pixels, not bytes: it is added to Pixel pointers.
    int targetPitch = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace artimage

// Follows each row as the walks will. The row table gives starts counted from its own end; a run
// is a gap, a count and that many pixels, and a count of 0 ends the row. Each run moves on by at
// least three words, so the loop ends on any input.
bool CheckRuns(const uint16_t* w, size_t words, int width, int height, int& badRow)
{
    const size_t tableEnd = ArtImage::HEADER_WORDS + static_cast<size_t>(height);
    for (int r = 0; r < height; ++r) {
        // Set before the row is read, so on failure it names the row at fault.
        badRow = r;
        size_t pos = tableEnd + w[ArtImage::HEADER_WORDS + r];
        int column = 0;
        for (;;) {
            // The end mark takes two words as well, and both must lie inside the record.
            if (pos + 2 > words)
                return false;
            const int gap = w[pos];
            const int count = w[pos + 1];
            if (count == 0)
                break;
            column += gap;
            // At width 44 a gap of 40 with 5 pixels reaches column 45 and is refused.
            if (column + count > width || pos + 2 + static_cast<size_t>(count) > words)
                return false;
            column += count;
            pos += 2 + static_cast<size_t>(count);
        }
    }
    return true;
}

} // namespace

// On failure `out` is left empty. Without a copy the image points into `data`, which must then
// outlive it.
bool ArtImage::Validate(const uint8_t* data, size_t size, ArtImage& out, int id, bool copy)
{
    out = ArtImage();
    if (!data || size < HEADER_WORDS * 2) {
        VTReport::warning("ArtImage: record %d is missing or shorter than its header (%zu bytes).\n", id,
                          size);
        return false;
    }
    const int width = LoadLE16(data + 4);
    const int height = LoadLE16(data + 6);
    // ListRuns packs the column and the count less one into ten bits each, so this limit must not
    // grow past 1024.
    if (width > MAX_WIDTH) {
        VTReport::warning("ArtImage: record %d is %d pixels wide; at most %d are supported.\n", id, width,
                          MAX_WIDTH);
        return false;
    }
    const size_t words = size / 2;
    // CheckRuns reads the row table without testing its bounds, so the table must be known to fit
    // first.
    if (HEADER_WORDS + static_cast<size_t>(height) > words) {
        VTReport::warning("ArtImage: record %d: its row table (%d rows) passes the end of %zu bytes.\n", id,
                          height, size);
        return false;
    }
    // An odd address cannot be read as 16-bit words, so such a record is copied even when no copy
    // was asked for.
    if (copy || reinterpret_cast<uintptr_t>(data) % alignof(uint16_t) != 0) {
        out.m_copy.resize(words);
        std::memcpy(out.m_copy.data(), data, words * 2);
        out.m_words = out.m_copy.data();
    } else {
        out.m_words = reinterpret_cast<const uint16_t*>(data);
    }
    int badRow = 0;
    if (!CheckRuns(out.m_words, words, width, height, badRow)) {
        VTReport::warning("ArtImage: record %d: row %d has a run past the width or the record's end.\n", id,
                          badRow);
        out = ArtImage();
        return false;
    }
    // Set after the runs have passed, so a refused record never shows a size.
    out.m_width = width;
    out.m_height = height;
    out.ListRuns();
    return true;
}

// Builds a second form of the image for unclipped drawing: one packed word per run, and all pixels
// in the same order as those words.
void ArtImage::ListRuns()
{
    // The row has twelve bits in an entry, so MAX_LISTED_ROWS must not exceed 4096. A taller image
    // keeps an empty list and is drawn row by row.
    if (m_height > MAX_LISTED_ROWS)
        return;
    struct Listed {
        uint32_t entry;
        const uint16_t* pixels;
    };
    std::vector<Listed> listed;
    size_t pixelCount = 0;
    for (int r = 0; r < m_height; ++r) {
        int column = 0;
        for (const uint16_t* run = row(r); run[1] != 0; run += 2 + run[1]) {
            column += run[0];
            const uint32_t count = run[1];
            // Column in bits 0 to 9, count less one in bits 10 to 19, row from bit 20. Column 5,
            // 12 pixels, row 3 gives 5 + (11 << 10) + (3 << 20) = 3156997. Storing the count less
            // one lets 1024 fit.
            listed.push_back(
                {static_cast<uint32_t>(column) | (count - 1) << 10 | static_cast<uint32_t>(r) << 20,
                 run + 2});
            pixelCount += count;
            column += run[1];
        }
    }
    // Longest runs first, equal lengths next to each other in row order. Reordering does not
    // change the picture, as the runs of one image never overlap.
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return (a.entry >> 10 & 1023) > (b.entry >> 10 & 1023);
    });
    m_runList.reserve(listed.size());
    m_runPixels.reserve(pixelCount);
    for (const Listed& l : listed) {
        m_runList.push_back(l.entry);
        // Must follow the order of m_runList exactly: the walk finds a run's pixels by adding up
        // the counts before it.
        m_runPixels.insert(m_runPixels.end(), l.pixels, l.pixels + (l.entry >> 10 & 1023) + 1);
    }
}

// Keeps the bare pointer, so the pixels must stay valid for as long as anything is drawn.
void SetDrawTarget(Pixel* pixels, int pitch)
{
    artimage::State& s = artimage::state();
    s.targetPixels = pixels;
    s.targetPitch = pitch;
}

Pixel* GetDrawTargetPixels()
{
    return artimage::state().targetPixels;
}
int GetDrawTargetPitch()
{
    return artimage::state().targetPitch;
}

// Returns 0 outside the image and in its gaps, which cannot be told from a stored pixel of 0.
Pixel GetArtPixel(const ArtImage* image, int x, int y)
{
    if (!image || image->empty() || x < 0 || y < 0 || x >= image->width() || y >= image->height())
        return 0;
    const uint16_t* run = image->row(y);
    for (;;) {
        const int count = run[1];
        if (count == 0)
            return 0;
        // From here x counts from the start of the run. With a gap of 3 and 4 pixels, x = 5
        // becomes 2 and reads the run's third pixel; x = 8 becomes 5, then 1 behind the run, and
        // the next run is tried.
        x -= run[0];
        // The pixel lies in the gap before this run.
        if (x < 0)
            return 0;
        if (x < count)
            return run[2 + x];
        x -= count;
        run += 2 + count;
    }
}

namespace {

namespace artimage {

// The span behind a plain span pointer, for the walks that have no kernel for it.
struct CallSpan {
    SpanFunc span;
    void operator()(Pixel* dst, const Pixel* src, int n) const { span(dst, src, n); }
};

// Rows [firstRow, endRow) of the image placed at (x, y), every column of them.
template <class Span>
[[gnu::always_inline]] inline void WalkRows(const Span& span, const ArtImage& image, int x, int y,
                                            int firstRow, int endRow)
{
    const ptrdiff_t pitch = state().targetPitch;
    // Points at the image's column 0. No column is tested here, so the caller must know that the
    // full width lies inside the target.
    Pixel* dst = state().targetPixels + static_cast<ptrdiff_t>(y + firstRow) * pitch + x;
    const uint16_t* const starts = image.rowStarts();
    const uint16_t* const runs = image.runs();
    for (int r = firstRow; r < endRow; ++r, dst += pitch) {
        const uint16_t* run = runs + starts[r];
        int c = 0;
        for (;;) {
            const int n = run[1];
            if (n == 0)
                break;
            c += run[0];
            span(dst + c, run + 2, n);
            c += n;
            run += 2 + n;
        }
    }
}

// The whole image placed at (x, y), through its run list where it has one: for the kernels only,
// which keep nothing from one run to the next.
template <class Span>
[[gnu::always_inline]] inline void WalkUnclipped(const Span& span, const ArtImage& image, int x, int y)
{
    const std::vector<uint32_t>& list = image.runList();
    // Empty for an image too tall to list, and also for one without any run, for which the row
    // walk draws nothing.
    if (list.empty()) {
        WalkRows(span, image, x, y, 0, image.height());
        return;
    }
    const ptrdiff_t pitch = state().targetPitch;
    Pixel* const origin = state().targetPixels + static_cast<ptrdiff_t>(y) * pitch + x;
    const Pixel* pixels = image.runListPixels();
    for (const uint32_t entry : list) {
        const int count = static_cast<int>(entry >> 10 & 1023) + 1;
        // Unpacks the entry as ListRuns packed it: row from bit 20, column in the low ten bits.
        span(origin + static_cast<ptrdiff_t>(entry >> 20) * pitch + (entry & 1023), pixels, count);
        pixels += count;
    }
}

// The visible runs of rows [firstRow, endRow) and columns [first, end) of the image placed at
// (x, y), each handed to `span`. Inlined into every walk so that a kernel span costs no call.
template <class Span>
[[gnu::always_inline]] inline void WalkClipped(const Span& span, const ArtImage& image, int x, int y,
                                               int first, int end, int firstRow, int endRow)
{
    // Kept in locals: the vector stores may alias anything as far as the compiler knows, so
    // members would be read again for every row.
    const ptrdiff_t pitch = state().targetPitch;
    // Column 0 may lie left of the target when the image is cut there; the spans below start no
    // earlier than `first`.
    Pixel* dst = state().targetPixels + static_cast<ptrdiff_t>(y + firstRow) * pitch + x;
    const uint16_t* const starts = image.rowStarts();
    const uint16_t* const runs = image.runs();
    for (int r = firstRow; r < endRow; ++r, dst += pitch) {
        const uint16_t* run = runs + starts[r];
        int c = 0;
        for (;;) {
            const int n = run[1];
            if (n == 0)
                break;
            c += run[0];
            const Pixel* pixels = run + 2;
            if (c < first) {
                // The run begins left of the view and may pass its right edge too. With first 4
                // and end 10, a run of 5 at column 2 gives k = 7 - 4 = 3, drawn at column 4 from
                // its third pixel. A run wholly to the left gives k <= 0.
                const int k = (c + n > end ? end : c + n) - first;
                if (k > 0)
                    span(dst + first, pixels + (first - c), k);
            } else if (c + n <= end) {
                span(dst + c, pixels, n);
            } else if (end - c > 0) {
                // Cut at the right: with end 10, a run of 5 at column 8 draws 2 pixels. A run that
                // starts at or past `end` draws nothing.
                span(dst + c, pixels, end - c);
            }
            c += n;
            run += 2 + n;
        }
    }
}

#if defined(VT_SPAN_KERNELS)
// The spans most item art is drawn with, through their kernels; false for any other span.
template <class Walk> VT_WIDE_TARGET bool WalkWide(SpanFunc span, Walk&& walk)
{
    // Matches the span by its address and runs the walk with the kernel of the same effect. False
    // means that nothing was drawn, so the caller can try another way.
    if (span == SpanCopy) {
        walk(kernels::CopyKernel{});
        return true;
    }
    if (span == RunHue) {
        // The hue's colours are loaded once for the whole walk, so the hue must be chosen before
        // the draw call.
        walk(kernels::HueKernel{_mm512_loadu_si512(HueRow(GetCurrentHue()))});
        return true;
    }
    if (span == RunBlend75) {
        walk(kernels::Blend75Kernel{});
        return true;
    }
    if (span == RunHueBlend) {
        walk(kernels::HueBlendKernel{_mm512_loadu_si512(HueRow(GetCurrentHue()))});
        return true;
    }
    return false;
}

VT_WIDE_TARGET bool ClippedWide(SpanFunc span, const ArtImage& image, int x, int y, int first, int end,
                                int firstRow, int endRow)
{
    // Cut only at the top or bottom, as a tall item at the view's edge is: no run needs the
    // column tests.
    if (first == 0 && end == image.width())
        return WalkWide(span, [&](const auto& kernel)
                                  VT_WIDE_TARGET { WalkRows(kernel, image, x, y, firstRow, endRow); });
    // The lambda is a function of its own and does not take over the target attribute of the one
    // around it, so it carries the macro itself.
    return WalkWide(span, [&](const auto& kernel) VT_WIDE_TARGET {
        WalkClipped(kernel, image, x, y, first, end, firstRow, endRow);
    });
}

VT_WIDE_TARGET bool UnclippedWide(SpanFunc span, const ArtImage& image, int x, int y)
{
    return WalkWide(span, [&](const auto& kernel) VT_WIDE_TARGET { WalkUnclipped(kernel, image, x, y); });
}
#endif

#if defined(VT_KERNELS_256)
// The same walks with the 256-bit kernels.
template <class Walk> VT_256_TARGET bool Walk256(SpanFunc span, Walk&& walk)
{
    if (span == SpanCopy) {
        walk(kernels256::CopyKernel{});
        return true;
    }
    if (span == RunHue) {
        walk(kernels256::HueKernel{kernels256::MakeHueTables(HueRow(GetCurrentHue()))});
        return true;
    }
    if (span == RunBlend75) {
        walk(kernels256::Blend75Kernel{});
        return true;
    }
    if (span == RunHueBlend) {
        walk(kernels256::HueBlendKernel{kernels256::MakeHueTables(HueRow(GetCurrentHue()))});
        return true;
    }
    return false;
}

// flatten asks the compiler to inline the whole chain of calls here, so a run costs no call.
[[gnu::flatten]] VT_256_TARGET bool Clipped256(SpanFunc span, const ArtImage& image, int x, int y, int first,
                                               int end, int firstRow, int endRow)
{
    // As in ClippedWide, full width needs no column tests.
    if (first == 0 && end == image.width())
        return Walk256(span, [&](const auto& kernel)
                                 VT_256_TARGET { WalkRows(kernel, image, x, y, firstRow, endRow); });
    return Walk256(span, [&](const auto& kernel) VT_256_TARGET {
        WalkClipped(kernel, image, x, y, first, end, firstRow, endRow);
    });
}

[[gnu::flatten]] VT_256_TARGET bool Unclipped256(SpanFunc span, const ArtImage& image, int x, int y)
{
    return Walk256(span, [&](const auto& kernel) VT_256_TARGET { WalkUnclipped(kernel, image, x, y); });
}
#endif

// The same walks with the 16-byte kernels, for the 128-bit width.
template <class Walk> bool Walk128(SpanFunc span, Walk&& walk)
{
    // Compiled without a condition, so these four spans have a kernel even where neither wider set
    // is built in.
    if (span == SpanCopy) {
        walk(kernels128::CopyKernel{});
        return true;
    }
    if (span == RunHue) {
        walk(kernels128::HueKernel{HueRow(GetCurrentHue())});
        return true;
    }
    if (span == RunBlend75) {
        walk(kernels128::Blend75Kernel{});
        return true;
    }
    if (span == RunHueBlend) {
        walk(kernels128::HueBlendKernel{HueRow(GetCurrentHue())});
        return true;
    }
    return false;
}

bool Clipped128(SpanFunc span, const ArtImage& image, int x, int y, int first, int end, int firstRow,
                int endRow)
{
    if (first == 0 && end == image.width())
        return Walk128(span, [&](const auto& kernel) { WalkRows(kernel, image, x, y, firstRow, endRow); });
    return Walk128(
        span, [&](const auto& kernel) { WalkClipped(kernel, image, x, y, first, end, firstRow, endRow); });
}

bool Unclipped128(SpanFunc span, const ArtImage& image, int x, int y)
{
    return Walk128(span, [&](const auto& kernel) { WalkUnclipped(kernel, image, x, y); });
}

} // namespace artimage

} // namespace

// Draws the part of the image at (x, y) that lies in `clip`, which must itself lie inside the draw
// target. The walks test against nothing else.
void DrawArtRuns(SpanFunc span, const ArtImage* image, const Rect& clip, int x, int y)
{
    if (!image || image->empty())
        return;
    // The clip is turned into the image's own columns. For x = -10, width 44 and a clip from 0 to
    // 20, first is 10 and end is 30. The rows are cut the same way below, and an empty row range
    // just runs no loop.
    const int first = clip.left > x ? clip.left - x : 0;
    const int end = clip.right < x + image->width() ? clip.right - x : image->width();
    if (first >= end)
        return;
    const int firstRow = clip.top > y ? clip.top - y : 0;
    const int endRow = clip.bottom < y + image->height() ? clip.bottom - y : image->height();
#if defined(VT_SPAN_KERNELS)
    // Each attempt refuses an unknown span before drawing anything, so falling through to the next
    // never draws the image twice.
    if (VectorWidth() == 512 && artimage::ClippedWide(span, *image, x, y, first, end, firstRow, endRow))
        return;
#endif
#if defined(VT_KERNELS_256)
    if (VectorWidth() == 256 && artimage::Clipped256(span, *image, x, y, first, end, firstRow, endRow))
        return;
#endif
    if (artimage::Clipped128(span, *image, x, y, first, end, firstRow, endRow))
        return;
    artimage::WalkClipped(artimage::CallSpan{span}, *image, x, y, first, end, firstRow, endRow);
}

// For an image known to lie wholly inside the draw target: nothing is cut, and a part outside
// would be written past the target's edge.
void DrawArtRunsUnclipped(SpanFunc span, const ArtImage* image, int x, int y)
{
    if (!image || image->empty())
        return;
#if defined(VT_SPAN_KERNELS)
    if (VectorWidth() == 512 && artimage::UnclippedWide(span, *image, x, y))
        return;
#endif
#if defined(VT_KERNELS_256)
    if (VectorWidth() == 256 && artimage::Unclipped256(span, *image, x, y))
        return;
#endif
    // The kernels may take the runs longest first, because they keep nothing between runs.
    if (artimage::Unclipped128(span, *image, x, y))
        return;
    // Row by row: a span of its own may count its calls (the stipple alternates with each), so
    // it gets the runs in their order.
    artimage::WalkRows(artimage::CallSpan{span}, *image, x, y, 0, image->height());
}

} // namespace render
