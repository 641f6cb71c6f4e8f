// The HTML box: geometry and frame, key and mouse sequences over its editable text, link clicks.
#include "GumpFixture.h"

#include "gumps/HTMLBox.h"
#include "render/Contrast.h"

#include <algorithm>
#include <vector>

namespace {

// An owner window that writes down what its box reports.
class BoxOwner : public RecorderGump {
public:
    BoxOwner() : RecorderGump(40, 40, 400, 300) {}
};

// Only the messenger call is overridden here; the other services keep the behaviour of the base
// class, so a test sees nothing else recorded.
class LinkRecorder : public NullHTMLLinkServices {
public:
    void MessengerSendWideText(int command, const std::u16string& text) override
    {
        // The text is narrowed character by character, which keeps ASCII addresses readable.
        // Command 1 with the text "mail:1" is stored as "1 mail:1".
        messenger.push_back(std::to_string(command) + " " + std::string(text.begin(), text.end()));
    }
    std::vector<std::string> messenger;
};

class HTMLBoxes : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        owner = new BoxOwner();
        CGumpManager::AddGump(owner, nullptr);
        // The installed pointer refers to a member of this fixture, so it must be taken out again
        // before the fixture object dies; TearDown does that first.
        InstallHTMLLinkServices(&links);
    }
    void TearDown() override
    {
        InstallHTMLLinkServices(nullptr);
        GumpFixture::TearDown();
    }

    // Builds a box with id 77 under the shared owner. The fourth constructor argument is 0 here,
    // which makes Tab type blanks; the focus test passes 1 and so builds its own box.
    HTMLBox* box(const char16_t* text, uint32_t flags = 0, int w = 200, int h = 100)
    {
        auto* b = new HTMLBox(owner, 77, flags, 0, true);
        b->SetRect(10, 10, w, h);
        b->SetText(text, 0x7FFF);
        // With the hint state left on, a first press could empty the text, as the press test below
        // shows. Clearing it lets tests click on the text they passed in.
        b->placeholder = false;
        return b;
    }

    BoxOwner* owner = nullptr;
    LinkRecorder links;
};

TEST_F(HTMLBoxes, ATooltipBoxHasNoFrameNoBarNoSelectionAndAnOutline)
{
    // 0x8086 combines 0x8000, 0x80, 0x4 and 0x2. The key table uses 0x2 for a read-only box, and
    // the glyph edge tests of the document engine use 0x8000 for the outline.
    HTMLBox* b = box(u"tip text", 0x8086, 120, 30);
    EXPECT_EQ(b->scrollBar, nullptr);
    EXPECT_EQ(b->textRect.left, 0);
    EXPECT_EQ(b->textRect.right, 120);
    EXPECT_EQ(b->textRect.bottom, 30);
    // The point lies well inside the 120 by 30 text area, so an anchor that stays at -1 means the
    // press was refused and did not simply miss.
    b->OnLButtonDown(3, 5);
    EXPECT_EQ(b->selAnchor, -1);
    b->OnKey('x');
    EXPECT_EQ(b->Text(), u"tip text");
    int outline = 0, text = 0;
    // Pixel value 1 is the outline colour and 0x7FFF the text colour given by the helper. Each
    // comparison adds 0 or 1, so the sums are pixel counts.
    for (render::Pixel p : b->frames[0].bitmap->pixels) {
        outline += p == 1;
        text += p == 0x7FFF;
    }
    EXPECT_GT(outline, 0);
    EXPECT_GT(text, 0);
}

