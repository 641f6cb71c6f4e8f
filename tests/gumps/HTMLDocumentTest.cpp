// The HTML engine: texts read into runs and links, layout as drawn and as measured, links,
// the character hit test and caret position.
#include "gumps/HTMLDocument.h"
#include "datakit/FontEncoders.h"
#include "render/UnicodeFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using render::Pixel;

// Letters are blocks two rows high starting two rows below the line's top: 6 wide in the big
// font (0), 4 in the normal one (1) and 2 in the small one (2); advance = width + 1. Blanks are
// 4 wide. U+3042 is an 8-wide ideograph after which a line may break.
std::vector<uint8_t> MakeFont(int letterWidth)
{
    // The blank is left out of the map: its width comes from UnicodeSetSpaceWidth. Each glyph's 2
    // is the number of empty rows above it, so the letters light rows 2 and 3 of a line.
    std::map<uint16_t, datakit::UnicodeGlyph> glyphs;
    const std::string row(size_t(letterWidth), '#');
    for (uint16_t u = 33; u < 127; ++u)
        glyphs[u] = datakit::UnicodeGlyph{0, 2, {row, row}};
    // This replaces the block the loop made for '.', so a dot is a single pixel and can't be taken
    // for a letter in the overflow test.
    glyphs['.'] = datakit::UnicodeGlyph{0, 2, {"#"}};
    glyphs[0x3042] = datakit::UnicodeGlyph{0, 2, {"########", "########"}};
    return datakit::EncodeUnicodeFont(glyphs);
}

class HTMLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the fonts are encoded once for the whole suite and their bytes outlive the
        // pointers handed out below. The array has three entries, so UNICODE_FONTS must not exceed
        // 3.
        static const std::vector<uint8_t> fonts[3] = {MakeFont(6), MakeFont(4), MakeFont(2)};
        for (int i = 0; i < render::UNICODE_FONTS; ++i)
            render::UnicodeSetFontData(i, fonts[i].data(), fonts[i].size());
        // Style, blank width, letter gap and the visited addresses are shared by all documents.
        // They are set anew for each test because some tests change them, and the expected columns
        // depend on them.
        render::UnicodeSetStyle(0);
        render::UnicodeSetSpaceWidth(4);
        render::UnicodeSetNoCharGap(false);
        HTMLClearVisitedLinks();
    }
    void TearDown() override
    {
        // A null pointer with size 0 takes the test font out again, so it isn't left in place for
        // whatever runs after this suite.
        for (int i = 0; i < render::UNICODE_FONTS; ++i)
            render::UnicodeSetFontData(i, nullptr, 0);
        HTMLClearVisitedLinks();
    }

    // Each run as style[,cColour][,Llink][,iIndent]:"text", newlines shown as '~'.
    static std::string Runs(const HTMLDocument& doc)
    {
        // Style is printed in hex, but colour, link and indent in decimal, so red, 0x7C00, appears
        // as c31744. A colour or link of -1 means none is set and is left out, as is an indent of
        // 0.
        std::string out;
        for (const HTMLRun& r : doc.runs) {
            char head[64];
            std::snprintf(head, sizeof(head), "%x", r.style);
            out += out.empty() ? "" : " ";
            out += head;
            if (r.colour != -1)
                out += ",c" + std::to_string(r.colour);
            if (r.link != -1)
                out += ",L" + std::to_string(r.link);
            if (r.indent)
                out += ",i" + std::to_string(r.indent);
            out += ":\"";
            // Each character is cut to one byte, so this helper suits ASCII text only.
            for (char16_t c : r.text)
                out += c == '\n' ? '~' : static_cast<char>(c);
            out += "\"";
        }
        return out;
    }

    // Widens byte by byte, which is right for ASCII; texts with other characters are written as
    // u"" literals instead.
    static std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }
};

// One text with its flags, and the run list expected from it in the format that Runs writes.
struct ParseCase {
    const char* name;
    const char* text;
    uint32_t flags;
    const char* runs;
};

class HTMLParsing : public HTMLTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(HTMLParsing, TextBecomesTheseRuns)
{
    const ParseCase& c = GetParam();
    const HTMLDocument doc(U(c.text), c.flags, 0x7FFF);
    EXPECT_EQ(Runs(doc), c.runs) << c.text;
}

