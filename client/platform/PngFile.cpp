/*
 * Converts 16-bit frames to 8-bit RGB and moves RGB images to and from PNG files through libpng's
 * simplified interface. WritePng widens the pixels into an Rgb8Image and passes it to WriteRgbPng,
 * which does the file work. Failures return false with a text in `error`, which may be null when
 * the caller does not want it.
 */
#include "platform/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// unique_ptr skips the deleter for a null pointer, so a failed fopen is not closed.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

// In RGB565 the pixel 0x8410 holds 16, 32, 16 and becomes 132, 130, 132. Read as RGB555 the same
// word holds 1, 0, 16 and becomes 8, 0, 132, its top bit ignored.
void PixelToRgb8(uint16_t p, PixelLayout layout, uint8_t rgb[3])
{
    const unsigned r = layout == PixelLayout::RGB565 ? (p >> 11) & 0x1F : (p >> 10) & 0x1F;
    const unsigned b = p & 0x1F;
    rgb[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    if (layout == PixelLayout::RGB565) {
        const unsigned g = (p >> 5) & 0x3F;
        rgb[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    } else {
        const unsigned g = (p >> 5) & 0x1F;
        rgb[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
    }
    rgb[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
}

bool WritePng(const std::string& path, const uint16_t* pixels, int width, int height, PixelLayout layout,
              std::string* error)
{
    // Negative sizes must be refused before the casts to size_t below, which would turn them into
    // huge counts.
    if (!pixels || width <= 0 || height <= 0) {
        SetError(error, "empty frame");
        return false;
    }
    Rgb8Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        PixelToRgb8(pixels[i], layout, &image.rgb[i * 3]);
    return WriteRgbPng(path, image, error);
}

bool WriteRgbPng(const std::string& path, const Rgb8Image& image, std::string* error)
{
    // libpng gets a bare pointer and no length, so a buffer shorter than the stated size would be
    // read past its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != size_t(image.width) * size_t(image.height) * 3) {
        SetError(error, "bad image size");
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        SetError(error, path + ": " + std::strerror(errno));
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding.
    const bool ok = png_image_write_to_stdio(&png, file.get(), 0, image.rgb.data(), 0, nullptr) != 0;
    if (!ok)
        SetError(error, path + ": " + png.message);
    png_image_free(&png);
    // Buffered bytes may fail to be written as late as here, for example on a full disk.
    // FileCloser drops the result of fclose, so the flush is what reports it.
    if (std::fflush(file.get()) != 0) {
        SetError(error, path + ": " + std::strerror(errno));
        return false;
    }
    return ok;
}

bool ReadPng(const std::string& path, Rgb8Image& image, std::string* error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        SetError(error, path + ": " + png.message);
        return false;
    }
    // The format has to be set between the two read calls: PNG_IMAGE_SIZE computes the buffer from
    // it, and the second call converts to it.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        SetError(error, path + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    // The caller's image is touched only after the whole read succeeded, so a failure leaves it as
    // it was.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb = std::move(rgb);
    return true;
}

} // namespace platform
