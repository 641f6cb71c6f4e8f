#include "RenderTestSupport.h"

#include "render/ArtImage.h"

#include <algorithm>
#include <cstring>

using namespace render;
using rendertest::RenderTest;

namespace {

// 6 x 3: row 0 ". A A . B ." ; row 1 all opaque ; row 2 empty.
datakit::Image SmallPicture()
{
    return datakit::ImageFromText({".AA.B.", "CCCCCC", "......"},
                                  {{'A', 0x1111}, {'B', 0x2222}, {'C', 0x3333}});
}

class ArtDrawing : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        bytes = datakit::EncodeItemArt(SmallPicture());
        ASSERT_TRUE(ArtImage::Validate(bytes.data(), bytes.size(), art));
        buf.assign(W * H, 0x7FFF);
        SetDrawTarget(buf.data(), W);
    }
    uint16_t at(int x, int y) const { return buf[static_cast<size_t>(y) * W + x]; }

    static constexpr int W = 16, H = 8;
    std::vector<uint8_t> bytes;
    ArtImage art;
    std::vector<uint16_t> buf;
};

TEST_F(ArtDrawing, PixelLookUp)
{
    EXPECT_EQ(GetArtPixel(&art, 0, 0), 0);      // in the first gap
    EXPECT_EQ(GetArtPixel(&art, 2, 0), 0x1111); // last pixel of a run
    EXPECT_EQ(GetArtPixel(&art, 3, 0), 0);      // gap between runs
    EXPECT_EQ(GetArtPixel(&art, 4, 0), 0x2222);
    EXPECT_EQ(GetArtPixel(&art, 5, 0), 0); // past the last run
    EXPECT_EQ(GetArtPixel(&art, 6, 1), 0); // x = width
    EXPECT_EQ(GetArtPixel(&art, -1, 1), 0);
    EXPECT_EQ(GetArtPixel(&art, 0, 3), 0);
    EXPECT_EQ(GetArtPixel(nullptr, 0, 0), 0);
}

struct ClipCase {
    const char* name;
    Rect clip;
    std::vector<const char*> expected; // rows 0-3 of columns 0-7 of the target; '#' untouched
};

