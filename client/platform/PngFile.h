// 16-bit frames as PNG files: captured frames of headless runs, screenshots and golden images.
// The 5- and 6-bit channels widen to 8 bits by repeating their top bits, so black stays 0 and
// full intensity becomes 255.
#pragma once

#include "platform/Display.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Rgb8Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // width x height x 3 bytes, rows top to bottom
};

// The 8-bit channels of one 16-bit pixel.
void PixelToRgb8(uint16_t pixel, PixelLayout layout, uint8_t rgb[3]);

// Writes a linear width x height frame (rows of exactly `width`) as an 8-bit RGB PNG.
bool WritePng(const std::string& path, const uint16_t* pixels, int width, int height, PixelLayout layout,
              std::string* error);
bool WriteRgbPng(const std::string& path, const Rgb8Image& image, std::string* error);

// Reads any PNG as 8-bit RGB (palette, grey and 16-bit images are converted, alpha dropped).
bool ReadPng(const std::string& path, Rgb8Image& image, std::string* error);

} // namespace platform
