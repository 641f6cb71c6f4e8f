// The journal panes' layout: where the newest entries put the pane's top entry and offset, and the
// entry loop's drawing (wrapped 8-bit lines indented, UTF-16 lines 18 pixels apart in their hue's
// first colour, everything inside the text rectangle).
#include "KitWindowFixture.h"

#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "windows/JournalLayout.h"

namespace {

class JournalLayoutTest : public KitWindowFixture {
protected:
    // An 8-bit entry of the kit's font 9 that measures `lines` lines in the pane's width.
    void addLines(int lines, int hue = 0)
    {
        std::string text = "word";
        // The bitmap font wraps at most 255 characters of a line.
        while (JournalLayout::EntryHeight(Entry(text), width()) < lines * lineHeight() && text.size() < 250)
            text += " word";
        TextManager::StoreJournalLine(text, hue, 0);
        ASSERT_EQ(JournalLayout::EntryHeight(TextManager::Journal().back(), width()), lines * lineHeight());
    }
    static JournalEntry Entry(const std::string& text)
    {
        JournalEntry e;
        e.text = text;
        return e;
    }
    int width() const { return pane.WrapWidth(); }
    // Every line of the entries is made of the one word, so every line is this high.
    int lineHeight() const { return JournalLayout::EntryHeight(Entry("word"), width()); }
    // The position of the pane's top entry in the journal (0 the oldest), -1 for none.
    int topIndex() const
    {
        int i = 0;
        for (const JournalEntry& e : TextManager::Journal()) {
            if (&e == pane.top)
                return i;
            ++i;
        }
        return -1;
    }

    JournalPane pane{{10, 20, 209, 20 + 99}};
};

struct LayoutCase {
    const char* label;
    std::vector<int> lines; // each entry's height in lines, oldest first
    int paneHeight;         // bottom - top + 1
    int topIndex;
    // The offset in lines and pixels: offset = lines * line height + pixels.
    int offsetLines;
    int offsetPixels;
};

class JournalScroll : public JournalLayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(JournalScroll, PutsTheNewestEntriesAtTheBottom)
{
    const LayoutCase& c = GetParam();
    pane.text.bottom = pane.text.top + c.paneHeight - 1;
    for (int n : c.lines)
        addLines(n);
    JournalLayout::ScrollToNewest(pane);
    EXPECT_EQ(topIndex(), c.topIndex);
    EXPECT_EQ(pane.offset, c.offsetLines * lineHeight() + c.offsetPixels);
}

// With the kit's line height L: the space to fill is the pane height - 5 pixels; an entry of n
// lines is n * L high.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalScroll,
    ::testing::Values(
        // Everything fits: the oldest entry is the top entry, uncut.
        LayoutCase{"all_fit", {1, 2, 1}, 100, 0, 0, 0},
        // One entry taller than the pane: that entry, cut so that its last lines fill the pane.
        LayoutCase{"one_tall_entry", {6}, 40, 0, 6, -36}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(JournalLayoutTest, ManyEntriesFillThePaneWithTheOldestShownCutAtTheTop)
{
    for (int i = 0; i < 30; ++i)
        addLines(1);
    JournalLayout::ScrollToNewest(pane);
    const int space = pane.text.bottom - pane.text.top - 4;
    const int L = lineHeight();
    // Whole entries below the top one take the space from the bottom; the top entry shows the rest.
    const int whole = space / L;
    EXPECT_EQ(topIndex(), 30 - whole - 1);
    EXPECT_EQ(pane.offset, (L - 1) - (space - whole * L));
    // The last entry ends at the pane's bottom - 4.
    EXPECT_EQ(pane.text.top - pane.offset + (whole + 1) * L, pane.text.bottom - 4 + 1);
}

TEST_F(JournalLayoutTest, AnEmptyJournalLeavesNoTopAndDrawsNothing)
{
    JournalLayout::ScrollToNewest(pane);
    EXPECT_EQ(pane.top, nullptr);
    render::Bitmap16 picture(240, 160);
    JournalLayout::RedrawText(pane, picture);
    for (render::Pixel p : picture.pixels)
        ASSERT_EQ(p, 0);
}

TEST_F(JournalLayoutTest, DrawsInsideTheTextRectangleWithWrappedLinesIndented)
{
    addLines(3, 33);
    addLines(1, 33);
    JournalLayout::ScrollToNewest(pane);
    render::Bitmap16 picture(240, 160);
    JournalLayout::RedrawText(pane, picture);
    int inside = 0;
    int firstColumnOfLine[3] = {1000, 1000, 1000};
    const int L = lineHeight();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) == 0)
                continue;
            const bool within =
                x >= pane.text.left && x <= pane.text.right && y >= pane.text.top && y <= pane.text.bottom;
            ASSERT_TRUE(within) << x << "," << y;
            ++inside;
            const int line = (y - pane.text.top + pane.offset) / L;
            if (line < 3)
                firstColumnOfLine[line] = std::min(firstColumnOfLine[line], x);
        }
    EXPECT_GT(inside, 0);
    // Continuation lines start two spaces in.
    const int indent = 2 * render::FontManager::GetCharWidth(JournalLayout::FONT, ' ');
    EXPECT_EQ(firstColumnOfLine[1] - firstColumnOfLine[0], indent);
    EXPECT_EQ(firstColumnOfLine[2] - firstColumnOfLine[0], indent);
}

