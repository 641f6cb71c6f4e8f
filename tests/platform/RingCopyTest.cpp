/*
 * Checks how a picture kept in a ring buffer is copied to a surface, and how 16-bit pixels are
 * converted on the way. A Frame names the ring, its size, its layout and the index where the top
 * left pixel lies; ComposeFrame() unrolls it row by row into a surface with its own pitch and
 * layout. The expected picture comes from Unrolled(), a plain modulo loop that knows nothing of
 * runs. The single-pixel conversions have tables of their own.
 */
#include "platform/RingCopy.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace platform;

namespace {

// The picture as a reader of the ring sees it: screen pixel i is ring pixel (start + i) mod N.
std::vector<uint16_t> Unrolled(const std::vector<uint16_t>& ring, size_t start)
{
    // Start 1 turns a ring of 1, 2, 3, 4 into 2, 3, 4, 1.
    std::vector<uint16_t> out(ring.size());
    for (size_t i = 0; i < ring.size(); ++i)
        out[i] = ring[(start + i) % ring.size()];
    return out;
}

struct RingCase {
    int width, height;
    size_t start;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of RingCase; without it
// a failing case would be shown as raw bytes.
void PrintTo(const RingCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << " from " << c.start;
}

class RingCopyPresentation : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingCopyPresentation, TwoRunsGiveThePictureWithoutSeam)
{
    const RingCase c = GetParam();
    const size_t n = size_t(c.width) * size_t(c.height);
    std::vector<uint16_t> ring(n);
    // Numbering the pixels makes any misplaced one visible. In the 640 x 480 case the 16-bit
    // values wrap and repeat every 65536 pixels, while the 8 x 6 cases hold 1 to 48 without
    // repeats.
    std::iota(ring.begin(), ring.end(), uint16_t(1));
    const Frame frame{ring.data(), c.width, c.height, c.start, PixelLayout::RGB555};

    // A surface wider than the frame: the copy must honour the pitch and leave the margin alone.
    const size_t pitch = size_t(c.width) + 3;
    // The pitch counts pixels, not bytes: width 8 gives rows of 11. In the 8 x 6 cases no ring
    // pixel equals the filler 0xFFFF, so a stray write into the margin is noticed.
    std::vector<uint16_t> surface(pitch * size_t(c.height), 0xFFFF);
    ASSERT_TRUE(ComposeFrame(surface.data(), pitch, frame, PixelLayout::RGB555));

    const std::vector<uint16_t> expected = Unrolled(ring, c.start);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(surface[size_t(y) * pitch + size_t(x)], expected[size_t(y) * c.width + x])
                << x << "," << y;
        for (size_t m = size_t(c.width); m < pitch; ++m)
            ASSERT_EQ(surface[size_t(y) * pitch + m], 0xFFFF) << "margin of row " << y;
    }
}

// Start 29 of 48 leaves 19 pixels up to the end of the ring. They fill two rows and three pixels
// of the third, so ring pixel 0 lands at column 3 of row 2, and the seam falls inside a row. Start
// 16 puts the seam between rows, and start 47 makes the first run a single pixel.
INSTANTIATE_TEST_SUITE_P(Starts, RingCopyPresentation,
                         ::testing::Values(RingCase{8, 6, 0},         // one run
                                           RingCase{8, 6, 8 * 3 + 5}, // x1 = 5, y1 = 3
                                           RingCase{8, 6, 8 * 2},     // whole rows
                                           RingCase{8, 6, 47},        // last pixel first
                                           RingCase{8, 6, 1}, RingCase{640, 480, 640 * 17 + 333}));

