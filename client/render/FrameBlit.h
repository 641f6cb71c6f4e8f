// Animation frames: the run lists of palette indices that mobiles and corpses are drawn from, the
// frame blitter (mirroring, hue, partial hue, darkening), the slanted half-height shadow and the
// pixel hit test used for picking. Group records are checked once when they come out of the
// cache: every frame offset and every run must lie inside the record.
#pragma once

#include "render/Pixel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace render {

// A group record's palette, and its bytes looked up in it, made on first need and kept with the
// group: without a vector palette lookup (below 512-bit vectors) one lookup a pixel is most of a
// frame's cost, and a mobile draws the same frames frame after frame. On the heap, so that the
// frames' pointers to it outlive a move of their group.
class GroupColours {
public:
    GroupColours(const uint8_t* palette, const uint8_t* bytes, size_t size);
    const Pixel* palette() const { return m_palette; }
    // The colour of each record byte at that byte's offset; only the frames' pixels mean anything.
    const Pixel* colours() const;
    const uint8_t* bytes() const { return m_bytes; }

private:
    Pixel m_palette[256] = {};
    const uint8_t* m_bytes;
    size_t m_size;
    mutable std::vector<Pixel> m_colours;
};

// A checked run list: {32-bit header, length pixel bytes} runs ended by FRAME_END.
class FrameRuns {
public:
    static constexpr uint32_t FRAME_END = 0x7FFF7FFF;

    // Walks the runs; false when a header or a run's pixels pass `size` or the end is missing.
    static bool Validate(const uint8_t* data, size_t size, FrameRuns& out);

    const uint8_t* data() const { return m_data; }
    bool empty() const { return m_data == nullptr; }
    // The group record the runs lie in; null for runs checked alone.
    const GroupColours* group() const { return m_group; }

    // Where a walk that draws only rows at `rowOffset` and below may start: no run before it is
    // that low. Runs that belong to a group record have a row index and land on the first such
    // run; runs checked alone start at their first run.
    const uint8_t* firstReaching(int rowOffset) const
    {
        if (!m_rowStarts || rowOffset <= m_firstRow)
            return m_data;
        return m_data + m_rowStarts[std::min(rowOffset - m_firstRow, m_rowCount)];
    }

private:
    friend class AnimGroup;

    const uint8_t* m_data = nullptr;
    const GroupColours* m_group = nullptr;
    // Offsets from m_data: entry k for the rows at m_firstRow + k, entry m_rowCount the end marker.
    const uint32_t* m_rowStarts = nullptr;
    int m_firstRow = 0;
    int m_rowCount = 0;
};

// One run header, decoded.
struct FrameRun {
    int length;    // bits 0-11
    int rowOffset; // bits 12-21, signed
    int colOffset; // bits 22-31, signed
};
inline FrameRun DecodeFrameRun(uint32_t header)
{
    FrameRun r;
    r.length = static_cast<int>(header & 0xFFF);
    r.rowOffset = static_cast<int>((header >> 12) & 0x3FF);
    if (r.rowOffset & 0x200)
        r.rowOffset -= 0x400;
    r.colOffset = static_cast<int>(header >> 22);
    if (r.colOffset & 0x200)
        r.colOffset -= 0x400;
    return r;
}

struct AnimFrame {
    int cx = 0;
    int cy = 0;
    int width = 0;
    int height = 0;
    FrameRuns runs;
};

// One group record: a 256-colour palette, the frame offset table and the frames.
class AnimGroup {
public:
    static constexpr size_t PALETTE_BYTES = 512;

    // Checks the frame count, every frame offset and every frame's runs against `size` and keeps
    // a copy of the record; a refused record is logged with `id` and leaves `out` empty.
    static bool Validate(const uint8_t* data, size_t size, AnimGroup& out, int id = -1);

    AnimGroup() = default;
    AnimGroup(AnimGroup&&) = default;
    AnimGroup& operator=(AnimGroup&&) = default;
    AnimGroup(const AnimGroup&) = delete;
    AnimGroup& operator=(const AnimGroup&) = delete;

    bool empty() const { return m_frames.empty(); }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    // Null for an absent frame or an index outside the group.
    const AnimFrame* frame(int i) const;
    const Pixel* palette() const;

private:
    std::unique_ptr<GroupColours> m_colours;
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_rowStarts; // every frame's row index, one after another
    std::vector<AnimFrame> m_frames;
    std::vector<bool> m_present;
};

// Blit flags: hue number in bits 0-13 (0 none), darkening bit 14, partial hue bit 15.
constexpr uint16_t BLIT_HUE_MASK = 0x3FFF;
constexpr uint16_t BLIT_DARKEN = 0x4000;
constexpr uint16_t BLIT_PARTIAL = 0x8000;

// The world-pixel offset of the view; the draw manager keeps it, the frame blitters subtract it.
void SetFrameViewOffset(int x, int y);

// Draw into the draw target (SetDrawTarget) clipped to `clip`; (x, y) is the anchor in world pixels.
void FrameBlit(bool mirrored, uint16_t flags, int x, int y, const Rect& clip, const Pixel* palette,
               const FrameRuns& runs);
void ShadowBlit(bool mirrored, int x, int y, const Rect& clip, const FrameRuns& runs);
// Whether (px, py) falls on a run of the frame anchored at (ax, ay), all in one space.
bool FrameHitTest(int px, int py, bool mirrored, int ax, int ay, const FrameRuns& runs);

} // namespace render
