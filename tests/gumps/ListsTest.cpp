// Drop-down list boxes and pick lists, the Unicode edit list, and the yes/no box.
#include "GumpFixture.h"

#include "datafiles/CDHDCache.h"
#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"
#include "gumps/ButtonGump.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "gumps/UnicodeEditListGump.h"
#include "gumps/UnicodeYesNoGump.h"
#include "gumps/YesNoGump.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Ids = datakit::FrameworkGumpIds;

class Lists : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        window = new RecorderGump(20, 20, 400, 300);
        CGumpManager::AddGump(window, nullptr);
        field = new CInputControlGump(10, 10, 0, 150, 22, 2, 40, 1, 0, false, true, false);
        CGumpManager::AddGump(field, window);
    }

    // Opened as the windows open it: filled, drawn, shown at the top under the capture.
    CListBoxControlGump* openList(int items, int visibleRows, bool pick = false)
    {
        CListBoxControlGump* list =
            pick ? new CPickListGump(100, 100, Ids::FRAME_PLAIN, 130, 0, field, 1, 902, visibleRows)
                 : new CListBoxControlGump(100, 100, Ids::LIST_FRAME, 0, 0, 1, 902, visibleRows);
        for (int i = 0; i < items; ++i)
            list->AddItem(100 + i, ("item " + std::to_string(i)).c_str());
        list->Redraw(-1);
        list->visible = true;
        CGumpManager::AddGump(list, nullptr);
        list->ownerField = field;
        CGumpManager::SetCapture(list);
        return list;
    }

    RecorderGump* window = nullptr;
    CInputControlGump* field = nullptr;
};

TEST_F(Lists, AScrollingListHoldsItsWindowOfRowsAndScrollsWhileThePointerIsBelowIt)
{
    CListBoxControlGump* list = openList(47, 10);
    EXPECT_EQ(list->height, 12 + 140 + 12);
    const int upW = 12, arrowX = list->width - 6 - upW - 6;
    const datakit::Image up = datakit::FrameworkGumpPicture(Ids::ARROW_UP);
    auto upArrowShown = [&] { return list->frames[0].bitmap->at(arrowX + 6, 12 + 10) == up.at(6, 10); };
    EXPECT_FALSE(upArrowShown());
    shell.pointerX = 150;
    shell.pointerY = list->y + list->height + 5;
    list->OnHoverTick();
    EXPECT_EQ(list->firstVisible, 1);
    EXPECT_TRUE(upArrowShown());
    for (int i = 0; i < 100; ++i)
        list->OnHoverTick();
    EXPECT_EQ(list->firstVisible, 37); // item 46 is the last row
    shell.pointerY = list->y - 5;
    list->OnHoverTick();
    EXPECT_EQ(list->firstVisible, 36);
}

// Both arrows stand in one column, the up arrow's: with a wider up arrow (an editing server's
// here) the down arrow moves left with it.
TEST_F(Lists, TheDownArrowStandsUnderTheUpArrow)
{
    constexpr int WIDE = 20;
    const uint8_t editServer[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, editServer, 4);
    const datakit::GumpRecord wideUp =
        datakit::EncodeGumpArt(datakit::Image{WIDE, 12, std::vector<uint16_t>(WIDE * 12, 0x4210)});
    ASSERT_TRUE(CDHDCache::AddVersionedItem(11, 12, Ids::ARROW_UP, int32_t(wideUp.extra), wideUp.bytes.data(),
                                            int32_t(wideUp.bytes.size())));
    render::ForgetAllArt();

    CListBoxControlGump* list = openList(47, 10);
    list->firstVisible = 5;
    list->Redraw(-1);
    const render::Bitmap16& picture = *list->frames[0].bitmap;
    const datakit::Image down = datakit::FrameworkGumpPicture(Ids::ARROW_DOWN);
    const int x = list->width - 6 - WIDE - 6, y = list->height - 12 - down.height;
    int opaque = 0, matching = 0;
    for (int py = 0; py < down.height; ++py)
        for (int px = 0; px < down.width; ++px)
            if (down.at(px, py)) {
                ++opaque;
                matching += picture.at(x + px, y + py) == down.at(px, py);
            }
    ASSERT_GT(opaque, 0);
    EXPECT_EQ(matching, opaque);
    render::ForgetAllArt();
}

