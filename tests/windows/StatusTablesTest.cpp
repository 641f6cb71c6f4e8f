// The status bars' rules as tables: which slot a serial takes and which old serial it pushes out,
// how much of a bar is filled, which side a dropped bar snaps to, and the big window's tooltips.
#include "windows/StatusBarSlots.h"
#include "windows/StatusGump.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Serials 1000 + n have a target bar when n is in the set.
std::set<uint32_t>& targetBars()
{
    // Kept in a function so that NoBar, which is passed to Take as a plain function, and the
    // fixture share one set. It lives for the whole run, so each case has to empty it again.
    static std::set<uint32_t> bars;
    return bars;
}

// True means the serial may lose its slot. Take asks this about the serials already in the table,
// not about the new one.
bool NoBar(uint32_t serial)
{
    return targetBars().count(serial) == 0;
}

struct SlotCase {
    const char* what;
    // Written straight into the table from slot 10 up; a 0 is an empty slot.
    std::vector<uint32_t> before; // slots 10 on
    std::vector<uint32_t> bars;
    uint32_t serial;
    int slot;
    // The serial that loses its slot, or 0 when nobody is pushed out.
    uint32_t reused;
};

class SlotReuse : public ::testing::TestWithParam<SlotCase> {
protected:
    void SetUp() override { StatusBarSlots::Clear(); }
    // The table and the set outlive a case. Without this, the bar of serial 1 from one case would
    // still protect slot 10 in the next.
    void TearDown() override
    {
        StatusBarSlots::Clear();
        targetBars().clear();
    }
};

TEST_P(SlotReuse, TakesTheFirstFreeOrReusableSlotOfTheOthersRange)
{
    const SlotCase& c = GetParam();
    // Filling the array directly, not through Take, allows gaps such as {1, 0, 3}.
    for (size_t i = 0; i < c.before.size(); ++i)
        StatusBarSlots::state().serials[10 + i] = c.before[i];
    targetBars().insert(c.bars.begin(), c.bars.end());
    // No case expects 99, so a Take that leaves the output unwritten fails the check below.
    uint32_t reused = 99;
    EXPECT_EQ(StatusBarSlots::Take(c.serial, false, NoBar, reused), c.slot) << c.what;
    EXPECT_EQ(reused, c.reused) << c.what;
    // A refused serial gives -1, which must not be used as an index.
    if (c.slot >= 0) {
        EXPECT_EQ(StatusBarSlots::state().serials[c.slot], c.serial);
    }
}

// Ten serials fill slots 10 to 19, so the next one has to push somebody out or be refused.
const std::vector<uint32_t> FULL{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// With FULL and a bar for serial 1, slot 10 is passed over and slot 11 is taken, so serial 2 is
// reported as reused.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotReuse,
    ::testing::Values(SlotCase{"an empty table gives slot 10", {}, {}, 50, 10, 0},
                      SlotCase{"a serial already in the table keeps its slot", {1, 2, 50}, {}, 50, 12, 0},
                      SlotCase{"a gap is filled first", {1, 0, 3}, {}, 50, 11, 0},
                      SlotCase{"the eleventh pushes slot 10 out", FULL, {}, 50, 10, 1},
                      SlotCase{"slot 10 with a target bar is kept", FULL, {1}, 50, 11, 2},
                      SlotCase{"every serial with a bar: no slot", FULL, FULL, 50, -1, 0},
                      SlotCase{"serial 0 never takes a slot", {}, {}, 0, -1, 0}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return "case" + std::to_string(info.index); });