// Parsing starts with a run of style 0, so a text that opens with a tag leaves an empty first run.
// A closing tag ends the innermost level whatever its name: "</BIG>" ends "<B>", and a closing tag
// with no level open ends the text. In "basefont_ends_its_holder" the size stays in force after
// "</B>", so "z" keeps 12, and "</BASEFONT>" then returns to 0. An aligned paragraph brings its
// own newlines, shown as '~'.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, HTMLParsing,
    ::testing::Values(
        ParseCase{"backslash_stays", "a\\<b", 0, "0:\"a\\<b\""},
        ParseCase{"bold_then_plain", "<B>bold</B> plain", 0, "0:\"\" 10:\"bold\" 0:\" plain\""},
        ParseCase{"closing_big_ends_bold", "<B>x</BIG>y", 0, "0:\"\" 10:\"x\" 0:\"y\""},
        ParseCase{"stray_close_ends_all", "x</I>y", 0, "0:\"x\""},
        ParseCase{"centred_paragraph", "<P ALIGN=CENTER>t</P>u", 0, "0:\"\" 8000:\"~t~\" 0:\"u\""},
        ParseCase{"left_clears_centre", "<CENTER><P ALIGN=LEFT>t", 0, "0:\"\" 8000:\"~\" 0:\"~t\""},
        ParseCase{"right_paragraph", "<DIV align=\"right\">t", 0, "0:\"\" 4000:\"~t\""},
        ParseCase{"basefont_small", "<BASEFONT SIZE=2>t", 0, "0:\"\" 2:\"t\""},
        ParseCase{"basefont_no_equals", "<BASEFONT SIZE 7>t", 0, "0:\"\" 4:\"t\""},
        ParseCase{"basefont_sign", "<BASEFONT SIZE=+1>t", 0, "0:\"\" 2:\"t\""},
        ParseCase{"basefont_no_number", "<BASEFONT SIZE=X>t", 0, "0:\"\" 0:\"t\""},
        ParseCase{"basefont_colour", "<BASEFONT COLOR=red SIZE=big>t", 0, "0:\"\" 4,c31744:\"t\""},
        ParseCase{"basefont_ends_its_holder", "<B>x<BASEFONT SIZE=2>y</B>z</BASEFONT>w", 0,
                  "0:\"\" 10:\"x\" 12:\"y\" 12:\"z\" 0:\"w\""},
        ParseCase{"title_without_body", "<TITLE>x</TITLE>y", 0, "0:\"\" 0:\"x\""},
        ParseCase{"line_break", "a<BR>b", 0, "0:\"a\" 0:\"~b\""},
        ParseCase{"unknown_tag_skipped", "a<HR>b<FONT x>c", 0, "0:\"a\" 0:\"b\" 0:\"c\""},
        ParseCase{"blink_is_bold", "<BLINK>a", 0, "0:\"\" 10:\"a\""},
        ParseCase{"missing_gt_ends", "a<B b", 0, "0:\"a\""},
        ParseCase{"lone_lt_at_end", "ab<", 0, "0:\"ab\""},
        ParseCase{"headings_exclude", "<H1><H2>x</H2>y", 0, "0:\"\" 100:\"\" 200:\"x\" 100:\"y\""},
        ParseCase{"em_clears_strong", "<STRONG><EM>x", 0, "0:\"\" 80:\"\" 40:\"x\""},
        ParseCase{"quote_block", "<BQ>q</BQ>r", 0, "0:\"\" 0,c480,i20:\"~q~\" 0:\"r\""},
        ParseCase{"link", "<A HREF=\"u\">go</A>!", 0, "0:\"\" 10000,L0:\"go\" 0:\"!\""},
        ParseCase{"anchor_keeps_style", "<I><A NAME=\"top\">x</A>", 0, "0:\"\" 8:\"\" 8,L0:\"x\" 8:\"\""},
        ParseCase{"nested_link_skipped", "<A HREF=\"u\">a<A HREF=\"v\">b</A>c", 0,
                  "0:\"\" 10000,L0:\"a\" 10000,L0:\"b\" 0:\"c\""},
        ParseCase{"unquoted_href_ends", "x<A HREF=u>y", 0, "0:\"x\""},
        ParseCase{"no_links_flag", "<A HREF=\"u\">y", 0x40, "0:\"\" 0:\"y\""},
        ParseCase{"plain_flag", "<B>x</B>", 0x20, "0:\"<B>x</B>\""},
        ParseCase{"all_bold_flag", "a<I>b", 0x800, "10:\"a\" 18:\"b\""},
        ParseCase{"body_cuts", "<HTML><BODY>in</BODY>out", 0, "0:\"in\""},
        ParseCase{"body_without_gt", "x<BODY TEXT=red", 0, "0:\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HTMLTest, TheHeadSetsTitleColoursAndMargins)
{
    // The attributes mix single quotes, double quotes and none, and one has a malformed number, so
    // each way of reading a value is used once or more.
    const HTMLDocument doc(U("<HEAD><TITLE>Hello</TITLE></HEAD><BODY TEXT='#FF0000' LEFTMARGIN=8 "
                             "BGCOLOR=GREENISH LINK=#FFFF TOPMARGIN=4- VLINK=\"navy\">x</BODY>"),
                           0, 0x7FFF);
    EXPECT_EQ(doc.title, u"Hello");
    // Colours have 5 bits a channel: FF becomes 31, and 31 << 10 is 0x7C00.
    EXPECT_EQ(doc.textColour, 0x7C00);
    EXPECT_EQ(doc.leftMargin, 8);
    // A word that merely begins with a colour name is accepted, so GREENISH reads as green.
    EXPECT_EQ(doc.backgroundColour, 0x01E0);
    EXPECT_EQ(doc.linkColour, 0x03FF); // a short hex value reads as 0x00FFFF
    EXPECT_EQ(doc.topMargin, 0);       // 4- is -4: a negative margin is ignored
    EXPECT_EQ(doc.visitedLinkColour, 0x000F);
    // With flag 0x20 tags are plain text, so the TITLE element isn't read and the default title
    // stays.
    const HTMLDocument plain(U("<TITLE>x</TITLE>"), 0x20, 1);
    EXPECT_EQ(plain.title, u"VELTORA ONLINE");
    // A title of 300 letters is cut to 255.
    const HTMLDocument longTitle(u"<TITLE>" + std::u16string(300, u'a') + u"</TITLE>", 0, 1);
    EXPECT_EQ(longTitle.title.size(), 255u);
}

TEST_F(HTMLTest, ColourValuesAcceptNamesHexAndSignedDecimals)
{
    // In both columns -1 means that the parser did not accept the text. Names and numbers have
    // separate parsers, so each text goes through both.
    struct Case {
        const char16_t* text;
        int name, value;
    };
    // #FF8000 gives 31 for red, 0x80 >> 3 = 16 for green and 0 for blue: 0x7C00 + 0x200 = 0x7E00.
    // In decimals a sign may stand anywhere: the minus in "12-3" makes the whole number negative,
    // and the plus in "1+2" is skipped.
    for (const Case& c : {Case{u"black", 1, -1}, Case{u"GREYISH", 0x3DEF, -1}, Case{u"darkred", 0x3C00, -1},
                          Case{u"#FF8000", -1, 0x7E00}, Case{u"#", -1, -1}, Case{u"12-3", -1, -123},
                          Case{u"1+2", -1, 12}, Case{u"x1", -1, -1}}) {
        const std::u16string t(c.text);
        EXPECT_EQ(ParseColorName(t.data(), t.size()), c.name) << std::string(t.begin(), t.end());
        EXPECT_EQ(ParseColorValue(t.data(), t.size()), c.value) << std::string(t.begin(), t.end());
    }
}

TEST_F(HTMLTest, RunsAndLinksStopAtTheirLimits)
{
    // Each pair of tags opens two runs, one for the bold text and one after it, so 1100 pairs ask
    // for more than the 2000 runs that are kept.
    std::u16string many;
    for (int i = 0; i < 1100; ++i)
        many += u"<B>x</B>";
    const HTMLDocument runs(many, 0, 1);
    EXPECT_EQ(runs.RunCount(), 2000);
    std::u16string links;
    // The 501st link has a text of its own, so the run that receives it can be told apart from the
    // 500 before it.
    for (int i = 0; i < 501; ++i)
        links += u"<A HREF=\"h\">" + std::u16string(i == 500 ? u"last" : u"l") + u"</A>";
    const HTMLDocument doc(links, 0, 1);
    EXPECT_EQ(doc.LinkCount(), 500);
    // The 501st link's text stays in the outer level, whose closing tag then ends the text.
    EXPECT_EQ(doc.runs.back().text, u"last");
    EXPECT_EQ(doc.runs.back().link, -1);
}

// A canvas the width of the text area with the drawn columns read back.
struct Canvas {
    // The pixels start at 0, so any other value was written by the drawing under test.
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    Pixel at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The rightmost column (exclusive) holding colour c anywhere, 0 when none.
    int extent(Pixel c) const
    {
        int e = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) == c)
                    e = std::max(e, x + 1);
        return e;
    }
    // 18-row bands holding colour c.
    int lines(Pixel c) const
    {
        // Counts the bands in which something was drawn, not the lines laid out: an empty line
        // adds nothing, and a last band of fewer than 18 rows is ignored.
        int n = 0;
        for (int top = 0; top + 18 <= height; top += 18) {
            bool found = false;
            for (int y = top; y < top + 18 && !found; ++y)
                for (int x = 0; x < width && !found; ++x)
                    found = at(x, y) == c;
            n += found;
        }
        return n;
    }
    int width, height;
    // Rows follow each other without padding: pixel (x, y) is at y * width + x.
    std::vector<Pixel> pixels;
};