TEST_F(Lists, ReleasingOnARowPicksItAndReleasingOnTheFrameOnlyCloses)
{
    CListBoxControlGump* list = openList(5, 0);
    list->OnMouseDrag(20, 12 + 14 * 2 + 3);
    EXPECT_EQ(list->highlighted, 2);
    list->OnLButtonUp(20, 12 + 14 * 2 + 3);
    EXPECT_EQ(field->value, 102);
    EXPECT_EQ(field->text, "item 2");
    EXPECT_EQ(window->log, std::vector<std::string>{"control"});
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::Head(), window);

    list = openList(5, 0);
    list->OnMouseDrag(20, list->height - 4); // on the bottom frame
    EXPECT_EQ(list->highlighted, -1);
    list->OnLButtonUp(20, list->height - 4);
    EXPECT_EQ(field->value, 102);
    EXPECT_EQ(window->log.size(), 1u);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::Head(), window);
}

// The last row's band reaches two pixel rows into the bottom roll, which is wider than the middle
// pieces: repainting the row lays the middle pieces over the band and leaves the roll's ends alone.
TEST_F(Lists, RepaintingTheLastRowKeepsTheBottomRollBesideTheMiddlePieces)
{
    CListBoxControlGump* list = openList(5, 0);
    const render::Bitmap16& picture = *list->frames[0].bitmap;
    const std::vector<render::Pixel> before = picture.pixels;
    const int lastRow = 12 + 14 * 4, midLeft = (150 - 136) / 2, midRight = midLeft + 136;
    ASSERT_EQ(list->height, 12 + 14 * 5 + 12);

    list->OnMouseDrag(20, lastRow + 3);
    ASSERT_EQ(list->highlighted, 4);
    list->OnMouseDrag(20, list->height + 10);
    ASSERT_EQ(list->highlighted, -1);

    // Only the middle pieces' own columns of the band's last two rows differ from the first picture.
    int changed = 0;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            const bool middleOverRoll =
                py >= lastRow + 13 && py <= lastRow + 14 && px >= midLeft && px < midRight;
            if (!middleOverRoll && picture.at(px, py) != before[size_t(py) * picture.width + px])
                ++changed;
        }
    EXPECT_EQ(changed, 0);
}

TEST_F(Lists, AWideTextWidensTheListAroundItsCentreAndItemsStopAtAHundred)
{
    auto* list = new CListBoxControlGump(200, 100, Ids::LIST_FRAME, 0, 0, 1, 902, 0);
    CGumpManager::AddGump(list, nullptr);
    const std::string wide(60, 'V');
    int w = 0;
    render::FontManager::CalcInfo(1, wide.substr(0, 40).c_str(), &w, nullptr, nullptr);
    ASSERT_GT(w, 150 - 12);
    list->AddItem(1, wide.c_str());
    EXPECT_EQ(list->texts[0].size(), 40u);
    EXPECT_EQ(list->width, w + 12);
    EXPECT_EQ(list->GetX(), 200 - (w - (150 - 12)) / 2);
    for (int i = 1; i < 120; ++i)
        list->AddItem(i, "x");
    EXPECT_EQ(list->itemCount, 100);
    EXPECT_EQ(list->height, 24 + 14 * 100);
}

TEST_F(Lists, APickListPicksOnPressAndLeavesAnEqualValueAlone)
{
    CListBoxControlGump* list = openList(4, 0, true);
    // The release of the press that opened it keeps the list under the capture.
    list->OnLButtonUp(0, 0);
    EXPECT_EQ(CGumpManager::GetCapture(), list);
    list->OnMouseDrag(10, 14 * 3 + 2);
    EXPECT_EQ(list->highlighted, 3);
    list->OnMouseDrag(10, 14 * 9);
    EXPECT_EQ(list->highlighted, -1);
    list->OnMouseDrag(10, 14 + 2);
    list->OnLButtonDown(10, 14 + 2);
    EXPECT_EQ(field->value, 101);
    EXPECT_EQ(window->count("control"), 1);
    CGumpManager::Update();

    list = openList(4, 0, true);
    list->OnMouseDrag(10, 14 + 2);
    list->OnLButtonDown(10, 14 + 2);
    EXPECT_EQ(window->count("control"), 1);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::Head(), window);
}

