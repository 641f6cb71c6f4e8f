// The options window over the data kit's installation: its rows' clicks, the tabs and scrolling,
// Apply, Default and Cancel against the option tables and the saved configuration, the filter
// page's passwords and lists, and the macro page's editing up to the saved macro list.
#include "gumps/GumpFixture.h"

#include "app/AppOptions.h"

#include "config/PlayerFiles.h"
#include "datakit/OptionsData.h"
#include "frontend/EditListGump.h"
#include "frontend/MacroListGump.h"
#include "frontend/OptionsGump.h"
#include "frontend/OptionsServices.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GameWindowFactory.h"
#include "gumps/GumpDraw.h"
#include "gumps/InputControlGump.h"
#include "gumps/ToggleControlGump.h"
#include "gumps/UnicodeEditListGump.h"
#include "gumps/WaitingGump.h"
#include "platform/VirtualKeys.h"
#include "render/ArtLookup.h"
#include "windows/HueGumps.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the shell behind the options window and keeps what the window asked of it. The
// tests set key and data before a call that reads them; the other fields are results to check
// afterwards.
struct RecordingOptionsServices : NullOptionsServices {
    CGump* openHuePicker(CGump* owner, HuePickTarget* target, int hue) override
    {
        ++pickersOpened;
        lastOwner = owner;
        lastTarget = target;
        lastInitialHue = hue;
        // The picker is an ordinary probe window with a fixed name, so a test can later ask the
        // manager by name whether it has gone.
        auto* picker = new ProbeGump(100, 100, 20, 20, "picker");
        CGumpManager::AddGump(picker, nullptr);
        return picker;
    }
    // Hands over whatever the test has put into key and data, so a hot key can be entered without
    // a keyboard.
    void lastHotKey(uint32_t& virtualKey, uint32_t& keyData) override
    {
        virtualKey = key;
        keyData = data;
    }
    // Takes a copy of the player's macros at the moment of saving. What it holds therefore depends
    // on the order inside Apply: the edited list has to be in MacroPlayer before this is called.
    void saveMacros() override
    {
        ++macroSaves;
        saved = MacroPlayer::Macros();
    }
    void automationEvent(int code, CGump* window) override { events.push_back({code, window}); }

    int pickersOpened = 0;
    CGump* lastOwner = nullptr;
    HuePickTarget* lastTarget = nullptr;
    int lastInitialHue = 0;
    uint32_t key = 0, data = 0;
    int macroSaves = 0;
    std::vector<Macro> saved;
    std::vector<std::pair<int, CGump*>> events;
};

// What the shell does when the layout is saved: the configuration goes with it.
struct SavingDesktopServices : NullDesktopServices {
    void saveCharacterSettings() override { SaveConfigOptions(); }
};

// A section of its own: entry 0, then the given tab's header and the rows' entry pairs.
std::vector<std::u16string> Section(int tab, const std::vector<std::u16string>& rowEntries)
{
    // Builds one section of the format that the window parses. The tab becomes a single character
    // added to '0', so 3 gives "#TAB3"; the sum gives a digit for 0 to 9 only.
    std::vector<std::u16string> entries = {u"Restart to see it.", u"##",
                                           u"#TAB" + std::u16string(1, u'0' + tab), u"Title", u"Description"};
    // Row entries are a flat list of pairs, the caption first and then the control's description,
    // so their number must be even.
    entries.insert(entries.end(), rowEntries.begin(), rowEntries.end());
    return entries;
}

class OptionsWindowTest : public GumpFixture {
protected:
    // The services are set before a test can open a window. Macros and word lists live in shared
    // state outside the fixture, so they are emptied here and again in TearDown to keep tests
    // independent of their order.
    void SetUp() override
    {
        GumpFixture::SetUp();
        OptionsWindow::SetServices(&services);
        DesktopLayout::SetServices(&desktop);
        MacroPlayer::FreeAll();
        WordLists::state() = {};
    }

    // Windows go first, while the services they may still call are in place. Closing only marks a
    // window, so DeletePending has to follow before the pointers to the fixture's own services are
    // withdrawn.
    void TearDown() override
    {
        CGumpManager::CloseAllGumps();
        CGumpManager::DeletePending();
        OptionsWindow::SetServices(nullptr);
        DesktopLayout::SetServices(nullptr);
        MacroPlayer::FreeAll();
        WordLists::state() = {};
        GumpFixture::TearDown();
    }

    // Opens a window on entries written by the test, so its rows can be addressed by index in the
    // order they were given.
    OptionsGump* Open(const std::vector<std::u16string>& entries)
    {
        auto* window = new OptionsGump(entries);
        CGumpManager::AddGump(window, nullptr);
        return window;
    }

    // Opens the window on the kit's own section. The number and order of its rows belong to the
    // kit, so tests find them with RowWithKey instead of by index.
    OptionsGump* OpenFromKit()
    {
        OptionsGump* window = OptionsGump::Create();
        return window;
    }

    // The top of a shown row of the current tab, -1 when it is not shown.
    static int TopOf(OptionsGump* window, const OptionItem* row)
    {
        // Asks the window itself what lies at each pixel line instead of adding up row heights, so
        // scrolling, the current tab and rows that do not fit are all taken into account. The
        // answer is the top that RowAt reports for the first line that hits the row.
        for (int y = OptionsGump::ROWS_TOP; y < OptionsGump::ROWS_BOTTOM; ++y) {
            int top = 0;
            if (window->RowAt(y, top) == row)
                return top;
        }
        return -1;
    }

    // The key is the name after the percent sign, such as AlwaysRun in "#CHECKBOX %AlwaysRun".
    // Rows of all tabs are searched, so a row can be found here and still have a TopOf of -1 until
    // its tab is selected. The result is null for an unknown key, and callers that go on to use
    // the row cast it to the type they expect.
    static OptionItem* RowWithKey(OptionsGump* window, const char* key)
    {
        for (const auto& row : window->rows)
            if (row->key == key)
                return row.get();
        return nullptr;
    }

    // A press and release at a window point, the way the mouse manager delivers it.
    static void Click(CGump* gump, int x, int y)
    {
        gump->OnLButtonDown(x, y);
        gump->OnLButtonUp(x, y);
    }

    // Gives the text of the first open message box, or an empty string when there is none. Boxes
    // already closing are passed over because they stay in the manager's list until DeletePending
    // runs.
    static std::string ModalText()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsWaitingGump() && !g->closing) {
                auto* box = static_cast<CWaitingGump*>(g);
                // A wide text is narrowed one character at a time, which keeps it intact only
                // while it is plain ASCII.
                return box->wide ? std::string(box->wideText.begin(), box->wideText.end()) : box->text;
            }
        return {};
    }

    // Counts the message boxes that are still open, by the same rule as ModalText. The conditional
    // covers the whole "and" expression, so a box adds one only if it is a waiting window and not
    // closing.
    static int ModalCount()
    {
        int n = 0;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            n += g->IsWaitingGump() && !g->closing ? 1 : 0;
        return n;
    }

    RecordingOptionsServices services;
    SavingDesktopServices desktop;
};

