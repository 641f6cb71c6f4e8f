// Tips and notices from the shard: how the text is cut into lines, where the window goes, the
// scroll of its lines and the "ShowTips" setting its box writes when it closes.
#include "windows/WindowFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/ThumbGump.h"
#include "gumps/ToggleControlGump.h"
#include "render/Bitmap16.h"
#include "render/FontManager.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/TipsGump.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testshard;

class TipsWindow : public WindowFixture {
protected:
    // Finds the first open tips window by its name, or null if there is none. Closing windows are
    // passed over because they stay in the list until DeletePending. The cast relies on the name
    // alone, so no other gump type may use it.
    CTipsGump* tips()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (!g->closing && std::string(g->GetName()) == "tips gump")
                return static_cast<CTipsGump*>(g);
        return nullptr;
    }
};

TEST_F(TipsWindow, LinesBreakAtCarriageReturnsAndTheWrapWidth)
{
    using Lines = std::vector<std::string>;
    // The text goes in whole and the lines are compared in order, so a missing or extra empty line
    // fails the case. A return ends a line rather than separating two: "\r" gives one empty line,
    // not two.
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"a return starts a line", "short\rsecond", {"short", "second"}},
        {"an empty paragraph between two", "a\r\rb", {"a", "", "b"}},
        {"a return at the end starts no line", "first\rlast\r", {"first", "last"}},
        {"a lone return ends one empty paragraph", "\r", {""}},
        {"no text, no line", "", {}},
        {"a line end ends a line as a return does", "one\ntwo\n", {"one", "two"}},
        {"a return and a line end are two ends", "a\r\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTipsGump::SplitText(c.text), c.lines) << c.name;

    // A word wider than a line has no blank to drop: it goes on at the next line, whole.
    std::string word;
    // Grows the word until it is just wider than a line, measured with the window's own font, so
    // the test holds whatever the glyph widths are. The letters cycle through the alphabet, so a
    // lost or repeated one at the cut would show.
    while (render::FontManager::GetStringWidthN(CTipsGump::TEXT_FONT, static_cast<int>(word.size()),
                                                word.c_str()) <= CTipsGump::WRAP_WIDTH)
        word += static_cast<char>('a' + word.size() % 26);
    word += "xyz";
    // The word must stay under the character limit; otherwise that limit, and not the width, could
    // be what cuts it.
    ASSERT_LT(word.size(), CTipsGump::LINE_CHARS);
    const Lines cutWord = CTipsGump::SplitText(word);
    ASSERT_EQ(cutWord.size(), 2u);
    EXPECT_EQ(cutWord[0] + cutWord[1], word) << "no letter is lost at the cut";
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word" + std::to_string(i) + " ";
    const std::vector<std::string> lines = CTipsGump::SplitText(words);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(render::FontManager::GetStringWidthN(CTipsGump::TEXT_FONT, static_cast<int>(line.size()),
                                                       line.c_str()),
                  CTipsGump::WRAP_WIDTH)
            << line;
        // The blank at a wrap is dropped from the line, so one is put back per line to rebuild the
        // text.
        joined += line + " ";
    }
    // Both sides leave out the blank after the last word, so it does not matter whether the last
    // line keeps it.
    EXPECT_EQ(joined.substr(0, words.size() - 1), words.substr(0, words.size() - 1)) << "no word is lost";

    std::string many;
    // Each of the 150 paragraphs gives at least one line, which is more than the 100 lines
    // SplitText returns at most. The rest of the text is cut off.
    for (int i = 0; i < 150; ++i)
        many += std::string(120, 'x') + "\r";
    const std::vector<std::string> capped = CTipsGump::SplitText(many);
    EXPECT_EQ(capped.size(), 100u);
    for (const std::string& line : capped)
        EXPECT_LE(line.size(), CTipsGump::LINE_CHARS);
}

TEST_F(TipsWindow, ATipWritesShowTipsWhenItCloses)
{
    // The box takes its starting state from this setting, so it is set first: 1 leaves the box
    // unchecked, 0 checks it.
    Options::state().ShowTips = 1;
    // The first argument tells the kinds apart: 0 here makes a tip with a box, 2 in the next test
    // makes a notice without one.
    deliver(ts::TipMessage(0, 4, "Did you know?\rYes."));
    CTipsGump* window = tips();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->dontShow);
    EXPECT_FALSE(window->dontShow->checked);
    EXPECT_EQ(window->lines, (std::vector<std::string>{"Did you know?", "Yes."}));
    // Setting the field stands in for a click on the box. The setting is looked at only after the
    // right click has closed the window and DeletePending has removed it.
    window->dontShow->checked = true;
    window->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_EQ(Options::state().ShowTips, 0);

    deliver(ts::TipMessage(0, 5, "Again"));
    ASSERT_TRUE(tips());
    EXPECT_TRUE(tips()->dontShow->checked) << "the box starts checked while tips are off";
    // The options are shared by the whole process, so tips are turned on again for the tests that
    // follow.
    Options::state().ShowTips = 1;
}

