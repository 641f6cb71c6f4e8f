// Copying the back-buffer ring to a screen surface: frame position k lands in surface row k / W,
// column k % W, and the copy is cut at every frame row end so that a surface pitch wider than the
// frame is honoured.
#pragma once

#include "platform/Display.h"

#include <cstddef>
#include <cstdint>

namespace platform {

inline uint16_t Convert555To565(uint16_t v)
{
    // Red and green move up one bit; the new lowest green bit stays 0.
    return static_cast<uint16_t>(((v >> 5) << 6) | (v & 0x1F));
}

// Copies `count` ring pixels from `firstRing` to frame positions from `firstFrame`.
void CopyRing555(uint16_t* surface, const uint16_t* ring, size_t firstFrame, size_t firstRing,
                 size_t pitchPixels, size_t count, int width);
// The same, converting each 5-5-5 pixel to 5-6-5.
void CopyRing565(uint16_t* surface, const uint16_t* ring, size_t firstFrame, size_t firstRing,
                 size_t pitchPixels, size_t count, int width);

// Widens `count` pixels of 5-5-5 or 5-6-5 to 8-8-8 (x-r-g-b in a 32-bit word), each channel
// with its top bits repeated below so that full intensity stays full: the format every renderer
// takes without a conversion of its own.
void Widen16To32(uint32_t* out, const uint16_t* in, size_t count, PixelLayout layout);

// Writes the whole frame into a surface of the frame's size in two runs, converting 5-5-5
// pixels when the surface is 5-6-5. False for a frame without pixels or with a ring start
// outside the buffer.
bool ComposeFrame(uint16_t* surface, size_t pitchPixels, const Frame& frame, PixelLayout surfaceLayout);

} // namespace platform
