// The board's fixed geometry and the rules for where a tile may rest, be taken and be dropped.
#include "mahjong/MahjongTableFixture.h"

#include "mahjong/MahjongGeometry.h"

#include <gtest/gtest.h>

namespace {

// Region numbers run in groups of four in the order left, bottom, right, top: 0 to 3 are the edge
// strips, 4 to 7 the wall rows, 8 to 11 the areas. The centre is 12, and 13 is what remains of the
// board.
struct RegionCase {
    int x, y, region;
};

class MahjongRegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(MahjongRegionTest, PointFindsTheFirstRegionInTableOrder)
{
    const RegionCase& c = GetParam();
    EXPECT_EQ(MahjongRegionAt(c.x, c.y), c.region) << c.x << "," << c.y;
}

// Neighbouring points pin the borders: x = 34 is still the left strip and x = 35 the left area; y
// = 635 is the bottom strip and y = 634 the bottom area. The board spans 0 to 669, so x = 670 has
// no region.
INSTANTIATE_TEST_SUITE_P(Board, MahjongRegionTest,
                         ::testing::Values(
                             // Edge strips win over the areas beneath them, corners inclusive.
                             RegionCase{0, 150, 0}, RegionCase{34, 519, 0}, RegionCase{35, 150, 8},
                             RegionCase{150, 669, 1}, RegionCase{519, 635, 1}, RegionCase{519, 634, 9},
                             RegionCase{669, 519, 2}, RegionCase{634, 300, 10}, RegionCase{300, 0, 3},
                             RegionCase{300, 35, 11},
                             // Wall rows win over the centre they overlap.
                             RegionCase{145, 180, 4}, RegionCase{179, 489, 4}, RegionCase{180, 180, 12},
                             RegionCase{489, 524, 5}, RegionCase{490, 489, 6}, RegionCase{489, 145, 7},
                             RegionCase{300, 300, 12},
                             // Corners of the board belong to no seat.
                             RegionCase{0, 0, 13}, RegionCase{669, 669, 13}, RegionCase{160, 160, 13},
                             RegionCase{670, 0, MAHJONG_NO_REGION}, RegionCase{-1, 300, MAHJONG_NO_REGION}));

TEST(MahjongPieceSizeTest, EvenOrientationsLieAcrossAndOthersAreUndefined)
{
    int w = 0, h = 0;
    MahjongPieceSize(1, 20, 30, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(20, 30));
    MahjongPieceSize(2, 20, 30, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(30, 20));
    // Orientations run from 0 to 3. For 4 both outputs are overwritten with -1 instead of keeping
    // the 30 and 20 of the call before.
    MahjongPieceSize(4, 20, 30, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(-1, -1));
}

struct SnapCase {
    // The size is that of the untuned piece as passed to MahjongPieceSize; the snap must account
    // for the orientation itself. One grid value serves both axes.
    int orientation, w, h, grid;
    MahjongPosition in, out;
};

class MahjongSnapTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(MahjongSnapTest, CutsToTheGridAndPullsOntoTheBoard)
{
    const SnapCase& c = GetParam();
    // The position is changed in place, so the case's input is copied first. The level is reset
    // too: {147, 203, 2} becomes {145, 200, 0}.
    MahjongPosition pos = c.in;
    MahjongSnapToBoard(c.orientation, c.w, c.h, c.grid, c.grid, pos);
    EXPECT_EQ(pos, c.out);
}

// The limit is 670 minus the turned size. A 20 x 30 tile in orientation 1 stops at x = 650, but in
// orientation 0 it is 30 wide and stops at 640. On the grid of 5, -7 is cut to -5 and then raised
// to 0.
INSTANTIATE_TEST_SUITE_P(Pieces, MahjongSnapTest,
                         ::testing::Values(SnapCase{1, 20, 30, 5, {147, 203, 2}, {145, 200, 0}},
                                           // The far edge ends at 669 in either orientation.
                                           SnapCase{1, 20, 30, 5, {668, 665, 0}, {650, 640, 0}},
                                           SnapCase{0, 20, 30, 5, {662, 3, 0}, {640, 0, 0}},
                                           // Truncation toward zero, then raised to the board.
                                           SnapCase{1, 20, 30, 5, {-7, -3, 0}, {0, 0, 0}},
                                           SnapCase{1, 40, 20, 1, {700, 12, 0}, {630, 12, 0}},
                                           SnapCase{2, 40, 20, 1, {700, 700, 0}, {650, 630, 0}}));

using MahjongRulesTest = MahjongTableTest;

TEST_F(MahjongRulesTest, StackLevelCountsOnlyOverlappingTilesAtOrAboveTheLevel)
{
    MahjongTable t(TABLE);
    ClearWall(t);
    Put(t, 0, 300, 300, 0);
    Put(t, 1, 300, 300, 1);
    // A tile at (300, 300) covers 300 to 319 across and 300 to 329 down, so (319, 329) shares one
    // pixel with it.
    Put(t, 2, 319, 329, 0); // touches tile 0's far corner
    Put(t, 3, 320, 330, 5); // just beyond it
    // The result is one above the highest overlapping tile. Tiles 0 and 1 at levels 0 and 1 give
    // 2; tile 3 at level 5 does not overlap and must not count.
    EXPECT_EQ(MahjongStackLevel(t, -1, 1, {300, 300, 0}), 2);
    // Naming tile 1 as the one being moved leaves it out, so tile 0 alone gives 1. An index of -1
    // leaves out none.
    EXPECT_EQ(MahjongStackLevel(t, 1, 1, {300, 300, 0}), 1);
    // Level 5 gives 6 although just two tiles overlap here: levels are not a count of tiles.
    EXPECT_EQ(MahjongStackLevel(t, -1, 1, {320, 330, 0}), 6);
    EXPECT_EQ(MahjongStackLevel(t, -1, 1, {100, 100, 0}), 0);
}

TEST_F(MahjongRulesTest, ACoveredOrFloatingTileCannotBeTaken)
{
    MahjongTable t(TABLE);
    ClearWall(t);
    Put(t, 0, 300, 300, 0);
    Put(t, 1, 305, 310, 1);
    Put(t, 2, 200, 200, 1); // nothing beneath it
    // Tile 1 overlaps tile 0 one level up. That blocks tile 0 and at the same time supports tile
    // 1, which has nothing on it.
    EXPECT_FALSE(MahjongCanTakeTile(t, 1, 1, t.GetTile(0)->pos, 0));
    EXPECT_TRUE(MahjongCanTakeTile(t, 1, 1, t.GetTile(1)->pos, 1));
    EXPECT_FALSE(MahjongCanTakeTile(t, 1, 1, t.GetTile(2)->pos, 2));
    // A tile in another seat's strip stays where it is; one in the own strip can be taken.
    Put(t, 3, 10, 300, 0);
    // For seat 1 the own strip is the bottom one, from y = 635; x = 10 above lies in the left
    // strip of seat 0.
    Put(t, 4, 300, 640, 0);
    EXPECT_FALSE(MahjongCanTakeTile(t, 1, 1, t.GetTile(3)->pos, 3));
    EXPECT_TRUE(MahjongCanTakeTile(t, 1, 1, t.GetTile(4)->pos, 4));
}

struct RestCase {
    const char* what;
    int seat, orientation;
    MahjongPosition pos;
    bool valid;
};

class MahjongRestTest : public ::testing::TestWithParam<RestCase> {};

TEST_P(MahjongRestTest, ValidRestingPlace)
{
    const RestCase& c = GetParam();
    EXPECT_EQ(MahjongIsValidTilePosition(c.seat, c.orientation, c.pos), c.valid) << c.what;
}

// At (650, 600) an upright tile ends at x = 669, but turned it is 30 wide and would end at 679.
// The place (300, 5) in the top strip is refused to seat 1 and allowed to seat 3.
INSTANTIATE_TEST_SUITE_P(Tiles, MahjongRestTest,
                         ::testing::Values(RestCase{"centre", 1, 1, {300, 300, 0}, true},
                                           RestCase{"off grid", 1, 1, {301, 300, 0}, false},
                                           RestCase{"past the far edge", 1, 1, {655, 300, 0}, false},
                                           RestCase{"upright fits", 1, 1, {650, 600, 0}, true},
                                           RestCase{"turned past the edge", 1, 0, {650, 600, 0}, false},
                                           RestCase{"own strip", 1, 1, {300, 640, 0}, true},
                                           RestCase{"foreign strip", 1, 1, {300, 5, 0}, false},
                                           RestCase{"that seat's own strip", 3, 1, {300, 5, 0}, true},
                                           RestCase{"off the board", 1, 1, {-5, 300, 0}, false}));

TEST_F(MahjongRulesTest, FreeSpotBesideAForeignStrip)
{
    MahjongTable t(TABLE);
    ClearWall(t);
    struct Case {
        const char* what;
        int orientation;
        MahjongPosition in;
        bool found;
        MahjongPosition out;
    };
    // The right strip starts at x = 635, so a 20-pixel tile clears it at 615. In the tie, (620,
    // 515) is five pixels from 615 on the left and five from y = 520 below the strip.
    const Case cases[] = {
        // Two pixels into the right player's strip: left of the strip is nearest.
        {"two pixels in", 1, {617, 300, 0}, true, {615, 300, 0}},
        // Left of the strip and below it are equally near: the lower candidate number wins.
        {"tie", 1, {620, 515, 0}, true, {615, 515, 0}},
        {"top strip", 1, {300, 30, 0}, true, {300, 35, 0}},
        {"not in a strip", 1, {300, 300, 3}, true, {300, 300, 3}},
        {"own strip", 1, {300, 640, 0}, true, {300, 640, 0}},
        {"off the board", 1, {700, 700, 0}, false, {700, 700, 0}},
    };
    for (const Case& c : cases) {
        MahjongPosition pos = c.in;
        EXPECT_EQ(MahjongFindFreeSpot(t, 1, c.orientation, pos, 0), c.found) << c.what;
        // Checked after a failure as well: a refused position must come back unchanged.
        EXPECT_EQ(pos, c.out) << c.what;
    }
    // The spot found lies on what is already there.
    Put(t, 5, 615, 300, 0);
    // The sideways move from 617 to 615 comes before stacking, so tile 5 at the new place lifts
    // the result to level 1.
    MahjongPosition pos{617, 300, 0};
    ASSERT_TRUE(MahjongFindFreeSpot(t, 1, 1, pos, 0));
    EXPECT_EQ(pos, (MahjongPosition{615, 300, 1}));
}

TEST_F(MahjongRulesTest, PlacingSnapsFirstThenLeavesForeignStripsAndStacks)
{
    MahjongTable t(TABLE);
    ClearWall(t);
    Put(t, 1, 145, 300, 0);
    MahjongPosition target{147, 302, 0};
    // (147, 302) is cut to (145, 300) first, which puts it exactly on tile 1 and so at level 1.
    ASSERT_TRUE(MahjongPlaceTile(t, 1, 1, t.GetTile(0)->pos, target, 0));
    EXPECT_EQ(target, (MahjongPosition{145, 300, 1}));
    // Moving a tile onto itself does not lift it.
    target = {147, 302, 0};
    ASSERT_TRUE(MahjongPlaceTile(t, 1, 1, t.GetTile(1)->pos, target, 1));
    EXPECT_EQ(target, (MahjongPosition{145, 300, 0}));
    // The cut gives (630, 300), where the tile would cover 630 to 649 and reach into the right
    // strip at 635; it is moved on to 615.
    target = {633, 301, 0};
    ASSERT_TRUE(MahjongPlaceTile(t, 1, 1, t.GetTile(0)->pos, target, 0));
    EXPECT_EQ(target, (MahjongPosition{615, 300, 0}));
}

TEST_F(MahjongRulesTest, MoveNeedsAFreeTileAndAFreeGridPlace)
{
    MahjongTable t(TABLE);
    ClearWall(t);
    Put(t, 0, 300, 300, 0);
    Put(t, 1, 400, 300, 0);
    const MahjongPosition from = t.GetTile(0)->pos;
    struct Case {
        const char* what;
        MahjongPosition from, to;
        int newOrientation;
        bool ok;
    };
    // A target must name the level the tile would really rest on: over tile 1 that is 1, and 0 is
    // refused. At x = 660 the tile would end at 679, off the board. The last case passes a start
    // in the left strip, so the take rule refuses it before the target matters.
    const Case cases[] = {
        {"plain", from, {200, 200, 0}, 1, true},
        {"onto a tile", from, {400, 300, 1}, 1, true},
        {"wrong level", from, {400, 300, 0}, 1, false},
        {"off grid", from, {201, 200, 0}, 1, false},
        {"off the board", from, {660, 200, 0}, 1, false},
        {"into a foreign strip", from, {300, 10, 0}, 1, false},
        {"turned", from, {195, 205, 0}, 2, true},
        {"from a foreign strip", {10, 300, 0}, {200, 200, 0}, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MahjongCanMoveTile(t, 1, 1, c.from, c.newOrientation, c.to, 0), c.ok) << c.what;
}

} // namespace
