// The skills window: the list by groups and features, lock and use buttons on the wire, dragging a
// skill into a group or out as an icon, the view switches, group deletion and creation with their
// refusals, and the skill messages through the real 0x3A handler (the test shard's encodings).
#include "KitWindowFixture.h"

#include "core/SafeFile.h"
#include "datakit/SkillWindowData.h"
#include "gumps/ButtonGump.h"
#include "gumps/InputControlGump.h"
#include "gumps/TextManager.h"
#include "gumps/ToggleControlGump.h"
#include "gumps/WaitingGump.h"
#include "net/PacketManager.h"
#include "net/WorldHandlers.h"
#include "render/ArtLookup.h"
#include "testshard/WorldScenario.h"
#include "windows/EditGroupGump.h"
#include "windows/IconGump.h"
#include "windows/SkillGump.h"
#include "world/FeatureFlags.h"

#include <algorithm>

namespace {

using Row = CSkillGump::Row;
using testshard::world::SkillRow;

// What the shell installs: the skill messages reach the windows.
struct SkillMessagesToWindows : NullWorldMessageServices {
    void skillsChanged(int type) override { SkillWindows::SkillsChanged(type); }
    void skillValueArriving(int skill, uint16_t value) override
    {
        SkillWindows::SkillValueArriving(skill, value);
    }
};

class SkillGumpTest : public KitWindowFixture {
protected:
    void SetUp() override
    {
        KitWindowFixture::SetUp();
        WorldMessages::SetServices(&forward);
        ClientFeatureFlags::Reset();
        PacketManager::ClearHandlers();
        RegisterWorldHandlers();
        SkillTable::LoadSkillNames();
    }
    void TearDown() override
    {
        PacketManager::ClearHandlers();
        ClientFeatureFlags::Reset();
        WorldMessages::SetServices(nullptr);
        KitWindowFixture::TearDown();
    }
    void Deliver(const std::vector<uint8_t>& m)
    {
        PacketManager::HandleMessage(*socket, m.data(), static_cast<uint32_t>(m.size()));
    }
    CSkillGump* open()
    {
        auto* w = new CSkillGump(20, 20);
        CGumpManager::AddGump(w, nullptr);
        return w;
    }
    // The window point of a row's name, or of its arrow.
    static int rowY(const CSkillGump* w, int row)
    {
        return CSkillGump::LIST_TOP + 2 + (row - w->TopRow()) * 17 + 5;
    }
    int rowOf(CSkillGump* w, Row r)
    {
        const std::vector<Row> rows = w->Rows();
        return static_cast<int>(std::find(rows.begin(), rows.end(), r) - rows.begin());
    }
    void click(CSkillGump* w, int px, int py)
    {
        w->OnLButtonDown(px, py);
        w->OnLButtonUp(px, py);
        clock += 600;
        w->Update();
    }
    template <class T> std::vector<T*> children(CGump* parent)
    {
        std::vector<T*> out;
        for (CGump* c = parent->firstChild; c; c = c->next)
            if (auto* t = dynamic_cast<T*>(c); t && !c->closing)
                out.push_back(t);
        return out;
    }
    std::vector<std::string> journal()
    {
        std::vector<std::string> out;
        for (const JournalEntry& e : TextManager::Journal())
            out.push_back(e.text);
        return out;
    }
    // A group dialog opened at the top level, as a double click on a group row opens it.
    static CEditGroupGump* groupDialog(int group)
    {
        auto* dialog = new CEditGroupGump(group);
        CGumpManager::AddGump(dialog, nullptr);
        return dialog;
    }
    // The groups file holds the groups as they stand.
    static void expectGroupsSaved()
    {
        std::string saved;
        ASSERT_TRUE(ReadWholeFile(SkillTable::GroupsPath(), saved));
        EXPECT_EQ(saved, SkillTable::SerializeSkillGroups(SkillTable::state().groups));
    }
    SkillMessagesToWindows forward;