// --- rows ----------------------------------------------------------------------------------------

TEST_F(OptionsWindowTest, CheckBoxTogglesOnlyOnItsBox)
{
    OptionsGump* window = Open(Section(0, {u"Always run", u"#CHECKBOX %AlwaysRun"}));
    auto* row = static_cast<OptionItemCheckbox*>(window->rows.at(0).get());
    const int top = TopOf(window, row);
    // The only row of the tab has to start exactly where the row area starts; the two presses
    // below are measured from this top.
    ASSERT_EQ(top, OptionsGump::ROWS_TOP);
    Click(window, 200, top + 2); // the caption
    EXPECT_EQ(row->value, 0);
    Click(window, OptionItem::LEFT + 2, top + 2); // the box
    EXPECT_EQ(row->value, 1);
    EXPECT_EQ(Options::state().AlwaysRun, 0) << "nothing is written before Apply";
}

// One press on a slider's bar and the value it must give. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct SliderCase {
    const char* name;
    int range[2];
    int x; // relative to the bar's left end; INT_MIN for the bar's right end
    int expected;
};

// Joins the window fixture with the parameter interface, so that the test body has both Open and
// GetParam.
class OptionSliderClicks : public OptionsWindowTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(OptionSliderClicks, MapThePressToTheRange)
{
    const SliderCase& c = GetParam();
    const std::string range = std::to_string(c.range[0]) + "-" + std::to_string(c.range[1]);
    // The range is plain digits and a dash, so widening it character by character is enough: {0,
    // 255} becomes "#SLIDER %SoundVol [0-255]".
    const std::u16string kind = u"#SLIDER %SoundVol [" + std::u16string(range.begin(), range.end()) + u"]";
    OptionsGump* window = Open(Section(0, {u"Volume", kind}));
    auto* row = static_cast<OptionItemSlider*>(window->rows.at(0).get());
    const int top = TopOf(window, row);
    ASSERT_GE(top, 0);
    const int b = OptionItemSlider::BarLength();
    ASSERT_GT(b, 0);
    // The right end depends on the bar's length, which the case table does not know, so INT32_MIN
    // marks it there. The marker has to be replaced before anything is added to it.
    const int x = c.x == INT32_MIN ? OptionItem::LEFT + b : OptionItem::LEFT + c.x;
    // The value is checked between press and release because the slider must follow the press
    // itself, not wait for the button to come up.
    window->OnLButtonDown(x, top + 2);
    EXPECT_EQ(row->value, c.expected);
    window->OnLButtonUp(x, top + 2);
    // The window draws the row after every change, whatever its range.
    window->Render();
}

// Presses outside the bar are held to its ends: -30 gives 0 and 400 gives 255. A range of 100 to
// 200 starts at 100, so the minimum has to be added to the scaled position. For 50 to 50 the span
// is zero, and both the press and the drawing afterwards must cope with that; the value stays 50.
INSTANTIATE_TEST_SUITE_P(Ranges, OptionSliderClicks,
                         ::testing::Values(SliderCase{"LeftEndIsTheMinimum", {0, 255}, 0, 0},
                                           SliderCase{"LeftOfTheBarIsTheMinimum", {0, 255}, -30, 0},
                                           SliderCase{"RightEndIsTheMaximum", {0, 255}, INT32_MIN, 255},
                                           SliderCase{"BeyondTheRightEndIsTheMaximum", {0, 255}, 400, 255},
                                           SliderCase{"OffsetRangeStartsAtItsMinimum", {100, 200}, 0, 100},
                                           SliderCase{"EmptyRangeNeverDivides", {50, 50}, 20, 50}),
                         [](const ::testing::TestParamInfo<SliderCase>& info) { return info.param.name; });

TEST_F(OptionsWindowTest, SliderDragFollowsThePointerAndStopsAtTheEnds)
{
    OptionsGump* window = Open(Section(0, {u"Volume", u"#SLIDER %SoundVol [0-255]"}));
    auto* row = static_cast<OptionItemSlider*>(window->rows.at(0).get());
    const int top = TopOf(window, row);
    const int b = OptionItemSlider::BarLength();
    // Half the bar need not give an exact value, because the rounding is not part of what is
    // tested; the checks only ask for something strictly between the ends.
    window->OnLButtonDown(OptionItem::LEFT + b / 2, top + 2);
    const int middle = row->value;
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 255);
    const int windowX = window->x;
    // The pointer is now past the bar's end and 200 pixels below the row's top. The row still gets
    // the drag because the press captured it, and the value stops at 255.
    window->OnMouseDrag(OptionItem::LEFT + b + 50, top + 200);
    EXPECT_EQ(row->value, 255);
    window->OnMouseDrag(0, top);
    EXPECT_EQ(row->value, 0);
    EXPECT_EQ(window->x, windowX) << "a captured row keeps the window still";
    // Releasing ends the capture. The drag that follows must leave the row at 0, although it would
    // have moved a captured slider.
    window->OnLButtonUp(0, top);
    window->OnMouseDrag(30, top);
    EXPECT_EQ(row->value, 0);
}

TEST_F(OptionsWindowTest, RadioShowsTheFirstChoiceForAnUnknownTextAndAppliesIt)
{
    // This size is deliberately not among the row's two choices.
    std::strcpy(Options::state().GamePlayWindowSize, "1024x768");
    OptionsGump* window = Open(Section(0, {u"Size", u"#RADIO %GamePlayWindowSize [640x480|800x600]"}));
    auto* row = static_cast<OptionItemRadio*>(window->rows.at(0).get());
    EXPECT_EQ(row->value, u"640x480");
    // The row was never touched, yet Apply writes what it shows. The text it could not match,
    // 1024x768, is therefore replaced by 640x480.
    window->Apply();
    EXPECT_STREQ(Options::state().GamePlayWindowSize, "640x480");
}