// Each entry is drawn one below the other, each taking the height the layout measured: the
// newest entry ends at the pane's bottom, and every line of the pane carries text.
TEST_F(JournalLayoutTest, TheNewestEntryIsDrawnInTheLastLineOfThePane)
{
    for (int i = 0; i < 30; ++i)
        addLines(1, 33);
    JournalLayout::ScrollToNewest(pane);
    render::Bitmap16 picture(240, 160);
    JournalLayout::RedrawText(pane, picture);
    const int L = lineHeight();
    // The rows of each line of the pane, counted from the bottom: the layout ends the newest entry
    // at bottom - 4, so line k from the bottom holds the rows bottom - 4 - (k + 1) L + 1 to
    // bottom - 4 - k L.
    const int end = pane.text.bottom - 4;
    for (int k = 0; (k + 1) * L <= end - pane.text.top; ++k) {
        bool ink = false;
        for (int y = end - (k + 1) * L + 1; y <= end - k * L; ++y)
            for (int x = pane.text.left; x <= pane.text.right && !ink; ++x)
                ink = picture.at(x, y) != 0;
        EXPECT_TRUE(ink) << "line " << k << " from the bottom is empty";
    }
}

// A UTF-16 entry takes 18 pixels a line at the pane's width and is drawn in the first colour of its
// hue's record (hue h names the table's row h - 1).
TEST_F(JournalLayoutTest, WideEntriesTakeEighteenPixelsALineInTheFirstColourOfTheirHue)
{
    constexpr int LINE = 18;
    auto wide = [](const std::u16string& text) {
        JournalEntry e;
        e.unicode = true;
        e.unicodeText = text;
        return e;
    };
    std::u16string twoLines = u"word";
    while (JournalLayout::EntryHeight(wide(twoLines), width()) < 2 * LINE && twoLines.size() < 200)
        twoLines += u" word";
    struct Wide {
        std::u16string text;
        int hue;
        int lines;
    };
    const Wide entries[] = {{u"Hello there", 33, 1}, {twoLines, 90, 2}};
    for (const Wide& w : entries) {
        ASSERT_EQ(JournalLayout::EntryHeight(wide(w.text), width()), w.lines * LINE);
        TextManager::StoreJournalLineUnicode(w.text, w.hue, 0);
    }

    JournalLayout::ScrollToNewest(pane);
    ASSERT_EQ(topIndex(), 0);
    ASSERT_EQ(pane.offset, 0);
    render::Bitmap16 picture(240, 160);
    JournalLayout::RedrawText(pane, picture);

    // Each entry at the pane's left, right below the one before, in row hue - 1's first colour.
    render::Bitmap16 expected(240, 160);
    const render::Rect clip{pane.text.left, pane.text.top, pane.text.right + 1, pane.text.bottom + 1};
    int top = pane.text.top;
    for (const Wide& w : entries) {
        const render::Pixel colour = render::HueRow(w.hue - 1)[0];
        ASSERT_NE(colour, 0);
        render::UnicodeDrawStringWrap(expected.pixels.data(), width(), expected.width, w.text.c_str(),
                                      pane.text.left, top, colour, clip, false);
        top += LINE * w.lines;
    }
    ASSERT_NE(expected.pixels, render::Bitmap16(240, 160).pixels);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(picture.at(x, y), expected.at(x, y)) << x << "," << y;
}

TEST_F(JournalLayoutTest, APinnedPaneKeepsItsTopWhenEntriesArrive)
{
    addLines(1);
    JournalLayout::EntryAdded(pane);
    const JournalEntry* first = pane.top;
    pane.pinned = true;
    for (int i = 0; i < 30; ++i) {
        addLines(1);
        JournalLayout::EntryAdded(pane);
    }
    EXPECT_EQ(pane.top, first);
    pane.pinned = false;
    addLines(1);
    JournalLayout::EntryAdded(pane);
    EXPECT_NE(pane.top, first);
}

} // namespace