TEST_F(Lists, AListWhoseFieldClosedFirstPicksNothing)
{
    CListBoxControlGump* list = openList(3, 0);
    delete window;
    window = nullptr;
    list->OnMouseDrag(20, 12 + 3);
    list->OnLButtonUp(20, 12 + 3);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::Head(), nullptr);
}

class EditList : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        window = new RecorderGump(100, 50, 400, 300);
        CGumpManager::AddGump(window, nullptr);
        list = new CUnicodeEditListGump(20, 10, 0, 0, Ids::EDIT_LIST, 80, 30);
        CGumpManager::AddGump(list, window);
    }
    CUnicodeInputControlGump* line(int i)
    {
        auto it = list->Lines().begin();
        std::advance(it, i);
        return it->control;
    }
    RecorderGump* window = nullptr;
    CUnicodeEditListGump* list = nullptr;
};

TEST_F(EditList, TypingIntoTheLastLineAppendsAFreshOne)
{
    list->AddLine(u"", 0);
    EXPECT_FALSE(list->downButton->visible);
    line(0)->OnKey('a');
    ASSERT_EQ(list->LineCount(), 2);
    EXPECT_EQ(line(0)->text, u"a");
    EXPECT_TRUE(line(1)->text.empty());
    EXPECT_TRUE(list->downButton->visible);
    EXPECT_EQ(line(1)->GetY(), 7 + 29);
    EXPECT_EQ(window->count("control"), 1);
}

TEST_F(EditList, EmptyingALineMovesTheFocusAndRemovesIt)
{
    list->AddLine(u"x", 1);
    list->AddLine(u"", 0);
    CUnicodeInputControlGump* emptied = line(0);
    emptied->OnLButtonDown(100, 3); // the caret after the text
    emptied->OnLButtonUp(100, 3);
    EXPECT_EQ(CGumpManager::GetFocus(), emptied);
    emptied->OnKey(8);
    ASSERT_EQ(list->LineCount(), 1);
    CUnicodeInputControlGump* last = line(0);
    EXPECT_EQ(CGumpManager::GetFocus(), last);
    EXPECT_EQ(last->caret, 0);
    EXPECT_EQ(last->GetY(), 7);
    EXPECT_EQ(window->count("control"), 2);
    // The emptied line was running its key handler: it goes at the next safe point.
    EXPECT_TRUE(CGumpManager::IsPendingDelete(emptied));
    CGumpManager::Update();
    EXPECT_FALSE(PointerRegistry::state().IsValid(emptied));

    last->OnKey('b');
    last->OnKey('c');
    last->OnKey(8);
    ASSERT_EQ(list->LineCount(), 2);
    EXPECT_EQ(line(0)->text, u"b");
}

TEST_F(EditList, ALineBeyondTheMaximumIsRefusedAndScrollingShowsTheRest)
{
    for (int i = 0; i < 85; ++i)
        list->AddLine(u"line", i);
    EXPECT_EQ(list->LineCount(), 80);
    const int shown = (250 - 7) / 29; // lines that fit wholly
    EXPECT_TRUE(line(shown - 1)->visible);
    EXPECT_FALSE(line(shown)->visible);
    list->ScrollDown();
    EXPECT_EQ(list->firstVisibleIndex, 1);
    EXPECT_FALSE(line(0)->visible);
    EXPECT_TRUE(line(shown)->visible);
    EXPECT_TRUE(list->upButton->visible);
    list->upButton->OnLButtonDown(2, 2); // a repeat button fires on press
    EXPECT_EQ(list->firstVisibleIndex, 0);
    EXPECT_FALSE(list->upButton->visible);
    // Typing into the full list's last line changes only that line.
    line(79)->OnKey(GUMP_KEY_END);
    line(79)->OnKey('!');
    EXPECT_EQ(list->LineCount(), 80);
    EXPECT_EQ(line(79)->text, u"line!");
}

TEST_F(EditList, DraggingTheBackgroundMovesTheWholeWindow)
{
    list->AddLine(u"", 0);
    list->OnLButtonDown(170, 200);
    list->OnMouseDrag(180, 215);
    EXPECT_EQ(window->GetX(), 110);
    EXPECT_EQ(window->GetY(), 65);
    EXPECT_TRUE(list->moved);
    list->OnLButtonUp(170, 200);
    EXPECT_FALSE(list->moved);
}

