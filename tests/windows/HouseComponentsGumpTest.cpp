// The house design window over the data kit's houses and part tables, with the shell's designer
// services: the 0xD7 commands its buttons and closing put on the socket, slot mapping and the
// parts each page's slots select, record paging, storey and view buttons for three and four
// storeys, the counts' hues at the part limit, and a picked part shown on its page.
#include "HouseWindowFixture.h"

#include "app/AppHouses.h"
#include "config/ConfigOptions.h"
#include "datakit/MultiDemo.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManagerState.h"
#include "gumps/HTMLBox.h"
#include "gumps/ToggleControlGump.h"
#include "windows/HouseComponentsGump.h"
#include "world/HouseDesigner.h"
#include "world/MultiCache.h"
#include "world/PlacementPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace house_window_test {

using M = datakit::MultiDemo;
using W = datakit::DemoWorld;
using G = CHouseComponentsGump;
using Command = std::pair<int, std::vector<uint32_t>>;

class HouseWindowTest : public HouseWindowFixture {
protected:
    // The 0xD7 commands sent since the last call: sub-command and integer arguments.
    std::vector<Command> commands()
    {
        std::vector<Command> out;
        for (const Bytes& m : sentWithId(0xD7)) {
            EXPECT_GE(m.size(), 10u);
            EXPECT_EQ((uint32_t(m[3]) << 24 | uint32_t(m[4]) << 16 | uint32_t(m[5]) << 8 | m[6]),
                      PLAYER_SERIAL);
            Command c{m[7] << 8 | m[8], {}};
            for (size_t i = 9; i + 5 <= m.size() && m[i] == TYPED_INTEGER; i += 5)
                c.second.push_back(uint32_t(m[i + 1]) << 24 | uint32_t(m[i + 2]) << 16 |
                                   uint32_t(m[i + 3]) << 8 | m[i + 4]);
            EXPECT_EQ(m.back(), TYPED_END);
            out.push_back(std::move(c));
        }
        return out;
    }
};

TEST_F(HouseWindowTest, OpensOnTheWallsPageAndARightClickClosesItWithSubCommand12)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetX(), 50);
    EXPECT_EQ(w->GetY(), 50);
    EXPECT_EQ(w->width, G::WIDTH);
    EXPECT_EQ(w->height, G::HEIGHT);
    EXPECT_EQ(w->Page(), G::PAGE_WALL_CATEGORIES);
    EXPECT_EQ(designer().Mode(), HouseDesigner::IDLE);
    for (CTextButtonGump* b : w->commandButtons)
        EXPECT_FALSE(b->visible);
    EXPECT_FALSE(w->eraseBox->checked);
    EXPECT_FALSE(w->textBoxes[0]->visible);

    w->OnRButtonUp(10, 10);
    EXPECT_EQ(G::Current(), nullptr) << "waiting for deletion, no longer the designer's window";
    CGumpManager::DeletePending();
    EXPECT_EQ(commands(), (std::vector<Command>{{12, {}}}));
    EXPECT_EQ(designer().Mode(), HouseDesigner::NONE);
    EXPECT_EQ(designer().HouseSerial(), 0u);
}

TEST_F(HouseWindowTest, ANewDesignReplacesTheWindowWithoutEndingTheDesign)
{
    G* first = startDesign();
    ASSERT_NE(first, nullptr);
    designer().StartDesign(HOUSE);
    G* second = G::Current();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(designer().HouseSerial(), HOUSE);
    EXPECT_EQ(designer().Mode(), HouseDesigner::IDLE);
    EXPECT_TRUE(commands().empty());
}

TEST_F(HouseWindowTest, TheServerEndingTheDesignClosesTheWindowOnce)
{
    ASSERT_NE(startDesign(), nullptr);
    designer().EndDesign();
    EXPECT_EQ(G::Current(), nullptr);
    CGumpManager::DeletePending();
    EXPECT_EQ(commands(), (std::vector<Command>{{12, {}}}));
    EXPECT_EQ(CGumpManager::Head(), nullptr);
}

struct CommandCase {
    int command;
    std::vector<Command> expected;
};

