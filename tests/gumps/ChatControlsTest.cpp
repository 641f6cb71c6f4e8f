// The chat-style controls: the text box's bottom-aligned lines, scrolling, editing and hover pick,
// the scroll bar's track presses, and the drop list's size.
#include "GumpFixture.h"

#include "datakit/GumpArtData.h"
#include "gumps/ButtonGump.h"
#include "gumps/ChatWidget.h"
#include "gumps/ThumbGump.h"

namespace {

using Ids = datakit::FrameworkGumpIds;

// A chat window that writes down what its controls report.
class ChatRecorder : public ChatWidget {
public:
    ChatRecorder(int w = 400, int h = 300)
    {
        // The place and size are set before the window joins the manager. The null parent makes it
        // a top-level window.
        x = 20;
        y = 20;
        width = w;
        height = h;
        CGumpManager::AddGump(this, nullptr);
    }
    void OnChildEvent(const std::u16string& value, CGump*) override { picked.push_back(value); }
    void OnScrollBar(int position, int range, int tag) override { scrolls.push_back({position, range, tag}); }
    // The return value is the test's to choose: accept is 1 unless a test sets it to 0 to have the
    // line refused. The text is recorded either way.
    int OnTextEntered(const std::u16string& text, CGump*) override
    {
        entered.push_back(text);
        return accept;
    }
    // Thumb moves carry no tag, so the third number of the report stays 0.
    void ScrollTo(int position, int range, CGump*) override { moves.push_back({position, range, 0}); }
    void ScrollStep(int direction, CGump*) override { steps.push_back(direction); }
    void OnChildDeleted(CGump*) override { ++deletedChildren; }

    // One shape serves both kinds of report: position, range and tag for scrolls; position, track
    // length and 0 for moves.
    struct Report {
        int a, b, c;
        bool operator==(const Report&) const = default;
    };
    std::vector<std::u16string> picked, entered;
    std::vector<Report> scrolls, moves;
    std::vector<int> steps;
    int accept = 1;
    int deletedChildren = 0;
};

class ChatControls : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        window = new ChatRecorder();
    }

    // The box stands at (10, 10) in the window, 200 wide. The 7 is the tag that comes back as the
    // third number in the window's scroll reports.
    ChatTextBox* box(int h, int maxLines = 2048, bool pick = false)
    {
        auto* b = new ChatTextBox(window, false, pick, maxLines, 7, 0);
        b->Place(10, 10, 200, h);
        return b;
    }

    // Top rows, in box coordinates, of the lines under the pointer at each y.
    int lineTopAt(ChatTextBox* b, int y)
    {
        // The pick reads the pointer from the shell, so the box-relative y is turned into a screen
        // position first. The pointer stays there after the call, which the hover test relies on.
        int sx = 0, sy = 0;
        b->GumpToScreenCoords(sx, sy);
        shell.pointerX = sx + 20;
        shell.pointerY = sy + y;
        // -1000 can't be the top of a line in these boxes, so it doubles as the answer for "no
        // line here".
        int top = -1000;
        return b->GetEntryAtPointer(&top) ? top : -1000;
    }

    ChatRecorder* window = nullptr;
};