TEST_F(OptionsWindowTest, RadioAndFontRowsPickTheChoiceUnderThePress)
{
    OptionsGump* window = Open(Section(
        0, {u"Size", u"#RADIO %GamePlayWindowSize [640x480|800x600]", u"Font", u"#UNIFONT %ChatFontNumber"}));
    auto* radio = static_cast<OptionItemRadio*>(window->rows.at(0).get());
    auto* font = static_cast<OptionItemUnifont*>(window->rows.at(1).get());
    const int radioTop = TopOf(window, radio);
    // The choices lie at the bottom of the row, below a caption whose height is not fixed here, so
    // their top is counted back from the row's end: two choices of one pitch each and one more
    // pixel. Adding 3 lands in the first choice, and adding one pitch and 3 lands in the second.
    const int choicesTop = radioTop + radio->GetHeight() - 2 * OptionItem::CHOICE_PITCH - 1;
    Click(window, 80, choicesTop + OptionItem::CHOICE_PITCH + 3);
    EXPECT_EQ(radio->value, u"800x600");
    Click(window, 80, choicesTop + 3);
    EXPECT_EQ(radio->value, u"640x480");

    const int fontTop = TopOf(window, font);
    // The font choices are also counted back from the bottom of their row, here by a fixed 76
    // pixels.
    const int fontsTop = fontTop + font->GetHeight() - 76;
    // The row starts at 2, so the picks of 0 and 1 below are both real changes. The value is the
    // choice's index from zero, and the last pick is what Apply writes.
    EXPECT_EQ(font->value, 2);
    Click(window, 80, fontsTop + 3);
    EXPECT_EQ(font->value, 0);
    Click(window, 80, fontsTop + OptionItem::CHOICE_PITCH + 3);
    EXPECT_EQ(font->value, 1);
    window->Apply();
    EXPECT_EQ(Options::state().ChatFontNumber, 1);
}

TEST_F(OptionsWindowTest, ColourRowsTakeThePickedHue)
{
    OptionsGump* window = Open(Section(
        3, {u"Tooltip text", u"#COLOR %ToolTipTextColor", u"Party messages", u"#HUE %PartyMessageColor"}));
    // These rows belong to tab 3. Until it is selected TopOf returns -1 for them and the clicks
    // would miss.
    window->SelectTab(3);
    // Both kinds of row share one class; isHue tells whether the row keeps the hue number or a
    // colour made from it.
    auto* colour = static_cast<OptionItemColor*>(window->rows.at(0).get());
    auto* hue = static_cast<OptionItemColor*>(window->rows.at(1).get());
    ASSERT_FALSE(colour->isHue);
    ASSERT_TRUE(hue->isHue);

    // A press beside the swatch opens nothing.
    Click(window, 300, TopOf(window, hue) + 2);
    EXPECT_EQ(services.pickersOpened, 0);
    Click(window, OptionItem::LEFT + 1, TopOf(window, hue) + 1);
    ASSERT_EQ(services.pickersOpened, 1);
    EXPECT_EQ(services.lastOwner, window);
    ASSERT_NE(services.lastTarget, nullptr);
    // The picker starts at a fixed hue and not at the row's own value, which is 144 for this
    // option unless something has set it.
    EXPECT_EQ(services.lastInitialHue, 3);
    // A second colour row while the picker is open opens no second picker.
    Click(window, OptionItem::LEFT + 1, TopOf(window, colour) + 1);
    EXPECT_EQ(services.pickersOpened, 1);
    // The answer goes to the row that opened the picker and ends that choice. That is why the next
    // press can open a second picker, while the press just before this one could not.
    services.lastTarget->SetPickedColor(300);
    EXPECT_EQ(hue->value, 300);
    EXPECT_EQ(colour->value, GetColorOption("ToolTipTextColor"));

    Click(window, OptionItem::LEFT + 1, TopOf(window, colour) + 1);
    ASSERT_EQ(services.pickersOpened, 2);
    // The pick is a static call without a row: it reaches whichever row is waiting for an answer,
    // here the tooltip colour.
    OptionItemColor::SetPickedColor(300);
    EXPECT_EQ(colour->value, GumpHueColour(300, 0)) << "a colour row keeps the hue's first colour";

    // A cancelled choice changes nothing.
    const int32_t before = colour->value;
    Click(window, OptionItem::LEFT + 1, TopOf(window, colour) + 1);
    // -1 is the answer for a cancelled choice and must not be stored as a hue.
    OptionItemColor::SetPickedColor(-1);
    EXPECT_EQ(colour->value, before);

    window->Apply();
    EXPECT_EQ(Options::state().PartyMessageColor, 300);
    EXPECT_EQ(Options::state().ToolTipTextColor, GumpHueColour(300, 0));
}

TEST_F(OptionsWindowTest, ClosingTheWindowClosesItsPickerAndForgetsTheRow)
{
    OptionsGump* window = Open(Section(3, {u"Party messages", u"#HUE %PartyMessageColor"}));
    window->SelectTab(3);
    Click(window, OptionItem::LEFT + 1, TopOf(window, window->rows.at(0).get()) + 1);
    // Makes sure there is a picker to lose; without it the checks for null below would prove
    // nothing.
    ASSERT_NE(OptionItemColor::OpenPicker(), nullptr);
    // The window is deleted outright instead of being closed through the manager, so its
    // destructor alone has to take the picker away and drop the waiting row.
    delete window;
    EXPECT_EQ(OptionItemColor::OpenPicker(), nullptr);
    EXPECT_EQ(CGumpManager::FindGumpByName("picker"), nullptr);
    // A late answer finds no row.
    OptionItemColor::SetPickedColor(77);
    // 144 is the value the option had from the start: the late answer did not get through, and
    // nothing was applied.
    EXPECT_EQ(Options::state().PartyMessageColor, 144);
}

