// The hue palettes and the hue picker: the palettes' grids by kind, choosing by pointer and click,
// the picker's swatches at each brightness, its slider and arrows, the server's picker from 0x95
// to its answer, a colour setting's result, and the appearance screen over the real palettes.
#include "windows/WindowFixture.h"

#include "app/AppFrontEnd.h"
#include "core/Random.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharacterCreation.h"
#include "gumps/HuePickTarget.h"
#include "gumps/ThumbGump.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/HueGumps.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace ts = testshard;
using W = datakit::DemoWorld;

// The answer test spells this serial out as the bytes 40 00 03 21, so changing it means changing
// the expected message there too. DYED + 1 stands for a second object.
constexpr uint32_t DYED = 0x40000321;

// A window that counts the palettes' notices.
struct OwnerWindow : CGump {
    // The base window gives it a real 300 x 300 place in the gump list, so it can serve as a
    // palette's owner or as the settings row a picker reports for.
    OwnerWindow() : CGump(0, 0, nullptr, nullptr, 1, 300, 300) {}
    // Records the sender instead of acting on it. The pointers are not owned, so they may only be
    // compared while the palette still lives.
    void OnControl(CGump* child) override { notices.push_back(child); }
    std::vector<CGump*> notices;
};

struct RecordingTarget : HuePickTarget {
    // Keeps results in order and stores -1, the cancel result, like any hue, so a test can tell a
    // cancel from no call at all.
    void SetPickedColor(int hue) override { results.push_back(hue); }
    std::vector<int> results;
};

class HueWindows : public WindowFixture {
protected:
    // A window marked closing can still be in the list until DeletePending runs. Skipping those
    // makes the count mean open pickers, whether or not a test has flushed deletions yet.
    std::vector<CHueGump*> pickers()
    {
        std::vector<CHueGump*> out;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsHueGump() && !g->closing)
                out.push_back(static_cast<CHueGump*>(g));
        return out;
    }
    static void click(CGump* g, int px, int py)
    {
        g->OnLButtonDown(px, py);
        g->OnLButtonUp(px, py);
    }
    // 0x7FFF is white with five bits for each colour. The coordinates are the picker's own, as in
    // click, so a swatch's position serves both for choosing it and for checking its pixel.
    static bool whiteAt(CHueGump* picker, int px, int py)
    {
        return picker->frames[0].bitmap->at(px, py) == 0x7FFF;
    }
    // Each call makes a new row and overwrites the member, so row is the one belonging to the
    // latest picker. Earlier rows stay with the gump manager. The target is shared, so results
    // from successive pickers in one test add up.
    CHueGump* settingPicker(int initialHue)
    {
        row = new OwnerWindow();
        CGumpManager::AddGump(row, nullptr);
        return CHueGump::OpenForSetting(row, &target, initialHue);
    }
    OwnerWindow* row = nullptr;
    RecordingTarget target;
};

struct GridCase {
    int kind;
    int rows, columns;
    // Only corner and telltale cells are listed, enough to pin the start, the step and the clamp
    // of a grid without repeating its formula.
    std::vector<std::pair<std::pair<int, int>, int>> cells; // (row, column) -> hue-table entry
};

class HueGrids : public HueWindows, public ::testing::WithParamInterface<GridCase> {};

TEST_P(HueGrids, EachKindHasItsGridAndValues)
{
    const GridCase& c = GetParam();
    // The control has no owner and never joins the gump list, so it can live on the stack. The
    // final false turns the random start off, which the last check relies on.
    CHueControl control(0, 0, 125, 280, c.kind, nullptr, 0, false);
    EXPECT_EQ(control.rows, c.rows);
    EXPECT_EQ(control.columns, c.columns);
    for (const auto& [cell, value] : c.cells)
        EXPECT_EQ(control.CellValue(cell.first, cell.second), value)
            << "kind " << c.kind << " row " << cell.first << " column " << cell.second;
    EXPECT_EQ(control.SelectedHue(), control.CellValue(0, 0)) << "without a random start, the top-left cell";
}

