// The world frame: after any series of view scrolls, item changes and dirty-list overflows, the
// incrementally drawn ring buffer shows exactly what a full redraw of the same state shows.
#include "render/WorldFrame.h"
#include "config/ConfigOptions.h"
#include "FakeWorldArt.h"
#include "RenderTestSupport.h"
#include "WorldTestSupport.h"
#include "render/LandTile.h"
#include "render/ShadeTable.h"

#include <random>

using namespace worldtest;

namespace {

// Fixture with a patch of 48 x 48 land cells around (CX, CY) and a picture already drawn. Land
// heights and graphics depend on the cell alone, so two draws of one state can be compared pixel
// by pixel.
class WorldFrameTest : public WorldTest {
protected:
    static constexpr int CX = 300, CY = 300;

    void SetUp() override
    {
        WorldTest::SetUp();
        render::ShadeTable::Build();
        render::SetWorldArtSource(&art);
        // Graphics 3 to 5 go with 7 and graphics 6 to 8 with 9, the two numbers AddTexture
        // registers below; AddLand picks from just these six graphics.
        for (int g = 0; g < 6; ++g)
            art.AddLand(g + 3, g < 3 ? 7 : 9);
        art.AddTexture(7, 0);
        art.AddTexture(9, 1);
        // The draw table moves to the patch first, because the tiles made below join its cell
        // lists at once.
        DrawManager::ScrollDrawTable(CX, CY);
        for (int y = CY - 24; y < CY + 24; ++y)
            for (int x = CX - 24; x < CX + 24; ++x)
                AddLand(x, y);
        CentreViewOn(CX, CY);
        DrawManager::RedrawAll();
        DrawManager::DrawDirtyRects();
    }
    void TearDown() override
    {
        // The art source is a member of this fixture, so the renderer must let go of it before the
        // fixture is destroyed.
        render::SetWorldArtSource(nullptr);
        WorldTest::TearDown();
    }

    // Cells that share a corner must agree on its height, so it is worked out from the coordinates
    // alone. At (300, 300) the sum 6000 divides by 5 and gives 600 % 9 = 6; at (301, 300) the sum
    // 6007 does not and gives 0.
    static int8_t Height(int x, int y)
    {
        return static_cast<int8_t>(((x * 7 + y * 13) % 5 == 0) ? (x + y) % 9 : 0);
    }
    // The corners run around the cell: its own, the next in x, the next in both, the next in y.
    // Cell (300, 300) gets 6, 0, 8, 0.
    static void Corners(int x, int y, int8_t c[4])
    {
        c[0] = Height(x, y);
        c[1] = Height(x + 1, y);
        c[2] = Height(x + 1, y + 1);
        c[3] = Height(x, y + 1);
    }
    void AddLand(int x, int y)
    {
        int8_t c[4];
        Corners(x, y, c);
        const int graphic = 3 + (x * 3 + y) % 6;
        // Four equal corners make a flat tile and other cells a stretched one, so the patch mixes
        // both kinds. Nobody keeps the pointer: the tile stays in its cell list until
        // WorldTest::TearDown releases it.
        if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3]) {
            auto* tile = new CLandTile;
            tile->Set(graphic, x, y, c[0]);
            tile->AddToDrawList();
        } else {
            auto* tile = new CStretchedLandTile;
            // The altitude is the average of the corners, cut to a whole number: 6, 0, 8, 0 gives
            // 14 / 4 = 3.
            tile->Set(graphic, x, y, (c[0] + c[1] + c[2] + c[3]) / 4, c, Corners);
            tile->AddToDrawList();
        }
    }

    std::vector<render::Pixel> Screen() const { return rendertest::UnwrappedScreen(buffer); }

    // The offset and the picture must move together: a dx of 5 lowers viewOffsetX by 5 and scrolls
    // the view by the same 5. With one of them alone, old pixels and newly drawn ones would not
    // line up.
    void Scroll(int dx, int dy)
    {
        DrawManager::state().viewOffsetX -= dx;
        DrawManager::state().viewOffsetY -= dy;
        DrawManager::ScrollView(dx, dy);
    }

    void ExpectSameAsFullRedraw(const char* when)
    {
        // The incremental picture has to be copied first, because the reset and redraw below
        // replace it in the same buffer.
        const std::vector<render::Pixel> incremental = Screen();
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
        const std::vector<render::Pixel> full = Screen();
        int differing = 0;
        // Differences are counted, so a failure gives one number instead of a message for each
        // pixel.
        for (size_t i = 0; i < full.size(); ++i)
            differing += full[i] != incremental[i];
        EXPECT_EQ(differing, 0) << when;
    }

    FakeWorldArt art;
};