    std::string modalText()
    {
        auto* box = dynamic_cast<CWaitingGump*>(CGumpManager::GetModal());
        return box ? box->text : "";
    }
};

TEST_F(SkillGumpTest, ListsGroupsAndTheirSkillsByNameLeavingOutSkillsTheServerDoesNotOffer)
{
    CSkillGump* w = open();
    EXPECT_EQ(w->Rows(), (std::vector<Row>{{true, 0}})) << "groups start folded";
    w->expanded[0] = true;
    std::vector<Row> rows = w->Rows();
    ASSERT_EQ(rows.size(), 1u + 49u);
    for (size_t i = 2; i < rows.size(); ++i)
        EXPECT_LE(datakit::DemoSkillName(rows[i - 1].index), datakit::DemoSkillName(rows[i].index));
    for (int hidden : {49, 50, 51})
        EXPECT_EQ(std::count(rows.begin(), rows.end(), Row{false, hidden}), 0) << hidden;
    // A hidden skill still belongs to its group.
    SkillTable::state().groups.count = 2;
    SkillTable::state().groups.groupOf[50] = 1;
    EXPECT_EQ(SkillTable::SkillsInGroup(1), 1);

    struct FeatureCase {
        uint8_t itemProperties;
        uint32_t mask;
        std::vector<int> listed;
    };
    for (const FeatureCase& c :
         {FeatureCase{1, 0, {50}}, FeatureCase{1, 0x10, {49, 50, 51}}, FeatureCase{0, 0x10, {}}}) {
        ClientFeatureFlags::state().itemProperties = c.itemProperties;
        ClientFeatureFlags::SetMask(c.mask);
        for (int skill : {49, 50, 51}) {
            const bool want = std::count(c.listed.begin(), c.listed.end(), skill) > 0;
            EXPECT_EQ(CSkillGump::SkillListed(skill), want) << skill << " mask " << c.mask;
        }
    }
}

TEST_F(SkillGumpTest, LockButtonsStepTheLockAndSendIt)
{
    CSkillGump* w = open();
    w->expanded[0] = true;
    w->Redraw(-1);
    auto locks = children<SkillStateButton>(w);
    ASSERT_FALSE(locks.empty());
    const int skill = locks.front()->skill;
    std::vector<Bytes> expect;
    for (int lock : {1, 2, 0}) {
        w->Notify(static_cast<uint32_t>(skill));
        EXPECT_EQ(WorldMessages::state().skills[skill].lock, lock);
        expect.push_back({0x3A, 0x00, 0x06, 0x00, static_cast<uint8_t>(skill), static_cast<uint8_t>(lock)});
    }
    EXPECT_EQ(Sent(), expect);
    // Every repaint draws the lock in its state's art.
    w->Notify(static_cast<uint32_t>(skill));
    CGumpManager::DeletePending();
    for (SkillStateButton* b : children<SkillStateButton>(w))
        if (b->skill == skill) {
            EXPECT_EQ(b->normalArt, SkillStateButton::LOWER_ART);
        }
    Sent();

    // A copy window sends the state it shows and changes nothing.
    auto* other = open();
    other->copyWindow = true;
    other->SetSkill(skill, 100, 100, 2, 1000);
    other->SetUseOwnCopy(true);
    other->Notify(static_cast<uint32_t>(skill));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x3A, 0x00, 0x06, 0x00, static_cast<uint8_t>(skill), 2}}));
    EXPECT_EQ(WorldMessages::state().skills[skill].lock, 1);
}

TEST_F(SkillGumpTest, UseButtonsExistOnlyForUsableSkillsAndSendTheUseCommand)
{
    CSkillGump* w = open();
    w->expanded[0] = true;
    w->Redraw(-1);
    const auto buttons = children<CButtonGump>(w);
    int useButtons = 0;
    for (CButtonGump* b : buttons)
        if (b->artId == CSkillGump::USE_ART || b->buttonId > 0) {
            ++useButtons;
            EXPECT_TRUE(SkillTable::UseFlags(b->buttonId) & SkillTable::USE_BUTTON) << b->buttonId;
        }
    EXPECT_GT(useButtons, 0);
    w->OnButton(3);
    w->OnButton(4); // no use button
    EXPECT_EQ(Sent(), (std::vector<Bytes>{SkillUseMessage(3)}));
}