// Skin and kinds 1 and 2 count down the columns: row 3, column 2 of kind 1 is 1101 + 3 + 8 x 2 =
// 1120. General rows add 5 a column: row 0 ends at 201 + 5 x 19 = 296, and row 49 ends at 508, so
// it starts at 413.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HueGrids,
    ::testing::Values(
        // Skin: the last seven cells of the last column clamp to 1057.
        GridCase{0, 8, 8, {{{0, 0}, 1001}, {{7, 6}, 1056}, {{0, 7}, 1057}, {{1, 7}, 1057}, {{7, 7}, 1057}}},
        GridCase{1, 8, 6, {{{0, 0}, 1101}, {{7, 5}, 1148}, {{3, 2}, 1120}}},
        GridCase{2, 8, 6, {{{0, 1}, 1109}}},
        // The general rows start 201, 401, 801, 102, 202, ... and step 5 a column.
        GridCase{3,
                 50,
                 20,
                 {{{0, 0}, 201},
                  {{1, 0}, 401},
                  {{2, 0}, 801},
                  {{3, 0}, 102},
                  {{4, 0}, 202},
                  {{7, 0}, 103},
                  {{0, 19}, 296},
                  {{49, 19}, 508}}},
        GridCase{5, 50, 20, {{{6, 1}, 807}}},
        // Kinds outside 0-5 are skin.
        GridCase{6, 8, 8, {{{0, 0}, 1001}}}, GridCase{-1, 8, 8, {{{7, 7}, 1057}}}));

TEST_F(HueWindows, SkinPaletteClampsExactlyItsLastSevenCells)
{
    // 8 x 8 cells counting up from 1001 would reach 1064, while the range ends at 1057, which
    // leaves seven cells over.
    CHueControl control(0, 0, 125, 280, CHueControl::SKIN, nullptr, 0, false);
    int clamped = 0;
    for (int r = 0; r < control.rows; ++r)
        for (int c = 0; c < control.columns; ++c)
            clamped += control.CellValue(r, c) == 1057 ? 1 : 0;
    EXPECT_EQ(clamped, 8) << "1057 itself and the seven cells past it";
}

TEST_F(HueWindows, ThePaletteChoosesUnderThePointerAndAClickHidesIt)
{
    auto* owner = new OwnerWindow();
    CGumpManager::AddGump(owner, nullptr);
    // 125 x 280 over 20 x 50: cells 6 x 5, margins 2 and 15.
    auto* control = new CHueControl(10, 10, 125, 280, CHueControl::GENERAL, owner, 0, false);
    CGumpManager::AddGump(control, owner);
    // This is the top-left pixel of row 2, column 3. Row 2 starts at 801 and three columns add 15.
    control->OnMouseOver(2 + 6 * 3, 15 + 5 * 2);
    EXPECT_EQ(control->SelectedHue(), 801 + 15);
    ASSERT_EQ(owner->notices.size(), 1u);
    EXPECT_EQ(owner->notices[0], control);
    EXPECT_EQ(control->frames[0].bitmap->at(2 + 6 * 3 + 6 / 2 - 1, 15 + 5 * 2 + 5 / 2), 0x7FFF)
        << "the mark near the middle of the chosen cell";
    // Negative x falls to column 0 and a y far below the grid to row 49, each axis clamped by
    // itself.
    control->OnMouseOver(-40, 900);
    EXPECT_EQ(control->selectedRow, 49);
    EXPECT_EQ(control->selectedColumn, 0) << "points outside clamp into the grid";
    EXPECT_TRUE(control->HitTest(1, 1));
    // (2, 15) is the first pixel inside the margins, so the click also chooses cell (0, 0), which
    // holds 201, before the palette hides.
    click(control, 2, 15);
    EXPECT_EQ(control->SelectedHue(), 201);
    EXPECT_FALSE(control->visible);
    EXPECT_FALSE(control->HitTest(1, 1)) << "a hidden palette takes no clicks";
}

TEST_F(HueWindows, ARandomStartPicksAnyCellOfTheGrid)
{
    // A fixed seed makes the twenty starts the same on each run, so the check for more than one
    // distinct hue cannot fail by chance.
    SeedRandom(11);
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
        CHueControl control(0, 0, 125, 280, CHueControl::GENERAL, nullptr, 0, true);
        // The hue must agree with the stored row and column, since a random start sets the cell
        // and the hue is read from it.
        EXPECT_EQ(control.SelectedHue(), control.CellValue(control.selectedRow, control.selectedColumn));
        seen.insert(control.SelectedHue());
    }
    EXPECT_GT(seen.size(), 1u);
}

struct SwatchCase {
    int initialHue;
    int px, py;
    int expected;
};

class HueSwatches : public HueWindows, public ::testing::WithParamInterface<SwatchCase> {};