TEST_F(WorldFrameTest, ScrolledFramesEqualAFullRedraw)
{
    // The fixed seed repeats the same moves on each run with the same standard library; how the
    // distribution maps the numbers is left to that library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-23, 23);
    std::vector<TestItem*> items;
    bool overflowed = false;
    bool wrappedRows = false;
    for (int frame = 0; frame < 60; ++frame) {
        // Halving cuts towards zero, so vertical steps stay within -11 to 11 while horizontal ones
        // reach 23 either way.
        Scroll(step(random), step(random) / 2);
        // Objects come and go between scrolls, as the server moves them.
        if (frame % 3 == 0) {
            auto* item = new TestItem(TestItem::OBJECT, CX - 8 + frame % 17, CY - 8 + frame % 13, frame % 20,
                                      static_cast<render::Pixel>(0x2000 + frame * 77));
            item->extraHeight = 30;
            item->AddToDrawList();
            items.push_back(item);
        }
        // Every fifth frame the oldest item goes. Its destructor takes it out of the draw list,
        // and erasing the pointer keeps the clean-up at the end from deleting it twice.
        if (frame % 5 == 4 && !items.empty()) {
            delete items.front();
            items.erase(items.begin());
        }
        // Now and then far more changes than the dirty list holds.
        if (frame == 20 || frame == 41) {
            // The 600 items fill 30 columns by 20 rows, one to a cell, so their small rectangles
            // stay apart and each is a change of its own.
            for (int i = 0; i < 600; ++i) {
                auto* item = new TestItem(TestItem::OBJECT, CX - 15 + i % 30, CY - 10 + i / 30, 0,
                                          static_cast<render::Pixel>(0x4000 + i));
                item->tiny = true;
                item->AddToDrawList();
                items.push_back(item);
            }
            // The flag is read before this frame's DrawDirtyRects works through the list.
            overflowed = overflowed || DirtyRects::FullRedraw();
        }
        wrappedRows = wrappedRows || DirtyRects::RowOffset() > H / 2;
        DrawManager::DrawDirtyRects();
    }
    // These two checks show that the run did overflow the list and did leave the ring offset;
    // without them the comparison could pass on an easy run.
    EXPECT_TRUE(overflowed);
    EXPECT_NE(DirtyRects::Start(), 0);
    ExpectSameAsFullRedraw("after the scripted moves");
    for (auto* item : items)
        delete item;
}

TEST_F(WorldFrameTest, EveryScrollDirectionKeepsTheRingConsistent)
{
    // Both directions of each axis, four diagonals, no move at all, and one jump as wide as a
    // whole cell.
    const int moves[][2] = {{-3, 0}, {3, 0},   {0, -5},  {0, 5}, {-7, -4},
                            {7, 4},  {-11, 6}, {11, -6}, {0, 0}, {44, 22}};
    for (const auto& m : moves) {
        Scroll(m[0], m[1]);
        DrawManager::DrawDirtyRects();
        ExpectSameAsFullRedraw(("move " + std::to_string(m[0]) + "," + std::to_string(m[1])).c_str());
        // ExpectSameAsFullRedraw reset the ring; leave it offset for the next move.
        Scroll(5, 3);
        DrawManager::DrawDirtyRects();
    }
}

} // namespace

