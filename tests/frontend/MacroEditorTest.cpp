// The options window's editing controls on their own: the ignore list's entries with their "(new)"
// line, and the macro step list with its rows' action and argument choices.
#include "gumps/GumpFixture.h"

#include "frontend/EditListGump.h"
#include "frontend/MacroListGump.h"
#include "frontend/MacroPlayer.h"
#include "gumps/ButtonGump.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "net/WorldMessages.h"
#include "render/ArtLookup.h"
#include "render/GumpArt.h"

#include <gtest/gtest.h>

namespace {

// Puts a recording window at the root and hangs each list under it, so a test can press and type
// on a list's fields directly and then ask the window what it heard. The helpers turn a list into
// plain vectors of texts, kinds or tops, which lets one comparison check content, count and order
// together.
class EditorControlsTest : public GumpFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the window is handed to the gump manager straight
        // after it.
        GumpFixture::SetUp();
        window = new RecorderGump(0, 0, 600, 400);
        CGumpManager::AddGump(window, nullptr);
    }

    void TearDown() override
    {
        // The tests allocate gumps with new and never delete them; closing them all and then
        // running the pending deletions is what ends their lives here.
        CGumpManager::CloseAllGumps();
        CGumpManager::DeletePending();
        MacroPlayer::SetServices(nullptr);
        GumpFixture::TearDown();
    }

    // Builds the list as the options window shows it: the names in order, then the "(new)" line as
    // the last entry. Two names therefore give an entry count of 3, and Fields().back() is the
    // "(new)" line.
    CEditListGump* IgnoreList(const std::vector<std::string>& names)
    {
        auto* list = new CEditListGump(10, 10, 0, 0, 2433, 20);
        list->newEntryMode = true;
        CGumpManager::AddGump(list, window);
        for (const std::string& n : names)
            list->AddEntry(n.c_str(), 1);
        list->AddEntry(CEditListGump::NEW_ENTRY_TEXT, 0);
        return list;
    }

    // Includes the "(new)" line, so an expected vector has to end with it.
    static std::vector<std::string> Texts(const CEditListGump* list)
    {
        std::vector<std::string> out;
        for (const CEditListGump::Entry& e : list->Entries())
            out.push_back(e.text);
        return out;
    }

    // Gives an entry the focus the way a press does, then types at its end.
    static void TypeInto(CInputControlGump* field, const std::string& keys)
    {
        // The press leaves the caret before the first character, so the End key is needed for the
        // keys to be appended. With an empty string this helper only moves the focus.
        field->OnLButtonDown(2, 2);
        field->OnLButtonUp(2, 2);
        field->OnKey(GUMP_KEY_END);
        // The cast to unsigned char keeps a character above 127 from turning into a negative key
        // code.
        for (char c : keys)
            field->OnKey(c == '\b' ? 8 : static_cast<unsigned char>(c));
    }

    // The list starts without rows; a test that wants the empty row a user would see adds it with
    // AddRow(0, 0, u"").
    CMacroListGump* StepList()
    {
        auto* list = new CMacroListGump(130, 220, 314, 70);
        CGumpManager::AddGump(list, window);
        return list;
    }

    // An empty row counts as kind 0, so the trailing empty row shows up in the result too.
    static std::vector<int> Kinds(const CMacroListGump* list)
    {
        std::vector<int> out;
        for (const CMacroCmdGump* row : list->Rows())
            out.push_back(row->Kind());
        return out;
    }

    static std::vector<int> Tops(const CMacroListGump* list)
    {
        std::vector<int> out;
        for (const CMacroCmdGump* row : list->Rows())
            out.push_back(row->y);
        return out;
    }

    // Picks the item of a value from a row's drop-down field, as the pick list does.
    static CListBoxControlGump* Choose(CMacroCmdGump* row, CInputControlGump* field, int value)
    {
        // The list comes back even when nothing was picked, so a caller can look at what it
        // offered; null means the field opened no list.
        CListBoxControlGump* list = row->OpenPickList(field);
        if (!list)
            return nullptr;
        // The item is looked up by its value, not its position, and highlighted by hand because
        // the release at 0, 0 doesn't say which item is meant. A value that isn't on offer picks
        // nothing.
        for (int i = 0; i < list->itemCount; ++i)
            if (list->values[i] == value) {
                list->highlighted = i;
                list->OnLButtonUp(0, 0);
            }
        return list;
    }

    // Parent of the lists under test; its count("control") and lastControl tell whether a list
    // reported a change.
    RecorderGump* window = nullptr;
};