TEST_F(OptionsWindowTest, ColourRowsChooseInTheShellsHuePicker)
{
    AppOptionsServices shellServices;
    // Replaces the recording services with the shell's real ones, so the rows talk to an actual
    // hue picker and the counters in the fixture are not used here.
    OptionsWindow::SetServices(&shellServices);
    OptionsGump* window = Open(Section(
        3, {u"Tooltip text", u"#COLOR %ToolTipTextColor", u"Party messages", u"#HUE %PartyMessageColor"}));
    window->SelectTab(3);
    auto* colour = static_cast<OptionItemColor*>(window->rows.at(0).get());
    auto* hue = static_cast<OptionItemColor*>(window->rows.at(1).get());
    // Presses a row's swatch and returns the picker that came up. It gives null when nothing
    // opened or when the window is of another kind, which keeps the cast valid; callers assert on
    // the result before using it.
    const auto openPicker = [&](OptionItemColor* row) -> CHueGump* {
        Click(window, OptionItem::LEFT + 1, TopOf(window, row) + 1);
        CGump* open = OptionItemColor::OpenPicker();
        return open && open->IsHueGump() ? static_cast<CHueGump*>(open) : nullptr;
    };
    // The swatch in the second column of the first row at the picker's start brightness.
    const int secondSwatchX = CHueGump::SWATCH_LEFT + CHueGump::SWATCH_SIZE, swatchY = CHueGump::SWATCH_TOP;
    // The expected hue comes from the picker's own mapping of column, row and brightness.
    // Brightness has five steps, so the start hue's distance from the first hue, modulo 5, is the
    // step that the picker opens at.
    const int picked =
        CHueGump::SwatchHue(1, 0, (OptionItemColor::PICKER_FIRST_HUE - CHueGump::FIRST_HUE) % 5);

    CHueGump* picker = openPicker(hue);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetX(), 100);
    EXPECT_EQ(picker->GetY(), 100);
    EXPECT_EQ(picker->SelectedHue(), OptionItemColor::PICKER_FIRST_HUE);
    Click(picker, secondSwatchX, swatchY);
    // The OK button takes coordinates of its own, so 5, 5 is a point inside the button and not in
    // the picker.
    Click(picker->okButton, 5, 5);
    // Frees the closed picker. The old pointer must not be used after this; each later step takes
    // a new one from openPicker.
    CGumpManager::DeletePending();
    EXPECT_EQ(OptionItemColor::OpenPicker(), nullptr);
    EXPECT_EQ(hue->value, picked) << "a hue row keeps the hue number";

    // A right click cancels: the row keeps its colour, and the next press opens a new picker.
    const int32_t before = colour->value;
    picker = openPicker(colour);
    ASSERT_NE(picker, nullptr);
    // A swatch is chosen before the right click, so the picker holds a hue that the cancel has to
    // throw away.
    Click(picker, secondSwatchX, swatchY);
    picker->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(colour->value, before);
    picker = openPicker(colour);
    ASSERT_NE(picker, nullptr);
    Click(picker, secondSwatchX, swatchY);
    Click(picker->okButton, 5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(colour->value, GumpHueColour(picked, 0)) << "a colour row keeps the hue's first colour";

    window->Apply();
    EXPECT_EQ(Options::state().PartyMessageColor, picked);
    EXPECT_EQ(Options::state().ToolTipTextColor, GumpHueColour(picked, 0));

    // Closing the window takes its open picker with it, and the picker's last word reaches no row.
    picker = openPicker(hue);
    ASSERT_NE(picker, nullptr);
    // Another column is chosen this time, so the picker's current hue comes from a different
    // swatch than the one already applied when the window goes away.
    Click(picker, CHueGump::SWATCH_LEFT, swatchY);
    delete window;
    CGumpManager::DeletePending();
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        EXPECT_FALSE(g->IsHueGump());
    // Also shows that deleting the window applies nothing: the option keeps the hue from the Apply
    // above.
    EXPECT_EQ(Options::state().PartyMessageColor, picked);
}

TEST_F(OptionsWindowTest, GumpIdFiveThousandOpensOneWindowThroughTheShellsFactory)
{
    AppWindowFactory factory;
    // The manager makes windows through this factory. It is a local object, so it is taken out
    // again at the end of the test before it goes out of scope.
    gamewindows::SetFactory(&factory);
    CGump* opened = CGumpManager::OpenGump(nullptr, OptionsGump::GUMP_ID, nullptr, false, false);
    ASSERT_NE(opened, nullptr);
    // Has to hold before the cast to OptionsGump below.
    ASSERT_TRUE(opened->IsOptionsGump());
    EXPECT_EQ(CGumpManager::Head(), opened);
    EXPECT_FALSE(static_cast<OptionsGump*>(opened)->rows.empty()) << "the kit's options section";
    // Asking again with the same id must give back the same pointer, not merely another options
    // window.
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, OptionsGump::GUMP_ID, nullptr, false, false), opened)
        << "an open window is raised, not made again";
    gamewindows::SetFactory(nullptr);
}

// --- tabs and scrolling --------------------------------------------------------------------------

TEST_F(OptionsWindowTest, TabsShowTheirRowsAndTabTwoCannotBeChosen)
{
    // Written out by hand because Section makes a single section and two are needed. Each "##"
    // starts one, followed by its tab, title, description and rows; tab 2 also has an empty
    // description.
    OptionsGump* window =
        Open({u"Restart", u"##", u"#TAB2", u"Hidden", u"", u"Run", u"#CHECKBOX %AlwaysRun", u"##", u"#TAB7",
              u"Seven", u"Seventh tab", u"Offset", u"#CHECKBOX %OffsetGumps"});
    // The row on tab 2 is still read and kept, although its tab cannot be chosen. The row of tab 7
    // is therefore at index 1, not 0.
    ASSERT_EQ(window->rows.size(), 2u);
    EXPECT_EQ(window->rows[0]->tab, 2);
    EXPECT_EQ(window->tabTitles[7], u"Seven");
    // Picture 0 means that the tab has no button to draw.
    EXPECT_EQ(OptionsGump::TabArt(2, true), 0);
    // A press on tab 7's button selects it.
    int tx = 0, ty = 0;
    // TabPlace fills in the top left corner of a tab's button; adding 20 and 30 gives a point
    // inside it.
    window->TabPlace(7, tx, ty);
    Click(window, tx + 20, ty + 30);
    EXPECT_EQ(window->currentTab, 7);
    EXPECT_EQ(TopOf(window, window->rows[1].get()), OptionsGump::ROWS_TOP);
    // Where tab 2's button would be, nothing is chosen.
    window->TabPlace(2, tx, ty);
    Click(window, tx + 20, ty + 30);
    EXPECT_EQ(window->currentTab, 7);
}

// A chosen tab keeps the shape of its tab: its picture is the size of the unchosen one, so the
// window's edge of tabs stays whole whichever tab is chosen.
TEST_F(OptionsWindowTest, EveryChosenTabIsDrawnAsBigAsItsTab)
{
    for (int tab = 0; tab < OptionsGump::TAB_COUNT; ++tab) {
        // A tab without a picture has no button, so there is nothing to compare.
        if (!OptionsGump::TabArt(tab, false))
            continue;
        int w = 0, h = 0, chosenW = 0, chosenH = 0;
        render::GumpArt::GetSize(OptionsGump::TabArt(tab, false), w, h);
        render::GumpArt::GetSize(OptionsGump::TabArt(tab, true), chosenW, chosenH);
        // Without this, two pictures that both failed to load would have equal sizes of zero and
        // pass the comparison.
        EXPECT_GT(w, 0) << "tab " << tab;
        EXPECT_EQ(chosenW, w) << "tab " << tab;
        EXPECT_EQ(chosenH, h) << "tab " << tab;
    }
}