class HouseWindowCommands : public HouseWindowTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HouseWindowCommands, SendTheirSubCommand)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    w->OnHouseDesignCommand(GetParam().command);
    EXPECT_EQ(commands(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HouseWindowCommands,
    ::testing::Values(CommandCase{G::CMD_BACKUP, {{2, {}}}}, CommandCase{G::CMD_RESTORE, {{3, {}}}},
                      CommandCase{G::CMD_SYNCH, {{14, {}}}}, CommandCase{G::CMD_CLEAR, {{16, {}}}},
                      CommandCase{G::CMD_REVERT, {{26, {}}}}, CommandCase{G::CMD_STOREY_1, {{18, {1}}}},
                      CommandCase{G::CMD_STOREY_4, {{18, {4}}}}, CommandCase{G::CMD_FLOORS_PAGE, {}},
                      CommandCase{G::CMD_VIEW_2, {}}));

TEST_F(HouseWindowTest, CommitSendsOnlyALegalDesign)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    w->OnHouseDesignCommand(G::CMD_COMMIT);
    EXPECT_EQ(commands(), (std::vector<Command>{{4, {}}})) << "the kit's house as it stands is legal";
    // A barrel on the north row is not.
    designer().AddComponent(HOUSE, {W::BARREL, 0, 1, -4, 7});
    w->OnHouseDesignCommand(G::CMD_COMMIT);
    EXPECT_TRUE(commands().empty());
}

TEST_F(HouseWindowTest, PagesShowTheirCommandButtonsChecksAndTextBoxes)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    w->OnHouseDesignCommand(G::CMD_COMMANDS_PAGE);
    EXPECT_EQ(w->Page(), G::PAGE_COMMANDS);
    for (CTextButtonGump* b : w->commandButtons)
        EXPECT_TRUE(b->visible);
    EXPECT_EQ(w->SlotIds(), (std::array<int32_t, 16>{}));

    w->eraseBox->checked = true;
    w->OnControl(w->eraseBox);
    EXPECT_EQ(designer().Mode(), HouseDesigner::ERASE);
    EXPECT_NE(shell.target, nullptr) << "the erase tool targets";
    w->OnHouseDesignCommand(G::CMD_STAIRS_PAGE);
    EXPECT_EQ(w->Page(), G::PAGE_STAIRS);
    EXPECT_FALSE(w->eraseBox->checked);
    EXPECT_EQ(shell.target, nullptr) << "a page change ends the tool";
    for (CTextButtonGump* b : w->commandButtons)
        EXPECT_FALSE(b->visible);
    EXPECT_TRUE(w->textBoxes[0]->visible);
    EXPECT_TRUE(w->textBoxes[1]->visible);
    // The kit's localized texts behind the two boxes.
    EXPECT_EQ(w->textBoxes[0]->Text(), u"Staircases: a whole flight in one part.");
    EXPECT_EQ(w->textBoxes[1]->Text(), u"Stair pieces: one step at a time.");
    // Drawn in a colour that shows: the boxes have no ground of their own, so their only
    // non-transparent pixels are the text's.
    for (HTMLBox* box : w->textBoxes) {
        const std::vector<render::Pixel>& pixels = box->frames[0].bitmap->pixels;
        EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](render::Pixel p) { return p != 0; }), 0)
            << "the text of box " << box->boxId << " is drawn transparent";
    }
    w->OnHouseDesignCommand(G::CMD_DOORS_PAGE);
    EXPECT_FALSE(w->textBoxes[0]->visible);
    EXPECT_FALSE(w->alternatesBox->visible);
    EXPECT_FALSE(w->backButton->visible);
}

struct SlotCase {
    int page; // the page button's command
    int x, y;
    int slot;
};

class HouseWindowSlots : public HouseWindowTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(HouseWindowSlots, MapClicksToSlots)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    w->OnHouseDesignCommand(GetParam().page);
    EXPECT_EQ(w->SlotAt(GetParam().x, GetParam().y), GetParam().slot);
}

INSTANTIATE_TEST_SUITE_P(
    Area, HouseWindowSlots,
    ::testing::Values(
        // Columns: 47 wide from x 132; x 178 is the first, 179 the second.
        SlotCase{G::CMD_FLOORS_PAGE, 132, 40, 0}, SlotCase{G::CMD_FLOORS_PAGE, 178, 40, 0},
        SlotCase{G::CMD_FLOORS_PAGE, 179, 40, 1}, SlotCase{G::CMD_FLOORS_PAGE, 507, 40, 7},
        // Outside the part area.
        SlotCase{G::CMD_FLOORS_PAGE, 131, 40, -1}, SlotCase{G::CMD_FLOORS_PAGE, 508, 40, -1},
        SlotCase{G::CMD_FLOORS_PAGE, 200, 35, -1}, SlotCase{G::CMD_FLOORS_PAGE, 200, 156, -1},
        // Sixteen slots: below y 95 is the second row.
        SlotCase{G::CMD_FLOORS_PAGE, 140, 95, 0}, SlotCase{G::CMD_FLOORS_PAGE, 140, 96, 8},
        SlotCase{G::CMD_FLOORS_PAGE, 507, 155, 15},
        // Eight slots: one row of full height.
        SlotCase{G::CMD_DOORS_PAGE, 140, 96, 0}, SlotCase{G::CMD_DOORS_PAGE, 507, 155, 7}));