// --- the ignore list -----------------------------------------------------------------------------

TEST_F(EditorControlsTest, TypingIntoTheNewLineAddsANewLineBelow)
{
    CEditListGump* list = IgnoreList({"Pest"});
    // The "B" takes the place of "(new)" and brings a fresh "(new)" line below; the "o" must then
    // go on in the same entry, giving "Bo".
    TypeInto(list->Fields().back(), "Bo");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Pest", "Bo", "(new)"}))
        << "the first key replaces the placeholder";
    // Only a lower bound, because the test doesn't fix how many reports two typed keys make.
    EXPECT_GE(window->count("control"), 1);
}

TEST_F(EditorControlsTest, ClearingAnEntryRemovesItAndFocusesTheOneAbove)
{
    CEditListGump* list = IgnoreList({"Ann", "Bob", "Cy"});
    // Kept from before the removal: its y is the row that "Cy" has to take over.
    CInputControlGump* bob = list->Fields()[1];
    // One backspace for each letter of "Bob"; the entry goes once its text is empty.
    TypeInto(bob, "\b\b\b");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Ann", "Cy", "(new)"}));
    EXPECT_EQ(list->FocusedEntry(), list->Fields()[0]);
    EXPECT_EQ(list->FocusedEntry()->hue, CEditListGump::FOCUS_HUE);
    // The entries below move up a row.
    EXPECT_EQ(list->Fields()[1]->y, bob->y);
}

// Here the focus and the key go straight to the list, without the gump manager's focus or the
// entry's own key handling in between.
TEST_F(EditorControlsTest, DeleteKeyRemovesTheFocusedEntryButNeverTheNewLine)
{
    CEditListGump* list = IgnoreList({"Ann", "Bob"});
    list->OnInputFocus(list->Fields().back());
    list->OnKey(GUMP_KEY_DELETE);
    // Still two names and the "(new)" line: the key was ignored there.
    EXPECT_EQ(list->EntryCount(), 3);
    list->OnInputFocus(list->Fields()[0]);
    list->OnKey(GUMP_KEY_DELETE);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Bob", "(new)"}));
    // Ending the edit leaves no entry focused, and the entry that moved up to the top must show
    // the plain colour again.
    list->EndEdit();
    EXPECT_EQ(list->FocusedEntry(), nullptr);
    EXPECT_EQ(list->Fields()[0]->hue, CEditListGump::ENTRY_HUE);
}

// The Delete key as the window procedure delivers it: to the focus gump, the pressed entry.
TEST_F(EditorControlsTest, DeletePressedInAnEntryRemovesItButNeverTheNewLine)
{
    CEditListGump* list = IgnoreList({"Ann", "Bob"});
    // A failed ASSERT inside the lambda leaves only the lambda, not the test, so the checks after
    // the call still run.
    const auto pressDelete = [](CInputControlGump* entry) {
        entry->OnLButtonDown(2, 2); // the caret goes before the first character
        entry->OnLButtonUp(2, 2);
        ASSERT_EQ(CGumpManager::GetFocus(), entry);
        CGumpManager::GetFocus()->OnKey(GUMP_KEY_DELETE);
    };
    pressDelete(list->Fields().back());
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Ann", "Bob", "(new)"}));
    // The text alone wouldn't show whether the line had become an ordinary entry that happens to
    // read "(new)"; the flag does.
    EXPECT_TRUE(list->Entries().back().placeholder);
    pressDelete(list->Fields()[0]);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Bob", "(new)"}));
}

TEST_F(EditorControlsTest, APressOutsideTheListGivesTheFocusedEntryItsColourBack)
{
    CEditListGump* list = IgnoreList({"Ann", "Bob"});
    // A second field under the same window but outside the list, so the list learns of the press
    // only through the loss of focus.
    auto* other =
        new CInputControlGump(300, 10, 0, 100, 17, CInputControlGump::TEXT, 20, 1, 902, true, false, false);
    CGumpManager::AddGump(other, window);
    CInputControlGump* ann = list->Fields()[0];
    TypeInto(ann, "");
    // Without this the colour check at the end would also pass for an entry that never had the
    // focus.
    ASSERT_EQ(ann->hue, CEditListGump::FOCUS_HUE);
    other->OnLButtonDown(2, 2);
    other->OnLButtonUp(2, 2);
    EXPECT_EQ(CGumpManager::GetFocus(), other);
    EXPECT_EQ(ann->hue, CEditListGump::ENTRY_HUE);
    EXPECT_EQ(list->FocusedEntry(), nullptr);
}

