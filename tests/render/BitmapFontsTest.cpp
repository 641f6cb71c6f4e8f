#include "RenderTestSupport.h"
#include "ReportRecorder.h"

#include "datafiles/VersionOverlay.h"
#include "datakit/FontEncoders.h"
#include "render/Bitmap16.h"
#include "render/FontManager.h"
#include "render/ReportOnce.h"

#include <string>
#include <utility>
#include <vector>

using namespace render;
using rendertest::RenderTest;

namespace {

constexpr uint16_t INK = 0x4210; // grey 16

// Every printable glyph is a solid 4 x 5 block (blank transparent); 'W' is 20 wide; 'q' hangs
// two rows below the pen; 'r' is red (not grey).
datakit::BitmapFont BlockFont()
{
    datakit::BitmapFont font;
    for (int code = 32; code < 127; ++code) {
        datakit::BitmapGlyph& g = font.glyphs[code - 32];
        g.width = code == 'W' ? 20 : 4;
        g.height = code == 'q' ? 7 : 5;
        g.offset = code == 'q' ? 2 : 0;
        g.pixels.assign(size_t(g.width) * g.height, code == ' ' ? 0 : code == 'r' ? 0x7C00 : INK);
    }
    return font;
}

class BitmapFonts : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ResetReportOnce();
        // Slot 0 multicolour, slot 4 single colour (the fixed multicolour table), slot 1 empty.
        const auto file =
            datakit::EncodeBitmapFonts({BlockFont(), std::nullopt, std::nullopt, std::nullopt, BlockFont()});
        ASSERT_TRUE(FontManager::LoadFontsFromBytes(file.data(), file.size()));
        buf.assign(W * H, 0);
    }
    void TearDown() override
    {
        FontManager::shutdown();
        RenderTest::TearDown();
    }
    Pixel at(int x, int y) const { return buf[static_cast<size_t>(y) * W + x]; }
    // Columns of row y that hold ink.
    std::string InkRow(int y, int width = 40) const
    {
        std::string s;
        for (int x = 0; x < width; ++x)
            s += at(x, y) ? '#' : '.';
        return s;
    }

    static constexpr int W = 64, H = 64;
    // The one-line calls take the baseline; the block font's 5-row glyphs then fill rows 0-4.
    static constexpr int BASELINE = 4;
    const Rect all{0, 0, W, H};
    std::vector<Pixel> buf;
};

TEST_F(BitmapFonts, SlotsAndGlyphs)
{
    EXPECT_TRUE(FontManager::FontExists(0));
    EXPECT_FALSE(FontManager::FontExists(1));
    EXPECT_TRUE(FontManager::FontExists(4));
    EXPECT_FALSE(FontManager::FontExists(25));
    EXPECT_FALSE(FontManager::FontExists(-1));
    EXPECT_TRUE(FontManager::CharExists(0, 'a'));
    EXPECT_FALSE(FontManager::CharExists(0, 0xE9));
    EXPECT_FALSE(FontManager::CharExists(0, 10));
    EXPECT_EQ(FontManager::GetCharWidth(0, 'W'), 20);
    EXPECT_EQ(FontManager::GetStringWidthN(0, 3, "abWc"), 28);
    int w = 0, h = 0, a = 0;
    EXPECT_EQ(FontManager::CalcInfo(0, "aq", &w, &h, &a), 1);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(FontManager::CalcInfo(1, "aq", &w, &h, &a), 0);
}

TEST_F(BitmapFonts, TruncatedFileIsRefused)
{
    auto file = datakit::EncodeBitmapFonts({BlockFont()});
    file.resize(file.size() - 7);
    EXPECT_FALSE(FontManager::LoadFontsFromBytes(file.data(), file.size()));
    EXPECT_FALSE(FontManager::FontExists(0));
    EXPECT_NE(std::string(VTReport::lastText()).find("font 0"), std::string::npos);
}

TEST_F(BitmapFonts, GlyphPassingTheClipByOneEndsTheLine)
{
    EXPECT_EQ(FontManager::Drawstring(0, BASELINE, 0, 0, "aaa", buf.data(), W, Rect{0, 0, 11, H}), 1);
    EXPECT_EQ(InkRow(0, 12), "########....");
}