TEST_F(ChatControls, LinesSitAtTheBottomAndTheViewFollowsOnlyWhenItWasThere)
{
    ChatTextBox* b = box(100);
    for (const char16_t* t : {u"one", u"two", u"three"})
        b->AddLine(t, 0x7FFF, 0, -1, -1, nullptr);
    // Lines are 18 rows high. Three take 54, so in a box of 100 the first starts at 100 - 54 = 46,
    // the next at 64 and the last at 82, ending on row 99.
    EXPECT_EQ(lineTopAt(b, 47), 46);
    EXPECT_EQ(lineTopAt(b, 70), 64);
    EXPECT_EQ(lineTopAt(b, 99), 82);
    EXPECT_EQ(lineTopAt(b, 20), -1000);
    // Every line is drawn in its band and nothing above the first.
    const render::Bitmap16& pic = *b->frames[0].bitmap;
    auto rowHasText = [&](int r) {
        for (int c = 0; c < pic.width; ++c)
            if (pic.at(c, r) == 0x7FFF)
                return true;
        return false;
    };
    bool above = false, inFirst = false;
    for (int r = 0; r < 46; ++r)
        above |= rowHasText(r);
    for (int r = 46; r < 64; ++r)
        inFirst |= rowHasText(r);
    EXPECT_FALSE(above);
    EXPECT_TRUE(inFirst);

    // Eight lines make 144 rows, 44 more than the box shows. The view stood at the end before, so
    // it moves along to 44.
    for (int i = 0; i < 5; ++i)
        b->AddLine(u"more", 0x7FFF, 0, -1, -1, nullptr);
    EXPECT_EQ(b->scrollRange, 8 * 18 - 100);
    EXPECT_EQ(b->scrollPos, b->scrollRange);
    // Leaving the end turns the following off: the ninth line lengthens the range to 62 but must
    // not pull a reader away from position 0.
    b->SetScrollPos(0);
    b->AddLine(u"late", 0x7FFF, 0, -1, -1, nullptr);
    EXPECT_EQ(b->scrollPos, 0);
    EXPECT_EQ(b->scrollRange, 9 * 18 - 100);
    // The range grew although the position did not, and that alone must be reported, or the scroll
    // bar would keep the old range.
    EXPECT_EQ(window->scrolls.back(), (ChatRecorder::Report{0, 9 * 18 - 100, 7}));
}

TEST_F(ChatControls, ScrollingByLinesStopsAtBothEndsWithoutReporting)
{
    ChatTextBox* b = box(40);
    for (int i = 0; i < 5; ++i)
        b->AddLine(u"line", 0x7FFF, 0, -1, -1, nullptr);
    // Five lines make 90 rows in a box of 40. The range of 50 is no multiple of 18, so the last
    // step down has to be a short one.
    ASSERT_EQ(b->scrollRange, 90 - 40);
    b->SetScrollPos(0);
    const size_t reports = window->scrolls.size();
    // False scrolls towards the older lines. At position 0 nothing changes, so the window must not
    // hear of it.
    b->ScrollLine(false);
    EXPECT_EQ(b->scrollPos, 0);
    EXPECT_EQ(window->scrolls.size(), reports);
    b->ScrollLine(true);
    b->ScrollLine(true);
    EXPECT_EQ(b->scrollPos, 36);
    // The steps go 0, 18, 36, and a full third step would reach 54, so it is cut to 50. It still
    // moved and is reported; the fourth moves nothing and is not.
    b->ScrollLine(true);
    EXPECT_EQ(b->scrollPos, 50);
    EXPECT_EQ(window->scrolls.size(), reports + 3);
    b->ScrollLine(true);
    EXPECT_EQ(window->scrolls.size(), reports + 3);
    // A thumb at a quarter of its track shows a quarter of the range.
    b->ScrollTo(25, 100, nullptr);
    // 25 * 50 / 100 is 12.5, kept as the whole number 12.
    EXPECT_EQ(b->scrollPos, 12);
}