TEST_F(HTMLBoxes, AFramedBoxLeavesRoomForFrameAndBarAndStartsAtTheTop)
{
    // The sizes are read from the art itself, so the expectations follow the art: 3503 gives the
    // side edge's width, 3501 the height taken at top and bottom, and 252 the bar's width.
    int edgeW = 0, edgeH = 0, barW = 0, barH = 0;
    render::GumpArt::GetSize(3503, edgeW, edgeH);
    render::GumpArt::GetSize(252, barW, barH);
    int topW = 0, topH = 0;
    render::GumpArt::GetSize(3501, topW, topH);
    HTMLBox* b = box(u"line\nline\nline\nline\nline\nline\nline\nline", 0, 200, 80);
    EXPECT_EQ(b->textRect.left, edgeW);
    EXPECT_EQ(b->textRect.top, topH);
    EXPECT_EQ(b->textRect.right, 200 - edgeW - barW);
    EXPECT_EQ(b->textRect.bottom, 80 - topH);
    EXPECT_EQ(b->scrollBar->x, 200 - barW);
    EXPECT_EQ(b->scrollPos, 0);
    // The range is the text height less the visible height. With a topH of 10, eight lines make
    // 144 pixels and 80 - 20 = 60 are visible, so the range is 84.
    EXPECT_EQ(b->scrollRange, 8 * 18 + topH - (80 - topH));
    // One step is one text line of 18 pixels. The new text set afterwards must bring the position
    // back to 0, or a short text could start out of view.
    b->ScrollStep(1, nullptr);
    EXPECT_EQ(b->scrollPos, 18);
    b->SetText(u"new", 0x7FFF);
    EXPECT_EQ(b->scrollPos, 0);
}

TEST_F(HTMLBoxes, AOneLineBoxShowsItsWholeLineInEitherTextColour)
{
    // The mail subject's box: one line, read-only, 26 pixels high. Its text comes dark or light.
    for (const render::Pixel colour : {render::Pixel(1), render::Pixel(0x7FFF)}) {
        // The helper draws in 0x7FFF, so the text is set a second time in the colour under test.
        // Both boxes go through the same steps and differ only in height.
        const auto drawn = [&](int h) {
            HTMLBox* b = box(u"Re: Your order", 0x0001 | 0x0002 | 0x0004, 200, h);
            b->SetText(u"Re: Your order", colour);
            return b;
        };
        HTMLBox* tall = drawn(60);
        HTMLBox* b = drawn(26);
        // A line is 18 pixels high. This is asserted first because the pixel counts below mean
        // little if the text area can't hold one line.
        ASSERT_GE(b->textRect.bottom - b->textRect.top, 18);
        const auto count = [&](const HTMLBox* x) {
            return std::count(x->frames[0].bitmap->pixels.begin(), x->frames[0].bitmap->pixels.end(), colour);
        };
        // The 60-pixel box is the reference for an uncut line. If the 26-pixel box lost a row of
        // the letters, its count would fall below the reference.
        EXPECT_GT(count(b), 20);
        EXPECT_EQ(count(b), count(tall)) << "the line is cut in 26 pixels";
        // What the text stands on: the commonest pixel of the text rectangle.
        std::vector<render::Pixel> under;
        for (int y = b->textRect.top; y < b->textRect.bottom; ++y)
            for (int x = b->textRect.left; x < b->textRect.right; ++x)
                under.push_back(b->frames[0].bitmap->at(x, y));
        const render::Pixel ground = rendertest::CommonestColours(under, 1).at(0);
        EXPECT_GE(rendertest::Contrast(colour, ground), 3.0) << std::hex << colour << " on " << ground;
    }
}

// One row of the key table: the starting text and selection, the keys, and what must be left. The
// anchor may lie after the end, as in "delete_selection", which starts at 3 and 1.
struct BoxKeyCase {
    const char* name;
    const char16_t* text;
    uint32_t flags;
    int anchor, end;
    std::vector<std::pair<int, bool>> keys; // key, shift held
    const char16_t* result;
    int resultAnchor, resultEnd;
};

class HTMLBoxKeys : public HTMLBoxes, public ::testing::WithParamInterface<BoxKeyCase> {};

TEST_P(HTMLBoxKeys, KeysEditAndMoveTheSelection)
{
    const BoxKeyCase& c = GetParam();
    HTMLBox* b = box(c.text, c.flags, 300, 100);
    // The selection is written straight into the box, so these cases don't depend on how a mouse
    // position maps to a character.
    b->selAnchor = c.anchor;
    b->selEnd = c.end;
    for (const auto& [key, shift] : c.keys) {
        // The box reads Shift from the shared shell state and not from the key, so it has to be
        // set before each OnKey. It is cleared after the loop, so the state doesn't outlast the
        // sequence.
        shell.modifiers.shift = shift;
        b->OnKey(key);
    }
    shell.modifiers.shift = false;
    EXPECT_EQ(b->Text(), c.result);
    EXPECT_EQ(b->selAnchor, c.resultAnchor);
    EXPECT_EQ(b->selEnd, c.resultEnd);
}

