/*
 * Checks the widening of 16-bit pixels to 8 bits per channel and the writing and reading of PNG
 * files. WritePng() takes 16-bit pixels with their layout, while ReadPng() gives back three bytes
 * per pixel, so the round trip compares against PixelToRgb8(). Failures must return false and,
 * where the message is checked, leave a reason in the error string.
 */
#include "TempDir.h"

#include "platform/PngFile.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

TEST(PngPixels, ChannelsWidenToFullRange)
{
    struct Case {
        uint16_t pixel;
        PixelLayout layout;
        uint8_t r, g, b;
    };
    // A channel's top bits are repeated below it, so that full stays 255 and zero stays 0. In
    // 0x0200 green is 16 of 31: 16 * 8 + 16 / 4 = 132. In 0x0020 green is 1 of 63: 1 * 4 + 0 = 4.
    const Case cases[] = {
        {0x0000, PixelLayout::RGB555, 0, 0, 0},       {0x7FFF, PixelLayout::RGB555, 255, 255, 255},
        {0x7C00, PixelLayout::RGB555, 255, 0, 0},     {0x0200, PixelLayout::RGB555, 0, 132, 0},
        {0xFFFF, PixelLayout::RGB565, 255, 255, 255}, {0x07E0, PixelLayout::RGB565, 0, 255, 0},
        {0x0020, PixelLayout::RGB565, 0, 4, 0}, // lowest green step of 6 bits
        {0xF800, PixelLayout::RGB565, 255, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t rgb[3];
        PixelToRgb8(c.pixel, c.layout, rgb);
        EXPECT_EQ(rgb[0], c.r) << std::hex << c.pixel;
        EXPECT_EQ(rgb[1], c.g) << std::hex << c.pixel;
        EXPECT_EQ(rgb[2], c.b) << std::hex << c.pixel;
    }
}

class PngFileTest : public TempDirTest {};

TEST_F(PngFileTest, FrameReadsBackPixelForPixel)
{
    const int w = 37, h = 11; // odd sizes: no row padding may leak in
    std::vector<uint16_t> pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 16) & 0x7FFF;
    std::string error;
    ASSERT_TRUE(WritePng(path("f.png"), pixels.data(), w, h, PixelLayout::RGB555, &error)) << error;
    Rgb8Image image;
    ASSERT_TRUE(ReadPng(path("f.png"), image, &error)) << error;
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint8_t rgb[3];
        PixelToRgb8(pixels[i], PixelLayout::RGB555, rgb);
        ASSERT_EQ(image.rgb[i * 3], rgb[0]) << i;
        ASSERT_EQ(image.rgb[i * 3 + 1], rgb[1]) << i;
        ASSERT_EQ(image.rgb[i * 3 + 2], rgb[2]) << i;
    }
}

TEST_F(PngFileTest, FailuresSayWhy)
{
    const uint16_t pixel = 0;
    std::string error;
    EXPECT_FALSE(WritePng(path("missing/dir/f.png"), &pixel, 1, 1, PixelLayout::RGB555, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WritePng(path("f.png"), &pixel, 0, 1, PixelLayout::RGB555, &error));

    Rgb8Image image;
    // Emptied so that a message found below can only come from this call.
    error.clear();
    EXPECT_FALSE(ReadPng(path("none.png"), image, &error));
    EXPECT_FALSE(error.empty());
    // The eight signature bytes are right, so a reader that checks only these would go on; the
    // failure has to come from what follows.
    std::ofstream(path("junk.png")) << "\x89PNG\r\n\x1a\n but then nothing sensible";
    error.clear();
    EXPECT_FALSE(ReadPng(path("junk.png"), image, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
