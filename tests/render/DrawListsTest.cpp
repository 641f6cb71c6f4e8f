// Draw lists: back-to-front cell order, depth keys and their ties, window scrolling and purging,
// head repair on removal, roof limit, picking.
#include "WorldTestSupport.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

using namespace worldtest;

namespace {

TEST(DrawOrder, HoldsTheWindowCellsBackToFront)
{
    DrawManager::BuildDrawOrder();
    ASSERT_EQ(DrawManager::state().drawOrderCount, 1977);
    std::set<int> seen;
    int prevSum = -1, prevX = -1;
    for (int i = 0; i < DrawManager::state().drawOrderCount; ++i) {
        const int rx = DrawManager::state().drawOrder[i] & 63;
        const int ry = DrawManager::state().drawOrder[i] >> 6;
        EXPECT_LE(std::abs(rx - ry), 29) << i;
        EXPECT_GE(rx + ry, 31) << i;
        EXPECT_LE(rx + ry, 97) << i;
        // Screen rows top first; along one row, left to right.
        if (rx + ry == prevSum)
            EXPECT_GT(rx, prevX) << i;
        else
            EXPECT_GT(rx + ry, prevSum) << i;
        prevSum = rx + ry;
        prevX = rx;
        EXPECT_TRUE(seen.insert(DrawManager::state().drawOrder[i]).second) << "repeated entry " << i;
    }
    // The corners of the range, in order.
    EXPECT_EQ(DrawManager::state().drawOrder[0], 1 | 30 << 6);
    EXPECT_EQ(DrawManager::state().drawOrder[1], 2 | 29 << 6);
    EXPECT_EQ(DrawManager::state().drawOrder[DrawManager::state().drawOrderCount - 1], 63 | 34 << 6);
}

TEST(DrawOrder, CountsEveryCellInsideTheBand)
{
    // Independently: cells of the 64 x 64 window inside the diagonal band and the row range.
    int count = 0;
    for (int ry = 0; ry < 64; ++ry)
        for (int rx = 0; rx < 64; ++rx)
            count += std::abs(rx - ry) <= 29 && rx + ry >= 31 && rx + ry <= 97;
    EXPECT_EQ(count, 1977);
}

class DrawListTest : public WorldTest {};

struct TieCase {
    const char* name;
    // Items inserted in this order: kind, z, lowMulti. The expected order is given by index.
    std::vector<std::tuple<TestItem::Kind, int, bool>> items;
    std::vector<int> expected;
};

class DepthTies : public WorldTest, public ::testing::WithParamInterface<TieCase> {};

TEST_P(DepthTies, SortsByKeyWithTheTieRules)
{
    const TieCase& c = GetParam();
    std::vector<CDrawItem*> made;
    for (const auto& [kind, z, low] : c.items) {
        auto* item = new TestItem(kind, 100, 100, z);
        item->lowMulti = low;
        item->AddToDrawList();
        made.push_back(item);
    }
    std::vector<int> order;
    for (CDrawItem* it : CellList(100, 100))
        order.push_back(static_cast<int>(std::find(made.begin(), made.end(), it) - made.begin()));
    EXPECT_EQ(order, c.expected);
    EXPECT_EQ(DrawManager::Head(100, 100)->prevDraw, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DepthTies,
    ::testing::Values(
        TieCase{"lower_key_first", {{TestItem::OBJECT, 10, false}, {TestItem::OBJECT, 5, false}}, {1, 0}},
        TieCase{"equal_objects_keep_arrival_order",
                {{TestItem::OBJECT, 5, false}, {TestItem::OBJECT, 5, false}},
                {0, 1}},
        // Land key is z - 1: land at 6 ties with an object at 5.
        TieCase{"land_goes_before_object_at_equal_key",
                {{TestItem::OBJECT, 5, false}, {TestItem::LAND, 6, false}},
                {1, 0}},
        TieCase{"object_goes_after_land_at_equal_key",
                {{TestItem::LAND, 6, false}, {TestItem::OBJECT, 5, false}},
                {0, 1}},
        TieCase{"low_multi_joins_before_items_of_its_key",
                {{TestItem::OBJECT, 5, false}, {TestItem::OBJECT, 5, false}, {TestItem::OBJECT, 5, true}},
                {2, 0, 1}},
        TieCase{"low_multi_still_after_lower_keys",
                {{TestItem::OBJECT, 2, false}, {TestItem::OBJECT, 5, false}, {TestItem::OBJECT, 5, true}},
                {0, 2, 1}},
        TieCase{"high_multi_after_items_of_its_key",
                {{TestItem::OBJECT, 5, false}, {TestItem::OBJECT, 5, false}, {TestItem::OBJECT, 5, false}},
                {0, 1, 2}},
        // Mobiles: plain insertion after every key lower or equal, no land tie rule.
        TieCase{
            "mobile_after_equal_keys", {{TestItem::OBJECT, 6, false}, {TestItem::MOBILE, 5, false}}, {0, 1}},
        TieCase{"mobile_before_higher_keys",
                {{TestItem::OBJECT, 7, false}, {TestItem::MOBILE, 5, false}},
                {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawListTest, RemovalKeepsTheListLinked)
{
    auto* a = new TestItem(TestItem::OBJECT, 3, 4, 0);
    auto* b = new TestItem(TestItem::OBJECT, 3, 4, 1);
    auto* c = new TestItem(TestItem::OBJECT, 3, 4, 2);
    for (auto* it : {a, b, c})
        it->AddToDrawList();
    b->RemoveFromDrawList();
    EXPECT_EQ(CellList(3, 4), (std::vector<CDrawItem*>{a, c}));
    EXPECT_EQ(c->prevDraw, a);
    EXPECT_FALSE(b->listed);
    a->RemoveFromDrawList();
    EXPECT_EQ(DrawManager::Head(3, 4), c);
    EXPECT_EQ(c->prevDraw, nullptr);
    delete b;
}

TEST_F(DrawListTest, RemovingWithAWrongHeadIsRepaired)
{
    auto* item = new TestItem(TestItem::OBJECT, 3, 4, 0);
    item->AddToDrawList();
    // The item moves without relisting: its head entry no longer matches its position.
    item->locX = 10;
    item->RemoveFromDrawList();
    EXPECT_NE(std::string(VTReport::lastText()).find("code would have asserted"), std::string::npos);
    for (auto& row : DrawMapThingie::state().table)
        for (CDrawItem* head : row)
            EXPECT_NE(head, item);
    delete item;
}

TEST_F(DrawListTest, TheTableIsATorus)
{
    auto* item = new TestItem(TestItem::OBJECT, 64 * 5 + 7, 64 * 2 + 9, 0);
    item->AddToDrawList();
    EXPECT_EQ(DrawMapThingie::state().table[9][7], item);
}

TEST_F(DrawListTest, DestroyingAListedItemUnlinksIt)
{
    auto* a = new TestItem(TestItem::OBJECT, 3, 4, 0);
    auto* b = new TestItem(TestItem::OBJECT, 3, 4, 1);
    a->AddToDrawList();
    b->AddToDrawList();
    delete a;
    EXPECT_EQ(CellList(3, 4), (std::vector<CDrawItem*>{b}));
}

// A writer that changes a listed item's drawRect in place, without relisting it, must still get
// the item drawn wherever its new rectangle meets the drawn one: the walk first tests whole cells
// against bounds kept from the last frame.
struct InPlaceCase {
    const char* name;
    // Changes the listed item and returns the screen rectangle to draw, which meets only the
    // item's new rectangle.
    std::function<render::Rect(TestItem&)> change;
};

void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class InPlaceRects : public WorldTest, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(InPlaceRects, TheItemIsDrawnWhereItsNewRectangleMeetsTheRedraw)
{
    CentreViewOn(100, 100);
    render::SetDrawTarget(buffer.data(), W);
    auto* item = new TestItem(TestItem::OBJECT, 100, 100, 0);
    item->AddToDrawList();
    DrawManager::DrawRect(render::Rect{0, 0, W, H});
    ASSERT_EQ(item->draws, 1);
    const render::Rect redraw = GetParam().change(*item);
    DrawManager::DrawRect(redraw);
    EXPECT_EQ(item->draws, 2);
    render::SetDrawTarget(nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, InPlaceRects,
    ::testing::Values(InPlaceCase{"GrownUpwards",
                                  [](TestItem& item) {
                                      const render::Rect old = item.ScreenRect();
                                      item.extraHeight = 100;
                                      item.UpdateRect();
                                      return render::Rect{old.left, old.top - 90, old.right, old.top - 60};
                                  }},
                      InPlaceCase{"MovedAcrossTheScreen",
                                  [](TestItem& item) {
                                      render::Rect r = item.GetDrawRect();
                                      r.left += 200;
                                      r.right += 200;
                                      item.SetDrawRect(r);
                                      const render::Rect s = item.ScreenRect();
                                      return render::Rect{s.left + 10, s.top + 10, s.left + 20, s.top + 20};
                                  }},
                      // The walk's test is inclusive: an empty rectangle on the redraw's edge still meets it.
                      InPlaceCase{"ShrunkToAPointOnTheEdge",
                                  [](TestItem& item) {
                                      const render::Rect s = item.ScreenRect();
                                      const int x = s.left - 100 + DrawManager::state().viewOffsetX;
                                      const int y = s.top + DrawManager::state().viewOffsetY;
                                      item.SetDrawRect(render::Rect{x, y, x, y});
                                      return render::Rect{s.left - 100, s.top, s.left - 90, s.top + 10};
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Fill every window cell with one land tile and one static, then move the window.
class PurgeTest : public WorldTest {
protected:
    void FillWindow(int cornerX, int cornerY)
    {
        for (int y = cornerY; y < cornerY + 64; ++y)
            for (int x = cornerX; x < cornerX + 64; ++x) {
                (new TestItem(TestItem::LAND, x, y, 0))->AddToDrawList();
                statics.push_back(new TestItem(TestItem::STATIC, x, y, 0));
                statics.back()->AddToDrawList();
            }
    }
    void TearDown() override
    {
        for (auto* s : statics)
            delete s;
        WorldTest::TearDown();
    }
    std::vector<TestItem*> statics;
};

struct MoveCase {
    const char* name;
    int fromX, fromY, toX, toY;
    int released;
};

class PurgeCounts : public PurgeTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PurgeCounts, ReleaseOnlyTheReusedCells)
{
    const MoveCase& c = GetParam();
    DrawManager::ScrollDrawTable(c.fromX, c.fromY);
    FillWindow(c.fromX - 32, c.fromY - 32);
    TestItem::destroyed = 0;
    DrawManager::ScrollDrawTable(c.toX, c.toY);
    EXPECT_EQ(TestItem::destroyed, c.released);
    // Statics stay in their cells.
    for (auto* s : statics)
        EXPECT_TRUE(s->listed);
    EXPECT_EQ(DrawManager::WindowBaseX(), (c.toX - 32) & 63);
    EXPECT_EQ(DrawManager::WindowBaseY(), (c.toY - 32) & 63);
}

INSTANTIATE_TEST_SUITE_P(Moves, PurgeCounts,
                         ::testing::Values(MoveCase{"no_move", 200, 200, 200, 200, 0},
                                           MoveCase{"one_east", 200, 200, 201, 200, 64},
                                           MoveCase{"one_west", 200, 200, 199, 200, 64},
                                           MoveCase{"one_south", 200, 200, 200, 201, 64},
                                           MoveCase{"diagonal", 200, 200, 201, 201, 127},
                                           MoveCase{"three_north", 200, 200, 200, 197, 192},
                                           MoveCase{"sixty_three", 200, 200, 263, 200, 63 * 64},
                                           MoveCase{"sixty_four", 200, 200, 264, 200, 4096},
                                           MoveCase{"far", 200, 200, 50, 400, 4096},
                                           // Crossing the edge of a 768-wide facet is a one-cell step.
                                           MoveCase{"facet_wrap_east", 767, 200, 0, 200, 64},
                                           MoveCase{"facet_wrap_west", 0, 200, 767, 200, 64},
                                           MoveCase{"facet_wrap_south", 300, 511, 300, 0, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurgeTest, ThePlayerIsListedAgainAfterAPurge)
{
    auto* player = new TestItem(TestItem::PLAYER, 200, 200, 0);
    DrawManager::ScrollDrawTable(200, 200);
    player->AddToDrawList();
    DrawManager::SetPlayer(player);
    DrawManager::PurgeCell(200, 200);
    EXPECT_TRUE(player->listed);
    EXPECT_EQ(DrawManager::Head(200, 200), player);
    EXPECT_TRUE(DirtyRects::FullRedraw());
}

// An item whose release frees another item listed right after it in the same cell, as a tall
// mobile's release frees its bands.
class TakesNextItem : public TestItem {
public:
    using TestItem::TestItem;
    void Release() override
    {
        delete partner;
        delete this;
    }
    TestItem* partner = nullptr;
};

TEST_F(PurgeTest, AReleaseThatFreesTheNextItemOfTheCellIsSafe)
{
    auto* kept = new TestItem(TestItem::STATIC, 200, 200, 0);
    statics.push_back(kept);
    auto* owner = new TakesNextItem(TestItem::OBJECT, 200, 200, 1);
    owner->partner = new TestItem(TestItem::OBJECT, 200, 200, 2);
    auto* last = new TestItem(TestItem::OBJECT, 200, 200, 3);
    for (TestItem* it : {kept, static_cast<TestItem*>(owner), owner->partner, last})
        it->AddToDrawList();
    ASSERT_EQ(CellList(200, 200), (std::vector<CDrawItem*>{kept, owner, owner->partner, last}));
    DrawManager::PurgeCell(200, 200);
    EXPECT_EQ(TestItem::destroyed, 3);
    EXPECT_EQ(CellList(200, 200), (std::vector<CDrawItem*>{kept}));
    EXPECT_EQ(kept->prevDraw, nullptr);
    EXPECT_EQ(kept->nextDraw, nullptr);
}

TEST_F(DrawListTest, RoofLimitStaysOpenWithNothingOverhead)
{
    auto* player = new TestItem(TestItem::PLAYER, 100, 100, 0);
    player->AddToDrawList();
    DrawManager::SetPlayer(player);
    DrawManager::DrawDirtyRects(); // empty the list
    DrawManager::UpdateMaxDrawZ();
    EXPECT_EQ(DrawManager::state().maxObjectZ, 127);
    EXPECT_FALSE(DirtyRects::FullRedraw());
}

TEST_F(DrawListTest, AConnectedRoofSetsTheLimitToItsLowestPart)
{
    auto* player = new TestItem(TestItem::PLAYER, 100, 100, 0);
    player->AddToDrawList();
    DrawManager::SetPlayer(player);
    // A roof spreading west from the cell south-east of the player, stepping down by 4.
    const int heights[] = {40, 36, 32, 28, 60};
    std::vector<TestItem*> roof;
    for (int i = 0; i < 5; ++i) {
        roof.push_back(new TestItem(TestItem::STATIC, 101 - i, 101, heights[i]));
        roof.back()->tileFlags = 0x10000000;
        roof.back()->AddToDrawList();
    }
    DrawManager::UpdateMaxDrawZ();
    // 60 is more than 6 above its neighbour, so the flood stops before it.
    EXPECT_EQ(DrawManager::state().rawMaxObjectZ, 28);
    EXPECT_EQ(DrawManager::state().maxObjectZ, 28);
    EXPECT_TRUE(DirtyRects::FullRedraw());
    for (auto* r : roof)
        delete r;
}

TEST_F(DrawListTest, PickingReturnsTheTopmostItem)
{
    CentreViewOn(100, 100);
    auto* land = new TestItem(TestItem::LAND, 100, 100, 0);
    auto* low = new TestItem(TestItem::OBJECT, 100, 100, 0);
    auto* high = new TestItem(TestItem::OBJECT, 100, 100, 3);
    auto* hidden = new TestItem(TestItem::OBJECT, 100, 100, 9);
    hidden->hidden = true;
    for (auto* it : {land, low, high, hidden})
        it->AddToDrawList();
    // The screen centre is the top vertex of the cell; 22 pixels down is the middle of its diamond.
    const int sx = W / 2, sy = H / 2 + 22;
    EXPECT_EQ(DrawManager::GetDrawItemAtScreenLoc(sx, sy - 12, false), high);
    high->RemoveFromDrawList();
    EXPECT_EQ(DrawManager::GetDrawItemAtScreenLoc(sx, sy, false), low);
    low->RemoveFromDrawList();
    EXPECT_EQ(DrawManager::GetDrawItemAtScreenLoc(sx, sy, false), land);
    EXPECT_EQ(DrawManager::GetDrawItemAtScreenLoc(sx, sy, true), nullptr);
    // The diamond's corners are outside the tile.
    EXPECT_EQ(DrawManager::GetDrawItemAtScreenLoc(sx - 21, sy - 21, false), nullptr);
    EXPECT_EQ(DrawManager::GetLandAtScreenLoc(sx, sy), land);
    EXPECT_EQ(DrawManager::GetTopDrawItemInCell(100, 100), hidden);
    delete low;
    delete high;
}

TEST_F(DrawListTest, RangeChangesRedrawItemsWhoseStatusChanges)
{
    CentreViewOn(100, 100);
    auto* near = new TestItem(TestItem::OBJECT, 101, 100, 0);
    auto* far = new TestItem(TestItem::OBJECT, 105, 100, 0);
    near->AddToDrawList();
    far->AddToDrawList();
    DrawManager::DrawDirtyRects();
    DrawManager::RedrawRangeChange(100, 100, 3, 100, 100, 3, false);
    EXPECT_EQ(DirtyRects::Count(), 0);
    // The range shrinks from 10 to 3: only the far item changes status.
    DrawManager::RedrawRangeChange(100, 100, 10, 100, 100, 3, false);
    ASSERT_EQ(DirtyRects::Count(), 1);
    EXPECT_EQ(DirtyRects::At(0).left, far->ScreenRect().left);
    DrawManager::DrawDirtyRects();
    // Forced: everything now out of range is redrawn even when its status is unchanged.
    DrawManager::RedrawRangeChange(100, 100, 3, 100, 100, 3, true);
    EXPECT_EQ(DirtyRects::Count(), 1);
}

TEST_F(DrawListTest, LandAboveFollowsThePlayersCell)
{
    DrawManager::UpdateLandAbove(20, 0);
    EXPECT_TRUE(DrawManager::state().landAbove);
    EXPECT_EQ(DrawManager::state().maxLandZ, 16);
    EXPECT_TRUE(DirtyRects::FullRedraw());
    DrawManager::DrawDirtyRects();
    DrawManager::UpdateLandAbove(25, 0); // same limit: nothing to redraw
    EXPECT_FALSE(DirtyRects::FullRedraw());
    DrawManager::UpdateLandAbove(25, 2);
    EXPECT_EQ(DrawManager::state().maxLandZ, 18);
    EXPECT_TRUE(DirtyRects::FullRedraw());
    DrawManager::DrawDirtyRects();
    DrawManager::UpdateLandAbove(18, 2);
    EXPECT_FALSE(DrawManager::state().landAbove);
    EXPECT_TRUE(DirtyRects::FullRedraw());
}

} // namespace
