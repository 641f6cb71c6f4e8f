// The fonts the kit makes from installed type: the Unicode font read from a glyph table, the
// bitmap fonts rendered from outlines, and the art's labels and scroll marks drawn with them.
#include "datakit/TypeFonts.h"

#include "datakit/ScratchFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>

namespace {

uint32_t OffsetOf(const std::vector<uint8_t>& file, unsigned unit)
{
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = (v << 8) | file[unit * 4 + static_cast<unsigned>(b)];
    return v;
}

bool Grey(uint16_t p)
{
    return ((p >> 10) & 31) == (p & 31) && ((p >> 5) & 31) == (p & 31);
}

TEST(TypeFonts, UnicodeGlyphsAreCutToTheirInk)
{
    const std::string path = testing::TempDir() + "type_fonts_glyphs.hex";
    {
        std::string hex;
        // 'A' in an 8-wide cell: ink in columns 2-4 of rows 3-5; a control, the space, a
        // 16-wide glyph with ink in its right half, a code point beyond the basic plane, and a
        // line of garbage.
        hex += "0041:000000"
               "38"
               "28"
               "38"
               "00000000000000000000\n";
        hex += "000A:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n";
        hex += "0020:00000000000000000000000000000000\n";
        hex += "4E00:" + std::string(28, '0') + "0180" + std::string(32, '0') + "\n";
        hex += "1F600:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n";
        hex += "zz:12\n";
        datakit::WriteTestFile(path, hex);
    }
    const std::vector<uint8_t> file = datakit::UnifontFile(path);
    EXPECT_EQ(OffsetOf(file, 0x0A), 0u);
    EXPECT_EQ(OffsetOf(file, 0x20), 0u);
    const uint32_t a = OffsetOf(file, 'A');
    ASSERT_NE(a, 0u);
    // x offset 2 (first lit column), y offset one row down, 3 x 3, rows shifted to the ink.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + a, file.begin() + a + 7),
              (std::vector<uint8_t>{2, 4, 3, 3, 0xE0, 0xA0, 0xE0}));
    const uint32_t yi = OffsetOf(file, 0x4E00);
    ASSERT_NE(yi, 0u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + yi, file.begin() + yi + 5),
              (std::vector<uint8_t>{7, 8, 2, 1, 0xC0}));
    EXPECT_EQ(file.size(), 65536u * 4 + 7 + 5);
}

// The three Unicode fonts are one table in three faces, so each looks different: the same 'A'
// (ink in columns 2-4 of rows 3-5 of an 8-wide cell, row 6 a foot at column 1) as the table has
// it, a pixel heavier, and slanted with its top rows moved right. A 16-wide glyph is not slanted.
TEST(TypeFonts, TheUnicodeFacesDrawTheSameGlyphDifferently)
{
    const std::string path = testing::TempDir() + "type_fonts_faces.hex";
    datakit::WriteTestFile(path, "0041:000000"
                                 "38"
                                 "28"
                                 "38"
                                 "40"
                                 "000000000000000000\n"
                                 "4E00:" +
                                     std::string(28, '0') + "0180" + std::string(32, '0') + "\n");
    using F = datakit::UnifontFace;
    const struct {
        F face;
        std::vector<uint8_t> a; // x, y + 1, width, height, rows
        std::vector<uint8_t> wide;
    } cases[] = {
        {F::Regular, {1, 4, 4, 4, 0x70, 0x50, 0x70, 0x80}, {7, 8, 2, 1, 0xC0}},
        // Each row ORed with itself moved a pixel right.
        {F::Bold, {1, 4, 5, 4, 0x78, 0x78, 0x78, 0xC0}, {7, 8, 3, 1, 0xE0}},
        // Rows 3-5 move two pixels right, row 6 one.
        {F::Oblique, {2, 4, 5, 4, 0x38, 0x28, 0x38, 0x80}, {7, 8, 2, 1, 0xC0}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = datakit::UnifontFile(path, c.face);
        const uint32_t a = OffsetOf(file, 'A'), wide = OffsetOf(file, 0x4E00);
        ASSERT_NE(a, 0u);
        ASSERT_NE(wide, 0u);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + a, file.begin() + a + long(c.a.size())), c.a)
            << int(c.face);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + wide, file.begin() + wide + long(c.wide.size())),
                  c.wide)
            << int(c.face);
    }
}