TEST_F(SkillGumpTest, DraggingASkillOntoAnotherGroupMovesItAndSavesTheGroups)
{
    SkillTable::AddGroup();
    CSkillGump* w = open();
    w->expanded[0] = true;
    // The last skill of the first group, just above the new group's row; both on screen.
    const int groupRow = rowOf(w, {true, 1});
    const int skill = w->Rows()[groupRow - 1].index;
    w->ScrollRows(groupRow - 5);
    const int from = rowOf(w, {false, skill});
    w->OnLButtonDown(60, rowY(w, from));
    w->OnMouseDrag(60, rowY(w, from) + 8);
    EXPECT_EQ(w->draggedSkill, skill);
    w->OnMouseDrag(60, rowY(w, rowOf(w, {true, 1})));
    EXPECT_EQ(w->targetGroup, 1);
    w->OnLButtonUp(60, rowY(w, rowOf(w, {true, 1})));
    EXPECT_EQ(SkillTable::state().groups.groupOf[skill], 1);
    EXPECT_EQ(w->draggedSkill, -1);
    EXPECT_EQ(w->Rows()[w->TopRow()], (Row{false, w->Rows()[w->TopRow()].index}))
        << "the top row stays a skill";
    expectGroupsSaved();
}

// A press held past the double-click time is a drag from then on: the moves that follow carry the
// pressed skill, or the window when no skill was pressed.
TEST_F(SkillGumpTest, APressHeldPastTheDoubleClickTimeDragsWhatItPressed)
{
    const struct {
        const char* name;
        bool onSkill;
    } cases[] = {{"on a skill row", true}, {"beside the list", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSkillGump* w = open();
        w->expanded[0] = true;
        const int skill = w->Rows()[1].index;
        const int px = 60, py = c.onSkill ? rowY(w, rowOf(w, {false, skill})) : w->height - 30;
        w->OnLButtonDown(px, py);
        clock += 600;
        w->Update();
        w->OnMouseDrag(px + 2, py + 1);
        if (c.onSkill) {
            EXPECT_EQ(w->draggedSkill, skill);
            w->OnLButtonUp(px + 2, py + 1);
            EXPECT_EQ(std::pair(w->x, w->y), std::pair(20, 20));
        } else {
            EXPECT_EQ(w->draggedSkill, -1);
            EXPECT_EQ(std::pair(w->x, w->y), std::pair(22, 21)) << "the window follows the pointer";
            w->OnLButtonUp(px + 2, py + 1);
        }
        CGumpManager::SetCapture(nullptr);
        CGumpManager::DeleteLater(w);
        CGumpManager::DeletePending();
    }
}

TEST_F(SkillGumpTest, ASkillDraggedOutOfTheSideBecomesAnIconOnlyWithAUseButton)
{
    for (int skill : {3, 4}) {
        CSkillGump* w = open();
        w->expanded[0] = true;
        const int row = rowOf(w, {false, skill});
        w->ScrollRows(row);
        w->OnLButtonDown(60, rowY(w, row));
        w->OnMouseDrag(60, rowY(w, row) + 8);
        ASSERT_EQ(w->draggedSkill, skill);
        w->OnMouseDrag(w->width + 30, rowY(w, row));
        CSkillIconGump* icon = nullptr;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsSkillIcon() && !g->closing)
                icon = static_cast<CSkillIconGump*>(g);
        if (skill == 3) {
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->skill, 3);
            EXPECT_EQ(CGumpManager::GetCapture(), icon);
            EXPECT_TRUE(icon->dragging);
            EXPECT_EQ(w->draggedSkill, -1);
            CGumpManager::DeleteLater(icon);
        } else {
            EXPECT_EQ(icon, nullptr);
            EXPECT_EQ(w->draggedSkill, 4);
            w->OnLButtonUp(w->width + 30, rowY(w, row));
        }
        CGumpManager::SetCapture(nullptr);
        CGumpManager::DeleteLater(w);
        CGumpManager::DeletePending();
    }
}