struct PickCase {
    const char* name;
    int page;          // the page button's command
    int slot;          // 0-based
    int mode;          // the designer's mode afterwards
    int selected;      // the selected part
    const char* ghost; // the preview's kind, empty for none
};

class HouseWindowParts : public HouseWindowTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(HouseWindowParts, SelectAndArm)
{
    const PickCase& c = GetParam();
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    w->OnHouseDesignCommand(c.page);
    w->eraseBox->checked = true;
    const int x = 150 + 47 * (c.slot % 8), y = c.slot < 8 ? 60 : 120;
    w->OnLButtonDown(x, y);
    w->OnLButtonUp(x, y);
    EXPECT_EQ(designer().Mode(), c.mode);
    EXPECT_EQ(designer().SelectedPart(), c.selected);
    EXPECT_STREQ(PlacementPreview::IsActive() ? PlacementPreview::Name() : "", c.ghost);
    EXPECT_EQ(shell.target != nullptr, c.mode != HouseDesigner::IDLE);
    if (c.mode != HouseDesigner::IDLE) {
        EXPECT_FALSE(w->eraseBox->checked) << "a selection clears the erase box";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HouseWindowParts,
    ::testing::Values(
        PickCase{"floor", G::CMD_FLOORS_PAGE, 9, HouseDesigner::PLACE, W::FLOOR, "objlist"},
        PickCase{"door", G::CMD_DOORS_PAGE, 3, HouseDesigner::PLACE, W::GLASS, "objlist"},
        PickCase{"teleporter", G::CMD_TELEPORTERS_PAGE, 15, HouseDesigner::PLACE, W::LAMP, "objlist"},
        // Stairs: slot 5 is a whole staircase, slot 11 one piece, slot 1 is empty.
        PickCase{"staircase", G::CMD_STAIRS_PAGE, 4, HouseDesigner::STAIRCASE, M::STAIRCASE, "multi"},
        PickCase{"stair piece", G::CMD_STAIRS_PAGE, 10, HouseDesigner::STAIR_PIECE, W::STAIRS, "objlist"},
        PickCase{"empty stairs slot", G::CMD_STAIRS_PAGE, 0, HouseDesigner::IDLE, -1, ""},
        // The category pages open their category instead of selecting.
        PickCase{"wall category", G::CMD_WALLS_PAGE, 0, HouseDesigner::IDLE, -1, ""},
        PickCase{"empty category", G::CMD_MISC_PAGE, 1, HouseDesigner::IDLE, -1, ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(HouseWindowTest, CategoriesOpenTheirRecordsAndPagingWraps)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->SixteenSlots());
    EXPECT_EQ(w->SlotIds()[0], W::WALL) << "the category's picture";
    w->ClickSlot(150, 60);
    ASSERT_EQ(w->Page(), G::PAGE_WALLS);
    EXPECT_EQ(w->Category(), M::WALL_CATEGORY);
    EXPECT_FALSE(w->SixteenSlots());
    EXPECT_EQ(w->RecordCount(), 2);
    EXPECT_TRUE(w->prevButton->visible);
    EXPECT_TRUE(w->alternatesBox->visible);
    EXPECT_TRUE(w->backButton->visible);
    // Walls: next 0 -> 1 -> 0, previous 0 -> 1.
    const std::vector<int> keys = {1, 0};
    for (int key : keys) {
        w->OnHouseDesignCommand(G::CMD_NEXT_RECORD);
        EXPECT_EQ(w->RecordKey(G::PAGE_WALLS), key);
    }
    EXPECT_EQ(w->SlotIds()[4], W::WALL);
    w->OnHouseDesignCommand(G::CMD_PREV_RECORD);
    EXPECT_EQ(w->RecordKey(G::PAGE_WALLS), 1);
    EXPECT_EQ(w->SlotIds()[4], 0) << "the second wall record has four pieces";
    // The alternates put the glass into slot 2.
    w->OnHouseDesignCommand(G::CMD_PREV_RECORD);
    w->alternatesBox->checked = true;
    w->OnControl(w->alternatesBox);
    EXPECT_EQ(w->SlotIds()[1], W::GLASS);
    // Each page keeps its own key; one record hides the paging buttons.
    w->OnHouseDesignCommand(G::CMD_FLOORS_PAGE);
    w->OnHouseDesignCommand(G::CMD_NEXT_RECORD);
    EXPECT_EQ(w->RecordKey(G::PAGE_FLOORS), 1);
    EXPECT_EQ(w->SlotIds()[8], 0);
    w->OnHouseDesignCommand(G::CMD_DOORS_PAGE);
    EXPECT_EQ(w->RecordCount(), 1);
    EXPECT_FALSE(w->nextButton->visible);
    w->OnHouseDesignCommand(G::CMD_NEXT_RECORD);
    EXPECT_EQ(w->RecordKey(G::PAGE_DOORS), 0);
    w->OnHouseDesignCommand(G::CMD_FLOORS_PAGE);
    EXPECT_EQ(w->RecordKey(G::PAGE_FLOORS), 1);
    // Back from a wall record goes to the wall categories, from anything else to misc.
    w->OnHouseDesignCommand(G::CMD_BACK);
    EXPECT_EQ(w->Page(), G::PAGE_MISC_CATEGORIES);
}

struct StoreyCase {
    int multi;
    int level; // where the player stands
    bool fourthShown;
    int storey3Art; // the front storey 3 button's normal picture
    int storey1Art;
    int view3Art;
};

class HouseWindowStoreys : public HouseWindowTest, public ::testing::WithParamInterface<StoreyCase> {};

TEST_P(HouseWindowStoreys, ButtonsFollowTheStoreyCount)
{
    const StoreyCase& c = GetParam();
    G* w = startDesign(c.multi);
    ASSERT_NE(w, nullptr);
    player->MoveTo(PX, PY, c.level == 0 ? 0 : 20 * c.level - 13);
    w->RedrawFrame();
    EXPECT_EQ(w->storeyButtons[3]->visible, c.fourthShown);
    EXPECT_EQ(w->storeySideButtons[3]->visible, c.fourthShown);
    EXPECT_EQ(w->viewButtons[3]->visible, c.fourthShown);
    EXPECT_EQ(w->storeyButtons[2]->artId, c.storey3Art);
    EXPECT_EQ(w->storeyButtons[0]->artId, c.storey1Art);
    EXPECT_EQ(w->viewButtons[2]->artId, c.view3Art);
}

INSTANTIATE_TEST_SUITE_P(Houses, HouseWindowStoreys,
                         ::testing::Values(
                             // With 3 storeys the storey 3 buttons show the top storey's pictures.
                             StoreyCase{M::HOUSE_10X10, 0, false, 22250, 22262, 22300},
                             StoreyCase{M::HOUSE_10X10, 3, false, 22253, 22262, 22300},
                             StoreyCase{M::HOUSE_14X8, 1, true, 22256, 22265, 22309},
                             StoreyCase{M::HOUSE_14X8, 3, true, 22259, 22262, 22309}));

TEST_F(HouseWindowTest, ViewButtonsCycleTheirStoreysView)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    const std::vector<int> arts = {22324, 22321, 22324, 22321, 22324, 22321, 22318};
    for (int art : arts) {
        w->OnHouseDesignCommand(G::CMD_VIEW_1);
        EXPECT_EQ(w->viewButtons[0]->artId, art);
    }
    EXPECT_EQ(designer().LevelView(1), 0);
}

// The pixels of a region in the colours of a hue's row.
int PixelsInHue(const render::Bitmap16& b, int left, int top, int right, int bottom, int hue)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int i = 0; i < 32; ++i)
                if (b.at(x, y) == GumpHueColour(hue, i)) {
                    ++n;
                    break;
                }
    return n;
}