TEST_F(OptionsWindowTest, RowsBeyondTheAreaScrollIntoView)
{
    std::vector<std::u16string> rows;
    // All twenty rows use the same option. That is harmless here because they are found by index
    // and nothing is applied.
    for (int i = 0; i < 20; ++i) {
        rows.push_back(u"Row");
        rows.push_back(u"#CHECKBOX %AlwaysRun");
    }
    OptionsGump* window = Open(Section(0, rows));
    const int h = window->rows[0]->GetHeight();
    ASSERT_GT(h, 0);
    // Integer division counts the rows that fit completely. A row cut off by the lower edge is not
    // shown at all, which is why the one at this index must give -1 below.
    const int shown = (OptionsGump::ROWS_BOTTOM - OptionsGump::ROWS_TOP) / h;
    ASSERT_LT(shown, 20);
    // Scrolling counts rows, not pixels, and goes on until the last of the 20 rows is at the top,
    // so the largest position is 19 and not 20 minus the rows shown.
    EXPECT_EQ(window->maxScroll, 19);
    EXPECT_GE(TopOf(window, window->rows[(size_t)shown - 1].get()), 0);
    EXPECT_EQ(TopOf(window, window->rows[(size_t)shown].get()), -1);

    window->ScrollStep(0);
    EXPECT_EQ(window->scrollPosition, 0) << "the up arrow does nothing at the top";
    window->ScrollStep(1);
    EXPECT_EQ(window->scrollPosition, 1);
    EXPECT_EQ(TopOf(window, window->rows[1].get()), OptionsGump::ROWS_TOP);
    EXPECT_EQ(TopOf(window, window->rows[0].get()), -1);
    // The two numbers are a position and the length it is measured on: 19 * 50 / 100 is 9.5, which
    // is cut to 9.
    window->ScrollTo(50, 100);
    EXPECT_EQ(window->scrollPosition, 9);
    // The full length gives 19, the end, so the three steps down that follow have nowhere to go.
    window->ScrollTo(100, 100);
    for (int i = 0; i < 3; ++i)
        window->ScrollStep(1);
    EXPECT_EQ(window->scrollPosition, 19) << "the down arrow does nothing at the end";
    // Another tab starts at its top.
    window->SelectTab(1);
    EXPECT_EQ(window->scrollPosition, 0);
    EXPECT_EQ(window->maxScroll, 0);
}

TEST_F(OptionsWindowTest, PagesShowTheirControlsOnlyOnTheirTab)
{
    OptionsGump* window = OpenFromKit();
    EXPECT_EQ(window->groupTag, 0);
    window->SelectTab(OptionsGump::FILTER_TAB);
    EXPECT_EQ(window->groupTag, OptionsGump::FILTER_TAB);
    EXPECT_EQ(window->maxScroll, 0);
    // The same point is tried again on the macro tab. There it must no longer find the box, so a
    // control of another page is out of reach of the mouse and not just undrawn.
    int sx = window->obscenityBox->x + 2, sy = window->obscenityBox->y + 2;
    EXPECT_EQ(window->GetGumpAt(sx, sy, nullptr), window->obscenityBox);
    window->SelectTab(OptionsGump::MACRO_TAB);
    EXPECT_EQ(window->groupTag, OptionsGump::MACRO_TAB);
    EXPECT_NE(window->GetGumpAt(sx, sy, nullptr), window->obscenityBox);
    window->SelectTab(0);
    EXPECT_EQ(window->groupTag, 0);
    // Opening the window and changing tabs three times must report one event in all, not one per
    // tab.
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0].first, 7);
    EXPECT_EQ(services.events[0].second, window);
}

// --- Apply, Default, Cancel ----------------------------------------------------------------------