TEST_F(BitmapFonts, GlyphCutByClipTopDrawsFromItsFirstVisibleRow)
{
    FontManager::Drawstring(0, BASELINE, 0, 0, "a", buf.data(), W, Rect{0, 3, W, H});
    EXPECT_EQ(InkRow(2, 4), "....");
    EXPECT_EQ(InkRow(3, 4), "####");
    EXPECT_EQ(InkRow(4, 4), "####");
    EXPECT_EQ(InkRow(5, 4), "....");
}

// The first and last inked rows of column x.
struct InkRows {
    int first = -1, last = -1;
    bool operator==(const InkRows&) const = default;
};

struct LineCase {
    const char* call;
    int x;
    InkRows expected;
};

// Callers pass the one-line calls a baseline (a top plus CalcInfo's ascent) and the wrapping call
// a top; "aq" at 10 shows where each puts the pen: 'a' sits on it, 'q' hangs two rows below.
TEST_F(BitmapFonts, OneLineCallsTakeTheBaselineAndWrappingTakesTheTop)
{
    const LineCase cases[] = {
        {"Drawstring", 0, {6, 10}},     {"Drawstring", 4, {6, 12}}, {"Ellips", 0, {6, 10}},
        {"Ellips", 4, {6, 12}},         {"WideEllips", 4, {6, 12}}, {"DrawstringBuf", 0, {10, 14}},
        {"DrawstringBuf", 4, {10, 16}},
    };
    for (const LineCase& c : cases) {
        buf.assign(W * H, 0);
        const std::string call = c.call;
        if (call == "Drawstring")
            FontManager::Drawstring(0, 10, 0, 0, "aq", buf.data(), W, all);
        else if (call == "Ellips")
            FontManager::DrawStringBufEllips(0, 10, 0, 0, "aq", buf.data(), W, all);
        else if (call == "WideEllips")
            FontManager::DrawWideStringBufEllips(0, 10, 0, 0, u"aq", buf.data(), W, all);
        else
            FontManager::DrawstringBuf(0, 10, 0, 0, "aq", W, buf.data(), W, all, 0, 0, false);
        InkRows got;
        for (int y = 0; y < H; ++y)
            if (at(c.x, y)) {
                if (got.first < 0)
                    got.first = y;
                got.last = y;
            }
        EXPECT_TRUE(got == c.expected)
            << call << " column " << c.x << ": rows " << got.first << "-" << got.last;
    }
    // A top plus the ascent is the baseline that puts the tallest glyph's top on that top.
    EXPECT_EQ(FontManager::Ascent(0, "aq"), 4);
    EXPECT_EQ(FontManager::Ascent(1, "aq"), 0);
}

// The box a drawing call shows for a missing font comes once, not on every frame that asks again.
TEST_F(BitmapFonts, MissingFontShowsItsBoxOnce)
{
    ReportRecorder report;
    EXPECT_EQ(FontManager::Drawstring(0, 0, 1, 0, "a", buf.data(), W, all), 0);
    EXPECT_NE(std::string(VTReport::lastText()).find("Missing Font!"), std::string::npos);
    VTReport::print("other\n");
    EXPECT_EQ(FontManager::DrawStringBufEllips(0, 0, 30, 0, "a", buf.data(), W, all), 0);
    EXPECT_EQ(std::string(VTReport::lastText()), "other\n");
    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(report.boxes, (std::vector<Box>{{"Missing Font!", "Error"}}));
}

struct HueCase {
    int font;
    int hue;
    char ch;
    Pixel expected;
};

class BitmapFontHues : public BitmapFonts, public ::testing::WithParamInterface<HueCase> {};