TEST(TypeFonts, AMissingOrUnreadableGlyphTableIsAnErrorThatNamesThePackage)
{
    // Absent, and present but of another kind (no line is a glyph record).
    const std::string garbage = testing::TempDir() + "type_fonts_garbage.hex";
    datakit::WriteTestFile(garbage, "\x89PNG\r\n\x1a\n:0041:12\nGLYPH:zz\n");
    for (const std::string& path : {testing::TempDir() + "type_fonts_absent/none.hex", garbage}) {
        SCOPED_TRACE(path);
        try {
            datakit::UnifontFile(path);
            FAIL() << "no error";
        } catch (const datakit::MissingTypeError& e) {
            EXPECT_NE(std::string(e.what()).find("package unifont"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(TypeFonts, TheInstalledTableHoldsTheScriptsTextIsWrittenIn)
{
    const std::vector<uint8_t> file = datakit::UnifontFile();
    for (unsigned unit : {unsigned('a'), 0xE9u, 0x3A9u, 0x416u, 0x3042u, 0x6F22u, 0xAC00u, 0x3002u})
        EXPECT_NE(OffsetOf(file, unit), 0u) << std::hex << unit;
}

TEST(TypeFonts, BitmapFontsAreWholeAndKeepTheirHueRanges)
{
    const auto& fonts = datakit::DemoBitmapFonts();
    ASSERT_EQ(fonts.size(), size_t(datakit::DEMO_BITMAP_FONTS));
    for (int f = 0; f < datakit::DEMO_BITMAP_FONTS; ++f) {
        SCOPED_TRACE(f);
        const bool multicolour = f <= 3 || f == 7;
        const auto& glyphs = fonts[static_cast<size_t>(f)].glyphs;
        int lit = 0, grey = 0;
        for (int code = 32; code < 256; ++code) {
            const datakit::BitmapGlyph& g = glyphs[code - 32];
            const bool printable = code < 127 || code >= 160;
            EXPECT_EQ(g.width > 0, printable) << code;
            if (!printable)
                continue;
            // One height and one baseline: a line's height is the same whatever it says.
            EXPECT_EQ(g.height, glyphs[0].height) << code;
            EXPECT_EQ(g.offset, glyphs[0].offset) << code;
            for (uint16_t p : g.pixels) {
                lit += p != 0;
                grey += p != 0 && Grey(p);
            }
        }
        EXPECT_EQ(glyphs[0].pixels, std::vector<uint16_t>(glyphs[0].pixels.size(), 0)) << "the blank";
        EXPECT_GE(glyphs['W' - 32].width, glyphs['i' - 32].width + 3) << "proportional";
        if (multicolour) {
            // Grey bodies take the hue; the dark edges are not grey and keep their colour.
            EXPECT_GT(grey, lit / 4);
            EXPECT_LT(grey, lit);
        } else {
            EXPECT_EQ(grey, 0);
        }
    }
    EXPECT_GT(fonts[0].glyphs['H' - 32].height, fonts[4].glyphs['H' - 32].height)
        << "titles above small labels";
}

// A typing field 30 rows high sets a line of its font with the line's top at its top margin (0 or
// 2 rows): the letters of the field font (5) must stand about the field's middle there, not
// against its top edge.
TEST(TypeFonts, TheFieldFontsLettersStandInTheMiddleOfAField)
{
    constexpr int FIELD_HEIGHT = 30, FIELD_FONT = 5;
    for (int margin : {0, 2}) {
        datakit::Image field{60, FIELD_HEIGHT, std::vector<uint16_t>(60 * FIELD_HEIGHT, 0)};
        datakit::DrawLabel(field, FIELD_FONT, "demo", 2, margin);
        int top = FIELD_HEIGHT, bottom = -1;
        for (int y = 0; y < FIELD_HEIGHT; ++y)
            for (int x = 0; x < 60; ++x)
                if (field.at(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, 0);
        EXPECT_LE(std::abs((top + bottom) - FIELD_HEIGHT), 4)
            << "margin " << margin << ": rows " << top << " to " << bottom;
    }
}

TEST(TypeFonts, LabelsAreDrawnInTheirInkAndCentred)
{
    datakit::Image image{80, 30, std::vector<uint16_t>(80 * 30, 0)};
    const uint16_t red = 31 << 10;
    datakit::DrawLabelCentred(image, 9, "OK", 0, 0, 80, 30, red);
    int left = 80, right = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            if (uint16_t p = image.at(x, y)) {
                EXPECT_EQ(p & 0x3FF, 0x21) << "red ink, no other channel but the floor of 1";
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0);
    EXPECT_LE(std::abs((left + right) / 2 - 40), 2);
    EXPECT_EQ(datakit::LabelWidth(9, "OK"), datakit::LabelWidth(9, "O") + datakit::LabelWidth(9, "K"));
}

datakit::Image Filled(int w, int h, uint16_t colour)
{
    return {w, h, std::vector<uint16_t>(static_cast<size_t>(w) * h, colour)};
}

int Channel(uint16_t p)
{
    return (p >> 10) & 31;
}

TEST(TypeFonts, ScrollMarksPointTheirWayAndKeepThePiecesEdge)
{
    const uint16_t fill = 10 << 10, ink = 31 << 10 | 31 << 5;
    for (const bool up : {true, false}) {
        datakit::Image arrow = Filled(12, 12, fill);
        arrow.pixels[0] = 0; // a clear corner takes no ink
        datakit::MarkArrow(arrow, up, ink);
        int top = -1, bottom = -1, topWidth = 0, bottomWidth = 0;
        for (int y = 0; y < 12; ++y) {
            int width = 0;
            for (int x = 0; x < 12; ++x) {
                width += arrow.at(x, y) == ink;
                if (x == 0 || y == 0 || x == 11 || y == 11) {
                    EXPECT_NE(arrow.at(x, y), ink) << "edge " << x << "," << y;
                }
            }
            if (width && top < 0) {
                top = y;
                topWidth = width;
            }
            if (width) {
                bottom = y;
                bottomWidth = width;
            }
        }
        ASSERT_GT(bottom, top) << up;
        EXPECT_EQ(up, topWidth < bottomWidth) << "the point leads";
        EXPECT_EQ(arrow.pixels[0], 0);
    }
    for (const auto& [w, h] : {std::pair{12, 16}, {16, 10}}) {
        datakit::Image thumb = Filled(w, h, fill);
        datakit::MarkGrip(thumb, ink);
        int ridges = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ridges += thumb.at(x, y) == ink;
        EXPECT_GT(ridges, 0) << w << "x" << h;
        EXPECT_EQ(thumb.at(0, 0), fill);
    }
}

TEST(TypeFonts, TheMinimiseMarkIsALowBarThatMovesWhenPressed)
{
    const uint16_t fill = 10 << 10, ink = 31 << 10 | 31 << 5;
    // The ink's bounding box in each look: left, top, right, bottom.
    std::array<int, 4> boxes[2];
    for (int shift : {0, 1}) {
        datakit::Image button = Filled(16, 16, fill);
        datakit::MarkMinimise(button, ink, shift);
        std::array<int, 4> box{16, 16, -1, -1};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (button.at(x, y) == ink)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                           std::max(box[3], y)};
        ASSERT_GE(box[2], 0) << "no mark at shift " << shift;
        EXPECT_GT(box[1], 8) << "in the lower half";
        EXPECT_LT(box[3], 15) << "clear of the bottom edge";
        EXPECT_GT(box[2] - box[0], 3 * (box[3] - box[1])) << "a bar, not a block";
        boxes[shift] = box;
    }
    EXPECT_EQ(boxes[1][0], boxes[0][0] + 1);
    EXPECT_EQ(boxes[1][1], boxes[0][1] + 1);
}

TEST(TypeFonts, AButtonsWordContrastsWithItsFillInEveryLook)
{
    // Dark words on a light button, light ones on a dark button; the three looks differ.
    for (const int fill : {4, 28}) {
        std::map<int, datakit::Image> art;
        for (int id : {1, 2, 3})
            art[id] = Filled(60, 20, static_cast<uint16_t>(fill << 10 | fill << 5 | fill));
        datakit::LabelButton(art, 1, 2, 3, "Apply");
        for (int id : {1, 2, 3}) {
            int far = 0;
            // The letters' bodies, not their dark drop shadow, which is there on either fill.
            const uint16_t shadow = 1 << 10 | 1 << 5 | 3;
            for (uint16_t p : art[id].pixels)
                far += p != shadow && std::abs(Channel(p) - fill) >= 12;
            EXPECT_GT(far, 20) << "fill " << fill << " look " << id;
        }
        EXPECT_NE(art[1].pixels, art[2].pixels);
        EXPECT_NE(art[1].pixels, art[3].pixels);
        EXPECT_NE(art[2].pixels, art[3].pixels);
    }
}

} // namespace
