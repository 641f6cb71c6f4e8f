// The check grid on small designs: legal and illegal floors, floor walks of 18 cells, edge
// pieces, support through one connected neighbour, storeys judged in order, and grids too large.
#include "WorldFixture.h"

#include "world/HouseDesignGrid.h"
#include "world/TileData.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using W = datakit::DemoWorld;

// Flags by column: wall (object, holds up the storey above, every edge, joins east and west),
// barrel (object, no edge flags), lamp (not carried by itself, joins on its west side).
const char* FLAGS = "h\nh\n"
                    "wall 200 1 1 0 0 1 0 0 0 1 0 1 1 1 1\n"
                    "barrel 205 1 1 0 0 0 0 0 0 0 0 0 0 0 0\n"
                    "lamp 207 1 0 0 0 0 0 0 0 1 0 0 0 0 0\n";

struct Part {
    int cx, cy, level, graphic;
};

struct GridCase {
    const char* name;
    int width, depth;
    std::vector<Part> parts;
    const char* fault;         // the message of a refused commit, "" when legal
    std::vector<Part> illegal; // parts drawn in the warning hue
};

class Messages : public HouseGridReport {
public:
    void systemMessage(const char* text, int hue, int font) override
    {
        EXPECT_EQ(hue, HouseDesignGrid::REPORT_HUE);
        EXPECT_EQ(font, HouseDesignGrid::REPORT_FONT);
        texts.push_back(text);
    }
    std::vector<std::string> texts;
};

class HouseDesignGridTest : public WorldFixture, public ::testing::WithParamInterface<GridCase> {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        TileData::startup();
        TileData::Load();
        flags.LoadText(FLAGS);
    }
    void TearDown() override
    {
        TileData::shutdown();
        WorldFixture::TearDown();
    }

    // A house at (100, 100, 10) whose bounds start at (95, 96).
    static constexpr int HX = 100, HY = 100, HZ = 10, MIN_X = 95, MIN_Y = 96;
    HouseDesignGrid grid(int width, int depth, int levels = 3) const
    {
        return HouseDesignGrid(HX, HY, HZ, MIN_X, MIN_X + width - 1, MIN_Y, MIN_Y + depth - 1, levels, flags);
    }
    static void add(HouseDesignGrid& g, const Part& p)
    {
        g.Add(p.cx + MIN_X - HX, p.cy + MIN_Y - HY, 7 + 20 * p.level, p.graphic);
    }
    static bool legal(const HouseDesignGrid& g, const Part& p)
    {
        return g.IsLegalComponent(p.graphic, p.cx + MIN_X, p.cy + MIN_Y, HZ + 7 + 20 * p.level);
    }

    SuppInfoTable flags;
};

TEST_P(HouseDesignGridTest, JudgesTheDesign)
{
    const GridCase& c = GetParam();
    HouseDesignGrid g = grid(c.width, c.depth);
    for (const Part& p : c.parts)
        add(g, p);
    g.Evaluate();
    Messages messages;
    const bool ok = g.IsLegal(&messages);
    EXPECT_EQ(ok, std::string(c.fault).empty());
    EXPECT_EQ(messages.texts, ok ? std::vector<std::string>{} : std::vector<std::string>{c.fault});
    for (const Part& p : c.parts) {
        bool expectedIllegal = false;
        for (const Part& q : c.illegal)
            expectedIllegal |= q.cx == p.cx && q.cy == p.cy && q.level == p.level && q.graphic == p.graphic;
        EXPECT_EQ(legal(g, p), !expectedIllegal) << p.cx << "," << p.cy << " level " << p.level;
    }
}

// Floors on storey 1 along row 1, from cell 1 to cell `last`, with walls holding them up below
// cells 1 and `last`.
std::vector<Part> spannedFloor(int last)
{
    std::vector<Part> parts = {{1, 1, 0, W::WALL}, {last, 1, 0, W::WALL}};
    for (int x = 1; x <= last; ++x)
        parts.push_back({x, 1, 1, W::FLOOR});
    return parts;
}

