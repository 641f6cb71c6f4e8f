// Gump art: the window pictures of the gump-art data files, run-length encoded by rows of 32-bit
// {colour, length} words, and the raw bitmap blits window frames use. Each row is expanded into
// a scan line and handed to a span; records are checked once when they come out of the cache.
// Every drawer cuts the picture to the destination on all four sides, so a window dragged
// partly off the screen never writes outside it.
#pragma once

#include "render/Pixel.h"
#include "render/Spans.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

class GumpImage {
public:
    // The scan line a row is expanded into bounds the width.
    static constexpr int MAX_WIDTH = 1024;

    // `extra` is the index entry's extra value: width in the high 16 bits, height in the low.
    // Checks that every row's start and runs lie inside the record; a refused record is logged
    // with `id` and leaves `out` empty. With `copy` the image keeps its own copy of the bytes.
    static bool Validate(const uint8_t* data, size_t size, uint32_t extra, GumpImage& out, int id = -1,
                         bool copy = false);

    GumpImage() = default;
    GumpImage(GumpImage&&) = default;
    GumpImage& operator=(GumpImage&&) = default;
    GumpImage(const GumpImage&) = delete;
    GumpImage& operator=(const GumpImage&) = delete;

    bool empty() const { return m_data == nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Writes row r into scan[0, width): transparent runs as 0, runs cut at the width.
    void ExpandRow(int r, Pixel* scan) const;
    // The stored colour at (x, y), 0 when transparent or outside.
    Pixel PixelAt(int x, int y) const;

private:
    uint32_t Word(size_t i) const { return LoadLE32(m_data + i * 4); }

    const uint8_t* m_data = nullptr;
    std::vector<uint8_t> m_copy;
    int m_width = 0;
    int m_height = 0;
};

namespace GumpArt {

void GetSize(const GumpImage* image, int& width, int& height);
void Draw(SpanFunc span, const GumpImage* image, int x, int y, Pixel* dst, int pitch, int dstHeight);
void DrawClipped(SpanFunc span, const GumpImage* image, const Rect& clip, int x, int y, Pixel* dst, int pitch,
                 int dstHeight);
// Orientation 0 none, 1 a quarter turn counter-clockwise, 2 a half turn, 3 a quarter turn
// clockwise; opaque colours reach the span with bit 15 set.
void DrawOriented(SpanFunc span, const GumpImage* image, const Rect& clip, int x, int y, Pixel* dst,
                  int pitch, int dstHeight, int orientation);
// The colour at (x, y), converted to 5-6-5 when that option is on.
Pixel GetPixel(const GumpImage* image, int x, int y);

} // namespace GumpArt

// Raw 16-bit bitmaps (window frames drawn in memory); the source pitch is its width.
void BlitBitmap(SpanFunc span, const Pixel* src, int srcWidth, int srcHeight, int x, int y, Pixel* dst,
                int pitch, int dstHeight);
void BlitBitmapClipped(SpanFunc span, const Pixel* src, const Rect& clip, int srcWidth, int srcHeight, int x,
                       int y, Pixel* dst, int pitch, int dstHeight);
void BlitBitmapOriented(SpanFunc span, const Pixel* src, const Rect& clip, int srcWidth, int srcHeight, int x,
                        int y, Pixel* dst, int pitch, int dstHeight, int orientation);

} // namespace render