TEST_P(BitmapFontHues, Colour)
{
    const HueCase c = GetParam();
    const char text[2] = {c.ch, 0};
    FontManager::Drawstring(0, BASELINE, c.font, c.hue, text, buf.data(), W, all);
    EXPECT_EQ(at(0, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BitmapFontHues,
                         ::testing::Values(HueCase{0, 0, 'a', INK},
                                           HueCase{0, 1, 'a', rendertest::TestHueColour(0, 16)},
                                           HueCase{0, 1, 'r', 0x7C00},
                                           HueCase{4, 1, 'r', rendertest::TestHueColour(0, 31)},
                                           HueCase{4, 3000 + 1, 'a', rendertest::TestHueColour(0, 16)}));

// Slot 0 is multicolour only for the font read at start-up: the version overlay's font that
// replaces it later is hued whole, its red 'r' included.
TEST_F(BitmapFonts, AFontReplacedByTheOverlayRecoloursEveryPixel)
{
    const datakit::BitmapFont block = BlockFont();
    std::vector<OverlayFontChar> chars(CFont::GLYPHS);
    for (size_t g = 0; g < chars.size(); ++g) {
        const datakit::BitmapGlyph& from = block.glyphs[g];
        chars[g] = {from.width, from.height, from.offset, from.pixels};
    }
    FontManager::ApplyOverlayFont(0, std::move(chars));
    FontManager::Drawstring(0, BASELINE, 0, 1, "r", buf.data(), W, all);
    EXPECT_EQ(at(0, 0), rendertest::TestHueColour(0, 31));
}

TEST_F(BitmapFonts, ShadedRowsDarkenTowardsTheBottom)
{
    Options::state().ShadedFonts = true;
    FontManager::Drawstring(0, BASELINE, 0, 0, "a", buf.data(), W, all);
    for (int r = 0; r < 5; ++r) {
        const int level = std::max(16 - (r + 1) / 2, 1);
        EXPECT_EQ(at(0, r), MakePixel(level, level, level)) << r;
    }
}

TEST_F(BitmapFonts, WrapLines)
{
    int widest = 0, total = 0, ascent = 0;
    // One word wider than the wrap width breaks before the first character that passes it.
    FontManager::CalcInfoWrap(0, "aaaaaa", 16, &widest, &total, &ascent, 0);
    EXPECT_EQ(widest, 16);
    EXPECT_EQ(total, 10);
    // Two words that fit only separately: two lines, the second without its blank.
    FontManager::CalcInfoWrap(0, "aaa bbb", 16, &widest, &total, &ascent, 0);
    EXPECT_EQ(widest, 12);
    EXPECT_EQ(total, 10);
    int x = 0, y = 0;
    FontManager::GetStringWrapEndXY(0, 4, "aaa bbb", 16, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);
    FontManager::GetStringWrapEndXY(0, 7, "aaa bbb", 16, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 5);
    FontManager::GetStringWrapEndXY(0, 2, "aaa bbb", 16, &x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 0);
    // A first character wider than the wrap width puts the whole text on one line.
    FontManager::CalcInfoWrap(0, "Waa", 16, &widest, &total, &ascent, 0);
    EXPECT_EQ(widest, 28);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(FontManager::GetCharsInBox(0, "aaa bbb", 16, 4, 5), 5);
}

TEST_F(BitmapFonts, IndentedContinuationLines)
{
    const int height =
        FontManager::DrawstringBuf(0, 0, 0, 0, "aaa bbb ccc", 16, buf.data(), W, all, 2, 6, false);
    // aaa / __bb / __b / __cc / __c: every continuation line starts with two blanks.
    // The height returned is the running height (5 lines of 6) plus the last line's height (5).
    EXPECT_EQ(height, 35);
    EXPECT_EQ(InkRow(0, 20), "############........");
    EXPECT_EQ(InkRow(6, 20), "........########....");
    EXPECT_EQ(InkRow(12, 20), "........####........");
    EXPECT_EQ(InkRow(18, 20), "........########....");
    EXPECT_EQ(InkRow(24, 20), "........####........");
}

TEST_F(BitmapFonts, IndentNeverOverrunsTheWorkArea)
{
    // Each continuation line gains 200 blanks; the tail is cut rather than written past the area.
    const std::string text(250, 'a');
    int widest = 0, total = 0, ascent = 0;
    EXPECT_EQ(FontManager::CalcInfoWrap(0, text.c_str(), 40, &widest, &total, &ascent, 200), 1);
    EXPECT_GT(total, 0);
    EXPECT_LE(total, 255 * 5);
}

TEST_F(BitmapFonts, LongTextIsCutAndLogged)
{
    const std::string text(300, 'a');
    int widest = 0, total = 0, ascent = 0;
    FontManager::CalcInfoWrap(0, text.c_str(), 4000, &widest, &total, &ascent, 0);
    EXPECT_EQ(widest, 255 * 4);
    EXPECT_NE(std::string(VTReport::lastText()).find("OVERFLOW: msg is 301 bytes"), std::string::npos);
}

TEST_F(BitmapFonts, WrapPositionAndCharsInWidth)
{
    EXPECT_EQ(FontManager::GetWrapPos(0, "aaa bbb", 100), -1);
    EXPECT_EQ(FontManager::GetWrapPos(0, "aaa bbb", 16), 2);
    EXPECT_EQ(FontManager::GetWrapPos(0, "aaaaa", 16), 3);
    EXPECT_EQ(FontManager::GetCharsInWidth(0, "aaaaa", 12), 2);
    EXPECT_EQ(FontManager::GetCharsInWidth(0, "aaaaa", 13), 3);
    EXPECT_EQ(FontManager::GetCharsInWidth(0, "aa", 100), 2);
}

TEST_F(BitmapFonts, EllipsisCutsAndAddsThreeDots)
{
    // 10 glyphs of 4 into a clip 30 wide: the dots take 12, so four glyphs remain (16 + 12 <= 30).
    FontManager::DrawStringBufEllips(0, BASELINE, 0, 0, "aaaaaaaaaa", buf.data(), W, Rect{0, 0, 30, H});
    EXPECT_EQ(InkRow(4, 32), "############################....");
    const char16_t wide[] = u"a\u3042aaaaaaa";
    buf.assign(W * H, 0);
    FontManager::DrawWideStringBufEllips(0, BASELINE, 0, 0, wide, buf.data(), W, Rect{0, 0, 30, H});
    EXPECT_EQ(InkRow(4, 32), "############################....");
    buf.assign(W * H, 0);
    FontManager::DrawStringBufEllips(0, BASELINE, 0, 0, "aaa", buf.data(), W, Rect{0, 0, 30, H});
    EXPECT_EQ(InkRow(4, 32), "############....................");
}

TEST(BitmapPrimitives, LinePlotsAlongTheLongerAxis)
{
    Bitmap16 bmp(6, 4, 0);
    BitmapDrawLine(0, 0, 4, 2, 1, bmp);
    std::string got;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            if (bmp.at(x, y))
                got += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    EXPECT_EQ(got, "(0,0)(1,0)(2,1)(3,1)(4,2)");
}

TEST(BitmapPrimitives, EverythingStaysInsideTheBitmap)
{
    auto row = [](const Bitmap16& b, int y) {
        std::string s;
        for (int x = 0; x < b.width; ++x)
            s += b.at(x, y) == 0x7FFF ? '.' : static_cast<char>('0' + b.at(x, y) % 10);
        return s;
    };
    Bitmap16 fill(5, 5, 0x7FFF);
    BitmapFillRect(-3, -3, 9, 1, 1, fill);
    EXPECT_EQ(row(fill, 0), "11111");
    EXPECT_EQ(row(fill, 1), "11111");
    EXPECT_EQ(row(fill, 2), ".....");

    Bitmap16 lines(5, 5, 0x7FFF);
    BitmapDrawLine(-10, 4, 20, 4, 2, lines);
    BitmapDrawLine(-2, -2, 6, 6, 3, lines);
    BitmapDrawLine(7, -9, 7, 9, 4, lines);
    EXPECT_EQ(row(lines, 0), "3....");
    EXPECT_EQ(row(lines, 2), "..3..");
    EXPECT_EQ(row(lines, 4), "22223");

    Bitmap16 blend(5, 3, 0x7FFF);
    BitmapDrawBlendLine(-1, 1, 100, 1, blend);
    EXPECT_EQ(blend.at(0, 1), static_cast<Pixel>(((0x7FFF >> 1) & 0x3DEF) + 0x3DEF));
    EXPECT_EQ(blend.at(4, 1), blend.at(0, 1));
    EXPECT_EQ(blend.at(0, 0), 0x7FFF);

    Bitmap16 copy(5, 5, 0x7FFF);
    const Bitmap16 src(3, 3, 9);
    BitmapCopyLine(-1, 1, 4, 1, copy, src); // a smaller source: only its own pixels are read
    EXPECT_EQ(row(copy, 1), "999..");
}

TEST(BitmapPrimitives, FillRectWorksInPairsFromAnEvenColumn)
{
    Bitmap16 bmp(8, 2, 0);
    BitmapFillRect(3, 0, 5, 0, 1, bmp); // starts at 2, (5 - 3 + 1) / 2 = 1 pair
    std::string row;
    for (int x = 0; x < 8; ++x)
        row += bmp.at(x, 0) ? '#' : '.';
    EXPECT_EQ(row, "..##....");
    BitmapFillRect(0, 1, 3, 0, 1, bmp);
    EXPECT_EQ(bmp.at(0, 1), 0);
}

} // namespace
