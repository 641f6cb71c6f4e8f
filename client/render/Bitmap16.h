// An in-memory 16-bit picture (font glyphs, line and rectangle drawing) and the four primitives
// that draw on it. Every primitive stays inside the bitmap whatever coordinates it is given.
#pragma once

#include "render/Pixel.h"

#include <cstdint>
#include <vector>

namespace render {

struct Bitmap16 {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<Pixel> pixels; // width x height, row by row

    Bitmap16() = default;
    Bitmap16(uint16_t w, uint16_t h, Pixel fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Pixel& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Fills rows top..bottom in pixel pairs starting at the even column at or left of `left`,
// (right - left + 1) / 2 pairs per row (all bounds inclusive).
void BitmapFillRect(int left, int top, int right, int bottom, Pixel colour, Bitmap16& bitmap);
// A line of one colour, both ends included.
void BitmapDrawLine(int x1, int y1, int x2, int y2, Pixel colour, Bitmap16& bitmap);
// A line whose pixels are mixed half and half with 0x7BDE.
void BitmapDrawBlendLine(int x1, int y1, int x2, int y2, Bitmap16& bitmap);
// Copies the pixels along the line from a same-sized bitmap (erases a drawn line).
void BitmapCopyLine(int x1, int y1, int x2, int y2, Bitmap16& dst, const Bitmap16& src);

} // namespace render