TEST_F(SkillGumpTest, ShowRealAndShowCapsAreNeverBothOn)
{
    CSkillGump* w = open();
    WorldMessages::state().skills[0] = {505, 480, 1000, 0};
    w->realToggle->checked = true;
    w->OnControl(w->realToggle);
    EXPECT_TRUE(w->showReal);
    w->capsToggle->checked = true;
    w->OnControl(w->capsToggle);
    EXPECT_TRUE(w->showCaps);
    EXPECT_FALSE(w->showReal);
    EXPECT_FALSE(w->realToggle->checked);
    w->realToggle->checked = true;
    w->OnControl(w->realToggle);
    EXPECT_TRUE(w->showReal);
    EXPECT_FALSE(w->showCaps);
    EXPECT_FALSE(w->capsToggle->checked);
}

// The view switches' boxes and labels sit right of the "New Group" button on its rows: a button
// reaching past them covers the boxes and the start of their labels.
TEST_F(SkillGumpTest, TheNewGroupButtonEndsLeftOfTheViewSwitches)
{
    CSkillGump* w = open();
    const std::vector<CTextButtonGump*> buttons = children<CTextButtonGump>(w);
    ASSERT_EQ(buttons.size(), 1u);
    const CTextButtonGump* newGroup = buttons[0];
    ASSERT_GT(newGroup->width, 0);
    for (const CToggleControlGump* toggle : {w->realToggle, w->capsToggle}) {
        const bool sharesRows =
            newGroup->y < toggle->y + toggle->height && toggle->y < newGroup->y + newGroup->height;
        EXPECT_TRUE(sharesRows);
        EXPECT_LE(newGroup->x + newGroup->width, toggle->x);
    }
}

TEST_F(SkillGumpTest, GroupEditsRefuseTheFirstGroupAndTheThirteenth)
{
    CSkillGump* w = open();
    // Select group 0 with a click on its name, then Delete.
    click(w, CSkillGump::LIST_LEFT + 30, rowY(w, 0));
    EXPECT_EQ(w->selectedGroup, 0);
    w->OnKey(GUMP_KEY_DELETE);
    EXPECT_EQ(modalText(), "Cannot delete this group.");
    CGumpManager::DeleteLater(CGumpManager::GetModal());
    CGumpManager::SetModal(nullptr);
    CGumpManager::DeletePending();

    for (int i = 1; i < SkillTable::MAX_GROUPS; ++i)
        w->AddNewGroup();
    EXPECT_EQ(SkillTable::state().groups.count, SkillTable::MAX_GROUPS);
    w->AddNewGroup();
    EXPECT_EQ(SkillTable::state().groups.count, SkillTable::MAX_GROUPS);
    EXPECT_EQ(modalText(), "Too many skill groups.");
}

TEST_F(SkillGumpTest, DeletingAGroupMovesItsSkillsAndSaysSo)
{
    SkillTable::AddGroup();
    SkillTable::AddGroup();
    SkillTable::state().groups.groupOf[5] = 1;
    SkillTable::state().groups.groupOf[6] = 2;
    CSkillGump* w = open();
    w->expanded[2] = true;
    auto* dialog = groupDialog(1);
    dialog->Delete();
    EXPECT_EQ(SkillTable::state().groups.count, 2);
    EXPECT_EQ(SkillTable::state().groups.groupOf[5], 0);
    EXPECT_EQ(SkillTable::state().groups.groupOf[6], 1);
    EXPECT_TRUE(w->expanded[1]) << "the expanded flags move down with their groups";
    EXPECT_EQ(journal(), (std::vector<std::string>{"Skills moved to Miscellaneous."}));
    EXPECT_TRUE(dialog->closing);

    auto* rename = groupDialog(1);
    rename->field->SetText("Crafts");
    rename->OnEnter();
    EXPECT_EQ(SkillTable::state().groups.names[1], "Crafts");
    expectGroupsSaved();
}

