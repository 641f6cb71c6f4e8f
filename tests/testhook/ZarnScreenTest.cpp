/*
 * Checks that a 16-bit screen buffer is compared correctly with a reference 24-bit bitmap. Each
 * in-memory comparison builds a bitmap as bytes, wraps a pixel buffer in a view, and passes both
 * to the comparison under test. Black pixels in the bitmap act as wildcards, so the size cases use
 * an all-black file to isolate the dimension check. The remaining cases cover colour widening,
 * malformed files and a scrolled screen.
 */
#include "testhook/ZarnScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A 24-bit bitmap of one colour, rows `fileWidth` x 3 bytes apart, optionally cut short.
std::vector<uint8_t> Bitmap(int fileWidth, int fileHeight, uint32_t rgb)
{
    // Rows are packed with no alignment padding, so a 62-wide file has 186-byte rows.
    std::vector<uint8_t> f(BITMAP_HEADER_BYTES + size_t(fileWidth) * size_t(fileHeight) * 3, 0);
    f[0] = 'B';
    f[1] = 'M';
    // Header fields are little-endian, written byte by byte so the host's byte order does not
    // matter.
    auto le32 = [&f](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    le32(10, uint32_t(BITMAP_HEADER_BYTES));
    le32(14, 40);
    le32(18, uint32_t(fileWidth));
    le32(22, uint32_t(fileHeight));
    f[28] = 24;
    // Pixels are stored blue, green, red: 0xF80000 puts 0xF8 in the third byte.
    for (size_t p = BITMAP_HEADER_BYTES; p + 2 < f.size(); p += 3) {
        f[p] = uint8_t(rgb);
        f[p + 1] = uint8_t(rgb >> 8);
        f[p + 2] = uint8_t(rgb >> 16);
    }
    return f;
}

// The view points into this object's own vector. Elements may be changed in place, but resizing
// the vector could leave the view dangling.
struct Screen {
    std::vector<uint16_t> pixels;
    ZarnScreenView view;
    Screen(int w, int h, uint16_t fill)
    {
        pixels.assign(size_t(w) * size_t(h), fill);
        view.pixels = pixels.data();
        view.width = w;
        view.height = h;
    }
};

bool Compare(const std::vector<uint8_t>& file, const ZarnScreenView& view)
{
    return CompareScreenWithBitmap(file.data(), file.size(), view);
}

struct SizeCase {
    const char* name;
    int screenW, screenH, fileW, fileH;
    bool matches;
};

class ZarnScreenSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(ZarnScreenSizes, BlackMatchesAnyScreenOfTheRightSize)
{
    const SizeCase& c = GetParam();
    // The fill is nonzero, so a match comes from the file's black and not from equal pixels.
    Screen screen(c.screenW, c.screenH, 0x1234);
    EXPECT_EQ(Compare(Bitmap(c.fileW, c.fileH, 0), screen.view), c.matches);
}

// A 62-wide screen accepts a file of 62 or of 64, the next multiple of four, but not 68. A 64-wide
// screen gets no such slack.
INSTANTIATE_TEST_SUITE_P(Cases, ZarnScreenSizes,
                         testing::Values(SizeCase{"Same", 64, 48, 64, 48, true},
                                         SizeCase{"OneRowShorter", 64, 48, 64, 47, false},
                                         SizeCase{"OneRowTaller", 64, 48, 64, 49, false},
                                         SizeCase{"WiderByFourAtAMultipleOfFour", 64, 48, 68, 48, false},
                                         SizeCase{"PaddedWidthOfAnOddScreen", 62, 48, 64, 48, true},
                                         SizeCase{"UnpaddedWidthOfAnOddScreen", 62, 48, 62, 48, true},
                                         SizeCase{"PaddedTooFar", 62, 48, 68, 48, false}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ZarnScreen, WhiteNeverMatchesAndWidenedColoursDo)
{
    // Each 5-bit channel of 0x7FFF is 31, which widens to 31 x 8 = 248 (0xF8), never 255.
    Screen screen(8, 4, 0x7FFF);
    EXPECT_FALSE(Compare(Bitmap(8, 4, 0xFFFFFF), screen.view));
    EXPECT_TRUE(Compare(Bitmap(8, 4, 0xF8F8F8), screen.view));
    // Red 5-5-5 0x7C00 widens to (248, 0, 0); the same picture in 5-6-5 is 0xF800.
    Screen red(8, 4, 0x7C00);
    EXPECT_TRUE(Compare(Bitmap(8, 4, 0xF80000), red.view));
    Screen red565(8, 4, 0xF800);
    // Without this flag 0xF800 would be read as 5-5-5, giving red 30, or 240, instead of 248.
    red565.view.rgb565 = true;
    EXPECT_TRUE(Compare(Bitmap(8, 4, 0xF80000), red565.view));
    // Green of 5-6-5 keeps its sixth bit: 0x07E0 is (0, 252, 0).
    Screen green565(8, 4, 0x07E0);
    green565.view.rgb565 = true;
    EXPECT_TRUE(Compare(Bitmap(8, 4, 0x00FC00), green565.view));
    EXPECT_FALSE(Compare(Bitmap(8, 4, 0x00F800), green565.view));
}

TEST(ZarnScreen, FilesTooShortForTheirHeaderOrRowsAreMismatches)
{
    Screen screen(8, 4, 0);
    const std::vector<uint8_t> whole = Bitmap(8, 4, 0);
    EXPECT_TRUE(Compare(whole, screen.view));
    // The last cut drops a single byte of the final row, which is enough to fail.
    for (size_t cut : {size_t(0), size_t(10), BITMAP_HEADER_BYTES - 1, whole.size() - 1})
        EXPECT_FALSE(CompareScreenWithBitmap(whole.data(), cut, screen.view)) << cut;
    // A pixel offset that points past the end, or before the start.
    std::vector<uint8_t> far = whole;
    far[10] = 0xFF;
    far[11] = 0xFF;
    EXPECT_FALSE(Compare(far, screen.view));
    std::vector<uint8_t> negative = whole;
    // Byte 13 is the top byte of the offset, so 0x80 sets the sign bit of a 32-bit value.
    negative[13] = 0x80;
    EXPECT_FALSE(Compare(negative, screen.view));
    EXPECT_FALSE(CompareScreenWithBitmapFile("/nonexistent/reference.bmp"));
}

TEST(ZarnScreen, TheScreenIsReadAsDisplayedFromItsRingStart)
{
    // A 4 x 2 screen scrolled by one row: the displayed first row is the stored second.
    Screen screen(4, 2, 0);
    for (int i = 0; i < 4; ++i)
        screen.pixels[size_t(4 + i)] = 0x7C00;
    // The ring start counts pixels: 4 is one row of this screen, and reading wraps back to pixel 0
    // for the second row.
    screen.view.ringStart = 4;
    std::vector<uint8_t> file = Bitmap(4, 2, 0);
    // The file's top row (stored last) red; the bottom row black matches anything.
    for (int j = 0; j < 4; ++j)
        file[BITMAP_HEADER_BYTES + 12 + size_t(j) * 3 + 2] = 0xF8;
    EXPECT_TRUE(Compare(file, screen.view));
    // Unscrolled, the black stored row is on top and meets the file's red row.
    screen.view.ringStart = 0;
    EXPECT_FALSE(Compare(file, screen.view));
}

} // namespace
