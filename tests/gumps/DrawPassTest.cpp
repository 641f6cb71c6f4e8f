// The manager's draw passes over the back buffer ring: what is presented is the world with the
// gumps over it inside the dirty rectangle, the rectangle is split where the ring wraps, and after
// the pass the buffer holds the world alone again. Also the one-pass tooltip.
#include "GumpFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/TooltipGump.h"

#include <random>

namespace {

namespace drawpasstest {
// How many pixels of the presented picture differ from the wanted one (both the same size).
size_t Differing(const std::vector<uint16_t>& presented, const std::vector<uint16_t>& want)
{
    size_t wrong = 0;
    for (size_t i = 0; i < want.size(); ++i)
        wrong += presented[i] != want[i];
    return wrong;
}
} // namespace drawpasstest

struct PassCase {
    const char* name;
    size_t ringStart;
    render::Rect dirty;
};

class WorldPass : public GumpFixture {
protected:
    // Every world pixel different and never 0.
    void fillWorld()
    {
        for (size_t i = 0; i < shell.pixels.size(); ++i)
            shell.pixels[i] = static_cast<uint16_t>(((i * 2654435761u) >> 9) & 0x7FFF) | 1;
    }
    // The shown windows composited bottom first over the picture, in screen order, inside the
    // dirty rectangle only.
    static std::vector<uint16_t> Composite(std::vector<uint16_t> out, const std::vector<ColourGump*>& windows,
                                           const render::Rect& dirty)
    {
        for (const ColourGump* g : windows) {
            if (!g->visible)
                continue;
            for (int r = 0; r < g->height; ++r)
                for (int c = 0; c < g->width; ++c) {
                    const int x = g->x + c, y = g->y + r;
                    if (x < std::max(dirty.left, 0) || y < std::max(dirty.top, 0) ||
                        x >= std::min(dirty.right, 640) || y >= std::min(dirty.bottom, 480))
                        continue;
                    if (const uint16_t p = g->frames[0].bitmap->at(c, r))
                        out[size_t(y) * 640 + size_t(x)] = p;
                }
        }
        return out;
    }
};

class DrawPass : public WorldPass, public ::testing::WithParamInterface<PassCase> {
protected:
    std::vector<uint16_t> expected(const std::vector<uint16_t>& world, const render::Rect& dirty) const
    {
        return Composite(world, gumps, dirty);
    }