TEST_F(OptionsWindowTest, ApplyWritesTheRowsToTheOptionsAndTheConfiguration)
{
    OptionsGump* window = OpenFromKit();
    ASSERT_FALSE(window->rows.empty()) << "the kit's section gives the rows";
    auto* run = static_cast<OptionItemCheckbox*>(RowWithKey(window, "AlwaysRun"));
    ASSERT_NE(run, nullptr);
    // The click changes the row's value and nothing else, as the checks before Apply show.
    Click(window, OptionItem::LEFT + 2, TopOf(window, run) + 2);
    window->SelectTab(1);
    auto* volume = static_cast<OptionItemSlider*>(RowWithKey(window, "SoundVol"));
    ASSERT_NE(volume, nullptr);
    // A press at the bar's left end sets the slider to its minimum, 0, well away from the option's
    // 255.
    Click(window, OptionItem::LEFT, TopOf(window, volume) + 2);
    EXPECT_EQ(Options::state().AlwaysRun, 0);
    EXPECT_EQ(Options::state().SoundVol, 255);

    window->HandleButtonPress(OptionsGump::APPLY);
    EXPECT_EQ(Options::state().AlwaysRun, 1);
    EXPECT_EQ(Options::state().SoundVol, 0);
    // The file is read straight after Apply with no further step, so Apply itself must have caused
    // the saving. A checkbox is written as on, a slider as its number.
    const std::string saved = readFile(user + "vt.cfg");
    EXPECT_NE(saved.find("AlwaysRun=on"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SoundVol=0"), std::string::npos) << saved;
    // Macros are saved with every part of the window, even though the macro page was never opened
    // here.
    EXPECT_EQ(services.macroSaves, 1);
    EXPECT_EQ(ModalCount(), 0) << "no restart-only option changed";
}

TEST_F(OptionsWindowTest, DefaultThenCancelLeavesTheOptionsAndTheFileAsTheyWere)
{
    // The values are set away from their defaults, so that pressing Default has something to
    // change in the controls.
    Options::state().SoundVol = 17;
    Options::state().Sound = 0;
    Options::state().ObscenityFilter = 1;
    WordLists::state().ObsceneWords = {u"darn"};
    // Writes the file once before the window opens, giving a text to compare with at the end.
    SaveConfigOptions();
    const std::string before = readFile(user + "vt.cfg");
    ASSERT_FALSE(before.empty());

    OptionsGump* window = OpenFromKit();
    // Default is pressed with the sound rows showing and again with the filter page showing, so
    // both plain rows and page controls are changed before Cancel.
    for (int tab : {1, OptionsGump::FILTER_TAB}) {
        window->SelectTab(tab);
        window->HandleButtonPress(OptionsGump::DEFAULT);
    }
    // The box had been filled from an option set to 1, so this proves that Default did move a
    // control. Otherwise the checks after Cancel would hold for a Default that did nothing.
    EXPECT_FALSE(window->obscenityBox->checked);
    window->HandleButtonPress(OptionsGump::CANCEL);
    CGumpManager::DeletePending();
    EXPECT_EQ(CGumpManager::FindGumpByName("OptionsGump"), nullptr);
    EXPECT_EQ(Options::state().SoundVol, 17);
    EXPECT_EQ(Options::state().Sound, 0);
    EXPECT_EQ(Options::state().ObscenityFilter, 1);
    EXPECT_EQ(WordLists::state().ObsceneWords, std::vector<std::u16string>{u"darn"});
    EXPECT_EQ(readFile(user + "vt.cfg"), before);
}

TEST_F(OptionsWindowTest, DefaultMarksAChangeOnlyWhenAValueMoves)
{
    OptionsGump* window = OpenFromKit();
    window->SelectTab(1);
    window->HandleButtonPress(OptionsGump::DEFAULT);
    // The flag follows actual differences, not the press of the button.
    EXPECT_FALSE(window->changed) << "every row already holds its default";

    auto* volume = static_cast<OptionItemSlider*>(RowWithKey(window, "SoundVol"));
    Click(window, OptionItem::LEFT, TopOf(window, volume) + 2);
    ASSERT_EQ(volume->value, 0);
    // The row goes from 0 back to 255. The flag is not reset by ending up at the value the window
    // opened with.
    window->HandleButtonPress(OptionsGump::DEFAULT);
    EXPECT_TRUE(window->changed);
    EXPECT_EQ(volume->value, 255);
    // Defaults reach the options only through Apply.
    Options::state().SoundVol = 9;
    // The option was set to 9 behind the window's back. OK writes the row's 255 over it, then
    // closes the window; a Default that wrote to the option directly would have left the 9
    // standing until here.
    window->HandleButtonPress(OptionsGump::OK);
    EXPECT_EQ(Options::state().SoundVol, 255);
    CGumpManager::DeletePending();
    EXPECT_EQ(CGumpManager::FindGumpByName("OptionsGump"), nullptr);
}

TEST_F(OptionsWindowTest, RestartNoticeShowsOnceForARestartOnlyChange)
{
    OptionsGump* window = OpenFromKit();
    window->SelectTab(3);
    // The trailing dollar sign is part of the key as the row holds it, so the lookup needs it too.
    auto* use565 = RowWithKey(window, "Use565$");
    ASSERT_NE(use565, nullptr);
    Click(window, OptionItem::LEFT + 2, TopOf(window, use565) + 2);
    window->HandleButtonPress(OptionsGump::APPLY);
    EXPECT_EQ(ModalCount(), 1);
    // Entry 0 of the section is the notice text itself, ahead of the first tab; Section puts its
    // own notice in the same place.
    const std::u16string notice = datakit::OptionsSectionEntries().at(0);
    EXPECT_EQ(ModalText(), std::string(notice.begin(), notice.end()));
    // Casting a null pointer gives null, so the check can follow the cast.
    const auto* box = static_cast<CWaitingGump*>(CGumpManager::GetModal());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->big);
    EXPECT_FALSE(box->logout);
    EXPECT_FALSE(box->framed) << "the notice box has no inner frame";
    // The first box is still open, so a second notice would raise the count to 2.
    window->HandleButtonPress(OptionsGump::APPLY);
    EXPECT_EQ(ModalCount(), 1) << "a second Apply without a further change shows nothing";
}

TEST_F(OptionsWindowTest, RightClickClosesWithoutApplying)
{
    OptionsGump* window = Open(Section(0, {u"Always run", u"#CHECKBOX %AlwaysRun"}));
    // The row is really changed first. Without this the option would stay 0 even if closing did
    // apply the rows.
    Click(window, OptionItem::LEFT + 2, OptionsGump::ROWS_TOP + 2);
    window->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(CGumpManager::FindGumpByName("OptionsGump"), nullptr);
    EXPECT_EQ(Options::state().AlwaysRun, 0);
}

// --- the filter page -----------------------------------------------------------------------------

TEST_F(OptionsWindowTest, NewPasswordsMustMatchToReplaceTheFilterPassword)
{
    LoginConfig::state().FilterPassword = "old";
    OptionsGump* window = OpenFromKit();
    window->SelectTab(OptionsGump::FILTER_TAB);
    window->HandleButtonPress(OptionsGump::CHANGE_PASSWORD);
    EXPECT_EQ(window->groupTag, OptionsGump::TAG_NEW_PASSWORD);
    window->newPassword1->SetText("first");
    // The two entries differ only in the case of one letter, so the comparison has to be exact.
    window->newPassword2->SetText("First");
    window->HandleButtonPress(OptionsGump::SET_PASSWORD);
    EXPECT_EQ(ModalText(), "Passwords did not match!");
    EXPECT_EQ(LoginConfig::state().FilterPassword, "old");
    EXPECT_EQ(window->newPassword1->GetText(), "first") << "the fields keep their text";
    EXPECT_EQ(window->groupTag, OptionsGump::TAG_NEW_PASSWORD);

    window->newPassword2->SetText("first");
    // A match stores the password at once: the file is read below without Apply having been
    // pressed. The page then returns from the password fields to the filter controls.
    window->HandleButtonPress(OptionsGump::SET_PASSWORD);
    EXPECT_EQ(LoginConfig::state().FilterPassword, "first");
    EXPECT_EQ(window->groupTag, OptionsGump::FILTER_TAB);
    const std::string saved = readFile(user + "vt.cfg");
    EXPECT_NE(saved.find("FilterPassword="), std::string::npos);
    // The password is readable in LoginConfig but must not appear anywhere in the file's text.
    EXPECT_EQ(saved.find("first"), std::string::npos) << "the password is never stored in clear";
}

TEST_F(OptionsWindowTest, ApplyStoresTheFilterPage)
{
    // Each name carries a serial. After one entry is removed the remaining name must still have
    // its own, so the two serials differ.
    WordLists::state().Ignored = {{"Pest", 0x1234}, {"Nuisance", 0x5678}};
    WordLists::state().ObsceneWords = {u"darn"};
    OptionsGump* window = OpenFromKit();
    window->SelectTab(OptionsGump::FILTER_TAB);
    ASSERT_EQ(window->ignoreList->EntryCount(), 3) << "the names, then the (new) line";
    EXPECT_EQ(window->ignoreList->Entries().back().text, "(new)");
    // The word list shows once its button is pressed.
    EXPECT_EQ(window->wordList->groupTag, OptionsGump::TAG_HIDDEN);
    window->HandleButtonPress(OptionsGump::EDIT_PROFANITY);
    EXPECT_EQ(window->wordList->groupTag, OptionsGump::FILTER_TAB);
    // The button makes way for the list it opened.
    EXPECT_EQ(window->editProfanityButton->groupTag, OptionsGump::TAG_HIDDEN);

    // Removes "Pest", the first field. That shifts "Nuisance" to the front, where a serial looked
    // up by position would be the wrong one.
    window->ignoreList->RemoveEntry(window->ignoreList->Fields().front());
    // The boxes are set directly instead of being clicked; Apply reads their state when it runs.
    window->obscenityBox->checked = false;
    window->filterPasswordBox->checked = true;
    window->HandleButtonPress(OptionsGump::APPLY);
    // One name is left, which also shows that the "(new)" line is not stored as a name.
    ASSERT_EQ(WordLists::state().Ignored.size(), 1u);
    EXPECT_EQ(WordLists::state().Ignored[0].name, "Nuisance");
    EXPECT_EQ(WordLists::state().Ignored[0].serial, 0x5678u);
    EXPECT_EQ(Options::state().ObscenityFilter, 0);
    EXPECT_EQ(Options::state().FilterPWOn, 1);
    EXPECT_EQ(WordLists::state().ObsceneWords, std::vector<std::u16string>{u"darn"})
        << "the empty line for a new word is not a word";
}

TEST_F(OptionsWindowTest, AWordAsLongAsTheFieldTakesIsHeldAsTheSavedListGivesItBack)
{
    // The word field takes 30 characters; the list and its file hold 29.
    OptionsGump* window = OpenFromKit();
    window->SelectTab(OptionsGump::FILTER_TAB);
    window->HandleButtonPress(OptionsGump::EDIT_PROFANITY);
    // The list must have a line before back() may be used. With no words stored, that line is the
    // empty one for a new word.
    ASSERT_FALSE(window->wordList->Lines().empty());
    // The window and WordLists each have a MAX_WORD_LENGTH, and they differ. This one is the
    // field's limit of 30, so the field keeps the whole text and the cut to 29 happens on Apply.
    const std::u16string typed(OptionsGump::MAX_WORD_LENGTH, u'q');
    window->wordList->Lines().back().control->SetText(typed);
    ASSERT_EQ(window->wordList->Lines().back().control->GetText(), typed);
    window->HandleButtonPress(OptionsGump::APPLY);
    // A copy, because LoadWordLists below fills the same state again from the saved list.
    const std::vector<std::u16string> held = WordLists::state().ObsceneWords;
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0], typed.substr(0, WordLists::MAX_WORD_LENGTH));
    WordLists::LoadWordLists();
    EXPECT_EQ(WordLists::state().ObsceneWords, held) << "the saved list is read back as it was held";
}