// Measured and drawn heights are separate because they can differ: a closing newline measures 18
// but draws 36.
struct LayoutCase {
    const char* name;
    const char* text;
    uint32_t flags;
    int width;
    int measuredWidth, measuredHeight; // Measure
    int drawnHeight, drawnLines;       // Render
};

class HTMLLayoutTable : public HTMLTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(HTMLLayoutTable, MeasureAndRenderAgree)
{
    const LayoutCase& c = GetParam();
    HTMLDocument doc(U(c.text), c.flags, 0x7FFF);
    int w = -1, h = -1;
    // The outputs start at -1, so a value that Measure failed to write can't pass for a result.
    doc.Measure(c.width, &w, &h, 0, 0, false);
    EXPECT_EQ(w, c.measuredWidth);
    EXPECT_EQ(h, c.measuredHeight);
    // 90 rows hold five text lines, more than any case of the table needs, so the band count isn't
    // cut short.
    Canvas canvas(c.width, 90);
    EXPECT_EQ(doc.Render(canvas.pixels.data(), canvas.width, canvas.height, nullptr, 0, -1, -1, false),
              c.drawnHeight);
    EXPECT_EQ(canvas.lines(0x7FFF), c.drawnLines);
}

// A normal letter advances 5 and a blank 4, so "abc def" is 15 + 4 + 15 = 34 unwrapped and needs
// two lines at 30. In "shrink_to_small" six letters are 42 wide in the big font and 30 in the
// normal one; a line as wide as the limit doesn't count as fitting, so the small font is taken: 6
// * 3 = 18. The margins add up as 3 + 10 = 13 and 4 + 18 + 5 = 27.
INSTANTIATE_TEST_SUITE_P(
    Table, HTMLLayoutTable,
    ::testing::Values(LayoutCase{"one_line", "abc", 0, 100, 15, 18, 18, 1},
                      LayoutCase{"wrap_at_blank", "abc def", 0, 30, 15, 36, 36, 2},
                      LayoutCase{"no_wrap_flag", "abc def", 0x8, 30, 34, 18, 18, 1},
                      LayoutCase{"leading_newline", "\nabc", 0, 100, 15, 18, 18, 1},
                      LayoutCase{"trailing_newline", "abc\n", 0, 100, 15, 18, 36, 1},
                      LayoutCase{"single_line_skips_newlines", "ab\ncd", 0x1, 100, 20, 18, 18, 1},
                      LayoutCase{"bold_measures_wider", "<B>abc</B>", 0, 100, 21, 18, 18, 1},
                      LayoutCase{"big_font", "<BIG>ab</BIG>", 0, 100, 14, 18, 18, 1},
                      LayoutCase{"shrink_to_small", "<BIG>abcdef</BIG>", 0x100, 30, 18, 18, 18, 1},
                      LayoutCase{"first_run_only", "ab<B>cd</B>", 0x400, 100, 10, 18, 18, 1},
                      LayoutCase{"margins", "<BODY LEFTMARGIN=3 TOPMARGIN=4 BOTTOMMARGIN=5>ab", 0, 100, 13,
                                 27, 27, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HTMLTest, AnOverflowingLineEndsInThreeDotsAndTheNextLineIsWhole)
{
    HTMLDocument doc(u"abcdefghij\nabc", 0x10, 0x7FFF);
    Canvas canvas(32, 40);
    doc.Render(canvas.pixels.data(), canvas.width, canvas.height, nullptr, 0, -1, -1, false);
    // Line 1: letters until the pen plus three more would reach 32, then three 4-wide dots.
    std::string first, second;
    // Rows 2 and 20 are the first lit rows of the two lines: each line's top, 0 or 18, plus the
    // two empty rows of the font.
    for (int x = 0; x < 32; ++x) {
        first += canvas.at(x, 2) ? '#' : '.';
        second += canvas.at(x, 20) ? '#' : '.';
    }
    // Four letters fill columns 0 to 19. The dots are one pixel wide and advance by 2, so they
    // stand at 20, 22 and 24.
    EXPECT_EQ(first, "####.####.####.####.#.#.#.......");
    EXPECT_EQ(second, "####.####.####..................");
}

TEST_F(HTMLTest, IdeographsBreakBetweenEachOther)
{
    // An ideograph advances 9. Two make 18 and fit into 20, while a third would reach 27, so it
    // moves to a second line although the text has no blank.
    HTMLDocument doc(u"\u3042\u3042\u3042", 0, 0x7FFF);
    int w = 0, h = 0;
    doc.Measure(20, &w, &h, 0, 0, false);
    EXPECT_EQ(w, 18);
    EXPECT_EQ(h, 36);
    // Flag 0x8 forbids wrapping, so the three stay on one line of 3 * 9 = 27, beyond the given
    // width.
    HTMLDocument unbroken(u"\u3042\u3042\u3042", 0x8, 0x7FFF);
    unbroken.Measure(20, &w, &h, 0, 0, false);
    EXPECT_EQ(w, 27);
    EXPECT_EQ(h, 18);
}

TEST_F(HTMLTest, CentredAndRightAlignedLinesStartWhereTheirWidthLeavesRoom)
{
    // "ab" is 10 wide, but the line is placed as if it were 11: (100 - 11) / 2 = 44 when centred
    // and 100 - 11 = 89 on the right. The block quote starts at its indent of 20.
    for (const auto& [text, start] : {std::pair{"<CENTER>ab</CENTER>", 44},
                                      std::pair{"<P ALIGN=RIGHT>ab", 89}, std::pair{"<BQ>ab", 20}}) {
        HTMLDocument doc(U(text), 0, 0x7FFF);
        Canvas canvas(100, 40);
        doc.Render(canvas.pixels.data(), canvas.width, canvas.height, nullptr, 0, -1, -1, false);
        // The columns are searched from the left in the first lit row of both possible lines, so
        // the result doesn't depend on which line the text lands on.
        int first = -1;
        for (int x = 0; x < 100 && first < 0; ++x)
            if (canvas.at(x, 2) != 0 || canvas.at(x, 20) != 0)
                first = x;
        EXPECT_EQ(first, start) << text;
    }
}

TEST_F(HTMLTest, TheLineAfterABlockQuoteKeepsItsIndentUntilItWraps)
{
    // 'q' is the quote; "rr ss" follows it and wraps before "ss" at a width of 40.
    HTMLDocument doc(u"<BQ>q</BQ>rr ss", 0, 0x7FFF);
    Canvas canvas(40, 54);
    doc.Render(canvas.pixels.data(), canvas.width, canvas.height, nullptr, 0, -1, -1, false);
    std::vector<int> starts;
    for (int row : {2, 20, 38}) {
        int first = -1;
        for (int x = 0; x < canvas.width && first < 0; ++x)
            if (canvas.at(x, row) != 0)
                first = x;
        starts.push_back(first);
    }
    // After the quote "rr" still starts at 20 and ends at 30. The blank brings the pen to 34, and
    // "ss" would reach 44, past the width of 40, so it wraps and starts at 0.
    EXPECT_EQ(starts, (std::vector<int>{20, 20, 0}));
}

TEST_F(HTMLTest, SelectionInvertsAndTheCaretIsOneColumn)
{
    HTMLDocument doc(u"abc", 0, 0x7FFF);
    Canvas canvas(40, 18);
    // The selection runs from 1 up to but not including 2, so only 'b' changes; the checks on 'a'
    // show that its letter and background stay as they were.
    doc.Render(canvas.pixels.data(), canvas.width, canvas.height, nullptr, 0, 1, 2, false);
    // 'b' (5..9) is selected: its lit pixels turn 0 (~0x7FFF), its background 1.
    EXPECT_EQ(canvas.at(6, 2), 0);
    EXPECT_EQ(canvas.at(6, 10), 1);
    EXPECT_EQ(canvas.at(1, 2), 0x7FFF);
    EXPECT_EQ(canvas.at(1, 10), 0);
    Canvas caret(40, 18);
    // Equal start and end make a caret instead of a selection. Position 3 lies after three letters
    // of 5, at column 15, and the caret also covers row 10, where no letter is lit.
    doc.Render(caret.pixels.data(), caret.width, caret.height, nullptr, 0, 3, 3, false);
    // Drawn once after the last letter.
    EXPECT_EQ(caret.at(15, 10), 0x7FFF);
    EXPECT_EQ(caret.at(16, 10), 0);
    // A clip keeps every write inside it.
    Canvas clipped(40, 18);
    // The right edge is exclusive, so columns 6 to 11 may be written. They begin and end inside
    // letters, which means a glyph has to be cut and not just left out.
    const render::Rect clip{6, 0, 12, 18};
    doc.Render(clipped.pixels.data(), clipped.width, clipped.height, &clip, 0, 0, 3, true);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (x < 6 || x >= 12) {
                ASSERT_EQ(clipped.at(x, y), 0) << x << "," << y;
            }
        }
    }
}