TEST(StatusBarSlots, PartyMembersUseTheirOwnRangeAndMoveThereFromTheOthers)
{
    // This test has no fixture, so it clears the shared table itself, here and at the end.
    StatusBarSlots::Clear();
    uint32_t reused = 0;
    EXPECT_EQ(StatusBarSlots::Take(70, true, nullptr, reused), 0);
    EXPECT_EQ(StatusBarSlots::Take(71, false, nullptr, reused), 10);
    // Serial 70 holds slot 0, so 71 goes from slot 10 to slot 1.
    EXPECT_TRUE(StatusBarSlots::MoveToPartySlot(71));
    EXPECT_EQ(StatusBarSlots::Find(71), 1);
    EXPECT_FALSE(StatusBarSlots::MoveToPartySlot(71)) << "already in the party range";
    EXPECT_FALSE(StatusBarSlots::MoveToPartySlot(72)) << "not in the table";
    // Slots 0 and 1 are taken, so these eight serials fill 2 to 9 and the party range is full.
    for (uint32_t s = 80; s < 88; ++s)
        StatusBarSlots::Take(s, true, nullptr, reused);
    EXPECT_EQ(StatusBarSlots::Take(90, true, nullptr, reused), -1) << "a status window reuses no party slot";
    StatusBarSlots::Take(91, false, nullptr, reused);
    EXPECT_FALSE(StatusBarSlots::MoveToPartySlot(91)) << "0-9 are full: it stays";
    EXPECT_EQ(StatusBarSlots::Find(91), 10);
    StatusBarSlots::Free(91);
    EXPECT_FALSE(StatusBarSlots::Contains(91));
    StatusBarSlots::Clear();
}

struct FractionCase {
    uint32_t value, maximum;
    int width, fill;
};

class BarFraction : public ::testing::TestWithParam<FractionCase> {};

// The share is rounded down: 50 of 100 in a width of 109 is 54.5 and gives 54. A maximum of 0
// gives the full width whatever the value.
TEST_P(BarFraction, FillsItsShareAndAFullBarForNoMaximumOrTooMuch)
{
    const FractionCase& c = GetParam();
    EXPECT_EQ(StatusBarFill(c.value, c.maximum, c.width), c.fill);
}

INSTANTIATE_TEST_SUITE_P(Table, BarFraction,
                         ::testing::Values(FractionCase{0, 100, 109, 0}, FractionCase{50, 100, 109, 54},
                                           FractionCase{100, 100, 109, 109}, FractionCase{150, 100, 109, 109},
                                           FractionCase{0, 0, 109, 109}, FractionCase{7, 0, 34, 34},
                                           FractionCase{1, 3, 34, 11}, FractionCase{65535, 65535, 114, 114}));

struct SnapCase {
    int x, y;
    uint8_t side;
};

class SnapSide : public ::testing::TestWithParam<SnapCase> {};

// Distances are taken from 100, 100. The point 95, 60 is 5 left and 40 up, so it snaps above;
// equal distances, as at 120, 120, go to the horizontal side.
TEST_P(SnapSide, TheLargerDistanceDecidesTheSide)
{
    const SnapCase& c = GetParam();
    EXPECT_EQ(StatusWindows::SnapSideFor(c.x, c.y, 100, 100), c.side);
}

INSTANTIATE_TEST_SUITE_P(Table, SnapSide,
                         ::testing::Values(SnapCase{140, 110, CStatusGump::SNAP_RIGHT},
                                           SnapCase{60, 90, CStatusGump::SNAP_LEFT},
                                           SnapCase{105, 130, CStatusGump::SNAP_BELOW},
                                           SnapCase{95, 60, CStatusGump::SNAP_ABOVE},
                                           SnapCase{100, 100, CStatusGump::SNAP_RIGHT},
                                           SnapCase{120, 120, CStatusGump::SNAP_RIGHT},
                                           SnapCase{100, 99, CStatusGump::SNAP_ABOVE}));

struct TipCase {
    int x, y, id;
};

class BigFormTooltip : public ::testing::TestWithParam<TipCase> {};

// Points count from the window's corner. An id of 0 means no tooltip, as at 60, 96 in the gap
// between the areas hit at y 80 and y 100.
TEST_P(BigFormTooltip, NamesTheStatUnderThePoint)
{
    const TipCase& c = GetParam();
    EXPECT_EQ(CStatusGump::BigFormTooltipId(c.x, c.y), c.id);
}

INSTANTIATE_TEST_SUITE_P(Table, BigFormTooltip,
                         ::testing::Values(TipCase{60, 80, 1061146}, TipCase{60, 100, 1061147},
                                           TipCase{60, 130, 1061148}, TipCase{130, 80, 1061149},
                                           TipCase{200, 110, 1061153}, TipCase{300, 140, 1061157},
                                           TipCase{340, 70, 1061158}, TipCase{340, 100, 1061159},
                                           TipCase{340, 110, 1061160}, TipCase{340, 125, 1061161},
                                           TipCase{340, 150, 1061162}, TipCase{55, 80, 0}, TipCase{60, 96, 0},
                                           TipCase{400, 100, 0}, TipCase{60, 40, 0}));

} // namespace