TEST_F(TipsWindow, ANoticeHasNoBoxAndSitsInTheCorner)
{
    deliver(ts::TipMessage(2, 1, "Server news"));
    CTipsGump* window = tips();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->tip);
    EXPECT_EQ(window->dontShow, nullptr);
    EXPECT_EQ(window->x, 20);
    EXPECT_EQ(window->y, 20);
    // Compared with its earlier value instead of a fixed one, so the result does not hang on what
    // other tests left in the setting.
    const int before = Options::state().ShowTips;
    window->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_EQ(Options::state().ShowTips, before);
}

TEST_F(TipsWindow, TheThumbChoosesTheFirstLineShown)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "line " + std::to_string(i) + "\r";
    CTipsGump* window = OpenTipsWindow(true, text, false);
    // The text ends in a return, which starts no line of its own, so there are 30 lines with
    // indexes 0 to 29.
    ASSERT_EQ(window->lines.size(), 30u);
    window->ScrollTo(50, 100);
    EXPECT_EQ(window->firstLine, 15);
    window->ScrollTo(100, 100);
    EXPECT_EQ(window->firstLine, 29) << "the end of the range shows the last line";
    window->ScrollTo(1, 100);
    EXPECT_EQ(window->firstLine, 0);
}

TEST_F(TipsWindow, AHeldPressOnTheTrackMovesTenLinesAtEveryOtherTick)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "line " + std::to_string(i) + "\r";
    CTipsGump* window = OpenTipsWindow(true, text, false);
    ASSERT_TRUE(window->thumb);
    const int trackX = window->width - 30;
    // The lowest place the thumb can reach. With the first line showing, the thumb is at the other
    // end, so this press lands on the track below it and pages down.
    const int pressY = window->thumb->maxY;
    const int atX = window->x;
    window->OnLButtonDown(trackX, pressY);
    EXPECT_EQ(window->firstLine, 0) << "the paging waits for the first tick";
    std::vector<int> shown;
    // The first tick pages to 10, the second does nothing, the third goes to 20, and the fifth
    // would reach 30 but is held at 29, the last index.
    for (int tick = 0; tick < 8; ++tick) {
        window->OnHoverTick();
        shown.push_back(window->firstLine);
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 10, 20, 20, 29, 29, 29, 29}))
        << "the last line is as far as it goes";
    window->OnLButtonUp(trackX, pressY);
    EXPECT_EQ(window->x, atX) << "the press on the track does not move the window";
    window->OnHoverTick();
    window->OnHoverTick();
    EXPECT_EQ(window->firstLine, 29);
}

// Lines stand at y 68 + 14k while their top is inside the text rectangle (bottom at height - 78),
// each drawn whole: at height 300 the twelfth starts on the rectangle's last row and shows.
TEST_F(TipsWindow, EveryLineStartedInsideTheRectangleShowsWhole)
{
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "Line " + std::to_string(i) + " Wyg\r";
    CTipsGump* window = OpenTipsWindow(true, text, false);
    ASSERT_EQ(window->height, 300);
    // This has to be a copy: the redraw below changes what the frame shows, and the picture with
    // text is needed for the comparison.
    const render::Bitmap16 written = *window->frames[0].bitmap;
    // With no lines left, the redraw gives the same window without its text, so a pixel that
    // differs between the two pictures is ink.
    window->lines.clear();
    window->RedrawText();
    const render::Bitmap16& blank = *window->frames[0].bitmap;
    // Counts the differing pixels in the rows from top up to, but not including, bottom, over the
    // full width.
    auto inkBetween = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < written.width; ++x)
                ink += written.at(x, y) != blank.at(x, y);
        return ink;
    };
    // The twelfth line has index 11: 68 + 154 = 222, which equals 300 - 78. The check below keeps
    // this edge case true if the window's height changes.
    const int last = 68 + 14 * 11;
    ASSERT_EQ(last, window->height - 78);
    EXPECT_GT(inkBetween(last, last + 14), 0) << "the line on the rectangle's last row";
    // A thirteenth line would start at 236. The text has 20 lines, so there is more to draw and
    // only the rectangle's bottom holds it back.
    EXPECT_EQ(inkBetween(last + 14, window->height), 0) << "no line starts below the rectangle";
}

} // namespace