// A press inside the list keeps the focus there: the press tells the list before the old focus
// is committed, so neither a press on another entry nor a second press on the focused one may end
// the pressed entry's edit.
struct EntryPressCase {
    const char* name;
    std::vector<int> presses; // entry indexes, in order
};

// Runs with each press order below on a list of "Ann", "Bob" and the "(new)" line, at indexes 0, 1
// and 2.
class IgnoreListPresses : public EditorControlsTest, public ::testing::WithParamInterface<EntryPressCase> {};

TEST_P(IgnoreListPresses, LeaveTheFocusColourOnTheLastPressedEntry)
{
    CEditListGump* list = IgnoreList({"Ann", "Bob"});
    // A copy is enough: the presses only move the focus and never add or remove an entry.
    const std::vector<CInputControlGump*> fields = list->Fields();
    for (int i : GetParam().presses)
        TypeInto(fields[(size_t)i], "");
    CInputControlGump* pressed = fields[(size_t)GetParam().presses.back()];
    EXPECT_EQ(CGumpManager::GetFocus(), pressed);
    EXPECT_EQ(list->FocusedEntry(), pressed);
    // Goes through the "(new)" line as well, so a colour left behind on any entry is caught, not
    // just on the one pressed before.
    for (CInputControlGump* field : fields)
        EXPECT_EQ(field->hue, field == pressed ? CEditListGump::FOCUS_HUE : CEditListGump::ENTRY_HUE);
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Entries, IgnoreListPresses,
                         ::testing::Values(EntryPressCase{"AnotherEntry", {0, 1}},
                                           EntryPressCase{"TheSameEntryAgain", {0, 0}},
                                           EntryPressCase{"BackToTheFirst", {0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorControlsTest, AFullListTakesNoMoreEntriesAndScrollsItsRows)
{
    std::vector<std::string> names;
    // Nineteen names and the "(new)" line make 20 entries, which fills the list; "Extra" is then
    // dropped without a sign.
    for (int i = 0; i < 19; ++i)
        names.push_back("Name" + std::to_string(i));
    CEditListGump* list = IgnoreList(names);
    ASSERT_EQ(list->EntryCount(), 20);
    list->AddEntry("Extra", 0);
    EXPECT_EQ(list->EntryCount(), 20);
    // The rows follow the background's lines, which are not evenly spaced.
    const auto fields = list->Fields();
    // Two rows take 35 pixels (3, 38, 73), so a single row can't have the same whole height
    // throughout. Code that places rows by a fixed pitch would drift off these lines.
    EXPECT_EQ(fields[0]->y, 3);
    EXPECT_EQ(fields[2]->y, 38);
    EXPECT_EQ(fields[4]->y, 73);
    EXPECT_FALSE(fields[19]->visible);
    EXPECT_FALSE(list->upButton->visible);
    EXPECT_TRUE(list->downButton->visible);
    list->ScrollDown();
    // One step moves the rows by one entry: entry 1 now stands where entry 0 stood.
    EXPECT_EQ(fields[1]->y, 3);
    EXPECT_FALSE(fields[0]->visible);
    EXPECT_TRUE(list->upButton->visible);
    list->ScrollUp();
    // One call more than there are steps to take back; the first visible entry must stay 0 and not
    // become -1.
    list->ScrollUp();
    EXPECT_EQ(list->firstVisible, 0);
    EXPECT_TRUE(fields[0]->visible);
}

// The filled background (art 2434) covers the list from its top down to 17 pixels a shown entry
// plus 9; entries past the list's bottom are hidden and fill nothing.
struct FilledPartCase {
    const char* name;
    int names;     // names before the "(new)" line
    int scrolled;  // steps down
    int filledEnd; // first row of the plain background
};

// Checks the border between the two backgrounds to the pixel by comparing the composed bitmap with
// both source images.
class IgnoreListFill : public EditorControlsTest, public ::testing::WithParamInterface<FilledPartCase> {};

TEST_P(IgnoreListFill, TheFilledPartEndsBelowTheShownEntries)
{
    const FilledPartCase& c = GetParam();
    std::vector<std::string> names;
    for (int i = 0; i < c.names; ++i)
        names.push_back("Name" + std::to_string(i));
    CEditListGump* list = IgnoreList(names);
    for (int i = 0; i < c.scrolled; ++i)
        list->ScrollDown();
    const render::Bitmap16* bitmap = list->CurrentBitmap();
    ASSERT_NE(bitmap, nullptr);
    // The row at filledEnd is read below, so the bitmap has to be at least one row taller than
    // that.
    ASSERT_GT(bitmap->height, c.filledEnd);
    const render::GumpImage* plain = render::GetGumpArt(2433);
    const render::GumpImage* filled = render::GetGumpArt(2434);
    // If both images had the same colour at this spot, the last comparison would hold wherever the
    // filling ended.
    ASSERT_NE(plain->PixelAt(20, c.filledEnd), filled->PixelAt(20, c.filledEnd));
    // Two neighbouring rows pin the border down: the last filled one and the first plain one.
    EXPECT_EQ(bitmap->at(20, c.filledEnd - 1), filled->PixelAt(20, c.filledEnd - 1));
    EXPECT_EQ(bitmap->at(20, c.filledEnd), plain->PixelAt(20, c.filledEnd));
}

// Two entries end at 17 * 2 + 9 = 43. Eight names make nine entries, of which five show: 17 * 5 +
// 9 = 94. Scrolled down by six, three of the nine are left: 17 * 3 + 9 = 60.
INSTANTIATE_TEST_SUITE_P(Rows, IgnoreListFill,
                         ::testing::Values(FilledPartCase{"two_entries", 1, 0, 43},
                                           FilledPartCase{"more_entries_than_fit", 8, 0, 94},
                                           FilledPartCase{"scrolled_to_the_last_three", 8, 6, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the macro step list -------------------------------------------------------------------------

TEST_F(EditorControlsTest, TenFilledStepsLeaveNoEmptyRowAndRemovingOneBringsItBack)
{
    CMacroListGump* list = StepList();
    list->AddRow(0, 0, u"");
    for (int i = 0; i < 10; ++i) {
        // Fetched anew each time round, because filling the last row appends another one behind
        // it.
        CMacroCmdGump* last = list->Rows().back();
        Choose(last, last->actionField, 6); // each filled row adds an empty one, up to ten rows
    }
    // Parentheses, not braces: ten elements of value 6. The tenth choice added no eleventh row.
    EXPECT_EQ(Kinds(list), std::vector<int>(10, 6));
    CMacroCmdGump* fifth = list->Rows()[4];
    // Choosing "(NONE)" takes the row out of the list. With nine steps left there is room again,
    // so the empty row returns at the end.
    Choose(fifth, fifth->actionField, CMacroCmdGump::NONE_KIND);
    // Carries out the pending deletions before the rows are read, so the list mustn't still hold
    // the removed row.
    CGumpManager::DeletePending();
    std::vector<int> expected(9, 6);
    expected.push_back(0);
    EXPECT_EQ(Kinds(list), expected);
}

TEST_F(EditorControlsTest, RemovingAStepInTheMiddleClosesTheGap)
{
    CMacroListGump* list = StepList();
    // With the empty row added below, the kinds are 6, 7, 12, 16, 17, 0; the third, kind 12, is
    // the one taken out.
    for (int kind : {6, 7, 12, 16, 17})
        list->AddRow(kind, 0, u"");
    list->AddRow(0, 0, u"");
    const std::vector<int> before = Tops(list);
    CMacroCmdGump* third = list->Rows()[2];
    Choose(third, third->actionField, CMacroCmdGump::NONE_KIND);
    EXPECT_EQ(Kinds(list), (std::vector<int>{6, 7, 16, 17, 0}));
    const std::vector<int> after = Tops(list);
    // From the gap on, each row is compared with its own earlier place, one index further down:
    // the row now at 2 was at 3 and has moved up by one pitch.
    for (size_t i = 2; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i + 1] - CMacroListGump::ROW_PITCH);
    EXPECT_EQ(window->lastControl, list) << "the window hears of the removal";
}

// The list never ends up without rows; an empty one stays so that an action can still be chosen.
TEST_F(EditorControlsTest, RemovingTheOnlyRowLeavesAnEmptyOne)
{
    CMacroListGump* list = StepList();
    CMacroCmdGump* only = list->AddRow(6, 0, u"");
    Choose(only, only->actionField, CMacroCmdGump::NONE_KIND);
    EXPECT_EQ(Kinds(list), std::vector<int>{0});
}

struct PickListCase {
    const char* name;
    int kind;
    bool argument; // the argument's list, else the action's
    int items;
    int firstValue;
};

class MacroPickLists : public EditorControlsTest, public ::testing::WithParamInterface<PickListCase> {};

TEST_P(MacroPickLists, OfferTheirChoices)
{
    const PickListCase& c = GetParam();
    CMacroListGump* list = StepList();
    CMacroCmdGump* row = list->AddRow(c.kind, 0, u"");
    // A row has one field for its action and, for some actions, another for the argument; the case
    // says which of the two is opened.
    CListBoxControlGump* pick = row->OpenPickList(c.argument ? row->argumentChoice : row->actionField);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->itemCount, c.items);
    EXPECT_EQ(pick->values[0], c.firstValue);
}

// The 47 items are 46 actions and "(NONE)". Arm/Disarm starts at 1 and not at 0, because 0 stands
// for a hand not chosen yet.
INSTANTIATE_TEST_SUITE_P(Kinds, MacroPickLists,
                         ::testing::Values(
                             // Every action but Command (30), then "(NONE)".
                             PickListCase{"Actions", 6, false, 47, 1}, PickListCase{"Walk", 5, true, 8, 0},
                             PickListCase{"Open", 8, true, 15, 0}, PickListCase{"Minimize", 10, true, 11, 0},
                             PickListCase{"ArmDisarm", 24, true, 2, 1}),
                         [](const ::testing::TestParamInfo<PickListCase>& info) { return info.param.name; });

TEST_F(EditorControlsTest, TheActionListEndsWithNoneAndNeverOffersCommand)
{
    CMacroCmdGump* row = StepList()->AddRow(0, 0, u"");
    CListBoxControlGump* pick = row->OpenPickList(row->actionField);
    ASSERT_NE(pick, nullptr);
    // The entry that removes a step is found by its place at the end, so new actions belong before
    // it.
    EXPECT_EQ(pick->values[pick->itemCount - 1], CMacroCmdGump::NONE_KIND);
    EXPECT_EQ(pick->texts[pick->itemCount - 1], "(NONE)");
    for (int i = 0; i < pick->itemCount; ++i)
        EXPECT_NE(pick->values[i], 30);
}

// Takes one row through several actions. The argument fields are read from the row again after
// each choice, since a change of action can take one away and put another in.
TEST_F(EditorControlsTest, ArgumentFieldsFollowTheAction)
{
    CMacroListGump* list = StepList();
    CMacroCmdGump* row = list->AddRow(0, 0, u"");
    EXPECT_EQ(row->argumentChoice, nullptr);
    EXPECT_EQ(row->argumentText, nullptr);
    Choose(row, row->actionField, 24);
    ASSERT_NE(row->argumentChoice, nullptr);
    EXPECT_TRUE(row->argumentChoice->GetText().empty()) << "a new Arm/Disarm step names no hand";
    Choose(row, row->argumentChoice, 2);
    EXPECT_EQ(row->Argument(), 2);
    EXPECT_EQ(row->argumentChoice->GetText(), "Right Hand");
    // Action 1 takes free text, so the choice field goes and a text field comes in its place.
    Choose(row, row->actionField, 1);
    EXPECT_EQ(row->argumentChoice, nullptr);
    ASSERT_NE(row->argumentText, nullptr);
    // The hand value 2 from before must not reach the new step.
    Choose(row, row->actionField, 15);
    ASSERT_NE(row->argumentChoice, nullptr);
    EXPECT_EQ(row->Argument(), 1) << "a new CastSpell step starts at spell 1";
}

TEST_F(EditorControlsTest, SkillChoicesAreTheUsableSkillsByName)
{
    WorldMessages::State& w = WorldMessages::state();
    // The skill table is shared state outside the fixture, so its names are saved here and copied
    // back at the end.
    const std::vector<WorldMessages::SkillName> saved(std::begin(w.skillNames), std::end(w.skillNames));
    // Emptied completely, so that only the three skills below can turn up in the choices.
    for (auto& s : w.skillNames)
        s = {};
    w.skillNames[3] = {"Tracking", 1};
    w.skillNames[4] = {"Anatomy", 0};
    w.skillNames[7] = {"Hiding", 1};
    // Skill 4 is Anatomy, which can't be used; the search goes up from there and stops at 7,
    // Hiding.
    CMacroCmdGump* row = StepList()->AddRow(13, 4, u"");
    EXPECT_EQ(row->argumentChoice->GetText(), "Hiding")
        << "a skill without a use button is named as the next one with one";
    EXPECT_EQ(row->Argument(), 4) << "the step keeps its own skill until another is picked";
    CListBoxControlGump* pick = row->OpenPickList(row->argumentChoice);
    ASSERT_NE(pick, nullptr);
    ASSERT_EQ(pick->itemCount, 2);
    // Hiding is skill 7 and Tracking skill 3, so this order shows sorting by name and not by
    // number.
    EXPECT_EQ(pick->texts[0], "Hiding");
    EXPECT_EQ(pick->texts[1], "Tracking");
    std::copy(saved.begin(), saved.end(), std::begin(w.skillNames));
}

TEST_F(EditorControlsTest, RowsScrollByAPitchWithinTheList)
{
    CMacroListGump* list = StepList();
    // Four rows stand at 14, 40, 66 and 92 in a list 70 pixels high, so the fourth starts hidden.
    for (int i = 0; i < 4; ++i)
        list->AddRow(6, 0, u"");
    EXPECT_TRUE(list->Rows()[0]->visible);
    EXPECT_FALSE(list->Rows()[3]->visible);
    EXPECT_FALSE(list->upButton->visible);
    EXPECT_TRUE(list->downButton->visible);
    list->ScrollDown();
    // The first row is now at 14 - 26 = -12, above the list's top edge, and is hidden.
    EXPECT_EQ(list->Rows()[0]->y, CMacroListGump::FIRST_ROW_Y - CMacroListGump::ROW_PITCH);
    EXPECT_FALSE(list->Rows()[0]->visible);
    EXPECT_TRUE(list->upButton->visible);
    list->ScrollUp();
    // The second call finds no row above the top and must leave the rows in place.
    list->ScrollUp();
    EXPECT_EQ(list->Rows()[0]->y, CMacroListGump::FIRST_ROW_Y) << "nothing lies above the top any more";
}

// The step list is 70 pixels high: rows at 14 and 40 fit, the third starts below.
struct StepArrowCase {
    const char* name;
    int rows;
    std::vector<int> scrolls; // +1 a press of the down arrow, -1 of the up arrow
    bool up, down;
};

// Checks the arrows alone, after a series of scrolls over equal rows.
class StepListArrows : public EditorControlsTest, public ::testing::WithParamInterface<StepArrowCase> {};

TEST_P(StepListArrows, FollowTheRowsCountedBeforeEachScroll)
{
    const StepArrowCase& c = GetParam();
    CMacroListGump* list = StepList();
    for (int i = 0; i < c.rows; ++i)
        list->AddRow(6, 0, u"");
    for (int step : c.scrolls)
        step > 0 ? list->ScrollDown() : list->ScrollUp();
    EXPECT_EQ(list->upButton->visible, c.up);
    EXPECT_EQ(list->downButton->visible, c.down);
}

// The last row can go all the way to the top, so two rows show a down arrow although both fit.
// With three rows the first scroll starts from three rows at or below the top and keeps the arrow;
// the second starts from two and hides it.
INSTANTIATE_TEST_SUITE_P(
    Scrolls, StepListArrows,
    ::testing::Values(StepArrowCase{"OneRow", 1, {}, false, false},
                      StepArrowCase{"TheSecondRowBringsTheDownArrow", 2, {}, false, true},
                      StepArrowCase{"DownUntilTheLastRowIsAtTheTop", 2, {1}, true, false},
                      StepArrowCase{"DownStaysWhileMoreThanTwoRowsLieBelowTheTop", 3, {1}, true, true},
                      StepArrowCase{"DownGoesWhenTwoRowsLayBelowTheTop", 3, {1, 1}, true, false},
                      StepArrowCase{"UpGoesWhenTheLastHiddenRowReturns", 3, {1, 1, -1, -1}, false, true},
                      StepArrowCase{"UpStaysWhileARowIsStillAbove", 3, {1, 1, -1}, true, true}),
    [](const ::testing::TestParamInfo<StepArrowCase>& info) { return std::string(info.param.name); });

} // namespace