struct EdgeCase {
    const char16_t* text;
    uint32_t flags;
    const char* rows; // rows 1-4, columns 0-6: '#' text colour, 'o' colour 1
};

class HTMLGlyphEdges : public HTMLTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(HTMLGlyphEdges, OutlineAndShadowSurroundTheGlyphInColourOne)
{
    HTMLDocument doc(GetParam().text, GetParam().flags, 0x7FFF);
    Canvas canvas(20, 18);
    doc.Render(canvas.pixels.data(), canvas.width, canvas.height, nullptr, 0, -1, -1, false);
    std::string rows;
    // The letter lights rows 2 and 3, so this range includes one row above and one below, where an
    // edge would show. A bar closes each row in the string.
    for (int y = 1; y <= 4; ++y) {
        for (int x = 0; x < 7; ++x)
            rows += canvas.at(x, y) == 0x7FFF ? '#' : canvas.at(x, y) == 1 ? 'o' : '.';
        rows += '|';
    }
    // For the outline, the left edge would fall at column -1, outside the canvas, so only the top,
    // right and bottom show. With 0x4000 nothing is put above the letter. Without either flag bold
    // simply makes it five columns wide.
    EXPECT_EQ(rows, GetParam().rows);
}

// The edge is put down after the bold column, so a stroke's last bold column shows the edge.
INSTANTIATE_TEST_SUITE_P(Flags, HTMLGlyphEdges,
                         ::testing::Values(EdgeCase{u"a", 0x8000, "oooo...|####o..|####o..|oooo...|"},
                                           EdgeCase{u"<B>a</B>", 0x8000, "oooo...|####o..|####o..|oooo...|"},
                                           EdgeCase{u"<B>a</B>", 0x4000, ".......|####o..|####o..|oooo...|"},
                                           EdgeCase{u"<B>a</B>", 0, ".......|#####..|#####..|.......|"}));