TEST_F(HouseWindowTest, CountsTurnRedAtThePartLimit)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(designer().MaxComponents(), 456);
    // Fill storey 1 and 2 floors with plain tiles until 455 parts stand, then one more.
    int placed = designer().ComponentCount();
    for (int z : {7, 27, 47})
        for (int dy = -4; dy <= 5 && placed < 455; ++dy)
            for (int dx = -4; dx <= 5 && placed < 455; ++dx)
                for (int g : {W::FLOOR, HouseDesigner::FLOOR_TILE, W::ROOF})
                    if (placed < 455 && !house()->multiComponents->Find(dx, dy, z, g)) {
                        designer().AddComponent(HOUSE,
                                                {uint16_t(g), 0, int16_t(dx), int16_t(dy), int16_t(z)});
                        ++placed;
                    }
    ASSERT_EQ(designer().ComponentCount(), 455);
    drawFrame();
    const render::Bitmap16& frame = *w->frames[0].bitmap;
    EXPECT_GT(PixelsInHue(frame, 40, 152, 80, 168, 1153), 0);
    EXPECT_EQ(PixelsInHue(frame, 40, 152, 80, 168, 38), 0);
    designer().AddComponent(HOUSE, {W::ROOF, 0, 5, 5, 67});
    drawFrame();
    EXPECT_EQ(PixelsInHue(frame, 40, 152, 80, 168, 1153), 0);
    EXPECT_GT(PixelsInHue(frame, 40, 152, 80, 168, 38), 0) << "456 of 456";
    EXPECT_GT(PixelsInHue(frame, 94, 152, 110, 168, 1153), 0) << "no fixtures";
}