TEST_F(ChatControls, AFullBoxDropsItsOldestLineAndShortensTheRange)
{
    // With at most three lines of 18 rows in a box of 20, the range settles at 54 - 20 = 34.
    ChatTextBox* b = box(20, 3);
    for (const char16_t* t : {u"a", u"b", u"c"})
        b->AddLine(t, 0x7FFF, 0, -1, -1, nullptr);
    const int range = b->scrollRange;
    // The fourth line pushes out "a". One line leaves as one arrives, so both the count and the
    // range stay as they were.
    b->AddLine(u"d", 0x7FFF, 0, -1, -1, nullptr);
    ASSERT_EQ(b->Lines().size(), 3u);
    EXPECT_EQ(b->Lines().front().text, u"b");
    EXPECT_EQ(b->lineCount, 3);
    EXPECT_EQ(b->scrollRange, range);
    // Two lines are left, 36 rows, so the range falls from 34 to 16. The position was at the old
    // end and has to come down with it, or the view would point past the text.
    b->RemoveEntry(u"c");
    EXPECT_EQ(b->scrollRange, range - 18);
    EXPECT_EQ(b->scrollPos, b->scrollRange);
    b->ClearEntries();
    // With no lines the range is 0 - 20. It is left negative, and reported so, while the position
    // goes to 0.
    EXPECT_EQ(b->scrollRange, -20);
    EXPECT_EQ(b->scrollPos, 0);
    EXPECT_EQ(window->scrolls.back(), (ChatRecorder::Report{0, -20, 7}));
}

// The keys are ints because a case mixes character codes with the GUMP_KEY_ values. The caret is
// the index expected after the last key.
struct EditCase {
    const char* name;
    std::u16string start;
    std::vector<int> keys;
    std::u16string text;
    int caret;
};

class ChatEditing : public ChatControls, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ChatEditing, KeysEditTheLastLineAtTheCaret)
{
    const EditCase& c = GetParam();
    ChatTextBox* b = box(60);
    // An older line stands above the edited one, to show that no key reaches past the start of the
    // last line into it.
    b->AddLine(u"history", 0x7FFF, 0, -1, -1, nullptr);
    b->AddLine(c.start, 0x7FFF, 0, -1, -1, nullptr);
    // The cases count on the caret standing at the end of the last line from here: two backspaces
    // on "abc" leave "a", and delete on it removes nothing.
    b->UpdateLength();
    for (int key : c.keys)
        b->OnKey(key);
    EXPECT_EQ(b->GetText(), c.text);
    EXPECT_EQ(b->caret, c.caret);
    EXPECT_EQ(b->Lines().front().text, u"history");
}