// Without the gap each row's first lit pixel takes the shade, (colour >> 1) & 0x3DEF; an underline
// runs the whole advance of each glyph and the blank's width.
TEST_F(HTMLTest, NoGapShadesEachRowsFirstPixelAndUnderlinesSpanTheAdvances)
{
    // Without the gap a letter advances by its own width of 4, so 'b' starts at column 4. The mask
    // in the shade formula drops the bits that the shift carries from one colour channel into the
    // next.
    render::UnicodeSetNoCharGap(true);
    HTMLDocument doc(u"ab", 0, 0x7FFF);
    Canvas canvas(20, 18);
    doc.Render(canvas.pixels.data(), canvas.width, canvas.height, nullptr, 0, -1, -1, false);
    std::string row;
    for (int x = 0; x < 10; ++x)
        row += canvas.at(x, 2) == 0x7FFF ? '#' : canvas.at(x, 2) == 0x3DEF ? 's' : '.';
    EXPECT_EQ(row, "s###s###..");
    // The gap setting is shared, so it has to be put back before the underline part, which counts
    // on advances of 5.
    render::UnicodeSetNoCharGap(false);
    HTMLDocument u(u"<U>ab c</U>", 0, 0x7FFF);
    Canvas c2(30, 18);
    u.Render(c2.pixels.data(), c2.width, c2.height, nullptr, 0, -1, -1, false);
    std::string line;
    for (int x = 0; x < 22; ++x)
        line += c2.at(x, 14) == 0x7FFF ? '#' : '.';
    // The line covers 5 + 5 + 4 + 5 = 19 columns: three letters and the blank.
    EXPECT_EQ(line, "###################...");
}