std::vector<Part> unsupportedMiddle(int last)
{
    std::vector<Part> out;
    for (int x = 3; x <= last - 2; ++x)
        out.push_back({x, 1, 1, W::FLOOR});
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Designs, HouseDesignGridTest,
    ::testing::Values(
        GridCase{"GroundFloor", 10, 10, {{3, 3, 0, W::FLOOR}}, "", {}},
        GridCase{
            "FloorOnTheWestColumn", 10, 10, {{0, 3, 0, W::FLOOR}}, "Illegal Floor!", {{0, 3, 0, W::FLOOR}}},
        // Supports at cells 2 and 20 (each wall also carries its neighbours): the walk from 2
        // reaches 20 on its 18th step.
        GridCase{"EighteenStepWalk", 24, 6, spannedFloor(21), "", {}},
        // One cell more and neither side reaches the other.
        GridCase{"NineteenStepsFail", 24, 6, spannedFloor(22), "Illegal Floor!", unsupportedMiddle(22)},
        GridCase{"NorthRowNeedsItsFlag",
                 10,
                 10,
                 {{3, 0, 0, W::BARREL}, {4, 0, 0, W::WALL}},
                 "Illegal Object!",
                 {{3, 0, 0, W::BARREL}}},
        // A lamp joined to a wall is carried by it; a lamp joined only to that lamp is not.
        GridCase{"OneConnectedStep",
                 10,
                 10,
                 {{3, 3, 0, W::WALL}, {4, 3, 0, W::LAMP}, {5, 3, 0, W::LAMP}},
                 "Illegal Object!",
                 {{5, 3, 0, W::LAMP}}},
        // Storeys are judged in order, and a cell's object before its floor.
        GridCase{"FirstFaultOnly",
                 10,
                 10,
                 {{3, 0, 0, W::BARREL}, {5, 5, 1, W::FLOOR}},
                 "Illegal Object!",
                 {{3, 0, 0, W::BARREL}, {5, 5, 1, W::FLOOR}}},
        // A stair piece ends on the storey above: no floor may lie there.
        GridCase{"StairTop",
                 10,
                 10,
                 {{4, 4, 0, W::STAIRS}, {4, 4, 1, W::FLOOR}, {3, 4, 0, W::WALL}},
                 "Illegal Floor!",
                 {{4, 4, 1, W::FLOOR}}},
        // Within a storey the west column is judged whole before the next: the floor at (0, 5)
        // is met before the barrel at (3, 0).
        GridCase{"ScannedColumnByColumn",
                 10,
                 10,
                 {{3, 0, 0, W::BARREL}, {0, 5, 0, W::FLOOR}},
                 "Illegal Floor!",
                 {{3, 0, 0, W::BARREL}, {0, 5, 0, W::FLOOR}}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// A stair piece needs a storey above it to end on: on the top storey it is an illegal floor.
TEST_F(HouseDesignGridTest, StairPieceOnTheTopStorey)
{
    const std::initializer_list<std::pair<int, bool>> cases = {{1, false}, {2, true}};
    for (auto [levels, legal] : cases) {
        HouseDesignGrid g = grid(10, 10, levels);
        add(g, {4, 4, 0, W::STAIRS});
        g.Evaluate();
        Messages messages;
        EXPECT_EQ(g.IsLegal(&messages), legal) << levels << " storeys";
        EXPECT_EQ(messages.texts,
                  legal ? std::vector<std::string>{} : std::vector<std::string>{"Illegal Floor!"})
            << levels << " storeys";
    }
}

TEST_F(HouseDesignGridTest, OversizedHousesAreNeverLegal)
{
    const std::initializer_list<std::tuple<int, int, int>> sizes = {
        {33, 10, 3}, {10, 33, 3}, {10, 10, 5}, {10, 10, 0}};
    for (auto [width, depth, levels] : sizes) {
        HouseDesignGrid g(HX, HY, HZ, MIN_X, MIN_X + width - 1, MIN_Y, MIN_Y + depth - 1, levels, flags);
        add(g, {3, 3, 0, W::BARREL});
        g.Evaluate();
        Messages messages;
        EXPECT_FALSE(g.IsLegal(&messages)) << width << "x" << depth << "x" << levels;
        EXPECT_TRUE(messages.texts.empty());
    }
    // Below the first storey and outside the 32 x 32 area nothing is judged.
    HouseDesignGrid g = grid(10, 10);
    int cx, cy, level;
    EXPECT_FALSE(g.WorldToCell(0, 0, 6, cx, cy, level, true));
    EXPECT_FALSE(g.WorldToCell(MIN_X + 32, MIN_Y, HZ + 7, cx, cy, level, false));
    EXPECT_TRUE(g.WorldToCell(MIN_X + 31, MIN_Y, HZ + 67, cx, cy, level, false));
    EXPECT_EQ(level, 3);
    EXPECT_TRUE(g.IsLegalComponent(W::BARREL, MIN_X + 40, MIN_Y, HZ + 7));
}

} // namespace