TEST_F(EditList, TabGoesToTheNextLine)
{
    list->AddLine(u"one", 0);
    list->AddLine(u"two", 0);
    line(0)->OnLButtonDown(3, 3);
    line(0)->OnLButtonUp(3, 3);
    EXPECT_EQ(CGumpManager::GetFocus(), line(0));
    line(0)->OnKey(9);
    EXPECT_EQ(CGumpManager::GetFocus(), line(1));
}

// A list with a "(new)" line: its lines take no typing, so a press leaves the keyboard focus with
// the list and names the pressed line the current one; Delete, delivered to the focus as the main
// window delivers it, removes that line but never the "(new)" line.
struct NewLinePressCase {
    const char* name;
    std::vector<int> presses; // line indexes, in order
    std::vector<std::u16string> afterDelete;
};

class NewLineListPresses : public EditList, public ::testing::WithParamInterface<NewLinePressCase> {};

TEST_P(NewLineListPresses, LeaveTheLastPressedLineCurrentForDelete)
{
    list->newMode = true;
    list->AddLine(u"Ann", 1);
    list->AddLine(u"Bob", 2);
    list->AddLine(u"(new)", 0);
    for (int i : GetParam().presses) {
        line(i)->OnLButtonDown(2, 2);
        line(i)->OnLButtonUp(2, 2);
    }
    CUnicodeInputControlGump* pressed = line(GetParam().presses.back());
    EXPECT_EQ(CGumpManager::GetFocus(), list);
    EXPECT_EQ(list->CurrentLine(), pressed);
    ASSERT_NE(CGumpManager::GetFocus(), nullptr);
    CGumpManager::GetFocus()->OnKey(GUMP_KEY_DELETE);
    std::vector<std::u16string> texts;
    for (const CUnicodeEditListGump::LineNode& node : list->Lines())
        texts.push_back(node.control->text);
    EXPECT_EQ(texts, GetParam().afterDelete);
}

INSTANTIATE_TEST_SUITE_P(Lines, NewLineListPresses,
                         ::testing::Values(NewLinePressCase{"AnotherLine", {0, 1}, {u"Ann", u"(new)"}},
                                           NewLinePressCase{"TheSameLineAgain", {0, 0}, {u"Bob", u"(new)"}},
                                           NewLinePressCase{"BackToTheFirst", {0, 1, 0}, {u"Bob", u"(new)"}},
                                           NewLinePressCase{"TheNewLine", {1, 2}, {u"Ann", u"Bob", u"(new)"}}),
                         [](const auto& info) { return std::string(info.param.name); });

int g_yes = 0, g_no = 0;

void Yes(CGump* box)
{
    ++g_yes;
    CloseGumpCallback(box);
}

void No(CGump* box)
{
    ++g_no;
    CloseGumpCallback(box);
}

class YesNo : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        g_yes = g_no = 0;
    }
};

TEST_F(YesNo, TheBoxIsCentredAndItsButtonsCallTheCallbacksThatCloseIt)
{
    auto* box = new CYesNoGump("This may flag you criminal!", Yes, No, nullptr);
    CGumpManager::AddGump(box, nullptr);
    EXPECT_EQ(box->GetX(), 320 - 90);
    EXPECT_EQ(box->GetY(), 240 - 55);
    EXPECT_EQ(CGumpManager::GetGumpAt(230 + 110, 185 + 80, nullptr, false), box->yesButton);
    EXPECT_EQ(CGumpManager::GetGumpAt(230 + 45, 185 + 80, nullptr, false), box->noButton);
    // Right click, Enter, Esc and close-all leave it open.
    box->OnRButtonUp(5, 5);
    box->OnEnter();
    box->OnEscape();
    CGumpManager::CloseAllGumps();
    CGumpManager::Update();
    ASSERT_EQ(CGumpManager::Head(), box);
    box->yesButton->OnLButtonDown(5, 5);
    box->yesButton->OnLButtonUp(5, 5);
    EXPECT_EQ(g_yes, 1);
    EXPECT_EQ(g_no, 0);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::Head(), nullptr);
    EXPECT_EQ(CYesNoGump::Current(), nullptr);
}

