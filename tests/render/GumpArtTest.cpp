/*
 * Draws small gump images and bitmaps into memory buffers and compares the pixels, covering
 * clipping, turning, pixel look-up, 565 conversion and damaged records. An image is encoded to a
 * record, passed through GumpImage::Validate and only then handed to GumpArt with a span function
 * that decides how pixels are written. Buffers start with a value the drawing does not produce,
 * 0x7FFF or 0 depending on the test, so untouched pixels can be told from drawn ones.
 */
#include "RenderTestSupport.h"

#include "render/GumpArt.h"

using namespace render;
using rendertest::RenderTest;

namespace {

// A gump image from a drawing, validated; the record bytes live as long as the helper.
struct TestGump {
    explicit TestGump(const datakit::Image& image) : record(datakit::EncodeGumpArt(image))
    {
        EXPECT_TRUE(GumpImage::Validate(record.bytes.data(), record.bytes.size(), record.extra, gump));
    }
    datakit::GumpRecord record;
    GumpImage gump;
};

// Makes a picture whose pixels tell where they came from: the column plus one in the low bits and
// the row from bit 10 up. Every fifth column is 0, so a row consists of several runs with gaps;
// column 7 of row 3, for instance, is 8 | 3 << 10.
datakit::Image Stripes(int width, int height)
{
    datakit::Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(static_cast<uint16_t>((x % 5 == 4) ? 0 : (x + 1) | (y << 10)));
    return image;
}

class GumpDrawing : public RenderTest {};

TEST_F(GumpDrawing, MissingImageMeasuresZeroAndDrawsNothing)
{
    // Starts at -1 so that the zeros must have been written by GetSize.
    int w = -1, h = -1;
    GumpArt::GetSize(nullptr, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    std::vector<uint16_t> buf(100, 0x7FFF);
    GumpArt::Draw(SpanCopyTransparent, nullptr, 0, 0, buf.data(), 10, 10);
    GumpArt::DrawOriented(SpanCopyTransparent, nullptr, Rect{0, 0, 10, 10}, 0, 0, buf.data(), 10, 10, 1);
    EXPECT_EQ(buf, std::vector<uint16_t>(100, 0x7FFF));
    EXPECT_EQ(GumpArt::GetPixel(nullptr, 0, 0), 0);
}

// One horizontal position of a 50-column image on a 640-column destination. At x = -10 the first
// ten columns are lost, so image column 10 lands in column 0 and 40 columns remain.
struct EdgeCase {
    int x;
    int firstColumn; // first image column visible
    int destColumn;  // where it lands
    int count;
};

class GumpEdges : public GumpDrawing, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(GumpEdges, ImageIsCutAtTheDestinationEdges)
{
    const EdgeCase c = GetParam();
    TestGump g(Stripes(50, 3));
    constexpr int W = 640, H = 4;
    std::vector<uint16_t> buf(W * H, 0x7FFF);
    // Drawn at row 1, so row 0 must stay untouched and image row 0 is found at buf[W + x].
    GumpArt::Draw(SpanCopy, &g.gump, c.x, 1, buf.data(), W, H);
    int drawn = 0;
    for (int x = 0; x < W; ++x) {
        const uint16_t v = buf[W + x];
        // SpanCopy also writes the image's zero pixels, so the gap columns count as drawn.
        if (v == 0x7FFF)
            continue;
        ++drawn;
        const int imageColumn = x - c.destColumn + c.firstColumn;
        EXPECT_EQ(v, g.gump.PixelAt(imageColumn, 0)) << "dest column " << x;
    }
    EXPECT_EQ(drawn, c.count);
    EXPECT_EQ(buf[0], 0x7FFF);
}

// The positions -49 and -50 lie on either side of the last visible column, and 640 is the first
// position wholly off the right edge.
INSTANTIATE_TEST_SUITE_P(Positions, GumpEdges,
                         ::testing::Values(EdgeCase{-10, 10, 0, 40}, EdgeCase{600, 0, 600, 40},
                                           EdgeCase{0, 0, 0, 50}, EdgeCase{-49, 49, 0, 1},
                                           EdgeCase{-50, 0, 0, 0}, EdgeCase{640, 0, 640, 0}));

TEST_F(GumpDrawing, ClipRectangleEdges)
{
    TestGump g(Stripes(8, 8));
    constexpr int W = 32, H = 32;
    std::vector<uint16_t> buf(W * H, 0x7FFF);
    // Right edge exactly on clip.left: nothing.
    GumpArt::DrawClipped(SpanCopy, &g.gump, Rect{10, 0, 20, 20}, 2, 0, buf.data(), W, H);
    EXPECT_EQ(buf, std::vector<uint16_t>(W * H, 0x7FFF));
    // A clip reaching off the destination's left and bottom is cut to the destination.
    GumpArt::DrawClipped(SpanCopy, &g.gump, Rect{-20, -20, 100, 100}, -3, 28, buf.data(), W, H);
    // With the image at -3,28, destination column 0 shows image column 3, and the last row, 31,
    // shows image row 3.
    EXPECT_EQ(buf[28 * W + 0], g.gump.PixelAt(3, 0));
    EXPECT_EQ(buf[31 * W + 4], g.gump.PixelAt(7, 3));
}

TEST_F(GumpDrawing, QuarterTurnOfThreeByTwo)
{
    const auto image =
        datakit::ImageFromText({"abc", "def"}, {{'a', 1}, {'b', 2}, {'c', 3}, {'d', 4}, {'e', 5}, {'f', 6}});
    TestGump g(image);
    constexpr int W = 4, H = 4;
    // Expected turned pictures (columns x rows) for orientations 0-3; '.' untouched.
    const char* expected[4][4] = {{"abc.", "def.", "....", "...."},
                                  {"cf..", "be..", "ad..", "...."},
                                  {"fed.", "cba.", "....", "...."},
                                  {"da..", "eb..", "fc..", "...."}};
    for (int o = 0; o < 4; ++o) {
        std::vector<uint16_t> buf(W * H, 0);
        GumpArt::DrawOriented(SpanCopyTransparent, &g.gump, Rect{0, 0, W, H}, 0, 0, buf.data(), W, H, o);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const char e = expected[o][y][x];
                // SpanCopyTransparent sets bit 15 on what it writes, so 'a' is expected as 0x8001
                // rather than 1.
                const uint16_t want = e == '.' ? 0 : static_cast<uint16_t>(0x8000 | (e - 'a' + 1));
                EXPECT_EQ(buf[y * W + x], want) << "orientation " << o << " at " << x << "," << y;
            }
    }
    std::vector<uint16_t> buf(W * H, 0);
    // An orientation outside 0 to 3 draws nothing.
    GumpArt::DrawOriented(SpanCopyTransparent, &g.gump, Rect{0, 0, W, H}, 0, 0, buf.data(), W, H, 4);
    EXPECT_EQ(buf, std::vector<uint16_t>(W * H, 0));
}

TEST_F(GumpDrawing, PixelLookUpAndConversion)
{
    const auto image = datakit::ImageFromText({"aab.c"}, {{'a', 0x7C1F}, {'b', 0x03E0}, {'c', 0x0001}});
    TestGump g(image);
    EXPECT_EQ(GumpArt::GetPixel(&g.gump, 0, 0), 0x7C1F);
    EXPECT_EQ(GumpArt::GetPixel(&g.gump, 2, 0), 0x03E0); // first column after a run
    EXPECT_EQ(GumpArt::GetPixel(&g.gump, 3, 0), 0);
    // Column 5 and row 1 are just outside the five by one image and read as 0, like the
    // transparent column 3.
    EXPECT_EQ(GumpArt::GetPixel(&g.gump, 5, 0), 0);
    EXPECT_EQ(GumpArt::GetPixel(&g.gump, 0, 1), 0);
    Options::state().Use565 = true;
    // Red moves up one bit for 565 while blue stays: 0x7C1F becomes 0xF81F.
    EXPECT_EQ(GumpArt::GetPixel(&g.gump, 0, 0), 0xF81F);
}

TEST_F(GumpDrawing, Use565ConvertsOnlyCoveredPixels)
{
    const auto image = datakit::ImageFromText({"a.a"}, {{'a', 0x03E0}});
    TestGump g(image);
    std::vector<uint16_t> buf(3, 0x03E0);
    GumpArt::Draw(SpanBlendHalf, &g.gump, 0, 0, buf.data(), 3, 1);
    EXPECT_EQ(buf[1], 0x03E0);
    // Green 31 halves to 15 in both source and destination; the sum 30 is 0x03C0, and bit 0 makes
    // it 0x03C1.
    EXPECT_EQ(buf[0], 0x03C1); // halves keep no low bit; bit 0 set
    Options::state().Use565 = true;
    buf.assign(3, 0x03E0);
    GumpArt::Draw(SpanBlendHalf, &g.gump, 0, 0, buf.data(), 3, 1);
    // Converting the whole scan line instead of the covered runs would change this pixel too.
    EXPECT_EQ(buf[1], 0x03E0);
    EXPECT_EQ(buf[0], To565(0x03C1));
}

TEST_F(GumpDrawing, BitmapBlitsClampEveryEdge)
{
    std::vector<uint16_t> src(4 * 3);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint16_t>(i + 1);
    constexpr int W = 5, H = 4;
    struct Case {
        int x, y;
        // Visible columns times visible rows of the four by three bitmap: at -2,-1 two columns and
        // two rows remain, which makes 4.
        int visible;
    } cases[] = {{-2, -1, 4}, {3, 2, 4}, {-4, 0, 0}, {5, 0, 0}, {0, 0, 12}, {-3, -2, 1}};
    for (const Case& c : cases) {
        std::vector<uint16_t> buf(W * H, 0);
        BlitBitmap(SpanCopy, src.data(), 4, 3, c.x, c.y, buf.data(), W, H);
        int drawn = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (buf[y * W + x]) {
                    ++drawn;
                    // At -2,-1, destination pixel 0,0 must come from source index 1 * 4 + 2 = 6.
                    EXPECT_EQ(buf[y * W + x], src[(y - c.y) * 4 + (x - c.x)]);
                }
        EXPECT_EQ(drawn, c.visible) << c.x << "," << c.y;
    }
}

// Damaged gump records: refused and logged, so nothing is ever drawn from them.
constexpr size_t LAST_WORD = SIZE_MAX - 1;

// One way to damage a good record. An extra or keepBytes of 0 leaves that part as encoded, a
// patchWord of SIZE_MAX patches nothing, and LAST_WORD means the final word of the record. The
// extra value holds the width in its high 16 bits and the height in the low 16.
struct CorruptGump {
    const char* name;
    uint32_t extra;
    size_t keepBytes;
    size_t patchWord;
    uint32_t patchValue;
};

class CorruptGumps : public GumpDrawing, public ::testing::WithParamInterface<CorruptGump> {};

TEST_P(CorruptGumps, AreRefused)
{
    const CorruptGump& c = GetParam();
    datakit::GumpRecord r = datakit::EncodeGumpArt(Stripes(10, 4));
    if (c.keepBytes)
        r.bytes.resize(c.keepBytes);
    const size_t word = c.patchWord == LAST_WORD ? r.bytes.size() / 4 - 1 : c.patchWord;
    // Words are stored low byte first.
    if (c.patchWord != SIZE_MAX)
        for (int b = 0; b < 4; ++b)
            r.bytes[word * 4 + b] = static_cast<uint8_t>(c.patchValue >> (8 * b));
    GumpImage g;
    // The id 77 serves only to be found in the log line.
    EXPECT_FALSE(GumpImage::Validate(r.bytes.data(), r.bytes.size(), c.extra ? c.extra : r.extra, g, 77))
        << c.name;
    EXPECT_NE(std::string(VTReport::lastText()).find("77"), std::string::npos);
    std::vector<uint16_t> buf(64, 0x7FFF);
    // A refused image must also be harmless to draw.
    GumpArt::Draw(SpanCopy, &g, 0, 0, buf.data(), 8, 8);
    EXPECT_EQ(buf, std::vector<uint16_t>(64, 0x7FFF));
}

// Stripes(10, 4) begins with four row starts of one word each, so word 1 is the second row's start
// and 24 bytes leave just two words of runs. The width 0xFFF6 reads as -10 in signed 16 bits, and
// the last patch is a run of length 0.
INSTANTIATE_TEST_SUITE_P(
    Records, CorruptGumps,
    ::testing::Values(CorruptGump{"width 2000", (2000u << 16) | 4, 0, SIZE_MAX, 0},
                      CorruptGump{"negative width", 0xFFF60004u, 0, SIZE_MAX, 0},
                      CorruptGump{"more rows than the record holds", (10u << 16) | 400, 0, SIZE_MAX, 0},
                      CorruptGump{"row start past the end", 0, 0, 1, 100000},
                      CorruptGump{"truncated runs", 0, 24, SIZE_MAX, 0},
                      CorruptGump{"last row never reaches the width", 0, 0, LAST_WORD, 0x00000001}));

// An overlong run is cut to the remaining width instead of running past the scan line.
TEST_F(GumpDrawing, OverlongRunIsCutAtTheWidth)
{
    std::vector<uint8_t> bytes;
    datakit::PutLE32(bytes, 1);                     // row 0 starts at word 1
    datakit::PutLE32(bytes, (30000u << 16) | 0x1F); // one run far longer than the width
    GumpImage g;
    // Validation accepts the overlong run; the four-column width in the extra value limits it, so
    // columns 4 to 7 stay 0 below.
    ASSERT_TRUE(GumpImage::Validate(bytes.data(), bytes.size(), (4u << 16) | 1, g));
    std::vector<uint16_t> buf(8, 0);
    GumpArt::Draw(SpanCopy, &g, 0, 0, buf.data(), 8, 1);
    EXPECT_EQ(buf, (std::vector<uint16_t>{0x1F, 0x1F, 0x1F, 0x1F, 0, 0, 0, 0}));
}

} // namespace