class RecordingLinks : public NullHTMLLinkServices {
public:
    // A forced topic is stored as a negative number, so one list records both the topic and the
    // way it was asked for.
    void ShowHelpTopic(int topic, bool force) override { topics.push_back(force ? -topic : topic); }
    bool HelpLink(const std::u16string& a) override
    {
        others.push_back(a);
        return true;
    }
    std::vector<int> topics;
    std::vector<std::u16string> others;
};

TEST_F(HTMLTest, LinkClicksJumpOpenOrAskTheHelpViewer)
{
    RecordingLinks services;
    // The services object is local to this test, so it is taken out again further down, before it
    // goes out of scope.
    InstallHTMLLinkServices(&services);
    HTMLDocument doc(U("<A NAME=\"top\">t</A>\n<A HREF=\"#TOP\">j</A>\n<A HREF=\"http://x\" INT>o</A>\n"
                       "<A HREF=\"\">e</A>\n<A HREF=\"?Topic12\">h</A>\n<A HREF=\"?ForceTopic3\">f</A>\n"
                       "<A HREF=\"?other\">q</A>"),
                     0, 0x7FFF);
    std::u16string address = u"junk";
    // A link gets its place on the page only when it is drawn, so before Render no click can hit.
    // The address is emptied even then, so a caller doesn't see an old value.
    EXPECT_EQ(doc.ActivateLink(1, 20, address), -1); // nothing drawn yet
    EXPECT_EQ(address, u"");
    Canvas canvas(60, 140);
    doc.Render(canvas.pixels.data(), canvas.width, canvas.height, nullptr, 10, -1, -1, false);
    EXPECT_EQ(doc.links[0].anchor, 0);
    EXPECT_EQ(doc.ActivateLink(1, 18 - 10 + 1, address), 0); // the anchor, named in another case
    EXPECT_EQ(doc.ActivateLink(1, 36 - 10 + 1, address), 1);
    EXPECT_EQ(address, u"http://x");
    // An empty address leads nowhere: the result is -1 and the link isn't marked as visited. Its
    // index is 3 because the named anchor counts as link 0.
    EXPECT_EQ(doc.ActivateLink(1, 54 - 10 + 1, address), -1);
    EXPECT_FALSE(doc.links[3].visited);
    EXPECT_EQ(doc.ActivateLink(1, 72 - 10 + 1, address), -1);
    EXPECT_EQ(doc.ActivateLink(1, 90 - 10 + 1, address), -1);
    EXPECT_EQ(doc.ActivateLink(1, 108 - 10 + 1, address), -1);
    // The part after '?' decides the call: "Topic12" shows topic 12, "ForceTopic3" shows 3 with
    // force, and anything else, such as "?other", goes whole to HelpLink.
    EXPECT_EQ(services.topics, (std::vector<int>{12, -3}));
    EXPECT_EQ(services.others, (std::vector<std::u16string>{u"?other"}));
    // The row is that of the link "o", but its single letter is only 5 wide, so column 30 misses
    // it.
    EXPECT_EQ(doc.ActivateLink(30, 36 - 10 + 1, address), -1); // right of the link text

    // The topic number may follow the name after blanks, as a number read with "%d" may.
    HTMLDocument spaced(U("<A HREF=\"?Topic  7\">s</A>"), 0, 0x7FFF);
    Canvas c1(20, 18);
    spaced.Render(c1.pixels.data(), c1.width, c1.height, nullptr, 0, -1, -1, false);
    EXPECT_EQ(spaced.ActivateLink(1, 1, address), -1);
    EXPECT_EQ(services.topics, (std::vector<int>{12, -3, 7}));
    // Still one entry, so the address with blanks was taken as a topic and didn't fall through to
    // HelpLink.
    EXPECT_EQ(services.others.size(), 1u);
    InstallHTMLLinkServices(nullptr);

    // A visited address colours every link to it, in any case.
    HTMLDocument other(U("<BODY VLINK=RED><A HREF=\"HTTP://X\">v</A>"), 0, 0x7FFF);
    Canvas c2(20, 18);
    other.Render(c2.pixels.data(), c2.width, c2.height, nullptr, 0, -1, -1, false);
    EXPECT_EQ(c2.at(1, 2), 0x7C00);
}