// The quit question pads "Quit" with blanks so that the name goes to a line of its own in the
// box's 115-pixel wrap; the blanks then vanish at the line's end instead of standing in a gap, and
// the two lines fit the box's 33-pixel text rectangle.
TEST_F(YesNo, TheQuitQuestionPutsTheNameOnALineOfItsOwn)
{
    const std::string question = "Quit         Veltora Online?";
    const int last = render::FontManager::GetWrapPos(1, question.c_str(), 115);
    ASSERT_GE(last, 0) << "the question is one line";
    const std::string first = question.substr(0, size_t(last) + 1);
    EXPECT_EQ(first.substr(0, first.find_last_not_of(' ') + 1), "Quit");
    int widest = 0, height = 0, ascent = 0, lineWidth = 0, line = 0;
    render::FontManager::CalcInfoWrap(1, question.c_str(), 115, &widest, &height, &ascent, 0);
    render::FontManager::CalcInfo(1, "Aq", &lineWidth, &line, &ascent);
    EXPECT_EQ(height, 2 * line) << "the name is cut again";
    EXPECT_LE(height, 63 - 30);
}

// The newer of two boxes is the current one and holds the exclusive input; closing the older one
// leaves both with the newer, and closing that gives the input back.
TEST_F(YesNo, ANewerBoxBecomesTheCurrentOneAndKeepsTheInputWhenTheOlderCloses)
{
    auto* first = new CYesNoGump("first", Yes, No, nullptr);
    CGumpManager::AddGump(first, nullptr);
    auto* second = new CYesNoGump("second", Yes, No, nullptr);
    CGumpManager::AddGump(second, nullptr);
    EXPECT_EQ(CYesNoGump::Current(), second);
    EXPECT_EQ(CGumpManager::GetModal(), second);
    delete first;
    EXPECT_EQ(CYesNoGump::Current(), second);
    EXPECT_EQ(CGumpManager::GetModal(), second);
    delete second;
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);
}

// Both kinds of question take the exclusive input while they are open: a window beside the box
// is not hit, the box's own button is, and the answer gives the input back.
struct QuestionKind {
    const char* name;
    CYesNoGump* (*open)();
};

class QuestionInput : public YesNo, public ::testing::WithParamInterface<QuestionKind> {};

TEST_P(QuestionInput, TheBoxTakesTheInputUntilItIsAnswered)
{
    auto* beside = new CButtonGump(0, 0, 40, 40, 0, CButtonGump::PUSH, 0, nullptr, 0);
    CGumpManager::AddGump(beside, nullptr);
    ASSERT_EQ(CGumpManager::GetGumpAt(10, 10, nullptr, false), beside);
    CYesNoGump* box = GetParam().open();
    CGumpManager::AddGump(box, nullptr);
    EXPECT_EQ(CGumpManager::GetModal(), box);
    EXPECT_EQ(CGumpManager::GetGumpAt(10, 10, nullptr, false), nullptr);
    CButtonGump* yes = box->yesButton;
    ASSERT_NE(yes, nullptr);
    const int bx = box->GetX() + yes->GetX() + yes->width / 2;
    const int by = box->GetY() + yes->GetY() + yes->height / 2;
    ASSERT_EQ(CGumpManager::GetGumpAt(bx, by, nullptr, false), yes);
    yes->OnLButtonDown(bx, by);
    yes->OnLButtonUp(bx, by);
    CGumpManager::Update();
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);
    EXPECT_EQ(CGumpManager::GetGumpAt(10, 10, nullptr, false), beside);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, QuestionInput,
    ::testing::Values(QuestionKind{"Question",
                                   [] {
                                       return static_cast<CYesNoGump*>(
                                           new CYesNoGump("This may flag you criminal!", Yes, No, nullptr));
                                   }},
                      QuestionKind{"Notice",
                                   [] {
                                       return static_cast<CYesNoGump*>(
                                           new CUnicodeYesNoGump(u"Notice", Yes, nullptr));
                                   }}),
    [](const ::testing::TestParamInfo<QuestionKind>& info) { return std::string(info.param.name); });

TEST_F(YesNo, DraggingKeepsPartOfTheBoxOnScreen)
{
    auto* box = new CYesNoGump("drag", Yes, No, nullptr);
    CGumpManager::AddGump(box, nullptr);
    box->OnLButtonDown(10, 10);
    box->OnMouseDrag(2000, 10);
    EXPECT_EQ(box->GetX(), 640 - 50);
    box->OnMouseDrag(10, -2000);
    EXPECT_EQ(box->GetY(), 50 - 110);
    box->OnLButtonUp(0, 0);
    box->OnMouseDrag(500, 500);
    EXPECT_EQ(box->GetX(), 640 - 50);
}

} // namespace