// 0x2D is the Windows virtual key code of Insert. Without the base the same number would be the
// character '-', and OnKey takes characters and virtual keys through one argument.
constexpr int INSERT_KEY = GUMP_KEY_VIRTUAL_BASE + 0x2D;

// Positions count characters, a newline included, so Down from 0 in "ab\ncd" lands on 3.
// Shift+Delete takes "bcd" out of "abcdef", and Shift+Insert puts it back with the caret at 1 + 3
// = 4. A plain move drops the selection, while a Shift move shifts only the end; if there is no
// line to go to, the end falls back to the anchor. The third backspace in "backspace" finds the
// caret at 0 and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HTMLBoxKeys,
    ::testing::Values(
        BoxKeyCase{"cut_and_paste", u"abcdef", 0, 1, 4, {{GUMP_KEY_DELETE, true}}, u"aef", 1, 1},
        BoxKeyCase{"cut_then_paste_back",
                   u"abcdef",
                   0,
                   1,
                   4,
                   {{GUMP_KEY_DELETE, true}, {INSERT_KEY, true}},
                   u"abcdef",
                   4,
                   4},
        BoxKeyCase{"insert_without_shift", u"ab", 0, 1, 1, {{INSERT_KEY, false}}, u"ab", 1, 1},
        BoxKeyCase{"delete_at_caret", u"abc", 0, 1, 1, {{GUMP_KEY_DELETE, false}}, u"ac", 1, 1},
        BoxKeyCase{"delete_selection", u"abcd", 0, 3, 1, {{GUMP_KEY_DELETE, false}}, u"ad", 1, 1},
        BoxKeyCase{"backspace", u"abc", 0, 2, 2, {{8, false}, {8, false}, {8, false}}, u"c", 0, 0},
        BoxKeyCase{"typing_replaces_selection", u"abcd", 0, 1, 3, {{'x', false}}, u"axd", 2, 2},
        BoxKeyCase{"left_collapses_at_start", u"ab", 0, 0, 2, {{GUMP_KEY_LEFT, false}}, u"ab", 0, 0},
        BoxKeyCase{"right_stops_at_end", u"ab", 0, 2, 2, {{GUMP_KEY_RIGHT, false}}, u"ab", 2, 2},
        BoxKeyCase{"shift_extends",
                   u"abcd",
                   0,
                   1,
                   1,
                   {{GUMP_KEY_RIGHT, true}, {GUMP_KEY_RIGHT, true}},
                   u"abcd",
                   1,
                   3},
        BoxKeyCase{"shift_home_end", u"abcd", 0, 2, 2, {{GUMP_KEY_END, true}}, u"abcd", 2, 4},
        BoxKeyCase{"home", u"abcd", 0, 2, 3, {{GUMP_KEY_HOME, false}}, u"abcd", 0, 0},
        BoxKeyCase{"enter_newline", u"ab", 0, 1, 1, {{13, false}}, u"a\nb", 2, 2},
        BoxKeyCase{"tab_blanks", u"ab", 0, 2, 2, {{9, false}}, u"ab    ", 6, 6},
        BoxKeyCase{"down_a_line", u"ab\ncd", 0, 0, 0, {{GUMP_KEY_DOWN, false}}, u"ab\ncd", 3, 3},
        BoxKeyCase{"up_from_first_line", u"ab\ncd", 0, 1, 1, {{GUMP_KEY_UP, false}}, u"ab\ncd", 1, 1},
        BoxKeyCase{"shift_down_moves_only_the_end",
                   u"ab\ncd\nef",
                   0,
                   1,
                   1,
                   {{GUMP_KEY_DOWN, true}},
                   u"ab\ncd\nef",
                   1,
                   4},
        BoxKeyCase{"shift_up_past_the_first_line_collapses_to_the_anchor",
                   u"ab\ncd",
                   0,
                   4,
                   1,
                   {{GUMP_KEY_UP, true}},
                   u"ab\ncd",
                   4,
                   4},
        BoxKeyCase{"shift_down_past_the_last_line_collapses_to_the_anchor",
                   u"ab\ncd",
                   0,
                   0,
                   4,
                   {{GUMP_KEY_DOWN, true}},
                   u"ab\ncd",
                   0,
                   0},
        BoxKeyCase{"single_line_ignores_enter",
                   u"ab",
                   0x1,
                   1,
                   1,
                   {{13, false}, {GUMP_KEY_DOWN, false}},
                   u"ab",
                   1,
                   1},
        BoxKeyCase{"read_only", u"ab", 0x2, 1, 1, {{'x', false}, {8, false}}, u"ab", 1, 1},
        BoxKeyCase{"escape_clears", u"ab", 0x2, 1, 1, {{27, false}}, u"ab", -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HTMLBoxes, ASingleLineBoxTakesItsHundredAndFirstCharacterButNotTheNext)
{
    // The box starts with 100 characters. The first key is still accepted and makes 101; the
    // second finds 101 and is dropped, so a single-line box holds 101 typed characters at most.
    HTMLBox* b = box(std::u16string(100, u'a').c_str(), 0x1, 300, 30);
    b->selAnchor = b->selEnd = 100;
    b->OnKey('b');
    EXPECT_EQ(b->Text().size(), 101u);
    b->OnKey('c');
    EXPECT_EQ(b->Text().size(), 101u);
}

TEST_F(HTMLBoxes, TabHandsTheFocusOnWhenAsked)
{
    auto* b = new HTMLBox(owner, 5, 0, 1, true);
    b->SetRect(0, 0, 100, 40);
    b->SetText(u"ab", 0x7FFF);
    // The caret is placed in the text so that Tab could type its four blanks. The unchanged "ab"
    // then shows that the key went to the owner instead.
    b->selAnchor = b->selEnd = 0;
    b->OnKey(9);
    EXPECT_EQ(owner->count("tab"), 1);
    EXPECT_EQ(b->Text(), u"ab");
}

TEST_F(HTMLBoxes, PressesPlaceTheCaretClearTheHintAndReportTheBox)
{
    // Built without the helper, because the helper switches off the hint state that this test
    // needs.
    auto* b = new HTMLBox(owner, 77, 0x0200, 0, true);
    b->SetRect(10, 10, 200, 80);
    b->SetText(u"type here", 0x7FFF);
    ASSERT_TRUE(b->placeholder);
    // Mouse positions are relative to the box, as textRect is, so this point is just inside the
    // text area. The owner is told the box's id, 77.
    b->OnLButtonDown(b->textRect.left + 1, b->textRect.top + 2);
    EXPECT_FALSE(b->placeholder);
    EXPECT_EQ(b->Text(), u"");
    EXPECT_EQ(b->selAnchor, 0);
    EXPECT_EQ(CGumpManager::GetFocus(), b);
    EXPECT_EQ(owner->count("button 77"), 1);
    b->OnLButtonUp(b->textRect.left + 1, b->textRect.top + 2);
    // A press outside the text area reports nothing.
    b->OnLButtonDown(0, 0);
    EXPECT_EQ(owner->count("button 77"), 1);

    b->SetText(u"abcdef", 0x7FFF);
    b->OnLButtonDown(b->textRect.left, b->textRect.top + 2);
    // The end of the drag lies right of the last letter, which selects up to the position after
    // it: 6 for "abcdef". The full length also shows that the press kept this text instead of
    // clearing it as a hint.
    b->OnMouseDrag(b->textRect.right - 1, b->textRect.top + 2);
    EXPECT_EQ(b->selAnchor, 0);
    EXPECT_EQ(b->selEnd, 6);
}

TEST_F(HTMLBoxes, DragsMoveAndResizeAndRememberTheGeometry)
{
    HTMLBox* b = box(u"x", 0, 100, 60);
    b->resizable = true;
    shell.modifiers.shift = true;
    b->OnLButtonDown(50, 30);
    // The width follows the pointer: 100 + (20 - 50) = 70. The height stays 60 because the pointer
    // keeps its row.
    b->OnMouseDrag(20, 30); // 70 wide: fine
    EXPECT_EQ(b->width, 70);
    // The pointer's move would give 70 + (-21 - 20) = 29. The box refuses that width outright and
    // keeps 70; it does not clamp to a smallest size.
    b->OnMouseDrag(-21, 30); // would be 29 wide
    EXPECT_EQ(b->width, 70);
    int w = 0, h = 0;
    HTMLBoxLastSize(w, h);
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, 60);
    shell.modifiers.shift = false;
    b->OnMouseDrag(25, 35); // shift released: the drag moves the box now
    // The move is counted from the last accepted point, (20, 30), and not from the refused one: 25
    // - 20 = 5 and 35 - 30 = 5.
    EXPECT_EQ(b->x, 10 + 5);
    EXPECT_EQ(b->y, 10 + 5);
    b->OnLButtonUp(25, 35);
    int px = 0, py = 0;
    HTMLBoxLastPosition(px, py);
    EXPECT_EQ(px, 15);
    EXPECT_EQ(py, 15);
}