TEST(RingCopy, RingStartOutsideTheBufferIsRefused)
{
    std::vector<uint16_t> ring(16), surface(16);
    // Sixteen pixels have indices 0 to 15, so a start of 16 is the first one out of range.
    EXPECT_FALSE(ComposeFrame(surface.data(), 4, Frame{ring.data(), 4, 4, 16, PixelLayout::RGB555},
                              PixelLayout::RGB555));
    EXPECT_FALSE(
        ComposeFrame(surface.data(), 4, Frame{nullptr, 4, 4, 0, PixelLayout::RGB555}, PixelLayout::RGB555));
    // With a pitch of 3, rows of 4 pixels would overlap.
    EXPECT_FALSE(ComposeFrame(surface.data(), 3, Frame{ring.data(), 4, 4, 0, PixelLayout::RGB555},
                              PixelLayout::RGB555));
}

TEST(RingCopy, Converts555To565)
{
    struct Case {
        uint16_t in, out;
    };
    // Red and green move up one bit and blue stays. For white, 0x7FFF >> 5 is 0x3FF, moved up by 6
    // it is 0xFFC0, and with blue 0x1F it becomes 0xFFDF.
    const Case cases[] = {
        {0x0000, 0x0000}, {0x7FFF, 0xFFDF}, // white: the new lowest green bit stays 0
        {0x7C00, 0xF800},                   // red
        {0x03E0, 0x07C0},                   // green
        {0x001F, 0x001F},                   // blue
        {0x0421, 0x0841},                   // 1,1,1
        {0x8000, 0x0000},                   // the unused top bit is dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert555To565(c.in), c.out) << std::hex << c.in;
}

TEST(RingCopy, FiveSixFiveSurfaceGetsConvertedPixels)
{
    const std::vector<uint16_t> ring = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    std::vector<uint16_t> surface(4);
    const Frame frame{ring.data(), 2, 2, 1, PixelLayout::RGB555};
    ASSERT_TRUE(ComposeFrame(surface.data(), 2, frame, PixelLayout::RGB565));
    // Start 1 shows green, blue, white and then red, so order and conversion are checked together,
    // with the seam inside the second row.
    EXPECT_EQ(surface, (std::vector<uint16_t>{0x07C0, 0x001F, 0xFFDF, 0xF800}));
    // A frame already in 5-6-5 is copied unchanged.
    const Frame frame565{ring.data(), 2, 2, 0, PixelLayout::RGB565};
    ASSERT_TRUE(ComposeFrame(surface.data(), 2, frame565, PixelLayout::RGB565));
    EXPECT_EQ(surface, ring);
}

} // namespace

namespace {

struct WidenCase {
    const char* name;
    PixelLayout layout;
    uint16_t in;
    uint32_t out;
};

class Widen : public ::testing::TestWithParam<WidenCase> {};

TEST_P(Widen, RepeatsEachChannelsTopBitsBelowIt)
{
    const WidenCase& c = GetParam();
    // The filler has bits set in the top byte, so the comparison also proves that the whole 32-bit
    // pixel is written, with zero on top.
    uint32_t out = 0xDEADBEEF;
    Widen16To32(&out, &c.in, 1, c.layout);
    EXPECT_EQ(out, c.out);
}

// In 0x4210 each channel is 16 of 31, which widens to 128 + 4 = 0x84. The lambda turns the name
// field into the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Widen,
                         ::testing::Values(WidenCase{"black555", PixelLayout::RGB555, 0x0000, 0x000000},
                                           WidenCase{"white555", PixelLayout::RGB555, 0x7FFF, 0xFFFFFF},
                                           // The unused top bit of 5-5-5 is not red.
                                           WidenCase{"topBit555", PixelLayout::RGB555, 0x8000, 0x000000},
                                           WidenCase{"red555", PixelLayout::RGB555, 0x7C00, 0xFF0000},
                                           WidenCase{"mixed555", PixelLayout::RGB555, 0x4210, 0x848484},
                                           WidenCase{"white565", PixelLayout::RGB565, 0xFFFF, 0xFFFFFF},
                                           WidenCase{"green565", PixelLayout::RGB565, 0x07E0, 0x00FF00},
                                           WidenCase{"lowGreen565", PixelLayout::RGB565, 0x0020, 0x000400}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
