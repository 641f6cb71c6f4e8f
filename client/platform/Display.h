// Presentation of the client's 16-bit back buffer. The buffer is a ring: the picture's first
// pixel sits at `ringStart` and the picture wraps at the buffer's end, so a frame is put on the
// screen as two linear runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class PixelLayout : uint8_t {
    RGB555, // red 0x7C00, green 0x03E0, blue 0x001F
    RGB565, // red 0xF800, green 0x07E0, blue 0x001F
};

struct Frame {
    const uint16_t* pixels = nullptr; // width x height pixels, rows of exactly `width`
    int width = 0, height = 0;
    size_t ringStart = 0; // ring index of the picture's top-left pixel
    PixelLayout layout = PixelLayout::RGB555;
};

class Display {
public:
    virtual ~Display() = default;

    // Puts the frame on the screen. False when nothing could be shown (no window, bad frame).
    virtual bool present(const Frame& frame) = 0;
    // Asks for a 5-6-5 screen surface: RGB555 frames are then converted on the way.
    virtual void convertTo565(bool on) = 0;
};

} // namespace platform
