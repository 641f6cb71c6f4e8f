// The house part tables and the supplement flags: columns by kind, the look-ups the designer and
// its window make, dropped lines, and the data kit's files read through the file manager, each
// read ending at its file's end.
#include "WorldFixture.h"

#include "datakit/MultiDemo.h"
#include "world/HouseTables.h"
#include "world/TileData.h"

#include <gtest/gtest.h>

namespace {

using W = datakit::DemoWorld;
using M = datakit::MultiDemo;

const std::string HEAD = "header one\nheader two\n";

HouseTileSlots slots(std::initializer_list<int32_t> values)
{
    HouseTileSlots out{};
    std::copy(values.begin(), values.end(), out.begin());
    return out;
}

TEST(HouseComponentTable, ColumnsByKind)
{
    // walls: category, key, shown, 8 tiles, 4 alternates.
    const HouseComponentTable walls =
        HouseComponentTable::FromText(HEAD + "2 7 1 11 12 13 14 15 16 17 18 21 22 23 24\n"
                                             "2 8 0 31 32 33 34 35 36 37 38 0 42 43 0\n"
                                             "5 1 1 51 52 53 54 55 56 57 58 0 0 0 0\n",
                                      HOUSE_WALLS);
    ASSERT_EQ(walls.Count(), 3);
    EXPECT_EQ(walls.CountInCategory(2), 2);
    EXPECT_EQ(walls.CategoryTiles(2, 8), slots({31, 32, 33, 34, 35, 36, 37, 38}));
    // Alternate 1 set: slots 1, 3, 5, 7 take alternates 1-4; otherwise slots 2 and 6 take 2 and 3.
    EXPECT_EQ(walls.WallTilesWithAlternates(2, 7), slots({21, 12, 22, 14, 23, 16, 24, 18}));
    EXPECT_EQ(walls.WallTilesWithAlternates(2, 8), slots({31, 42, 33, 34, 35, 43, 37, 38}));
    // The pictures (tile 5) of the shown records.
    EXPECT_EQ(walls.CategoryTiles(-1, 0), slots({15, 55}));
    EXPECT_EQ(walls.CategoryTiles(9, 9), slots({}));
    const HousePartRecord* found = walls.FindTile(23);
    ASSERT_NE(found, nullptr) << "alternates are searched";
    EXPECT_EQ(found->key, 7);

    // stairs: key, tile 9, tiles 1-8, 4 staircase multis.
    const HouseComponentTable stairs =
        HouseComponentTable::FromText(HEAD + "4 99 1 2 3 4 5 6 7 8 500 501 502 503\n", HOUSE_STAIRS);
    EXPECT_EQ(stairs.StairSlots(4, true), slots({0, 0, 0, 0, 500, 501, 502, 503}));
    EXPECT_EQ(stairs.StairSlots(4, false), slots({0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 99, 1}));
    EXPECT_EQ(stairs.TilesOf(4), slots({1, 2, 3, 4, 5, 6, 7, 8, 99}));
    EXPECT_TRUE(stairs.HasTile(99));
    EXPECT_FALSE(stairs.HasTile(500));

    // doors: key and 8 tiles; misc: category, key, shown and 8 tiles.
    const HouseComponentTable doors =
        HouseComponentTable::FromText(HEAD + "3 1 2 3 4 5 6 7 8\n", HOUSE_DOORS);
    EXPECT_EQ(doors.TilesOf(3), slots({1, 2, 3, 4, 5, 6, 7, 8}));
    const HouseComponentTable misc =
        HouseComponentTable::FromText(HEAD + "6 2 0 1 2 3 4 5 6 7 8\n", HOUSE_MISC);
    EXPECT_EQ(misc.CategoryTiles(6, 2), slots({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(HouseComponentTable, ShortLinesAndHeadersAreDropped)
{
    EXPECT_EQ(HouseComponentTable::FromText(HEAD, HOUSE_WALLS).Count(), 0);
    EXPECT_EQ(
        HouseComponentTable::FromText("2 7 1 11 12 13 14 15 16 17 18 21 22 23 24\n", HOUSE_WALLS).Count(), 0)
        << "the first two lines are headers whatever they hold";
    // A floors line with 16 numbers is dropped; the next complete line is read.
    const HouseComponentTable floors =
        HouseComponentTable::FromText(HEAD + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
                                             "2 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\r\n"
                                             "3 x\n",
                                      HOUSE_FLOORS);
    ASSERT_EQ(floors.Count(), 1);
    EXPECT_EQ(floors.Records()[0].key, 2);
    EXPECT_EQ(floors.TilesOf(2)[15], 16);
    EXPECT_EQ(floors.TilesOf(1), slots({}));
}

TEST(SuppInfoTable, FlagsConnectionsAndDuplicates)
{
    SuppInfoTable info;
    //          tile c1 c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14
    info.LoadText(HEAD + "a 10 0 1 1 0 0 0 0 0 0 0 0 1 0 0\n"  // north A, west edge
                         "b 20 0 0 0 0 0 0 1 0 0 0 1 0 1 1\n"  // south A, north edge, corner, holds up
                         "c 30 0 0 0 0 1 0 0 0 1 0 0 0 0 0\n"  // east A, west A
                         "c 30 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"  // a second line for 30 is ignored
                         "d 40 1 1 1\n"                        // short: skipped
                         "e 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"); // tile 0 never has flags
    EXPECT_TRUE(info.IsWestEdge(10));
    EXPECT_FALSE(info.IsNorthEdge(10));
    EXPECT_TRUE(info.IsNorthEdge(20));
    EXPECT_TRUE(info.IsCorner(20));
    EXPECT_TRUE(info.Has(20, SuppInfoTable::SUPPORTS_ABOVE));
    EXPECT_FALSE(info.IsWestEdge(40));
    EXPECT_FALSE(info.IsWestEdge(0));
    // 10's north side meets 20's south side: 20 lies north of 10.
    EXPECT_TRUE(info.ConnectsTo(10, 20, 0, -1));
    EXPECT_TRUE(info.ConnectsTo(20, 10, 0, 1));
    EXPECT_FALSE(info.ConnectsTo(10, 20, 0, 1));
    EXPECT_TRUE(info.ConnectsTo(30, 30, 1, 0));
    EXPECT_TRUE(info.ConnectsTo(30, 30, -1, 0));
    EXPECT_FALSE(info.ConnectsTo(30, 30, 0, 0));
    EXPECT_FALSE(info.ConnectsTo(30, 99, 1, 0));
}

class HouseTablesFileTest : public WorldFixture {};

TEST_F(HouseTablesFileTest, TheDataKitTablesAreReadThroughTheFileManager)
{
    TileData::startup();
    TileData::Load();
    // The designer reads them at every design: a read past a file's end would warn each time.
    VTReport::setTerminalLevel(VTReport::TERMINAL_WARNINGS);
    testing::internal::CaptureStderr();
    HousePartTables tables;
    SuppInfoTable info;
    info.Load();
    const std::string warnings = testing::internal::GetCapturedStderr();
    VTReport::setEchoToStderr(false);
    EXPECT_EQ(warnings.find("FileManager::read"), std::string::npos) << warnings;
    HousePartKind kind{};
    int key = -1, category = -1;
    ASSERT_TRUE(tables.FindTile(W::WALL, kind, key, category));
    EXPECT_EQ(kind, HOUSE_WALLS);
    EXPECT_EQ(category, M::WALL_CATEGORY);
    // The glass pane is a wall's alternate as well as a door: walls come first.
    ASSERT_TRUE(tables.FindTile(W::GLASS, kind, key, category));
    EXPECT_EQ(kind, HOUSE_WALLS);
    EXPECT_TRUE(tables.IsDoorOrTeleporter(W::GLASS));
    EXPECT_TRUE(tables.IsDoorOrTeleporter(W::LAMP));
    EXPECT_FALSE(tables.IsDoorOrTeleporter(W::WALL));
    EXPECT_TRUE(tables.IsStairPiece(W::STAIRS));
    EXPECT_EQ(tables.stairs.StairSlots(0, true)[4], M::STAIRCASE);
    EXPECT_TRUE(info.IsCorner(W::WALL));
    EXPECT_TRUE(info.ConnectsTo(W::WALL, W::WALL, 1, 0));
    // Floor-like: at most 1 high, or marked; ids beyond the tile data are not.
    EXPECT_TRUE(IsFloorLikeTile(W::FLOOR));
    EXPECT_FALSE(IsFloorLikeTile(W::WALL));
    EXPECT_FALSE(IsFloorLikeTile(W::FLOOR + 0x4000));
    EXPECT_FALSE(IsFloorLikeTile(-1));
    TileData::shutdown();
}

} // namespace