// Only the editing keys ask for Shift alone: a press with Shift and Ctrl held still resizes.
TEST_F(HTMLBoxes, ShiftWithCtrlHeldStillResizes)
{
    HTMLBox* b = box(u"x", 0, 100, 60);
    b->resizable = true;
    // The box may move as well as resize, so a wrong choice between the two would show up as a
    // changed x.
    b->movable = true;
    shell.modifiers.shift = true;
    shell.modifiers.ctrl = true;
    b->OnLButtonDown(50, 30);
    b->OnMouseDrag(60, 40);
    // The modifiers are cleared before the release, and the new size must still hold: 100 + 10
    // wide and 60 + 10 high.
    shell.modifiers = {};
    b->OnLButtonUp(60, 40);
    EXPECT_EQ(b->width, 110);
    EXPECT_EQ(b->height, 70);
    EXPECT_EQ(b->x, 10);
}

TEST_F(HTMLBoxes, LinkClicksScrollToAnchorsOrHandTheAddressOn)
{
    std::u16string text = u"<A HREF=\"#end\">jump</A>\n<A HREF=\"http://example.test/a\">web</A>\n"
                          u"<A HREF=\"mail:1\" INT>mail</A>\n<A HREF=\"http://\u012Fx\">wide</A>";
    for (int i = 0; i < 10; ++i)
        text += u"\nfiller";
    text += u"\n<A NAME=\"end\">end</A>";
    HTMLBox* b = box(text.c_str(), 0, 200, 80);
    const int left = b->textRect.left + 1, top = b->textRect.top;
    // Links react to the release, with no press needed. The last line can't rise to the top of so
    // low a box, so the jump is limited by scrollRange.
    b->OnLButtonUp(left, top + 2);
    // The anchor's line top now lies at the box's row 0.
    EXPECT_EQ(b->scrollPos, std::min(top + 14 * 18, b->scrollRange));
    // The view must be back at the top and drawn again before the next click, because a link is
    // found at the place where it was last drawn.
    b->ScrollTo(0, 1, nullptr);
    b->Redraw();
    // A selection is set first so that its clearing to -1, once a link is followed, can be seen.
    b->selAnchor = b->selEnd = 2;
    b->OnLButtonUp(left, top + 18 + 2);
    EXPECT_EQ(shell.openedPages, (std::vector<std::string>{"http://example.test/a"}));
    EXPECT_EQ(b->selAnchor, -1);
    b->OnLButtonUp(left, top + 36 + 2);
    EXPECT_EQ(links.messenger, (std::vector<std::string>{"1 mail:1"}));
    // This address holds U+012F, whose low byte is that of '/'. Nothing is opened for it, so the
    // page count stays at 1 and no narrowed address gets through.
    b->OnLButtonUp(left, top + 54 + 2);
    EXPECT_EQ(shell.openedPages.size(), 1u);
}

// The fonts load on first use, and a text measured before any was drawn is that use (a tooltip
// sizes its text before its box draws it).
TEST_F(HTMLBoxes, MeasuringBeforeAnyDrawingLoadsTheFonts)
{
    // Earlier drawing may have loaded the fonts already, so they are dropped to make Measure the
    // first use.
    render::UnloadUnicodeFonts();
    HTMLDocument doc(u"abc", 0, 0x7FFF);
    int w = -1, h = -1;
    doc.Measure(200, &w, &h, 0, 0, false);
    EXPECT_TRUE(render::AreUnicodeFontsLoaded());
    EXPECT_GT(w, 0);
    EXPECT_EQ(h, HTMLDocument::LINE_HEIGHT);
}

} // namespace
