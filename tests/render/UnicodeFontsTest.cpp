/*
 * Checks measuring, wrapping and drawing of Unicode text against a small synthetic font whose
 * advances can be added up by hand. The fixture loads that font into every slot, sets the shared
 * text settings to known values and draws into a 64 x 48 buffer. Those settings outlive a test, so
 * set-up and tear-down both reset them. Drawn rows are read back as strings of characters, which
 * makes a wrong pixel visible in the failure message.
 */
#include "RenderTestSupport.h"
#include "ReportRecorder.h"

#include "datakit/FontEncoders.h"
#include "render/ReportOnce.h"
#include "render/UnicodeFont.h"

#include <string>
#include <utility>
#include <vector>

using namespace render;
using rendertest::RenderTest;

namespace {

// Letters are 4 x 2 blocks two rows below the line's top (advance 5); ideographs are 8 wide.
std::map<uint16_t, datakit::UnicodeGlyph> TestGlyphs()
{
    std::map<uint16_t, datakit::UnicodeGlyph> glyphs;
    // The range starts after the blank, which therefore has no glyph here and takes its advance
    // from the space width set in the fixture.
    for (uint16_t u = 33; u < 127; ++u)
        glyphs[u] = datakit::UnicodeGlyph{0, 2, {"####", "####"}};
    for (uint16_t u : {0x3042, 0x3044, 0x6F22})
        glyphs[u] = datakit::UnicodeGlyph{0, 2, {"########", "########"}};
    // The ideographic full stop is only 4 wide, so it advances 5 where the ideographs advance 9.
    glyphs[0x3002] = datakit::UnicodeGlyph{0, 2, {"####", "####"}};
    return glyphs;
}

class UnicodeFonts : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Reports that come once must be armed again, or the box expected by the space width test
        // would depend on which tests ran before it.
        ResetReportOnce();
        font = datakit::EncodeUnicodeFont(TestGlyphs());
        for (int i = 0; i < UNICODE_FONTS; ++i)
            UnicodeSetFontData(i, font.data(), font.size());
        UnicodeSetFont(0);
        UnicodeSetStyle(0); // no style bits; every font slot holds the same test font
        UnicodeSetSpaceWidth(8);
        UnicodeSetNoCharGap(false);
        UnicodeSetColorCodes(false);
        buf.assign(W * H, 0);
    }
    void TearDown() override
    {
        UnicodeSetStyle(0);
        UnicodeSetNoCharGap(false);
        UnicodeSetColorCodes(false);
        // The slots read the bytes of the font vector in place, so they must let go of it before
        // the fixture destroys it.
        for (int i = 0; i < UNICODE_FONTS; ++i)
            UnicodeSetFontData(i, nullptr, 0);
        RenderTest::TearDown();
    }
    Pixel at(int x, int y) const { return buf[static_cast<size_t>(y) * W + x]; }
    std::string Row(int y, int width = 40) const
    {
        std::string s;
        // A dot is an untouched pixel, o the text colour and s the selection colour; a question
        // mark shows up any other value, such as a half-bright pixel.
        for (int x = 0; x < width; ++x)
            s += at(x, y) == 0 ? '.' : at(x, y) == 0x1111 ? 'o' : at(x, y) == 0x2222 ? 's' : '?';
        return s;
    }

    static constexpr int W = 64, H = 48;
    const Rect all{0, 0, W, H};
    std::vector<uint8_t> font;
    std::vector<Pixel> buf;
};

TEST_F(UnicodeFonts, Advances)
{
    // Blanks take 8 each with no gap added, while a letter takes 4 plus a gap of 1.
    EXPECT_EQ(UnicodeStringWidth(u"   "), 24);
    EXPECT_EQ(UnicodeStringWidth(u"ab"), 10);
    UnicodeSetNoCharGap(true);
    EXPECT_EQ(UnicodeStringWidth(u"ab"), 8);
    UnicodeSetNoCharGap(false);
    UnicodeSetStyle(0x10 | 0x8); // bold and italic
    // Bold and italic together widen the advance from 5 to 7.
    EXPECT_EQ(UnicodeCharWidth(u'a'), 7);
    UnicodeRestoreStyle();
    EXPECT_EQ(UnicodeCharWidth(u'a'), 5);
    EXPECT_EQ(UnicodeCharWidth(0x0101), 1); // no glyph: x offset and width count as 0
    int w = -1, h = 0, third = -1;
    // Here the glyphless unit adds nothing, not even the gap of 1 that its single width reports: 5
    // + 8 + 5 = 18.
    UnicodeCalcInfo(u"a\x0101 b", &w, &h, &third);
    EXPECT_EQ(w, 18); // glyphless units are left out
    EXPECT_EQ(h, 18);
    EXPECT_EQ(third, 0);
    // The sum of advances must stay below the width: two letters take 10, which is refused at 10
    // and accepted at 11.
    EXPECT_EQ(UnicodeCharsInWidth(u"aaaa", 10), 1);
    EXPECT_EQ(UnicodeCharsInWidth(u"aaaa", 11), 2);
}