TEST_F(HTMLTest, CharacterHitsAndCaretPositionsFollowTheFirstRunsLines)
{
    HTMLDocument doc(u"ab cd\nef", 0, 0x7FFF);
    // The area is 22 wide and "ab cd" needs 24, so the text wraps at the blank. Its three lines
    // start at rows 20, 38 and 56, with 'c' at index 3 and 'e' at 6.
    const render::Rect rect{10, 20, 10 + 22, 200};
    struct Hit {
        int x, y, index;
    };
    // A hit gives the letter under the point: column 14 is still 'a' and 15 is 'b'. Right of a
    // line's letters it gives the blank or newline that ends the line, 2 or 5. Below the last line
    // it gives the text's end, 8, and above the area -1.
    for (const Hit& h : {Hit{10, 20, 0}, Hit{14, 25, 0}, Hit{15, 25, 1}, Hit{30, 25, 2}, Hit{11, 38, 3},
                         Hit{31, 38, 5}, Hit{16, 56, 7}, Hit{31, 56, 8}, Hit{10, 90, 8}, Hit{10, 19, -1}})
        EXPECT_EQ(doc.CharIndexAt(h.x, h.y, &rect, 0), h.index) << h.x << "," << h.y;
    // With a scroll of 18 the first line begins at 20 - 18 = 2, so this row hits it.
    EXPECT_EQ(doc.CharIndexAt(10, 2, &rect, 18), 0);
    struct Pos {
        int index, x, y;
    };
    // A caret column is the area's left edge plus 5 for each letter before it on its line: index 7
    // is one letter into the third line, 10 + 5 = 15. An index past the end, such as 99, is
    // treated as the end.
    for (const Pos& p :
         {Pos{0, 10, 20}, Pos{2, 20, 20}, Pos{3, 10, 38}, Pos{7, 15, 56}, Pos{8, 20, 56}, Pos{99, 20, 56}}) {
        int x = -1, y = -1;
        EXPECT_TRUE(doc.CaretPos(p.index, &x, &y, &rect, 0));
        EXPECT_EQ(x, p.x) << p.index;
        EXPECT_EQ(y, p.y) << p.index;
    }
    int x = 0, y = 0;
    EXPECT_FALSE(doc.CaretPos(-1, &x, &y, &rect, 0));
    EXPECT_FALSE(doc.CaretPos(0, &x, &y, nullptr, 0));
    // Under flag 0x2 the document answers neither hits nor caret positions, even for a valid point
    // and index.
    HTMLDocument noCaret(u"ab", 0x2, 0x7FFF);
    EXPECT_EQ(noCaret.CharIndexAt(10, 20, &rect, 0), -1);
    EXPECT_FALSE(noCaret.CaretPos(0, &x, &y, &rect, 0));
}

