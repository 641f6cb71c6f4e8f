// Dirty rectangles: disjoint insertion, clamping, the ring split, the full-redraw fallback and
// scrolling by moving the ring start.
#include "WorldTestSupport.h"
#include "render/GraphicManager.h"
#include "render/SpanKernels.h"

#include <tuple>

using namespace worldtest;

namespace {

using RectList = std::vector<std::tuple<int, int, int, int>>;

// Checks the list of screen areas waiting to be redrawn, from insertion to scrolling. Rectangles
// go in through Add, and Members copies the resulting list into tuples so that a whole list, order
// included, can be compared at once. The list and the ring start are shared static state, so the
// expected results count on an empty list and an unscrolled screen at the start of a case. The
// vector tests repeat insertions at several register widths and require the same members.
RectList Members()
{
    RectList out;
    for (int i = 0; i < DirtyRects::Count(); ++i) {
        const render::Rect& r = DirtyRects::At(i);
        out.emplace_back(r.left, r.top, r.right, r.bottom);
    }
    return out;
}

// Right and bottom lie just past the area, so a rectangle whose left equals its right is empty.
// Clamping, the ring split and the overlap scan all happen inside the call, so one Add may leave
// no member or several.
void Add(int l, int t, int r, int b)
{
    const render::Rect rect{l, t, r, b};
    DirtyRect(&rect);
}

class DirtyRectTest : public WorldTest {};

struct InsertCase {
    const char* name;
    RectList added;
    RectList expected;
};

class DirtyInsert : public WorldTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(DirtyInsert, KeepsMembersDisjoint)
{
    for (const auto& [l, t, r, b] : GetParam().added)
        Add(l, t, r, b);
    EXPECT_EQ(Members(), GetParam().expected);
}

// Members already listed stay as they are and only the uncovered parts of the newcomer are
// appended: left, right, top, then bottom. The side pieces span just the old member's rows and the
// top and bottom pieces take the full width, so the four never overlap.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyInsert,
    ::testing::Values(
        InsertCase{"equal_adds_nothing", {{10, 10, 20, 20}, {10, 10, 20, 20}}, {{10, 10, 20, 20}}},
        InsertCase{"inside_adds_nothing", {{10, 10, 20, 20}, {12, 12, 18, 18}}, {{10, 10, 20, 20}}},
        InsertCase{"containing_splits_in_four",
                   {{10, 10, 20, 20}, {0, 0, 30, 30}},
                   {{10, 10, 20, 20}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 0, 30, 10}, {0, 20, 30, 30}}},
        InsertCase{"overlap_keeps_the_outside_part",
                   {{10, 10, 20, 20}, {15, 10, 25, 20}},
                   {{10, 10, 20, 20}, {20, 10, 25, 20}}},
        InsertCase{"above_screen_ignored", {{0, -10, 10, 0}}, {}},
        InsertCase{"clamped_to_width", {{630, 0, 700, 10}}, {{630, 0, 640, 10}}},
        InsertCase{"empty_ignored", {{5, 5, 5, 10}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mobiles moving about: a hundred rectangles that overlap, touch edge to edge and nest, kept as the
// same members whether the overlap scan uses vectors or not.
class DirtyRectAtWidth : public DirtyRectTest, public ::testing::WithParamInterface<int> {};

TEST_P(DirtyRectAtWidth, VectorScanKeepsTheSameMembers)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    RectList members[2];
    for (int wide = 0; wide < 2; ++wide) {
        // The first pass is the reference at 128 bits and the second uses the width under test.
        // The seed restarts in each pass, so both insert the same rectangles.
        const rendertest::ScopedVectorWidth width(wide ? bits : 128);
        DirtyRects::Reset();
        uint32_t seed = 12345;
        const auto next = [&seed](int range) {
            // Unsigned arithmetic lets the product wrap without undefined behaviour and keeps the
            // remainder from being negative.
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
        };
        for (int i = 0; i < 100; ++i) {
            // Multiples of ten make shared edges and exact repeats likely. A right edge can reach
            // 590 + 80 = 670, so clamping at 640 is exercised too.
            const int l = next(60) * 10, t = next(45) * 10;
            Add(l, t, l + 10 + next(8) * 10, t + 10 + next(6) * 10);
        }
        members[wide] = Members();
    }
    // More than 100 members from 100 rectangles shows that some were split. An overflow would
    // leave a single full-screen member in both passes, and the comparison would then prove
    // nothing.
    EXPECT_GT(members[0].size(), 100u);
    EXPECT_LT(members[0].size(), 256u);
    EXPECT_EQ(members[0], members[1]);
}

INSTANTIATE_TEST_SUITE_P(Widths, DirtyRectAtWidth, ::testing::ValuesIn(rendertest::WIDE_VECTOR_WIDTHS),
                         rendertest::WidthName);

// The scan goes many members a step: a member in any lane of a step is found, however long the
// list (up to the preview's limit), and what a longer list left past the last member is not.
class DirtyScanLanes : public DirtyRectTest, public ::testing::WithParamInterface<int> {};

TEST_P(DirtyScanLanes, FindsEveryMemberAndNothingPastTheLast)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    const rendertest::ScopedVectorWidth width(bits);
    // Disjoint 2 x 2 cells, 100 to a row of the screen.
    const auto cell = [](int i) {
        // Cell 256 is {224, 8, 226, 10}. The two-pixel gaps keep cells from touching, so each one
        // stays a single member at its own index.
        return std::tuple<int, int, int, int>{i % 100 * 4, i / 100 * 4, i % 100 * 4 + 2, i / 100 * 4 + 2};
    };
    const auto fill = [&](int count) {
        DirtyRects::Reset();
        // The longest fill is 320 cells, past the 256 at which the list otherwise turns into a
        // full redraw, so the limit has to be raised before adding.
        DirtyRects::SetLimit(DirtyRects::PREVIEW_LIMIT);
        for (int i = 0; i < count; ++i) {
            const auto [l, t, r, b] = cell(i);
            Add(l, t, r, b);
        }
    };
    for (const int count : {1, 7, 8, 9, 15, 16, 17, 33, 256, 257, 300}) {
        SCOPED_TRACE(count);
        for (const int member : {0, count / 2, count - 1}) {
            fill(count);
            const RectList before = Members();
            ASSERT_EQ(before.size(), static_cast<size_t>(count));
            // Inside that member alone: nothing is new.
            const auto [l, t, r, b] = cell(member);
            // This one-pixel rectangle is covered by the chosen member and no other, so a scan
            // that skips that member's lane would make the list grow.
            Add(l, t, r - 1, b - 1);
            EXPECT_EQ(Members(), before) << "member " << member;
        }
        // A longer list leaves its members past the new end; a rectangle over one of them is new.
        fill(count + 20);
        fill(count);
        // With a count of 8, the earlier fill put cell 11 at index 11, beyond the present end. A
        // scan that ran too far would take the cell as covered and the count would stay at 8
        // instead of reaching 9.
        const auto [l, t, r, b] = cell(count + 3);
        Add(l, t, r, b);
        ASSERT_EQ(DirtyRects::Count(), count + 1);
        EXPECT_EQ(Members().back(), cell(count + 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, DirtyScanLanes, ::testing::Values(512, 256, 128), rendertest::WidthName);

TEST_F(DirtyRectTest, NullIsLoggedAndIgnored)
{
    DirtyRect(nullptr);
    EXPECT_STREQ(VTReport::lastText(), "DirtyRect: r == 0\n");
    DirtyRect_Internal(nullptr);
    EXPECT_STREQ(VTReport::lastText(), "DirtyRect_Internal: r == 0\n");
    EXPECT_EQ(DirtyRects::Count(), 0);
}

TEST_F(DirtyRectTest, OverflowBecomesAFullRedraw)
{
    // A nonzero fill makes it visible that the overflow also clears the whole buffer to 0.
    buffer.assign(buffer.size(), 0x1111);
    // One-pixel rectangles on every second column never overlap, so each takes a place of its own
    // and exactly 256 are held before the next one overflows.
    for (int i = 0; i < 256; ++i)
        Add(i * 2, 0, i * 2 + 1, 1);
    EXPECT_EQ(DirtyRects::Count(), 256);
    EXPECT_FALSE(DirtyRects::FullRedraw());
    Add(0, 5, 1, 6);
    EXPECT_TRUE(DirtyRects::FullRedraw());
    EXPECT_EQ(Members(), (RectList{{0, 0, W, H}}));
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), static_cast<long>(buffer.size()));
    // Further requests change nothing.
    Add(1, 1, 2, 2);
    EXPECT_EQ(DirtyRects::Count(), 1);
}

struct SplitCase {
    const char* name;
    int dx, dy;
    RectList expected;
};

class RingSplit : public WorldTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(RingSplit, SplitsTheFullScreenAtTheWrap)
{
    DrawManager::ScrollView(GetParam().dx, GetParam().dy);
    // The scroll itself queues the strip it exposed. Drawing empties the list, so that Members
    // then shows only how the full screen was split.
    DrawManager::DrawDirtyRects();
    Add(0, 0, W, H);
    EXPECT_EQ(Members(), GetParam().expected);
}

// After a scroll by -3 the start is 3, so column W - 3 of row y falls at 3 + y * W + W - 3 = (y +
// 1) * W, the beginning of the next buffer row. For row H - 1 that is the end of the ring, which
// is why the last row of the right-hand strip is a piece of its own. The left part never passes
// the end, so that case lists three pieces.
INSTANTIATE_TEST_SUITE_P(
    Scrolls, RingSplit,
    ::testing::Values(SplitCase{"unscrolled", 0, 0, {{0, 0, WorldTest::W, WorldTest::H}}},
                      SplitCase{"up_one",
                                0,
                                -1,
                                {{0, 0, WorldTest::W, WorldTest::H - 1},
                                 {0, WorldTest::H - 1, WorldTest::W, WorldTest::H}}},
                      SplitCase{
                          "down_one", 0, 1, {{0, 0, WorldTest::W, 1}, {0, 1, WorldTest::W, WorldTest::H}}},
                      // A column offset splits into four: left and right of the wrap column.
                      SplitCase{"left_three",
                                -3,
                                0,
                                {{0, 0, WorldTest::W - 3, WorldTest::H},
                                 {WorldTest::W - 3, 0, WorldTest::W, WorldTest::H - 1},
                                 {WorldTest::W - 3, WorldTest::H - 1, WorldTest::W, WorldTest::H}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirtyRectTest, ScrollExposesTheStripAndMovesMembers)
{
    Add(100, 100, 110, 110);
    DrawManager::ScrollView(-3, 0);
    // The waiting member moves with the picture, from 100 to 97, before the exposed strip is
    // appended. Without the move the redraw would miss the place where its content now lies.
    EXPECT_EQ(Members(), (RectList{{97, 100, 107, 110}, {W - 3, 0, W, H - 1}, {W - 3, H - 1, W, H}}));
    EXPECT_EQ(DirtyRects::Start(), 3);
}

TEST_F(DirtyRectTest, ScrollWhileAFullRedrawIsPendingDoesNothing)
{
    DrawManager::RedrawAll();
    // The whole screen is already due for drawing, so shifting the picture would gain nothing and
    // the start stays at 0.
    DrawManager::ScrollView(5, 5);
    EXPECT_EQ(DirtyRects::Start(), 0);
    EXPECT_EQ(Members(), (RectList{{0, 0, W, H}}));
}

TEST_F(DirtyRectTest, DeadScreenDropsRequests)
{
    render::GraphicManager::state().deadScreenCounter = 3;
    Add(0, 0, 10, 10);
    DrawManager::RedrawAll();
    EXPECT_EQ(DirtyRects::Count(), 0);
    EXPECT_FALSE(DirtyRects::FullRedraw());
    // The counter is shared state, and left nonzero it would make later tests lose their requests.
    // The checks above are EXPECTs, which do not leave the test on failure, so this line is still
    // reached.
    render::GraphicManager::state().deadScreenCounter = 0;
}

} // namespace