// In delete_in_middle the caret goes from 3 to 1, so "b" is removed and the caret stays at 1. Up
// acts as home and down as end, as insert_after_home and end_and_down show.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChatEditing,
    ::testing::Values(
        EditCase{"typing", u"", {'h', 'i'}, u"hi", 2}, EditCase{"backspace", u"abc", {8, 8}, u"a", 1},
        EditCase{"backspace_at_start", u"abc", {GUMP_KEY_HOME, 8}, u"abc", 0},
        EditCase{"delete_in_middle", u"abc", {GUMP_KEY_LEFT, GUMP_KEY_LEFT, GUMP_KEY_DELETE}, u"ac", 1},
        EditCase{"delete_at_end", u"abc", {GUMP_KEY_DELETE}, u"abc", 3},
        EditCase{"insert_after_home", u"bc", {GUMP_KEY_UP, 'a'}, u"abc", 1},
        EditCase{"left_stops_at_zero", u"ab", {GUMP_KEY_HOME, GUMP_KEY_LEFT}, u"ab", 0},
        EditCase{"right_stops_at_end", u"ab", {GUMP_KEY_RIGHT}, u"ab", 2},
        EditCase{"end_and_down", u"ab", {GUMP_KEY_HOME, GUMP_KEY_DOWN, 'c'}, u"abc", 3},
        EditCase{"tab_ignored", u"ab", {9}, u"ab", 2},
        EditCase{"unknown_glyph_ignored", u"ab", {0xE000}, u"ab", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatControls, TheEditLineStopsGrowingPastItsLimit)
{
    ChatTextBox* b = box(60);
    // One short of the limit: "y" brings the line to 1023 characters, and "z" is dropped without
    // disturbing the text.
    b->AddLine(std::u16string(1022, u'x'), 0x7FFF, 0, -1, -1, nullptr);
    b->UpdateLength();
    b->OnKey('y');
    EXPECT_EQ(b->GetText().size(), 1023u);
    b->OnKey('z');
    EXPECT_EQ(b->GetText().size(), 1023u);
}

TEST_F(ChatControls, EnterAndADollarSubmitTheLineAndStartAFreshOne)
{
    ChatTextBox* b = box(60);
    // The unusual colours and the tag are there to be recognised: the fresh line after a submit
    // must take over the colour and tag of the line it follows.
    b->AddLine(u"", 0x1234, 0x2345, 1, 2, "enu");
    b->UpdateLength();
    b->AppendText(u"hello");
    // The dollar acts as Enter and is not part of the submitted text. The first append had none,
    // so there is one submit with both pieces joined.
    b->AppendText(u" there$");
    ASSERT_EQ(window->entered.size(), 1u);
    EXPECT_EQ(window->entered[0], u"hello there");
    ASSERT_EQ(b->Lines().size(), 2u);
    EXPECT_EQ(b->Lines().front().text, u"hello there");
    EXPECT_EQ(b->GetText(), u"");
    EXPECT_EQ(b->Lines().back().colour, 0x1234);
    EXPECT_STREQ(b->Lines().back().tag, "enu");
    EXPECT_EQ(b->caret, 0);

    // A refused line is still offered to the window, so entered grows to two, but the text stays
    // for further editing and no new line starts.
    window->accept = 0;
    b->OnKey('x');
    b->OnKey(13);
    EXPECT_EQ(window->entered.size(), 2u);
    EXPECT_EQ(b->Lines().size(), 2u);
    EXPECT_EQ(b->GetText(), u"x");
    b->CommitText();
    // After the commit the caret is -1, which is no position in a text, where an empty line being
    // edited has 0.
    EXPECT_EQ(b->caret, -1);
}

TEST_F(ChatControls, AHoverPickListReportsTheLineReleasedOn)
{
    ChatTextBox* b = box(100, 2048, true);
    for (const char16_t* t : {u"alpha", u"beta"})
        b->AddLine(t, 0x7FFF, 0, -1, -1, nullptr);
    lineTopAt(b, 70); // the pointer over "alpha" (64..81)
    b->OnMouseOver(20, 70);
    // The hovered band is inverted: its background 0 turns to 0x7FFF.
    EXPECT_EQ(b->frames[0].bitmap->at(150, 70), 0x7FFF);
    // Row 90 belongs to "beta" (82..99), which must keep its plain background.
    EXPECT_EQ(b->frames[0].bitmap->at(150, 90), 0);
    b->OnLButtonDown(20, 70);
    b->OnLButtonUp(20, 70);
    ASSERT_EQ(window->picked.size(), 1u);
    EXPECT_EQ(window->picked[0], u"alpha");
    // Row 30 lies above the first line at 64, so a release there picks nothing and the earlier
    // pick stays the only one.
    lineTopAt(b, 30);
    b->OnLButtonUp(20, 30);
    EXPECT_EQ(window->picked.size(), 1u);
}

TEST_F(ChatControls, TrackPressesActAsTheArrowOnThatSideOfTheThumb)
{
    auto* bar = new ChatScrollBar(window);
    bar->Place(0, 0, 120);
    int arrowW = 0, arrowH = 0;
    render::GumpArt::GetSize(Ids::CHAT_ARROW_DOWN, arrowW, arrowH);
    EXPECT_EQ(bar->width, 12);
    EXPECT_EQ(bar->downButton->y, 120 - arrowH);
    bar->SetScrollPos(50, 100);
    const int thumbY = bar->thumb->y;
    // The press five rows above the thumb needs track there, so the test stops if the thumb stands
    // too high.
    ASSERT_GT(thumbY, 20);
    // A short press above the thumb gives a single step of direction 0. The press below gives 1,
    // and holding it for REPEAT_DELAY + 1 ticks gives exactly one more.
    bar->OnLButtonDown(5, thumbY - 5);
    bar->OnLButtonUp(5, thumbY - 5);
    bar->OnLButtonDown(5, thumbY + 20);
    for (int i = 0; i <= CButtonGump::REPEAT_DELAY; ++i)
        bar->OnHoverTick();
    bar->OnLButtonUp(5, thumbY + 20);
    EXPECT_EQ(window->steps, (std::vector<int>{0, 1, 1}));
    // The release ended the press, so a further tick must not step again.
    bar->OnHoverTick();
    EXPECT_EQ(window->steps.size(), 3u);
    // Dragging the thumb moves the text.
    bar->thumb->OnLButtonDown(2, 2);
    bar->thumb->OnMouseDrag(2, 12);
    ASSERT_FALSE(window->moves.empty());
    // The move's range is the distance the thumb can travel, not the text's range. The text box
    // scales the one to the other in its ScrollTo.
    EXPECT_EQ(window->moves.back().b, bar->thumb->maxY - bar->thumb->minY);
}

TEST_F(ChatControls, ADropListIsSizedByItsItemsAndItsParent)
{
    int borderH = 0, w = 0, arrowH = 0;
    render::GumpArt::GetSize(Ids::CHAT_BORDER_H, w, borderH);
    render::GumpArt::GetSize(Ids::CHAT_ARROW_DOWN, w, arrowH);
    struct Case {
        int items, parentHeight, height;
    };
    // Twenty items need 360 rows but stop at 198, eleven lines. Three take their own 54. One item
    // would need 18, less than the two arrows and ten rows between them, so that minimum counts.
    // In a window of 100 the parent's height sets the limit.
    for (const Case& c :
         {Case{20, 400, 2 * (borderH + 99)}, Case{3, 400, 2 * (borderH + 27)},
          Case{1, 400, 10 + 2 * borderH + 2 * arrowH}, Case{20, 100, 100 - arrowH - borderH}}) {
        // The list works out its height while it is constructed, so the parent's height must be
        // set first.
        window->height = c.parentHeight;
        std::vector<ChatDropItem> items;
        for (int i = 0; i < c.items; ++i)
            items.push_back({u"item " + std::u16string(1, char16_t('a' + i)), i});
        auto* list = new ChatDropList(window, items, 0);
        EXPECT_EQ(list->height, c.height) << c.items << " items";
        EXPECT_EQ(list->textBox->Lines().size(), size_t(c.items));
        EXPECT_EQ(list->textBox->height, c.height - 2 * borderH);
        // Adding lines makes a text box follow its end; a drop list must nevertheless open at its
        // first item.
        EXPECT_EQ(list->textBox->scrollPos, 0);
        // The delete has to reach the window through OnChildDeleted, which the count of four at
        // the end checks.
        delete list;
    }
    EXPECT_EQ(window->deletedChildren, 4);
}

TEST_F(ChatControls, TooltipsComeFromTheControlThenItsParent)
{
    ChatTextBox* b = box(40);
    // The text starts as "x" so that an untouched string can be told from one set to empty.
    std::u16string out = u"x";
    b->GetTooltip(out, 1, 1);
    EXPECT_EQ(out, u"");
    b->tooltipId = 3;
    b->GetTooltip(out, 1, 1);
    EXPECT_EQ(out, GetTooltipText(3));
}

TEST_F(ChatControls, TheChatLineJoinsNameAndText)
{
    ChatTextBox* b = box(60);
    // The separator appears only between two parts: without a name the text stands alone, and
    // without a text the name has no colon.
    ChatLineCallback(b, 0, u"Ann", u"hi");
    ChatLineCallback(b, 0, nullptr, u"only text");
    ChatLineCallback(b, 0, u"Bob", nullptr);
    std::vector<std::u16string> texts;
    for (const ChatLine& l : b->Lines())
        texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Ann: hi", u"only text", u"Bob"}));
    EXPECT_EQ(b->Lines().front().colour, Options::state().ChatColorText);
}

} // namespace
