/*
 * Expands 16-bit frames to packed 8-bit RGB, stores and loads such images through libpng's
 * simplified API, and counts the pixels in which two of them differ. The three bytes a pixel with
 * no row padding are shared by all steps, so converted and loaded images compare directly.
 */
#include "PngImage.h"

#include <png.h>

#include <cstring>

namespace rendertest {

RgbImage FrameToRgb(const std::vector<uint16_t>& pixels, int width, int height, bool rgb565)
{
    RgbImage out;
    out.width = width;
    out.height = height;
    out.rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (uint16_t p : pixels) {
        int r, g, b;
        if (rgb565) {
            r = (p >> 11) & 31;
            const int g6 = (p >> 5) & 63;
            // Repeating the top bits in the low ones spreads 0..63 over the full 0..255: 63 gives
            // 252 | 3 = 255, 32 gives 128 | 2 = 130.
            g = (g6 << 2) | (g6 >> 4);
            b = p & 31;
        } else {
            r = (p >> 10) & 31;
            const int g5 = (p >> 5) & 31;
            g = (g5 << 3) | (g5 >> 2);
            b = p & 31;
        }
        out.rgb.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
        out.rgb.push_back(static_cast<uint8_t>(g));
        out.rgb.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
    }
    return out;
}

bool WritePng(const std::string& path, const RgbImage& image)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, RgbImage& image)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // The size macro depends on the format, so the format must be set first.
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

int CountDifferences(const RgbImage& a, const RgbImage& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return std::max(a.width * a.height, b.width * b.height);
    int diff = 0;
    // A pixel counts once, however many of its channels differ.
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        diff += std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0;
    return diff;
}

} // namespace rendertest