// The initial hue sets the brightness, (hue - 2) % 5, and the click sets the swatch. The result is
// 5 x (20 x row + column) + 2 + brightness. Pixel (193, 113) is the last of column 19, row 9, so
// at brightness 4 it gives 5 x 199 + 6 = 1001. Clicks outside the swatches keep the initial hue.
TEST_P(HueSwatches, ASwatchPicksItsHueAtTheBrightness)
{
    const SwatchCase& c = GetParam();
    CHueGump* picker = settingPicker(c.initialHue);
    click(picker, c.px, c.py);
    EXPECT_EQ(picker->SelectedHue(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Picks, HueSwatches,
                         ::testing::Values(SwatchCase{2, 34, 34, 2},      // brightness 0, top-left
                                           SwatchCase{6, 193, 113, 1001}, // brightness 4, bottom-right
                                           SwatchCase{3, 42, 34, 8},      // brightness 1, second column
                                           SwatchCase{2, 193, 34, 97},    // end of the first row
                                           SwatchCase{5, 34, 42, 105},    // second row at brightness 3
                                           SwatchCase{4, 33, 60, 4},      // left of the swatches
                                           SwatchCase{4, 100, 114, 4}));  // below them

TEST_F(HueWindows, TheSliderChangesBrightnessWithoutMovingTheCross)
{
    CHueGump* picker = settingPicker(2);
    // Column 4, row 2 of the 8-pixel swatches, at brightness 0 because the picker opened with hue
    // 2: 5 x 44 + 2 = 222.
    click(picker, 34 + 8 * 4, 34 + 8 * 2);
    const int hue = picker->SelectedHue();
    EXPECT_EQ(hue, 5 * (20 * 2 + 4) + 2);
    const int crossX = 34 + 8 * 4 + 4, crossY = 34 + 8 * 2 + 4;
    EXPECT_TRUE(whiteAt(picker, crossX, crossY));
    // The arguments are the slider's position and the track's length. The full length gives
    // brightness 4, and 74 of 148 further down gives 2.
    picker->OnScroll(148, 148, picker->slider);
    EXPECT_EQ(picker->SelectedHue(), hue + 4);
    EXPECT_EQ(picker->Brightness(), 4);
    EXPECT_TRUE(whiteAt(picker, crossX, crossY)) << "the cross stays on its swatch";
    picker->Brighter();
    EXPECT_EQ(picker->SelectedHue(), hue + 4) << "no brighter than 4";
    picker->Darker();
    picker->Darker();
    EXPECT_EQ(picker->SelectedHue(), hue + 2);
    EXPECT_EQ(picker->Brightness(), 2);
    // Five steps from brightness 2 are more than needed, so the lower limit is reached and then
    // pushed against.
    for (int i = 0; i < 5; ++i)
        picker->Darker();
    EXPECT_EQ(picker->SelectedHue(), hue) << "no darker than 0";
    picker->OnScroll(74, 148, picker->slider);
    EXPECT_EQ(picker->SelectedHue(), hue + 2);
    picker->OnScroll(5, 0, picker->slider);
    EXPECT_EQ(picker->SelectedHue(), hue + 2) << "a track of no length changes nothing";
}

TEST_F(HueWindows, TheArrowButtonsMoveTheSlider)
{
    CHueGump* picker = settingPicker(2);
    const int start = picker->slider->x;
    // The button is found by its left edge, as the test holds no pointer to it. One click from
    // brightness 0 must give exactly 1.
    for (CGump* child = picker->firstChild; child; child = child->next)
        if (child->IsButton() && child->x == CHueGump::BRIGHTER.left)
            click(child, 2, 2);
    EXPECT_EQ(picker->Brightness(), 1);
    EXPECT_GT(picker->slider->x, start);
}

TEST_F(HueWindows, TheServersPickerAnswersOnceWhenItCloses)
{
    deliver(ts::HuePickerMessage(DYED, 0x1234, W::GLASS));
    std::vector<CHueGump*> open = pickers();
    ASSERT_EQ(open.size(), 1u);
    CHueGump* picker = open[0];
    EXPECT_EQ(picker->SelectedHue(), 3);
    EXPECT_EQ(picker->Brightness(), 1);
    EXPECT_EQ(picker->x, (CGumpManager::ScreenWidth() - picker->width) / 2);
    EXPECT_EQ(picker->y, (CGumpManager::ScreenHeight() - picker->height) / 2);

    // Moved off the left edge so that the repeated message has something visible to do: it must
    // bring this picker back instead of opening another.
    picker->x = -200;
    deliver(ts::HuePickerMessage(DYED, 0x1234, W::GLASS));
    EXPECT_EQ(pickers().size(), 1u) << "a second 0x95 for the serial opens nothing";
    EXPECT_EQ(picker->x, 0) << "the open one is kept on the screen";

    // DeletePending follows so that a close, had the right click caused one, would show in the
    // count and in the sent messages.
    picker->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(pickers().size(), 1u) << "a right click leaves the server's picker open";
    EXPECT_TRUE(sentWithId(0x95).empty());

    // The last swatch, index 20 x 9 + 19 = 199. Brightness stays 1 from the opening hue 3, and the
    // answer carries 998 as 03 E6 after the serial and the echoed 12 34.
    click(picker, 34 + 8 * 19, 34 + 8 * 9);
    click(picker->okButton, 5, 5);
    CGumpManager::DeletePending();
    EXPECT_TRUE(pickers().empty());
    // 5 x 199 + 1 + 2 = 998.
    EXPECT_EQ(sentWithId(0x95), (std::vector<Bytes>{{0x95, 0x40, 0x00, 0x03, 0x21, 0x12, 0x34, 0x03, 0xE6}}));
}

TEST_F(HueWindows, TheServersPickerAnswersHoweverItCloses)
{
    deliver(ts::HuePickerMessage(DYED, 7, W::GLASS));
    deliver(ts::HuePickerMessage(DYED + 1, 8, 0x3FFF));
    EXPECT_EQ(pickers().size(), 2u) << "a picker for each object";
    // Neither OK nor a swatch is clicked here, so both answers must come from the closing itself.
    CGumpManager::CloseAllGumps();
    CGumpManager::DeletePending();
    EXPECT_EQ(sentWithId(0x95).size(), 2u);
}

TEST_F(HueWindows, AColourSettingHearsTheHueOrACancel)
{
    CHueGump* picker = settingPicker(3);
    EXPECT_EQ(picker->Brightness(), 1);
    EXPECT_EQ(picker->x, 100);
    EXPECT_EQ(picker->previewArt, 120) << "the id the setting opened it with stays";
    EXPECT_EQ(picker->previewGraphic, CHueGump::SETTING_PREVIEW) << "the picture shown is the dye tub";
    click(picker->okButton, 5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(target.results, std::vector<int>{3});

    picker = settingPicker(1001);
    // Unlike the server's picker, one opened for a setting does close on a right click, and it
    // reports -1 instead of its hue 1001.
    picker->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(target.results, (std::vector<int>{3, -1}));

    picker = settingPicker(5000);
    EXPECT_EQ(picker->SelectedHue(), 1001) << "picked hues stay 2-1001";
    // The row goes while its picker is still open. The target lives on in the fixture, so a call
    // made despite the missing row would be recorded as a third result.
    delete row;
    picker->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(target.results.size(), 2u) << "a setting's row that went hears nothing";
    EXPECT_TRUE(sentWithId(0x95).empty());
}

TEST_F(HueWindows, TheAppearanceScreenTakesItsColoursFromThePalettes)
{
    AppCreationServices services;
    // The services are a local object, so the pointer is cleared at the end, after the screen that
    // uses them is deleted.
    Creation::SetServices(&services);
    SeedRandom(3);
    auto* screen = new CCharCreationGump();
    CGumpManager::AddGump(screen, nullptr);
    // The screen owns the palette and this is only a view of it, valid until the screen is
    // deleted.
    auto* skin = dynamic_cast<CHueControl*>(screen->hueGrids[CCharCreationGump::SKIN].get());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(screen->hues[CCharCreationGump::SKIN], 1001);
    EXPECT_EQ(screen->hues[CCharCreationGump::HAIR_HUE], 1101);
    EXPECT_GE(screen->hues[CCharCreationGump::SHIRT], 102) << "a random general hue";
    EXPECT_FALSE(skin->visible);
    // The bottom-right corner is cell (7, 7), one of the clamped ones. The handler is called
    // directly, so the palette being hidden does not matter, and the screen's own hue must follow
    // the choice.
    skin->OnMouseOver(skin->width - 1, skin->height - 1);
    EXPECT_EQ(screen->hues[CCharCreationGump::SKIN], 1057);
    EXPECT_EQ(services.hueControlSelection(skin), 1057);
    EXPECT_EQ(services.hueControlSelection(nullptr), 0);
    delete screen;
    Creation::SetServices(nullptr);
}

} // namespace
