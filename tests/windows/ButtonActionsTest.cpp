// The scroll actions of the macro list and the scrolling choice list, and the pane switch.
#include "KitWindowFixture.h"

#include "gumps/ThumbGump.h"
#include "windows/ButtonActions.h"

namespace {

// Calls the two scroll actions directly, without simulating clicks, and checks what they leave
// behind. The macro half builds a list of MacroRow gumps, each one pitch high and answering as a
// command row, scrolls it once per MacroCase and compares row tops, row visibility and the two
// buttons. The choice half runs ScrollChoice over Choices, an in-memory ScrollChoiceRows that
// keeps the selection itself and counts repaints, so a step that changes nothing can be told from
// one that repaints the same state.
class MacroRow : public CGump {
public:
    MacroRow(int ry) : CGump(0, ry, nullptr, nullptr, 1, 100, MacroListRows::ROW_PITCH) {}
    bool IsMacroCmdGump() override { return true; }
};

// One scroll from a given layout. For example, up from {-52, -26, 0, 26} adds 26 to each top; the
// first row lands at -26 and stays hidden, so the up button stays. From {-26, 0, 26, 52} the first
// row reaches 0, nothing is left above, and the up button goes.
struct MacroCase {
    const char* label;
    std::vector<int> tops; // row tops before
    bool up;
    std::vector<int> after;
    // One entry per row when the rows move. It may be empty only when `after` equals `tops`,
    // because the test then never indexes it.
    std::vector<bool> shown;
    bool upButtonShown, downButtonShown;
};

class MacroScroll : public KitWindowFixture, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(MacroScroll, MovesTheRowsOnePitch)
{
    const MacroCase& c = GetParam();
    auto* list = new CGump(0, 0, nullptr, nullptr, 1, 200, 90);
    CGumpManager::AddGump(list, nullptr);
    std::vector<CGump*> rows;
    for (int top : c.tops) {
        rows.push_back(new MacroRow(top));
        CGumpManager::AddGump(rows.back(), list);
    }
    auto* upButton = new CGump(0, 0, nullptr, nullptr, 1, 10, 10);
    auto* downButton = new CGump(0, 0, nullptr, nullptr, 1, 10, 10);
    CGumpManager::AddGump(upButton, list);
    CGumpManager::AddGump(downButton, list);
    if (c.up)
        MacroListRows::ScrollUp(list, upButton, downButton);
    else
        MacroListRows::ScrollDown(list, upButton, downButton);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->y, c.after[i]) << i;
        // Cases that do nothing carry an empty `shown`, so reading it here without this check
        // would run past its end.
        if (c.after != c.tops) {
            EXPECT_EQ(rows[i]->visible, c.shown[i]) << i;
        }
    }
    EXPECT_EQ(upButton->visible, c.upButtonShown);
    EXPECT_EQ(downButton->visible, c.downButtonShown);
}

// A window 90 high shows rows at 0, 26 and 52 (52 + 26 < 90); 78 is cut off. Both buttons start
// shown; a button the action leaves alone stays so.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroScroll,
    ::testing::Values(
        MacroCase{"up_at_the_top_does_nothing", {0, 26, 52, 78}, true, {0, 26, 52, 78}, {}, true, true},
        MacroCase{"up_brings_the_last_hidden_row",
                  {-26, 0, 26, 52},
                  true,
                  {0, 26, 52, 78},
                  {true, true, true, false},
                  false,
                  true},
        MacroCase{"up_with_more_above",
                  {-52, -26, 0, 26},
                  true,
                  {-26, 0, 26, 52},
                  {false, true, true, true},
                  true,
                  true},
        MacroCase{"down", {0, 26, 52, 78}, false, {-26, 0, 26, 52}, {false, true, true, true}, true, true},
        MacroCase{
            "down_leaving_one_below", {0, 26, 52}, false, {-26, 0, 26}, {false, true, true}, true, false},
        MacroCase{"down_with_one_below_does_nothing", {-26, 0, 26}, false, {-26, 0, 26}, {}, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

class Choices : public ScrollChoiceRows {
public:
    int ChoiceCount() override { return count; }
    int SelectedChoice() override { return selected; }
    void SelectChoice(int index) override { selected = index; }
    // Counting instead of drawing shows whether a step took effect: a refused step must not
    // repaint.
    void PaintRows() override { ++paints; }
    CThumbGump* ChoiceThumb() override { return thumb; }
    // Five entries make 0 to 4 the valid selections, and starting at 0 makes the first scroll up a
    // step past the end.
    int count = 5, selected = 0, paints = 0;
    CThumbGump* thumb = nullptr;
};

TEST_F(KitWindowFixture, ChoiceListStepsWithinItsEndsAndPlacesTheThumb)
{
    auto* owner = new CGump(0, 0, nullptr, nullptr, 1, 100, 200);
    CGumpManager::AddGump(owner, nullptr);
    Choices list;
    list.thumb = new CThumbGump(80, 10, true, 190, owner, 255);
    CGumpManager::AddGump(list.thumb, owner);
    ScrollChoice::ScrollUp(list);
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.paints, 0);
    // Six steps over five entries: four take the selection from 0 to 4 and the last two are
    // refused, so there are four paints, not six.
    for (int i = 0; i < 6; ++i)
        ScrollChoice::ScrollDown(list);
    EXPECT_EQ(list.selected, 4);
    EXPECT_EQ(list.paints, 4);
    const int thumbAtEnd = list.thumb->y;
    ScrollChoice::ScrollDown(list);
    EXPECT_EQ(list.thumb->y, thumbAtEnd) << "the last entry leaves the thumb";
    ScrollChoice::ScrollUp(list);
    EXPECT_EQ(list.selected, 3);
    // Only the direction is checked, so the test does not depend on how the thumb's travel is
    // divided among the entries.
    EXPECT_LT(list.thumb->y, thumbAtEnd);
}

} // namespace