class ArtClipping : public ArtDrawing, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ArtClipping, DrawsExactlyTheVisibleRuns)
{
    const ClipCase& c = GetParam();
    DrawArtRuns(SpanCopy, &art, c.clip, 1, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const char e = c.expected[static_cast<size_t>(y)][x];
            const uint16_t want = e == '#' ? 0x7FFF : e == 'A' ? 0x1111 : e == 'B' ? 0x2222 : 0x3333;
            EXPECT_EQ(at(x, y), want) << c.name << " at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ArtClipping,
    ::testing::Values(
        ClipCase{"whole", {0, 0, 16, 8}, {"########", "##AA#B##", "#CCCCCC#", "########"}},
        ClipCase{"bottom edge inside draws the last row",
                 {0, 0, 16, 4},
                 {"########", "##AA#B##", "#CCCCCC#", "########"}},
        ClipCase{"cut at the clip bottom", {0, 0, 16, 2}, {"########", "##AA#B##", "########", "########"}},
        ClipCase{"left cut inside a run", {3, 0, 16, 8}, {"########", "###A#B##", "###CCCC#", "########"}},
        ClipCase{"right cut inside a run", {0, 0, 3, 8}, {"########", "##A#####", "#CC#####", "########"}},
        ClipCase{"run wholly outside", {4, 0, 5, 8}, {"########", "########", "####C###", "########"}},
        ClipCase{"nothing visible", {8, 0, 16, 8}, {"########", "########", "########", "########"}}));

TEST_F(ArtDrawing, UnclippedMatchesClippedToTheWholeTarget)
{
    std::vector<uint16_t> clipped = buf;
    DrawArtRunsUnclipped(SpanCopy, &art, 2, 3);
    std::swap(clipped, buf);
    SetDrawTarget(buf.data(), W);
    DrawArtRuns(SpanCopy, &art, Rect{0, 0, W, H}, 2, 3);
    EXPECT_EQ(clipped, buf);
}

TEST_F(ArtDrawing, RecordAtAnOddAddressIsCopiedAndDrawsTheSame)
{
    std::vector<uint8_t> shifted(bytes.size() + 1);
    std::memcpy(shifted.data() + 1, bytes.data(), bytes.size());
    ArtImage odd;
    ASSERT_TRUE(ArtImage::Validate(shifted.data() + 1, bytes.size(), odd));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(GetArtPixel(&odd, x, y), GetArtPixel(&art, x, y));
}

// Damaged records are refused whole and logged; nothing is drawn from them.
struct CorruptCase {
    const char* name;
    size_t keepBytes;   // cut the record to this many bytes (0 = keep)
    size_t patchOffset; // byte offset of a 16-bit value to overwrite (0 = none)
    uint16_t patchValue;
};

class CorruptArt : public RenderTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptArt, IsRefusedAndLogged)
{
    const CorruptCase& c = GetParam();
    std::vector<uint8_t> bytes = datakit::EncodeItemArt(SmallPicture());
    if (c.keepBytes)
        bytes.resize(c.keepBytes);
    if (c.patchOffset) {
        bytes[c.patchOffset] = static_cast<uint8_t>(c.patchValue);
        bytes[c.patchOffset + 1] = static_cast<uint8_t>(c.patchValue >> 8);
    }
    ArtImage art;
    EXPECT_FALSE(ArtImage::Validate(bytes.data(), bytes.size(), art, 0x4001)) << c.name;
    EXPECT_TRUE(art.empty());
    EXPECT_NE(std::string(VTReport::lastText()).find("16385"), std::string::npos) << VTReport::lastText();
    std::vector<uint16_t> buf(64, 0x7FFF);
    SetDrawTarget(buf.data(), 8);
    DrawArtRuns(SpanCopy, &art, Rect{0, 0, 8, 8}, 0, 0);
    DrawArtRunsUnclipped(SpanCopy, &art, 0, 0);
    EXPECT_EQ(buf, std::vector<uint16_t>(64, 0x7FFF));
}

// Layout of SmallPicture's record: header 0-7, row starts 8-13, row 0 runs from 14:
// {1, 2, A, A} at 14, {1, 1, B} at 22, {0, 0} at 28; row 1 {0, 6, C x 6} at 32, {0,0} at 48.
INSTANTIATE_TEST_SUITE_P(Records, CorruptArt,
                         ::testing::Values(CorruptCase{"shorter than the header", 6, 0, 0},
                                           CorruptCase{"row table past the end", 0, 6, 5000},
                                           CorruptCase{"truncated rows", 40, 0, 0},
                                           CorruptCase{"run past the width", 0, 34, 7},
                                           CorruptCase{"gap pushes a run past the width", 0, 22, 9},
                                           CorruptCase{"row start past the end", 0, 10, 4000},
                                           CorruptCase{"wider than 1024", 0, 4, 2000}));

} // namespace

namespace {

// Stored pixels should never carry bit 15, but a damaged file or a server record can: every span
// must still read inside its hue row and table (the sanitizer build checks the reads).
TEST_F(ArtDrawing, Bit15PixelsStayInsideTheHueRowForEverySpan)
{
    const auto bytes15 = datakit::EncodeItemArt(
        datakit::ImageFromText({"abcd"}, {{'a', 0x8000}, {'b', 0xFFFF}, {'c', 0x8421}, {'d', 0xFC00}}));
    ArtImage marked;
    ASSERT_TRUE(ArtImage::Validate(bytes15.data(), bytes15.size(), marked));
    size_t kinds = 0;
    const SpanKindInfo* info = SpanKinds(kinds);
    for (int hue : {0, 2999, 3000, 70000, -5}) {
        SetCurrentHue(hue);
        for (size_t k = 0; k < kinds; ++k) {
            buf.assign(W * H, 0x7FFF);
            DrawArtRuns(info[k].fast, &marked, Rect{0, 0, W, H}, 2, 2);
            DrawArtRuns(info[k].reference, &marked, Rect{0, 0, W, H}, 2, 4);
            for (int x = 0; x < W; ++x) {
                EXPECT_EQ(at(x, 0), 0x7FFF) << info[k].name; // nothing outside the image's rows
                EXPECT_EQ(at(x, 7), 0x7FFF) << info[k].name;
            }
        }
    }
    SetCurrentHue(3000);
    const Pixel s = GetArtPixel(&marked, 1, 0);
    ASSERT_EQ(s, 0xFFFF);
    Pixel d = 0;
    RunHue(&d, &s, 1);
    EXPECT_EQ(d, HueManager::state().table[0].colors[31]);
}

} // namespace