// The word list's lines are typed into: whichever line was pressed last holds the keyboard focus,
// and the keys the main window hands to the focus edit that line alone. Delete is one of them: it
// cuts the character after the caret and never removes a line or adds one.
struct WordPressCase {
    const char* name;
    std::vector<int> presses; // line indexes, in order
    int key;
    // The text of every line after the key, including the empty last one, so a line added or
    // removed shows up as a difference in length.
    std::vector<std::u16string> after;
};

class WordListPresses : public OptionsWindowTest, public ::testing::WithParamInterface<WordPressCase> {};

TEST_P(WordListPresses, SendTheKeysToTheLastPressedLine)
{
    WordLists::state().ObsceneWords = {u"darn", u"heck"};
    OptionsGump* window = OpenFromKit();
    window->SelectTab(OptionsGump::FILTER_TAB);
    window->HandleButtonPress(OptionsGump::EDIT_PROFANITY);
    CUnicodeEditListGump* list = window->wordList;
    ASSERT_EQ(list->LineCount(), 3) << "the words, then the empty line for a new one";
    std::vector<CUnicodeInputControlGump*> lines;
    // The controls are collected once, so that the indexes in the case table keep meaning the same
    // lines through all the presses.
    for (const CUnicodeEditListGump::LineNode& node : list->Lines())
        lines.push_back(node.control);
    for (int i : GetParam().presses)
        Click(lines[static_cast<size_t>(i)], 2, 2); // the caret goes before the first character
    EXPECT_EQ(CGumpManager::GetFocus(), lines[static_cast<size_t>(GetParam().presses.back())]);
    ASSERT_NE(CGumpManager::GetFocus(), nullptr);
    // The key goes to the focus and not to a line chosen by the test, which is how the main window
    // delivers it.
    CGumpManager::GetFocus()->OnKey(GetParam().key);
    std::vector<std::u16string> texts;
    for (const CUnicodeEditListGump::LineNode& node : list->Lines())
        texts.push_back(node.control->text);
    EXPECT_EQ(texts, GetParam().after);
}