// The gump manager asks for the tooltip at the pointer's screen position; the counts' and the
// cost's areas are the window's own, wherever the window stands.
TEST_F(HouseWindowTest, TheCountsAndTheCostHaveTooltipsWhereverTheWindowStands)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    Options::state().UseToolTips = 1;
    const struct {
        int x, y; // in the window
        std::u16string tip;
    } cases[] = {
        {40, 140, u"Parts: at most 456, fixtures: at most 22"},
        {122, 152, u"Parts: at most 456, fixtures: at most 22"},
        {522, 115, u"The cost of the changes"},
        {606, 152, u"The cost of the changes"},
        {300, 165, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        shell.pointerX = w->GetX() + c.x;
        shell.pointerY = w->GetY() + c.y;
        drawFrame();
        EXPECT_EQ(CGumpManager::state().hoverText, c.tip);
    }
}

TEST_F(HouseWindowTest, APickedPartIsShownOnItsPageAndSelected)
{
    G* w = startDesign();
    ASSERT_NE(w, nullptr);
    w->OnHouseDesignCommand(G::CMD_COMMANDS_PAGE);
    w->OnHouseDesignCommand(G::CMD_PICK);
    EXPECT_EQ(designer().Mode(), HouseDesigner::PICK);
    EXPECT_NE(shell.target, nullptr);
    // The glass pane is a wall's alternate: walls page, alternates on, placed as a wall.
    CObj* glass = nullptr;
    designer().AddComponent(HOUSE, {W::GLASS, 0, 1, 1, 7});
    glass = house()->multiComponents->Find(1, 1, 7, W::GLASS)->object;
    shell.target(glass);
    EXPECT_EQ(w->Page(), G::PAGE_WALLS);
    EXPECT_TRUE(w->alternatesBox->checked);
    EXPECT_EQ(designer().Mode(), HouseDesigner::PLACE_WALL);
    EXPECT_EQ(designer().SelectedPart(), W::GLASS);
    // A plain wall picked next leaves the box as it stands: it only ever turns on.
    w->OnHouseDesignCommand(G::CMD_PICK);
    designer().AddComponent(HOUSE, {W::WALL, 0, 2, 1, 7});
    shell.target(house()->multiComponents->Find(2, 1, 7, W::WALL)->object);
    EXPECT_EQ(w->Page(), G::PAGE_WALLS);
    EXPECT_TRUE(w->alternatesBox->checked);
    EXPECT_EQ(designer().SelectedPart(), W::WALL);
    // A stair piece shows the stairs page and ends the tool.
    w->OnHouseDesignCommand(G::CMD_PICK);
    designer().AddComponent(HOUSE, {W::STAIRS, 0, 2, 5, 0});
    shell.target(house()->multiComponents->Find(2, 5, 0, W::STAIRS)->object);
    EXPECT_EQ(w->Page(), G::PAGE_STAIRS);
    EXPECT_EQ(shell.target, nullptr);
    // Esc: nothing selected, no tool.
    w->OnHouseDesignCommand(G::CMD_FLOORS_PAGE);
    w->ClickSlot(150, 60);
    EXPECT_EQ(designer().Mode(), HouseDesigner::PLACE);
    w->CancelTool();
    EXPECT_EQ(designer().Mode(), HouseDesigner::IDLE);
    EXPECT_EQ(designer().SelectedPart(), -1);
    EXPECT_FALSE(PlacementPreview::IsActive());
}

} // namespace house_window_test