namespace {

// A whole image is drawn through its list of runs, longest first, by every kernel span at every
// width; it must leave the target as the reference spans walking the rows in their order do.
// The picture's rows hold runs of 1 to 40 pixels (every step the kernels take, and the short
// runs beside long ones that the list moves apart), over a target of differing pixels for the
// blending spans; a picture taller than the list holds is drawn row by row instead.
class ArtRunList : public RenderTest, public ::testing::WithParamInterface<int> {
protected:
    static datakit::Image Picture(int width, int height, int seed)
    {
        datakit::Image image{width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height, 0)};
        uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
        for (int y = 0; y < height; ++y) {
            int x = y % 3;
            for (int k = 0; x < width; ++k) {
                const int length = std::min((y * 7 + k * 13) % 40 + 1, width - x);
                for (int i = 0; i < length; ++i) {
                    state = state * 1103515245u + 12345u;
                    image.pixels[static_cast<size_t>(y) * width + x + i] =
                        static_cast<uint16_t>(state >> 16) | 1;
                }
                x += length + (k % 4) + 1;
            }
        }
        return image;
    }

    // The reference: each row's runs in their order through the span's plain loop.
    static void DrawRows(SpanFunc span, const ArtImage& art, Pixel* target, int pitch, int x, int y)
    {
        for (int r = 0; r < art.height(); ++r) {
            int c = 0;
            for (const uint16_t* run = art.row(r); run[1] != 0; run += 2 + run[1]) {
                c += run[0];
                span(target + static_cast<ptrdiff_t>(y + r) * pitch + x + c, run + 2, run[1]);
                c += run[1];
            }
        }
    }
};

TEST_P(ArtRunList, DrawsWhatTheRowsDrawForEveryKernelSpan)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    const rendertest::ScopedVectorWidth width(bits);
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"assorted runs", 90, 24},
                          {"one column too tall to list", 1, ArtImage::MAX_LISTED_ROWS + 3}};
    size_t kinds = 0;
    const SpanKindInfo* info = SpanKinds(kinds);
    for (const Case& c : cases) {
        const auto bytes = datakit::EncodeItemArt(Picture(c.width, c.height, c.height));
        ArtImage art;
        ASSERT_TRUE(ArtImage::Validate(bytes.data(), bytes.size(), art)) << c.name;
        EXPECT_EQ(art.runList().empty(), c.height > ArtImage::MAX_LISTED_ROWS) << c.name;
        const int pitch = c.width + 16;
        std::vector<Pixel> background(static_cast<size_t>(pitch) * (c.height + 4));
        for (size_t i = 0; i < background.size(); ++i)
            background[i] = static_cast<Pixel>(i * 40503u >> 3);
        SetCurrentHue(7);
        for (size_t k = 0; k < kinds; ++k) {
            if (info[k].transparentSource)
                continue;
            std::vector<Pixel> want = background;
            DrawRows(info[k].reference, art, want.data(), pitch, 5, 2);
            std::vector<Pixel> got = background;
            SetDrawTarget(got.data(), pitch);
            DrawArtRunsUnclipped(info[k].fast, &art, 5, 2);
            EXPECT_EQ(got, want) << c.name << ", " << info[k].name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, ArtRunList, ::testing::Values(512, 256, 128), rendertest::WidthName);

} // namespace