// Each press puts the caret before the first character, so an x typed into "heck" gives "xheck",
// and Delete in "darn" takes the d and leaves "arn". In the empty line there is nothing after the
// caret, so Delete changes neither the text nor the three lines.
INSTANTIATE_TEST_SUITE_P(
    Lines, WordListPresses,
    ::testing::Values(WordPressCase{"AnotherLine", {0, 1}, 'x', {u"darn", u"xheck", u""}},
                      WordPressCase{"TheSameLineAgain", {0, 0}, 'x', {u"xdarn", u"heck", u""}},
                      WordPressCase{"BackToTheFirst", {0, 1, 0}, 'x', {u"xdarn", u"heck", u""}},
                      WordPressCase{"DeleteInAWord", {1, 0}, GUMP_KEY_DELETE, {u"arn", u"heck", u""}},
                      WordPressCase{"DeleteInTheEmptyLine", {0, 2}, GUMP_KEY_DELETE, {u"darn", u"heck", u""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsWindowTest, ANameTypedIntoTheLastFreePlaceOfTheIgnoreListIsStored)
{
    // Nineteen names and the "(new)" line fill the list: the name typed into that line gets no
    // "(new)" line after it, and is the last entry Apply reads.
    for (int i = 0; i < OptionsGump::MAX_IGNORED - 1; ++i)
        WordLists::state().Ignored.push_back({"Name" + std::to_string(i), static_cast<uint32_t>(0x100 + i)});
    OptionsGump* window = OpenFromKit();
    window->SelectTab(OptionsGump::FILTER_TAB);
    // The last field is the "(new)" line. Pressing it starts the edit, and the typed letters take
    // the place of its text, as the stored name is just "Zed".
    CInputControlGump* last = window->ignoreList->Fields().back();
    last->OnLButtonDown(2, 2);
    last->OnLButtonUp(2, 2);
    for (char c : std::string("Zed"))
        last->OnKey(c);
    // Ends the typing, so the name is taken into the list before its entries are counted.
    window->ignoreList->EndEdit();
    ASSERT_EQ(window->ignoreList->EntryCount(), OptionsGump::MAX_IGNORED) << "the list is full";
    window->HandleButtonPress(OptionsGump::APPLY);
    ASSERT_EQ(WordLists::state().Ignored.size(), static_cast<size_t>(OptionsGump::MAX_IGNORED));
    // Apply cannot simply leave out the last entry as being the "(new)" line: in a full list it is
    // a real name.
    EXPECT_EQ(WordLists::state().Ignored.back().name, "Zed");
    EXPECT_EQ(WordLists::state().Ignored.front().name, "Name0");
}

// --- the macro page ------------------------------------------------------------------------------

TEST_F(OptionsWindowTest, AnAddedMacroTakesTheKeyPressedInItsField)
{
    OptionsGump* window = OpenFromKit();
    window->SelectTab(OptionsGump::MACRO_TAB);
    ASSERT_EQ(window->macros.size(), 1u) << "an empty list gets one empty macro";
    window->HandleButtonPress(OptionsGump::MACRO_ADD);
    ASSERT_EQ(window->macros.size(), 2u);
    // The added macro comes after the one that was there and becomes the current one, so the key
    // and the box below go to index 1.
    EXPECT_EQ(window->currentMacro, 1);
    EXPECT_TRUE(window->keyField->IsHotKeyField());
    // 0x70 is the virtual key of F1. Its scan code, 0x3B, is shifted by 16 because that is where
    // Windows puts it in the data of a key message.
    services.key = 0x70;
    services.data = 0x3B << 16; // F1
    // The field is told that a key was pressed and fetches it through lastHotKey, so the services
    // must hold the key before this call.
    window->OnControl(window->keyField);
    EXPECT_EQ(window->keyField->GetText(), platform::KeyNameOfScanCode(0x3B, false));
    window->ctrlBox->checked = true;
    window->OnControl(window->ctrlBox);
    window->HandleButtonPress(OptionsGump::APPLY);
    // The first, empty macro is saved as well; Apply does not drop macros without a key or steps.
    ASSERT_EQ(services.saved.size(), 2u);
    EXPECT_EQ(services.saved[1].virtualKey, 0x70u);
    EXPECT_EQ(services.saved[1].keyCode, 0x3Bu << 16);
    EXPECT_TRUE(services.saved[1].ctrl);
    EXPECT_TRUE(services.saved[1].actions.empty());
    // The player itself now knows the key, not just the saved copy. The search includes Ctrl,
    // which was ticked on the page, and finds the macro at index 1.
    EXPECT_EQ(MacroPlayer::FindHotKey(0x70, true, false, false), 1);
}

TEST_F(OptionsWindowTest, DeletingTheOnlyMacroLeavesAnEmptyPageAndAnEmptyFile)
{
    MacroPlayer::ReplaceMacros({Macro{.virtualKey = 0x41, .keyCode = 0x1E << 16, .actions = {}}});
    OptionsGump* window = OpenFromKit();
    window->SelectTab(OptionsGump::MACRO_TAB);
    // The field shows the key before the delete, so finding it empty afterwards means that the
    // page was refreshed.
    EXPECT_FALSE(window->keyField->GetText().empty());
    window->HandleButtonPress(OptionsGump::MACRO_DELETE);
    EXPECT_EQ(window->CurrentMacro(), nullptr);
    EXPECT_TRUE(window->keyField->GetText().empty());
    // Even without a macro the step list keeps one row, whose kind 0 stands for no action.
    ASSERT_EQ(window->stepList->Rows().size(), 1u);
    EXPECT_EQ(window->stepList->Rows()[0]->Kind(), 0);
    // Without a current macro the controls change nothing.
    window->OnControl(window->keyField);
    window->HandleButtonPress(OptionsGump::APPLY);
    EXPECT_TRUE(services.saved.empty());
    // The saved copy starts out empty in every test, so it is the player's own list that shows the
    // macro has gone. It is compared with the text of an empty list, which leaves the file's exact
    // format out of this test.
    EXPECT_EQ(MacroPlayer::FormatMacrosText(MacroPlayer::Macros()), MacroPlayer::FormatMacrosText({}));
}

TEST_F(OptionsWindowTest, MacroStepsComeFromTheStepListInRowOrder)
{
    // The two steps carry their detail in different ways: the first has a text and the second a
    // number, so both kinds of argument have to survive the trip through the page.
    MacroAction say;
    say.kind = 1;
    say.text = u"hello";
    say.hasText = true;
    MacroAction walk;
    walk.kind = 5;
    walk.argument = 3;
    MacroPlayer::ReplaceMacros({Macro{.virtualKey = 0x41, .keyCode = 0x1E << 16, .actions = {say, walk}},
                                Macro{.virtualKey = 0x42, .keyCode = 0x30 << 16, .actions = {}}});
    OptionsGump* window = OpenFromKit();
    window->SelectTab(OptionsGump::MACRO_TAB);
    const auto& rows = window->stepList->Rows();
    // The empty row at the end is where a further step can be chosen; it must not come back as a
    // step after Apply.
    ASSERT_EQ(rows.size(), 3u) << "two steps and the empty row";
    EXPECT_EQ(rows[0]->Text(), u"hello");
    EXPECT_EQ(rows[1]->Argument(), 3);
    // The number 3 is shown by its name from the list of choices, not as a digit.
    EXPECT_EQ(rows[1]->argumentChoice->GetText(), "E (bottomright)");
    // The first step becomes Delay 5 through its own field.
    rows[0]->actionField->value = 28;
    // Setting a field's value does not tell the row, so each change is followed by OnControl. The
    // action goes first and its argument second, since the argument belongs to the action chosen.
    rows[0]->OnControl(rows[0]->actionField);
    rows[0]->argumentText->SetText(u"5");
    rows[0]->OnControl(rows[0]->argumentText);
    // Moves away from the edited macro and later back. The changed step has to be kept by the
    // window meanwhile, because the player still has the old one.
    window->HandleButtonPress(OptionsGump::MACRO_NEXT);
    EXPECT_EQ(window->currentMacro, 1);
    window->HandleButtonPress(OptionsGump::MACRO_NEXT);
    EXPECT_EQ(window->currentMacro, 1) << "next stops at the last macro";
    window->HandleButtonPress(OptionsGump::MACRO_PREVIOUS);
    EXPECT_EQ(window->currentMacro, 0);
    EXPECT_TRUE(MacroPlayer::Macros()[0].actions[0].kind == 1) << "edits wait for Apply";
    window->HandleButtonPress(OptionsGump::APPLY);
    // Taken only after Apply, which puts the edited list in the player.
    const Macro& m = MacroPlayer::Macros().at(0);
    ASSERT_EQ(m.actions.size(), 2u);
    EXPECT_EQ(m.actions[0].kind, 28);
    // The delay is stored as text, and the "5" has replaced the "hello" of the earlier action. The
    // second step was not touched and keeps its place and its number.
    EXPECT_EQ(m.actions[0].text, u"5");
    EXPECT_EQ(m.actions[1].kind, 5);
    EXPECT_EQ(m.actions[1].argument, 3);
}

} // namespace