// The group dialog outlives the skills window that opened it; its Delete still does what the
// Delete key does, the journal line included when skills moved.
TEST_F(SkillGumpTest, TheGroupDialogDeletesAndSaysSoWithTheSkillsWindowClosed)
{
    const struct {
        const char* name;
        bool groupHoldsASkill;
        std::vector<std::string> journal;
    } cases[] = {
        {"a group with skills", true, {"Skills moved to Miscellaneous."}},
        {"an empty group", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkillTable::ResetGroups(SkillTable::state().groups);
        const size_t before = journal().size();
        SkillTable::AddGroup();
        SkillTable::AddGroup();
        SkillTable::state().groups.groupOf[6] = 2;
        if (c.groupHoldsASkill)
            SkillTable::state().groups.groupOf[5] = 1;
        ASSERT_EQ(CSkillGump::Main(), nullptr);
        auto* dialog = groupDialog(1);
        dialog->Delete();
        EXPECT_EQ(SkillTable::state().groups.count, 2);
        EXPECT_EQ(SkillTable::state().groups.groupOf[5], 0);
        EXPECT_EQ(SkillTable::state().groups.groupOf[6], 1);
        const std::vector<std::string> lines = journal();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(before), lines.end()), c.journal);
        expectGroupsSaved();
        CGumpManager::DeletePending();
    }
}

// The group dialog is see-through where its picture holds colour 0, as windows are: a press
// there is not the dialog's.
TEST_F(SkillGumpTest, TheGroupDialogIsNotHitWhereItsPictureIsEmpty)
{
    auto* dialog = groupDialog(1);
    ASSERT_NE(dialog->frames[0].bitmap, nullptr);
    dialog->frames[0].bitmap->at(0, 0) = 0;
    dialog->frames[0].bitmap->at(1, 0) = 0x1234;
    EXPECT_FALSE(dialog->HitTest(0, 0));
    EXPECT_TRUE(dialog->HitTest(1, 0));
}

// The group dialog's name field is a bar 160 pixels wide: its background art is the bar's left end,
// and a field of that art's own size would show only that end.
TEST_F(SkillGumpTest, TheGroupDialogsNameFieldIsABar160PixelsWide)
{
    auto* dialog = groupDialog(0);
    ASSERT_NE(dialog->field, nullptr);
    EXPECT_EQ(std::pair(dialog->field->x, dialog->field->y), std::pair(20, 28));
    EXPECT_EQ(dialog->field->width, 160);
    const render::Bitmap16* picture = dialog->field->frames[0].bitmap.get();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, 160);
    bool rightEndDrawn = false;
    for (int y = 0; y < picture->height; ++y)
        rightEndDrawn = rightEndDrawn || picture->at(picture->width - 1, y) != 0;
    EXPECT_TRUE(rightEndDrawn) << "the bar runs to the field's right edge";
}

TEST_F(SkillGumpTest, ASecondClickOnTheSelectedGroupRenamesItInPlace)
{
    SkillTable::AddGroup();
    CSkillGump* w = open();
    const int y = rowY(w, 1);
    click(w, CSkillGump::LIST_LEFT + 30, y);
    EXPECT_EQ(w->selectedGroup, 1);
    click(w, CSkillGump::LIST_LEFT + 30, y);
    ASSERT_NE(w->renameField, nullptr);
    EXPECT_EQ(w->renameField->GetText(), "New Group");
    w->renameField->SetText("Gathering");
    w->OnEnter();
    EXPECT_EQ(w->renameField, nullptr);
    EXPECT_EQ(SkillTable::state().groups.names[1], "Gathering");
    EXPECT_EQ(w->selectedGroup, -1);
    // A click on the arrow folds and unfolds the group.
    SkillTable::state().groups.groupOf[2] = 1;
    click(w, CSkillGump::LIST_LEFT + 5, y);
    EXPECT_TRUE(w->expanded[1]);
    EXPECT_EQ(w->Rows().size(), 3u);
}

