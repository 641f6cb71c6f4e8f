/*
 * Copies a frame stored as a ring of 16-bit pixels onto a surface whose rows may be longer than
 * the frame's, converting the pixel layout where needed. ComposeFrame checks the frame, picks the
 * copy and splits the work where the ring wraps; CopyRing then splits each part at the row ends.
 * Widen16To32 stands apart and expands pixels to 32 bits.
 */
#include "platform/RingCopy.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The source is read straight on without wrapping, so firstRing + count must not pass the end of
// the ring.
template <bool Convert>
void CopyRing(uint16_t* surface, const uint16_t* ring, size_t firstFrame, size_t firstRing,
              size_t pitchPixels, size_t count, int width)
{
    const size_t w = static_cast<size_t>(width);
    size_t frame = firstFrame;
    const uint16_t* src = ring + firstRing;
    while (count > 0) {
        const size_t row = frame / w, col = frame % w;
        // With width 4, firstFrame 6 and count 5, the first round writes 2 pixels at row 1, column
        // 2, and the next writes 3 at row 2, column 0. Padding beyond the width is not touched.
        const size_t n = std::min(count, w - col);
        uint16_t* dst = surface + row * pitchPixels + col;
        if constexpr (Convert) {
            for (size_t i = 0; i < n; ++i)
                dst[i] = Convert555To565(src[i]);
        } else {
            std::memcpy(dst, src, n * sizeof(uint16_t));
        }
        frame += n;
        src += n;
        count -= n;
    }
}

} // namespace

// Copies the words unchanged, so ComposeFrame also uses it for a 565 frame on a 565 surface.
void CopyRing555(uint16_t* surface, const uint16_t* ring, size_t firstFrame, size_t firstRing,
                 size_t pitchPixels, size_t count, int width)
{
    CopyRing<false>(surface, ring, firstFrame, firstRing, pitchPixels, count, width);
}

void CopyRing565(uint16_t* surface, const uint16_t* ring, size_t firstFrame, size_t firstRing,
                 size_t pitchPixels, size_t count, int width)
{
    CopyRing<true>(surface, ring, firstFrame, firstRing, pitchPixels, count, width);
}

bool ComposeFrame(uint16_t* surface, size_t pitchPixels, const Frame& frame, PixelLayout surfaceLayout)
{
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || pitchPixels < size_t(frame.width))
        return false;
    const size_t total = size_t(frame.width) * size_t(frame.height);
    const size_t d = frame.ringStart;
    // A start inside the ring keeps total - d from wrapping below zero.
    if (d >= total)
        return false;
    const bool convert = frame.layout == PixelLayout::RGB555 && surfaceLayout == PixelLayout::RGB565;
    auto copy = convert ? &CopyRing565 : &CopyRing555;
    // For a 4 x 2 frame with ringStart 3, this copies ring pixels 3 to 7 to frame positions 0 to
    // 4, and the second copy brings ring pixels 0 to 2 to positions 5 to 7.
    copy(surface, frame.pixels, 0, d, pitchPixels, total - d, frame.width);
    if (d > 0)
        copy(surface, frame.pixels, total - d, 0, pitchPixels, d, frame.width);
    return true;
}

void Widen16To32(uint32_t* out, const uint16_t* in, size_t count, PixelLayout layout)
{
    const bool wideGreen = layout == PixelLayout::RGB565;
    const int redShift = wideGreen ? 11 : 10;
    const uint32_t greenMask = wideGreen ? 63 : 31;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = in[i];
        const uint32_t r = (p >> redShift) & 31, g = (p >> 5) & greenMask, b = p & 31;
        const uint32_t r8 = r << 3 | r >> 2, b8 = b << 3 | b >> 2;
        const uint32_t g8 = wideGreen ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
        // The result is 0x00RRGGBB with the top byte zero: 0x07E0 gives 0x0000FF00 as RGB565 but
        // 0x0008FF00 as RGB555, where one of its bits belongs to red.
        out[i] = r8 << 16 | g8 << 8 | b8;
    }
}

} // namespace platform