// A newline that opens the text adds no line when drawn, so a click and the caret must not count one
// either: the letters stand on the first line.
TEST_F(HTMLTest, ANewlineThatOpensTheTextAddsNoLineToHitsOrCarets)
{
    HTMLDocument doc(u"\nab", 0, 0x7FFF);
    const render::Rect rect{10, 20, 10 + 22, 60};
    Canvas canvas(40, 60);
    doc.Render(canvas.pixels.data(), canvas.width, canvas.height, &rect, 0, -1, -1, false);
    EXPECT_EQ(canvas.at(16, 22), 0x7FFF) << "'b' is drawn on the first line";
    // The newline adds no line but still counts as index 0, so 'a' is 1 and 'b' is 2. Leaving it
    // out of the count would shift each edit by one character.
    EXPECT_EQ(doc.CharIndexAt(16, 25, &rect, 0), 2);
    struct Pos {
        int index, x, y;
    };
    // Index 1 stands at the area's left edge on the first line, and index 3, the text's end, two
    // letters further at 10 + 10 = 20.
    for (const Pos& p : {Pos{1, 10, 20}, Pos{2, 15, 20}, Pos{3, 20, 20}}) {
        int x = -1, y = -1;
        EXPECT_TRUE(doc.CaretPos(p.index, &x, &y, &rect, 0));
        EXPECT_EQ(x, p.x) << p.index;
        EXPECT_EQ(y, p.y) << p.index;
    }
}

TEST_F(HTMLTest, NothingIsDrawnWithoutABufferOrRuns)
{
    HTMLDocument doc(u"abc", 0, 0x7FFF);
    std::vector<Pixel> px(100, 0);
    // A missing buffer or a width of 0 returns a height of 0 and draws nothing.
    EXPECT_EQ(doc.Render(nullptr, 10, 10, nullptr, 0, -1, -1, false), 0);
    EXPECT_EQ(doc.Render(px.data(), 0, 10, nullptr, 0, -1, -1, false), 0);
    // The stray closing tag ends the text at once, so there are no letters to draw, yet the result
    // is still the height of one line.
    HTMLDocument empty(u"</X>", 0, 0x7FFF);
    EXPECT_EQ(empty.Render(px.data(), 10, 10, nullptr, 0, -1, -1, false), 18);
    // The engine leaves the drawer's style as it found it.
    render::UnicodeSetStyle(0x4);
    // A style of 0x4 is set before drawing and must be there afterwards, with font 0 chosen. The
    // restore then has to lead back to the 0 from SetUp, which would fail if Render left a style
    // change of its own behind.
    doc.Render(px.data(), 10, 10, nullptr, 0, -1, -1, false);
    EXPECT_EQ(render::UnicodeGetStyle(), 0x4u);
    EXPECT_EQ(render::UnicodeGetFont(), 0);
    render::UnicodeRestoreStyle();
    EXPECT_EQ(render::UnicodeGetStyle(), 0u);
}

} // namespace