// Minimised, the window is its small picture (art 2105) alone: the list's picture is neither drawn
// beside it nor hit; restored, the list is back.
TEST_F(SkillGumpTest, MinimisedItShowsAndTakesOnlyItsSmallPicture)
{
    int mw = 0, mh = 0;
    render::GumpArt::GetSize(CSkillGump::MINIMISED_ART, mw, mh);
    ASSERT_GT(mw, 0);
    CSkillGump* w = open();
    ASSERT_GT(w->width, mw + 10);
    CGump* minimise = w->GetGumpAt(170 + 2, 2, nullptr);
    ASSERT_NE(minimise, nullptr);
    ASSERT_NE(minimise, w);
    minimise->OnLButtonDown(2, 2);
    minimise->OnLButtonUp(2, 2);
    ASSERT_TRUE(w->IsMinimized());
    const int beside = mw + 5, inside = mh / 2;
    int ax = 0;
    while (ax < mw && render::GumpArt::GetPixel(CSkillGump::MINIMISED_ART, ax, inside) == 0)
        ++ax;
    ASSERT_LT(ax, mw);
    // The screen as it is presented: at the small picture's first opaque pixel and beside it.
    shell.pixels.assign(size_t(shell.width) * size_t(shell.height), 0);
    uint16_t atPicture = 0, atBeside = 0;
    shell.onPresent = [&] {
        atPicture = shell.at(w->x + ax, w->y + inside);
        atBeside = shell.at(w->x + beside, w->y + inside);
    };
    drawFrame();
    shell.onPresent = nullptr;
    EXPECT_NE(atPicture, 0) << "the small picture is drawn";
    EXPECT_EQ(atBeside, 0) << "nothing is drawn beside it";
    EXPECT_FALSE(w->HitTest(beside, inside)) << "nothing beside it takes the pointer";
    EXPECT_TRUE(w->HitTest(ax, inside));

    w->Restore();
    EXPECT_TRUE(w->HitTest(beside, inside));
}

// The list draws only rows whose whole height fits above its bottom; the strip below the last drawn
// row holds no row, so a click there reaches no group the player cannot see.
TEST_F(SkillGumpTest, TheStripBelowTheLastDrawnRowHitsNoRow)
{
    for (int i = 1; i < SkillTable::MAX_GROUPS; ++i)
        SkillTable::AddGroup();
    SkillTable::state().groups.groupOf[2] = SkillTable::MAX_GROUPS - 1;
    CSkillGump* w = open();
    // A height whose list ends 10 pixels into the row after the last whole one.
    const int top = CSkillGump::LIST_TOP + 2;
    const int spare = (w->ListBottom() - 2 - top - 15) % 17;
    w->OnResize(w->width, w->height + 10 - spare, 0);
    const int drawn = (w->ListBottom() - 2 - top - 15) / 17 + 1;
    const int strip = top + drawn * 17;
    ASSERT_LE(strip + 2, w->ListBottom() - 2);
    ASSERT_GT(static_cast<int>(w->Rows().size()), drawn);

    struct Case {
        const char* what;
        int x;
    };
    for (const Case& c : {Case{"a click on a name's place", CSkillGump::LIST_LEFT + 30},
                          Case{"a click on an arrow's place", CSkillGump::LIST_LEFT + 5}}) {
        click(w, c.x, strip + 2);
        EXPECT_EQ(w->selectedGroup, -1) << c.what;
        EXPECT_FALSE(std::any_of(std::begin(w->expanded), std::end(w->expanded), [](bool e) { return e; }))
            << c.what;
    }
    // The last drawn row still answers.
    click(w, CSkillGump::LIST_LEFT + 30, strip - 17 + 5);
    EXPECT_EQ(w->selectedGroup, drawn - 1);
}

// The inline rename holds the keyboard focus; when the focus goes elsewhere (a press on another
// window's field, the chat line) the typed name is kept, as Enter would keep it.
TEST_F(SkillGumpTest, TheRenameIsCommittedWhenItsFieldLosesTheFocus)
{
    SkillTable::AddGroup();
    CSkillGump* w = open();
    const int y = rowY(w, 1);
    click(w, CSkillGump::LIST_LEFT + 30, y);
    click(w, CSkillGump::LIST_LEFT + 30, y);
    ASSERT_NE(w->renameField, nullptr);
    EXPECT_EQ(CGumpManager::GetFocus(), w->renameField.get());
    w->renameField->SetText("Gathering");

    auto* other =
        new CInputControlGump(0, 0, 0, 100, 20, CInputControlGump::TEXT, 10, 1, 0, true, false, false);
    CGumpManager::AddGump(other, nullptr);
    CGumpManager::SetFocus(other);
    EXPECT_EQ(w->renameField, nullptr);
    EXPECT_EQ(SkillTable::state().groups.names[1], "Gathering");
    EXPECT_EQ(w->selectedGroup, -1);
    EXPECT_EQ(CGumpManager::GetFocus(), other);
}

