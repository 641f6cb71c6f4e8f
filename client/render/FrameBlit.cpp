#include "render/FrameBlit.h"

#include "core/VTReport.h"
#include "render/ArtImage.h"
#include "render/BlendTables.h"
#include "render/HueManager.h"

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

// Calls visit(run, pixels) for each run; visit returns false to stop.
template <typename Visit> void ForEachRun(const FrameRuns& runs, Visit visit)
{
    const uint8_t* p = runs.data();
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

inline Pixel Darken(Pixel d, Pixel c)
{
    const int s = c < 0x6000 ? 23 - RedOf(c) : 0;
    const uint8_t* row = BlendTables::state().shade[s];
    return MakePixel(row[RedOf(d)], row[GreenOf(d)], row[BlueOf(d)]);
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
    std::memcpy(out.m_palette, data, PALETTE_BYTES);
    out.m_bytes.assign(data, data + size);
    data = out.m_bytes.data();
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
        f.cx = LoadLE16(data + start);
        f.cy = static_cast<int16_t>(LoadLE16(data + start + 2));
        f.width = LoadLE16(data + start + 4);
        f.height = LoadLE16(data + start + 6);
        out.m_present[i] = true;
    }
    return true;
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
    ForEachRun(runs, [&](const FrameRun& run, const uint8_t* pixels) {
        const int row = ay + run.rowOffset;
        if (row >= clip.bottom)
            return false;
        if (row < clip.top)
            return true;
        // The run's columns inside the clip, found once; each mode then has a loop of its own.
        const int start = mirrored ? ax - run.colOffset - run.length : ax + run.colOffset;
        const int first = std::max(0, clip.left - start);
        const int end = std::min(run.length, clip.right - start);
        if (first >= end)
            return true;
        Pixel* const line = target + static_cast<ptrdiff_t>(row) * pitch;
        const auto each = [&](auto write) {
            if (mirrored)
                for (int i = first; i < end; ++i)
                    write(line[start + i], palette[pixels[run.length - 1 - i]]);
            else
                for (int i = first; i < end; ++i)
                    write(line[start + i], palette[pixels[i]]);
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
        return true;
    });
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
    ForEachRun(runs, [&](const FrameRun& run, const uint8_t*) {
        const int v = run.rowOffset;
        if (v & 1)
            return true;
        const int half = v >> 1;
        const int row = ay + half;
        if (row >= clip.bottom)
            return false;
        if (row < clip.top)
            return true;
        const int start = (mirrored ? ax - run.colOffset - run.length : ax + run.colOffset) - half;
        const int first = std::max(0, clip.left - start);
        const int end = std::min(run.length, clip.right - start);
        Pixel* const line = target + static_cast<ptrdiff_t>(row) * pitch;
        for (int i = first; i < end; ++i)
            line[start + i] = HalfBright(line[start + i]);
        return true;
    });
}

bool FrameHitTest(int px, int py, bool mirrored, int ax, int ay, const FrameRuns& runs)
{
    bool hit = false;
    ForEachRun(runs, [&](const FrameRun& run, const uint8_t*) {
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