// The expected value is the index of the last unit kept on the line, or -2 when no break is
// returned. With a width of 30, three ideographs take 27 and the full stop would bring 32;
// breaking right before the full stop is barred, so the break moves back to index 1.
struct BreakCase {
    const char16_t* text;
    int width;
    int expected;
};

class UnicodeBreaks : public UnicodeFonts, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(UnicodeBreaks, FindLineBreak)
{
    const BreakCase& c = GetParam();
    EXPECT_EQ(UnicodeFindLineBreak(c.text, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnicodeBreaks,
    ::testing::Values(BreakCase{u"abcde\nfg", 1000, 4},              // a line feed breaks at once
                      BreakCase{u"abcdefg", 1000, -2},               // everything fits
                      BreakCase{u"a bcdefg", 12, 0},                 // a blank at index 1 is no candidate
                      BreakCase{u"ab cdefg", 17, 1},                 // a blank at index 2 is
                      BreakCase{u"\x3042\x3044\x6F22\x3042", 20, 1}, // between ideographs
                      BreakCase{u"\x3042\x3044\x3042\x3002", 30, 1}, // not before U+3002
                      BreakCase{u"abcdef", 3, -2}));                 // the first unit alone passes

TEST_F(UnicodeFonts, WrapMeasuresAndPositions)
{
    int widest = 0, height = 0, third = 0;
    UnicodeCalcInfoWrap(u"ab cd\nef", 1000, &widest, &height, &third);
    // The first line is the wider one, 5 + 5 + 8 + 5 + 5 = 28, and two lines of 18 make 36.
    EXPECT_EQ(widest, 28);
    EXPECT_EQ(height, 36);
    int x = -1, y = -1;
    // The line feed counts as a unit, so index 7 is the f, one advance into the second line.
    UnicodeGetCharPosWrap(7, u"ab cd\nef", 1000, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 18);
    UnicodeGetCharPosWrap(2, u"ab cd\nef", 1000, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);
    UnicodeGetCharPosWrap(1, nullptr, 1000, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The point (4, 18) lies within the e, the first unit of the second line, and six units come
    // before it.
    EXPECT_EQ(UnicodeCountFittingChars(u"ab cd\nef", 1000, 4, 18), 6);
    widest = height = 77;
    UnicodeCalcInfoWrap(nullptr, 10, &widest, &height, &third);
    // Null text leaves the measuring outputs as they were, whereas the position call above sets
    // them to 0.
    EXPECT_EQ(widest, 77);
}

TEST_F(UnicodeFonts, WrappedLinesNeverPassTheWorkArea)
{
    // At 5 a unit the text takes 2250 pixels, far less than the width given, so only the limit on
    // units in a line can split it.
    const std::u16string longLine(450, u'a');
    int widest = 0, height = 0, third = 0;
    UnicodeCalcInfoWrap(longLine.c_str(), 100000, &widest, &height, &third);
    EXPECT_EQ(height, 3 * 18);
    EXPECT_EQ(widest, (UNICODE_WRAP_UNITS - 1) * 5);
}

TEST_F(UnicodeFonts, SelectedRangeIsDrawnInTheSelectionColour)
{
    // Both ends of the selected range are inclusive: units 2 and 3 are b and c, starting at x = 5
    // + 8 = 13 and x = 18.
    UnicodeDrawStringSelected(buf.data(), W, u"a bc", 0, 0, 0x1111, all, 0x2222, 2, 3);
    EXPECT_EQ(Row(2, 24), "oooo.........ssss.ssss..");
}

TEST_F(UnicodeFonts, ColourCodes)
{
    UnicodeSetColorCodes(true);
    // The codes take no room: the three letters of the word start at 0, 5 and 10 in the coded
    // colour, and the x after the closing code follows at 15 in the colour passed in.
    UnicodeDrawString(buf.data(), W, u"^Mred^nx", 0, 0, 0x1111, all);
    EXPECT_EQ(at(0, 2), 0x7C00);
    EXPECT_EQ(at(5, 2), 0x7C00);
    EXPECT_EQ(at(10, 2), 0x7C00);
    EXPECT_EQ(at(15, 2), 0x1111);
    EXPECT_EQ(at(20, 2), 0);
    UnicodeSetColorCodes(false);
    buf.assign(W * H, 0);
    UnicodeDrawString(buf.data(), W, u"^Mred^nx", 0, 0, 0x1111, all);
    EXPECT_EQ(Row(2, 40), "oooo.oooo.oooo.oooo.oooo.oooo.oooo.oooo.");
}

TEST_F(UnicodeFonts, CaretAsTheLastUnitIsDrawnAndNothingIsReadPastIt)
{
    UnicodeSetColorCodes(true);
    // The block holds exactly the text and its terminator, so a read beyond the terminator leaves
    // the allocation, where a memory checker can notice it.
    const char16_t* text = new char16_t[3]{u'a', u'^', 0};
    UnicodeDrawString(buf.data(), W, text, 0, 0, 0x1111, all);
    delete[] text;
    EXPECT_EQ(Row(2, 12), "oooo.oooo...");
}

TEST_F(UnicodeFonts, Styles)
{
    UnicodeSetStyle(0x10); // bold
    UnicodeDrawString(buf.data(), W, u"a", 0, 0, 0x1111, all);
    EXPECT_EQ(Row(2, 8), "ooooo...");
    UnicodeSetStyle(0x20); // underline
    buf.assign(W * H, 0);
    UnicodeDrawString(buf.data(), W, u"a b", 0, 0, 0x1111, all);
    // The underline also runs through the gaps and the blank: 5 + 8 + 5 = 18 pixels.
    EXPECT_EQ(Row(14, 24), "oooooooooooooooooo......");
    UnicodeSetStyle(0x8); // italic: a 2-row glyph's top row moves right by (2 - 0 - 1) / 2 = 0
    buf.assign(W * H, 0);
    // The clip ends at x = 6, so the 8-wide glyph loses its last two columns.
    UnicodeDrawString(buf.data(), W, u"\x3042", 0, 0, 0x1111, Rect{0, 0, 6, H});
    EXPECT_EQ(Row(2, 8), "oooooo..");
}

TEST_F(UnicodeFonts, NoGapDrawsTheFirstLitPixelInHalfColour)
{
    UnicodeSetNoCharGap(true);
    UnicodeDrawString(buf.data(), W, u"ab", 0, 0, 0x2222, all);
    EXPECT_EQ(at(0, 2), HalfBright(0x2222));
    EXPECT_EQ(at(1, 2), 0x2222);
    // Without the gap the b starts at x = 4, directly against the a; its dimmed first pixel is
    // what separates them.
    EXPECT_EQ(at(4, 2), HalfBright(0x2222));
}

TEST_F(UnicodeFonts, EllipsisReplacesTheTailWithAtMostThreeDots)
{
    // Each unit advances 5; three dots take 15. Within 32 pixels three units fit before the dots.
    UnicodeDrawStringEllips(buf.data(), W, u"aaaaaaaa", 0, 0, 0x1111, Rect{0, 0, 32, H});
    // The dots look like letters because the test font gives the full stop the same 4 x 2 block.
    // Three units and three dots take 30 of the 32 pixels.
    EXPECT_EQ(Row(2, 34), "oooo.oooo.oooo.oooo.oooo.oooo.....");
    buf.assign(W * H, 0);
    UnicodeDrawStringEllips(buf.data(), W, u"aaaaa", 0, 0, 0x1111, Rect{0, 0, 24, H});
    EXPECT_EQ(Row(2, 26), "oooo.oooo.oooo.oooo......."); // one unit, then three dots
    buf.assign(W * H, 0);
    UnicodeDrawStringEllips(buf.data(), W, u"aaaa", 0, 0, 0x1111, Rect{0, 0, 20, H});
    EXPECT_EQ(Row(2, 22), "oooo.oooo.oooo.oooo..."); // the whole advance (20) fits: drawn as is
}

// The box comes once: a window that sets a configured width before every drawing would
// otherwise show it on every frame.
TEST_F(UnicodeFonts, SpaceWidthOutsideTheRangeIsReportedAndStored)
{
    ReportRecorder report;
    UnicodeSetSpaceWidth(0);
    EXPECT_EQ(UnicodeGetSpaceWidth(), 0);
    EXPECT_NE(std::string(VTReport::lastText()).find("Unreasonable width of space character."),
              std::string::npos);
    // The second value is out of range too and is stored as well, but it must not add another box
    // to the recorder.
    UnicodeSetSpaceWidth(21);
    EXPECT_EQ(UnicodeGetSpaceWidth(), 21);
    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(report.boxes,
              (std::vector<Box>{{"Unreasonable width of space character.", "UnicodeSetSpaceWidth()"}}));
}

TEST_F(UnicodeFonts, GlyphsPastTheEndOfTheFileAreMissing)
{
    // The damage goes into a copy, since the other slots still read the fixture's font.
    auto damaged = font;
    damaged.resize(damaged.size() - 3); // cuts the rows of the last glyph (U+6F22)
    UnicodeSetFontData(0, damaged.data(), damaged.size());
    UnicodeSetFont(0);
    EXPECT_FALSE(UnicodeHasGlyph(0x6F22));
    EXPECT_TRUE(UnicodeHasGlyph(u'a'));
    // An offset pointing far past the end.
    damaged[size_t(u'b') * 4 + 3] = 0x7F;
    // The byte changed is the highest of the four in b's little-endian table entry. The slot is
    // not set again: the lookup reads the caller's bytes afresh and must check the offset each
    // time.
    EXPECT_FALSE(UnicodeHasGlyph(u'b'));
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one.
    UnicodeDrawString(buf.data(), W,
                      u"\x6F22"
                      u"b",
                      0, 0, 0x1111, all);
    EXPECT_EQ(buf, std::vector<Pixel>(W * H, 0));
    // A file too short for its offset table has no glyphs at all.
    UnicodeSetFontData(0, damaged.data(), 1000);
    // The entry for a, at byte 97 * 4 = 388, still lies within the 1000 bytes, yet the font must
    // count as having no glyphs.
    EXPECT_FALSE(UnicodeHasGlyph(u'a'));
}

} // namespace