TEST_F(SkillGumpTest, SkillListsOpenTheMainWindowOnRequestAndOtherMobilesInACopy)
{
    Deliver(testshard::world::SkillListMessage(0, {{0, 505, 500, 0, 0}}));
    EXPECT_EQ(CSkillGump::Main(), nullptr) << "no window without the request";
    SkillTable::SetOpenSkillGumpOnReply(true);
    Deliver(testshard::world::SkillListMessage(2, {{0, 505, 500, 0, 1000}, {7, 320, 300, 2, 900}}));
    CSkillGump* main = CSkillGump::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(SkillTable::GetOpenSkillGumpOnReply());
    EXPECT_EQ(main->x, 100);
    EXPECT_EQ(WorldMessages::state().skills[7].cap, 900);

    Deliver(testshard::world::SkillListMessage(3, {{7, 111, 110, 1, 500}}));
    CSkillGump* copy = SkillWindows::CopyWindow();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, main);
    EXPECT_TRUE(copy->copyWindow);
    EXPECT_TRUE(copy->ownCopy);
    EXPECT_EQ(copy->copy[7].value, 111);
    EXPECT_EQ(WorldMessages::state().skills[7].value, 320) << "the player's table is left alone";

    // A single change reports against the old value, then lands in the table.
    Options::state().SkillReportDiff = 1;
    Deliver(testshard::world::SkillChangeMessage({7, 330, 300, 2, 900}));
    EXPECT_EQ(WorldMessages::state().skills[7].value, 330);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"Your skill in Smithing has increased by 1.0%.  It is now 33.0%."}));
}

// Another mobile's list opened while the player's own window is closed: that window shows the other
// mobile's values and never stands in for the player's own, which a later request opens apart.
TEST_F(SkillGumpTest, AnotherMobilesListKeepsItsValuesWithoutThePlayersWindow)
{
    Deliver(testshard::world::SkillListMessage(2, {{7, 320, 300, 2, 900}}));
    ASSERT_EQ(CSkillGump::Main(), nullptr);

    Deliver(testshard::world::SkillListMessage(3, {{7, 111, 110, 1, 500}}));
    CSkillGump* copy = SkillWindows::CopyWindow();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CSkillGump::Main(), nullptr) << "the other mobile's window is not the player's";
    EXPECT_TRUE(copy->ownCopy) << "it shows its own copy";
    EXPECT_EQ(copy->copy[7].value, 111);

    SkillTable::SetOpenSkillGumpOnReply(true);
    Deliver(testshard::world::SkillListMessage(2, {{7, 330, 300, 2, 900}}));
    CSkillGump* main = CSkillGump::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main, copy);
    EXPECT_FALSE(main->copyWindow);
    EXPECT_FALSE(main->ownCopy);
    EXPECT_TRUE(copy->ownCopy) << "the player's list leaves the other mobile's window alone";
}

} // namespace

namespace {

// Every list type, not only the four the client reads, answers the player's request for the
// window: the main window opens and the request is spent.
class SkillListTypes : public SkillGumpTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(SkillListTypes, OpenTheRequestedMainWindow)
{
    SkillTable::SetOpenSkillGumpOnReply(true);
    Deliver(testshard::world::SkillListMessage(GetParam(), {}));
    EXPECT_NE(CSkillGump::Main(), nullptr);
    EXPECT_FALSE(SkillTable::GetOpenSkillGumpOnReply());
}

INSTANTIATE_TEST_SUITE_P(Types, SkillListTypes, ::testing::Values(0, 1, 2, 3, 4, 0x80),
                         [](const auto& info) { return "type_" + std::to_string(info.param); });

} // namespace