namespace {

// Fixture for the death sequence, without land or items: the tests look at the buffer and the
// counters alone.
class DeadScreenTest : public WorldTest {
protected:
    void TearDown() override
    {
        // The services are local objects of the tests and are gone by now, so they are detached
        // before the draws below. Those run an unfinished sequence to its end, since its counter
        // outlives the test.
        WorldFrame::SetServices(nullptr);
        while (WorldFrame::DeadScreenCounter() != 0)
            WorldFrame::Draw();
        WorldTest::TearDown();
    }
};

TEST_F(DeadScreenTest, DarkensLabelsAndRedrawsOnSchedule)
{
    struct Counter : NullWorldFrameServices {
        int labels = 0, statuses = 0;
        void showDeathLabel() override { ++labels; }
        void sendDeathStatus() override { ++statuses; }
    } counter;
    WorldFrame::SetServices(&counter);
    const int& labels = counter.labels;
    const int& statuses = counter.statuses;
    // Start from a scrolled ring so that rows cross the buffer's end.
    DrawManager::ScrollView(-5, -3);
    DrawManager::DrawDirtyRects();
    // Three steps take 20 to 17 and 3 to exactly 0, while the third channel starts at 0 and must
    // not wrap round.
    std::fill(buffer.begin(), buffer.end(), render::MakePixel(20, 3, 0));
    WorldFrame::StartDeadScreen();
    const render::Rect r{0, 0, 10, 10};
    int frames = 0;
    while (WorldFrame::DeadScreenCounter() != 0) {
        DirtyRect(&r); // ignored while the screen is dead
        EXPECT_EQ(DirtyRects::Count(), 0);
        WorldFrame::Draw();
        ++frames;
        if (frames == 3) {
            // Every screen pixel lost one step per channel, and stops at 0.
            for (render::Pixel p : buffer)
                ASSERT_EQ(p, render::MakePixel(17, 0, 0));
        }
        // The counter runs upwards and returns to 0 at the end. The label is therefore due once
        // the counter reaches 16, and still counts as shown after the last frame.
        EXPECT_EQ(labels,
                  WorldFrame::DeadScreenCounter() >= 16 || WorldFrame::DeadScreenCounter() == 0 ? 1 : 0);
    }
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(statuses, 1);
    // The sequence ends by asking for the whole screen, since no darkened pixel can be kept.
    EXPECT_TRUE(DirtyRects::FullRedraw());
}

// Each darkening step takes one from every channel that is not yet 0; in 5-6-5 the green
// channel steps on its five high bits and loses its lowest bit.
TEST_F(DeadScreenTest, EachStepDarkensEveryChannelOfEitherLayout)
{
    struct Case {
        bool rgb565;
        render::Pixel before, after;
    };
    const bool saved = Options::state().Use565;
    // In 0x7FFF each channel goes from 31 to 30, which gives 0x7BDE. The fourth case has the
    // unused top bit set and expects it cleared. In 5-6-5, 0x0020 holds just green's lowest bit,
    // so one step leaves 0.
    for (Case c : {Case{false, 0x7FFF, 0x7BDE},
                   {false, 0x0421, 0x0000},
                   {false, 0x0000, 0x0000},
                   {false, 0x8000 | (5 << 10) | 9, (4 << 10) | 8},
                   {true, 0xFFFF, 0xF79E},
                   {true, 0x0020, 0x0000},
                   {true, 0x0841, 0x0000},
                   {true, 0x07E0, 0x0780},
                   {true, 0xF81F, 0xF01E}}) {
        Options::state().Use565 = c.rgb565;
        std::fill(buffer.begin(), buffer.end(), c.before);
        WorldFrame::DarkenScreen();
        for (render::Pixel p : buffer)
            ASSERT_EQ(p, c.after) << std::hex << c.before << (c.rgb565 ? " in 5-6-5" : " in 5-5-5");
    }
    Options::state().Use565 = saved;
}

TEST_F(DeadScreenTest, NothingIsDrawnWithoutAConnection)
{
    struct Offline : NullWorldFrameServices {
        bool connected() override { return false; }
    } offline;
    WorldFrame::SetServices(&offline);
    const render::Rect r{0, 0, 10, 10};
    DirtyRect(&r);
    EXPECT_FALSE(WorldFrame::Draw());
    // The rectangle is still waiting: a refused draw must not use up the change.
    EXPECT_EQ(DirtyRects::Count(), 1);
}

} // namespace