    std::vector<ColourGump*> gumps; // bottom first
};

TEST_P(DrawPass, PresentsTheGumpsOverTheWorldAndRestoresTheWorld)
{
    const PassCase& c = GetParam();
    shell.ringStart = c.ringStart;
    fillWorld();
    const std::vector<uint16_t> worldRing = shell.pixels;
    const std::vector<uint16_t> world = shell.picture();
    // Overlapping windows, one across the wrap rows, one partly off each edge.
    gumps = {new ColourGump(20, 40, 300, 200, 0x001F), new ColourGump(200, 150, 250, 260, 0x03E0),
             new ColourGump(560, 360, 160, 180, 0x7C00), new ColourGump(-30, -25, 90, 70, 0x7FFF)};
    for (ColourGump* g : gumps)
        CGumpManager::AddGump(g, nullptr);
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    CGumpManager::DrawAllGumps(c.dirty.left, c.dirty.top, c.dirty.right, c.dirty.bottom, true);
    EXPECT_EQ(shell.presents, 1);
    ASSERT_EQ(presented.size(), world.size());
    const std::vector<uint16_t> want = expected(world, c.dirty);
    EXPECT_EQ(drawpasstest::Differing(presented, want), 0u);
    EXPECT_TRUE(shell.pixels == worldRing) << "the back buffer no longer holds the world alone";
}

INSTANTIATE_TEST_SUITE_P(Rings, DrawPass,
                         ::testing::Values(PassCase{"noWrap", 0, {0, 0, 640, 480}},
                                           // The wrap falls at a row start: two pieces.
                                           PassCase{"wrapAtRowStart", 640 * 100, {0, 0, 640, 480}},
                                           // The wrap column lies inside the rectangle: four pieces.
                                           PassCase{"wrapInsideRow", 640 * 100 + 37, {0, 0, 640, 480}},
                                           PassCase{
                                               "wrapInsidePartialRect", 640 * 100 + 37, {30, 50, 620, 420}},
                                           // The wrap column lies right of the rectangle, then left of it.
                                           PassCase{"wrapRightOfRect", 640 * 100 + 37, {30, 50, 500, 420}},
                                           PassCase{"wrapLeftOfRect", 640 * 100 + 600, {50, 50, 500, 420}},
                                           // Wholly after the wrap; and a rectangle larger than the screen.
                                           PassCase{"afterWrap", 640 * 470, {0, 20, 640, 480}},
                                           PassCase{"oversized", 640 * 7 + 5, {-50, -50, 900, 900}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawPass, AnEmptyRectangleDrawsNothingButStillPresents)
{
    fillWorld();
    const std::vector<uint16_t> before = shell.pixels;
    CGumpManager::AddGump(new ColourGump(0, 0, 100, 100, 0x7C00), nullptr);
    CGumpManager::DrawAllGumps(10, 10, 10, 50, true);
    EXPECT_EQ(shell.presents, 1);
    EXPECT_TRUE(shell.pixels == before);
}

TEST_F(DrawPass, AnInvisibleParentHidesItsChildrenAndAParentOutsideTheRectangleStillLetsThemDraw)
{
    fillWorld();
    const std::vector<uint16_t> worldRing = shell.pixels;
    auto* parent = new ColourGump(100, 100, 50, 50, 0x001F);
    auto* child = new ColourGump(60, 0, 20, 20, 0x7C00); // beside the parent, outside its area
    CGumpManager::AddGump(parent, nullptr);
    CGumpManager::AddGump(child, parent);
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    CGumpManager::DrawAllGumps(160, 100, 200, 130, true);
    EXPECT_EQ(presented[105 * 640 + 165], 0x7C00);
    // What lay under the child outside its parent is put back too: beside the world view nothing
    // redraws it.
    EXPECT_TRUE(shell.pixels == worldRing) << "the child's pixels stayed in the back buffer";
    parent->visible = false;
    CGumpManager::DrawAllGumps(0, 0, 640, 480, true);
    EXPECT_NE(presented[105 * 640 + 165], 0x7C00);
}

// A window that settles where it stands and whether it shows only while it draws (a panel docked
// to another window does so): the pass must still put back everything it wrote.
class SelfPlacingGump : public ColourGump {
public:
    SelfPlacingGump(int x, int y, int w, int h, uint16_t colour, int drawX, int drawY)
        : ColourGump(x, y, w, h, colour), drawX(drawX), drawY(drawY)
    {
        visible = false;
    }
    void Draw(const render::Rect& dirty) override
    {
        x = drawX;
        y = drawY;
        visible = true;
        CGump::Draw(dirty);
    }
    int drawX, drawY;
};

struct SelfPlacingCase {
    const char* name;
    size_t ringStart;
    int x, y;         // where the window stands before its first pass
    int drawX, drawY; // where it puts itself while drawing
};

class SelfPlacing : public WorldPass, public ::testing::WithParamInterface<SelfPlacingCase> {};

TEST_P(SelfPlacing, LeavesNoPictureOnceGone)
{
    const SelfPlacingCase& c = GetParam();
    shell.ringStart = c.ringStart;
    fillWorld();
    const std::vector<uint16_t> worldRing = shell.pixels;
    const std::vector<uint16_t> world = shell.picture();
    auto* gump = new SelfPlacingGump(c.x, c.y, 120, 90, 0x7C00, c.drawX, c.drawY);
    CGumpManager::AddGump(gump, nullptr);
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    for (int pass = 0; pass < 2; ++pass) {
        CGumpManager::DrawAllGumps(0, 0, 640, 480, true);
        EXPECT_EQ(presented[size_t(c.drawY + 5) * 640 + size_t(c.drawX + 5)], 0x7C00) << "pass " << pass;
        EXPECT_TRUE(shell.pixels == worldRing) << "pass " << pass << ": the window's picture stayed";
    }
    delete gump;
    CGumpManager::DrawAllGumps(0, 0, 640, 480, true);
    EXPECT_TRUE(presented == world) << "the gone window was presented again";
    EXPECT_TRUE(shell.pixels == worldRing) << "the window's picture outlived it";
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfPlacing,
                         ::testing::Values(SelfPlacingCase{"showsInPlace", 0, 500, 300, 500, 300},
                                           SelfPlacingCase{"movesWhileDrawing", 0, 10, 10, 400, 200},
                                           // Its new place crosses the ring's wrap.
                                           SelfPlacingCase{"movesAcrossTheWrap", 640 * 250 + 450, 10, 10, 100,
                                                           200}),
                         [](const auto& info) { return std::string(info.param.name); });

// More windows side by side than a row keeps runs for, with a window that shows itself in a gap
// between them while it draws: a row short of room keeps the gaps as well, and still only what
// lay there before the pass.
TEST_F(DrawPass, ManyWindowsOnOneRowAndOneShowingItselfBetweenThem)
{
    shell.ringStart = 640 * 120 + 300;
    fillWorld();
    const std::vector<uint16_t> worldRing = shell.pixels;
    const std::vector<uint16_t> world = shell.picture();
    for (int i = 0; i < 12; ++i) {
        gumps.push_back(new ColourGump(10 + i * 52, 100 + (i % 3) * 7, 30, 60, uint16_t(0x0421 * (i + 1))));
        CGumpManager::AddGump(gumps.back(), nullptr);
    }
    auto* late = new SelfPlacingGump(0, 0, 16, 40, 0x7C00, 10 + 5 * 52 + 33, 110);
    CGumpManager::AddGump(late, nullptr);
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    CGumpManager::DrawAllGumps(0, 0, 640, 480, true);
    gumps.push_back(late);
    const std::vector<uint16_t> want = expected(world, {0, 0, 640, 480});
    EXPECT_EQ(drawpasstest::Differing(presented, want), 0u);
    EXPECT_TRUE(shell.pixels == worldRing) << "the back buffer no longer holds the world alone";
}

// Passes over a buffer whose change count the shell keeps, so that what was kept under the
// windows is used again while the count stands still. Between passes windows move, hide, show
// themselves while drawing, crowd one row past its runs and go; the test writes the world (and
// says so) and the ring start moves. Every presented frame must be the world as it then stands
// with the visible windows over it, and after every pass the buffer must hold that world alone.
struct KeptCase {
    const char* name;
    uint32_t seed;
    bool worldWrites;
    bool ringMoves;
    bool partialRects;
};

class KeptUnderWindows : public WorldPass, public ::testing::WithParamInterface<KeptCase> {
protected:
    std::vector<uint16_t> composite(const std::vector<ColourGump*>& windows, const render::Rect& dirty) const
    {
        return Composite(shell.picture(), windows, dirty);
    }
};

TEST_P(KeptUnderWindows, EveryPassShowsTheWorldAsItStandsAndPutsItBack)
{
    const KeptCase& c = GetParam();
    std::mt19937 random(c.seed);
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    shell.changes = 0;
    shell.ringStart = 640 * 200 + 123;
    fillWorld();
    std::vector<ColourGump*> windows; // bottom first
    auto add = [&](ColourGump* g) {
        CGumpManager::AddGump(g, nullptr);
        windows.push_back(g);
    };
    // Twelve narrow windows across one band of rows: more than a row keeps runs for.
    for (int i = 0; i < 12; ++i)
        add(new ColourGump(8 + i * 52, 150, 30, 60, uint16_t(0x0421 * (i + 1))));
    add(new SelfPlacingGump(0, 0, 90, 70, 0x7C00, 300, 40));
    add(new ColourGump(100, 300, 200, 120, 0x03E0));
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    for (int pass = 0; pass < 40; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        if (pass > 0) {
            ColourGump* g = windows[size_t(pick(0, int(windows.size()) - 1))];
            switch (pick(0, 3)) {
            case 0:
                g->x = pick(-60, 620);
                g->y = pick(-40, 460);
                break;
            case 1:
                g->visible = !g->visible;
                break;
            case 2:
                if (auto* placing = dynamic_cast<SelfPlacingGump*>(g)) {
                    placing->drawX = pick(-30, 600);
                    placing->drawY = pick(-30, 440);
                } else {
                    g->x += pick(-3, 3);
                }
                break;
            default:
                windows.erase(std::find(windows.begin(), windows.end(), g));
                delete g;
                add(new ColourGump(pick(-20, 600), pick(-20, 440), pick(10, 200), pick(10, 150),
                                   uint16_t(pick(1, 0x7FFF))));
                break;
            }
            if (c.worldWrites && pick(0, 2) == 0) {
                const int x0 = pick(0, 600), y0 = pick(0, 440);
                const int x1 = pick(x0 + 1, 640), y1 = pick(y0 + 1, 480);
                const uint16_t v = uint16_t(pick(1, 0x7FFF));
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        shell.at(x, y) = v;
                ++*shell.changes;
            }
            if (c.ringMoves && pick(0, 2) == 0)
                shell.ringStart = size_t(pick(0, 640 * 480 - 1));
        }
        render::Rect dirty{0, 0, 640, 480};
        if (c.partialRects && pick(0, 1) == 0) {
            dirty.left = pick(-20, 500);
            dirty.top = pick(-20, 400);
            dirty.right = pick(dirty.left + 1, 700);
            dirty.bottom = pick(dirty.top + 1, 520);
        }
        const std::vector<uint16_t> worldRing = shell.pixels;
        // A window that places itself does so as it draws: its place is known once the pass ran.
        presented.clear();
        CGumpManager::DrawAllGumps(dirty.left, dirty.top, dirty.right, dirty.bottom, true);
        ASSERT_EQ(presented.size(), worldRing.size());
        const std::vector<uint16_t> want = composite(windows, dirty);
        ASSERT_EQ(drawpasstest::Differing(presented, want), 0u);
        ASSERT_TRUE(shell.pixels == worldRing) << "the back buffer no longer holds the world alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptUnderWindows,
                         ::testing::Values(KeptCase{"stillWorld", 1, false, false, false},
                                           KeptCase{"worldWritten", 2, true, false, false},
                                           KeptCase{"ringMoves", 3, false, true, false},
                                           KeptCase{"partialRects", 4, false, false, true},
                                           KeptCase{"everything", 5, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bounding box of the pixels that differ between two pictures; empty when none.
render::Rect Changed(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    render::Rect r{640, 480, 0, 0};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (a[size_t(y) * 640 + size_t(x)] != b[size_t(y) * 640 + size_t(x)]) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

TEST_F(DrawPass, ATooltipShowsOnlyAfterThePointerRestsLongerThanThePreDelay)
{
    Options::state().UseToolTips = 1;
    Options::state().ToolTipPreDelay = 1000;
    auto* g = new ProbeGump(100, 100, 200, 100, "probe");
    g->tooltip = u"Hello";
    CGumpManager::AddGump(g, nullptr);
    shell.pointerX = 150;
    shell.pointerY = 120;
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    drawFrame();
    const std::vector<uint16_t> plain = presented;
    clock += 1000;
    drawFrame();
    EXPECT_EQ(Changed(plain, presented).right, 0);
    clock += 1;
    drawFrame();
    render::Rect tip = Changed(plain, presented);
    EXPECT_EQ(tip.left, 150 + shell.cursorW);
    EXPECT_EQ(tip.top, 120);
    EXPECT_GT(tip.right - tip.left, 2 * (tip.bottom - tip.top) - 16);
    // It lives for one pass, and the buffer is the world again after it.
    EXPECT_EQ(CGumpManager::GetTooltipGump(), nullptr);
    EXPECT_EQ(CGumpManager::Head(), g);
    EXPECT_TRUE(std::all_of(shell.pixels.begin(), shell.pixels.end(), [](uint16_t p) { return p == 0; }));

    // Right of 320 and below 240 it goes left of and above the pointer.
    g->x = 300;
    g->y = 250;
    shell.pointerX = 400;
    shell.pointerY = 300;
    g->tooltip = u"Hello again";
    drawFrame();
    const std::vector<uint16_t> moved = presented;
    clock += 2000;
    drawFrame();
    tip = Changed(moved, presented);
    EXPECT_EQ(tip.right, 400);
    EXPECT_EQ(tip.bottom, 300);

    // A changed text starts the wait again; the tutorial never shows one.
    g->tooltip = u"Other";
    drawFrame();
    EXPECT_EQ(Changed(moved, presented).right, 0);
    g->name = "tutorial gump";
    clock += 5000;
    drawFrame();
    drawFrame();
    EXPECT_EQ(Changed(moved, presented).right, 0);
}

struct SizeCase {
    const char* name;
    int fixedHeight; // every trial width lays out this high
    int stopWidth;   // the trial width the search stops at
};

class TooltipSizing : public ::testing::TestWithParam<SizeCase> {};

int g_fixedHeight = 0;

TEST_P(TooltipSizing, WidensUntilTwiceAsWideAsHigh)
{
    g_fixedHeight = GetParam().fixedHeight;
    int w = 0, h = 0;
    TooltipGump::FindSize(
        u"text",
        [](const std::u16string&, int width, int& lw, int& lh) {
            lw = width;
            lh = g_fixedHeight;
        },
        4000, w, h);
    EXPECT_EQ(w, GetParam().stopWidth);
    EXPECT_EQ(h, GetParam().fixedHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, TooltipSizing,
                         ::testing::Values(SizeCase{"oneLine", 18, 65}, SizeCase{"forty", 40, 81},
                                           SizeCase{"zeroHeight", 0, 65},
                                           // A layout that never gets low enough stops at the bound.
                                           SizeCase{"neverFits", 3000, 3985}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TooltipText, TheMarkupFollowsTheTooltipFont)
{
    EXPECT_EQ(TooltipGump::PrepareText(u"Hi", 0), u"<CENTER><BASEFONT SIZE 7>Hi</CENTER>");
    EXPECT_EQ(TooltipGump::PrepareText(u"Hi", 1), u"<CENTER><BASEFONT SIZE 4>Hi</CENTER>");
    EXPECT_EQ(TooltipGump::PrepareText(u"Hi", 2), u"<CENTER><BASEFONT SIZE 1>Hi</CENTER>");
    const std::u16string longText(1000, u'x');
    EXPECT_EQ(TooltipGump::PrepareText(longText, 1), longText);
}

} // namespace
