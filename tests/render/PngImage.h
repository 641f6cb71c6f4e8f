// Reading and writing 8-bit RGB PNG files for the golden-image tests, and turning 16-bit frames
// (5-5-5 or 5-6-5) into RGB so one comparison serves both layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rendertest {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, row by row
};

RgbImage FrameToRgb(const std::vector<uint16_t>& pixels, int width, int height, bool rgb565);
bool WritePng(const std::string& path, const RgbImage& image);
bool ReadPng(const std::string& path, RgbImage& image);
// Pixels that differ; a size mismatch counts every pixel.
int CountDifferences(const RgbImage& a, const RgbImage& b);

} // namespace rendertest
