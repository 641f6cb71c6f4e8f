// The game area's four edges: their size and place around the view from the kit's edge art, and
// dragging one, which moves the game area inside the window without ever leaving it.
#include "GumpFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/GameAreaEdgeGump.h"
#include "gumps/MapGump.h"

namespace {

class GameAreaEdgeTest : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        Options::state().AllowWindowResize = 1;
        view = new CMapGump();
    }
    void TearDown() override
    {
        Options::state().AllowWindowResize = 0;
        GumpFixture::TearDown();
    }

    // The pointer at a screen point, in the edge's own points, as the manager hands them on: the
    // edge lies relative to the game area, which moves while it is dragged.
    void DragTo(GameAreaEdgeGump* edge, int screenX, int screenY)
    {
        edge->OnMouseDrag(screenX - shell.areaX - edge->x, screenY - shell.areaY - edge->y);
    }

    CMapGump* view = nullptr;
};

TEST_F(GameAreaEdgeTest, TheFourEdgesFrameTheViewFromOutsideWithTheirArtTiled)
{
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    render::GumpArt::GetSize(GameAreaEdgeGump::HORIZONTAL_ART, w1, h1);
    render::GumpArt::GetSize(GameAreaEdgeGump::VERTICAL_ART, w2, h2);
    ASSERT_GT(w1 * h1 * w2 * h2, 0);
    const int vw = 640, vh = 480;
    const struct {
        int which, x, y, width, height;
    } cases[] = {
        {GameAreaEdgeGump::TOP, -w2, -h1, vw + 2 * w2, h1},
        {GameAreaEdgeGump::BOTTOM, -w2, vh, vw + 2 * w2, h1},
        {GameAreaEdgeGump::LEFT, -w2, 0, w2, vh},
        {GameAreaEdgeGump::RIGHT, vw, 0, w2, vh},
    };
    for (const auto& c : cases) {
        GameAreaEdgeGump* edge = GameAreaEdgeGump::Edge(c.which);
        ASSERT_NE(edge, nullptr) << c.which;
        EXPECT_EQ(edge->x, c.x) << c.which;
        EXPECT_EQ(edge->y, c.y) << c.which;
        EXPECT_EQ(edge->width, c.width) << c.which;
        EXPECT_EQ(edge->height, c.height) << c.which;
        // The art repeats along the side: a point one art length further shows the same colour.
        const render::Bitmap16* picture = edge->CurrentBitmap();
        ASSERT_NE(picture, nullptr);
        const bool horizontal = c.which <= GameAreaEdgeGump::BOTTOM;
        const int step = horizontal ? w1 : h2;
        for (int along = 0; along + step < (horizontal ? c.width : c.height); along += 37) {
            const int px = horizontal ? along : 0, py = horizontal ? 0 : along;
            EXPECT_EQ(picture->at(px, py),
                      picture->at(horizontal ? px + step : px, horizontal ? py : py + step));
        }
    }

    // A new view size lays them out again.
    render::GraphicManager::SetScreenSize(800, 600);
    GameAreaEdgeGump::RelayoutAll();
    EXPECT_EQ(GameAreaEdgeGump::Edge(GameAreaEdgeGump::RIGHT)->x, 800);
    EXPECT_EQ(GameAreaEdgeGump::Edge(GameAreaEdgeGump::BOTTOM)->width, 800 + 2 * w2);
    render::GraphicManager::SetScreenSize(640, 480);
}

TEST_F(GameAreaEdgeTest, DraggingMovesTheAreaInsideTheWindowAndAClampHoldsUntilThePointerComesBack)
{
    shell.width = 800;
    shell.height = 600;
    GameAreaEdgeGump* right = GameAreaEdgeGump::Edge(GameAreaEdgeGump::RIGHT);
    ASSERT_NE(right, nullptr);
    // Pressed on the right edge at screen (642, 100).
    right->OnLButtonDown(642 - right->x, 100 - right->y);
    DragTo(right, 672, 120);
    EXPECT_EQ(shell.areaX, 30);
    EXPECT_EQ(shell.areaY, 20);
    // Far past the window's right and bottom: the area stops at the window's edge.
    DragTo(right, 900, 400);
    EXPECT_EQ(shell.areaX, 800 - 640);
    EXPECT_EQ(shell.areaY, 600 - 480);
    // Back toward the press point, but not past where it lies against the clamped area (802,
    // 220): nothing moves.
    DragTo(right, 803, 239);
    EXPECT_EQ(shell.areaX, 160);
    EXPECT_EQ(shell.areaY, 120);
    // Past it, the area follows again.
    DragTo(right, 792, 210);
    EXPECT_EQ(shell.areaX, 150);
    EXPECT_EQ(shell.areaY, 110);
    // Far past the window's left and top: the area stops at the corner.
    DragTo(right, -500, -500);
    EXPECT_EQ(shell.areaX, 0);
    EXPECT_EQ(shell.areaY, 0);
    // Released, further moves do nothing; a right press drags nothing either.
    right->OnLButtonUp(0, 0);
    DragTo(right, 700, 300);
    right->OnRButtonDown(10 - right->x, 10 - right->y);
    DragTo(right, 700, 300);
    EXPECT_EQ(shell.areaX, 0);
    EXPECT_EQ(shell.areaY, 0);
}

TEST_F(GameAreaEdgeTest, EdgesShowAndTakeTheMouseOnlyWithTheWorldViewAndOnlyWhenTheSettingAllows)
{
    GameAreaEdgeGump* left = GameAreaEdgeGump::Edge(GameAreaEdgeGump::LEFT);
    ASSERT_NE(left, nullptr);
    view->visible = false;
    EXPECT_FALSE(left->HitTest(1, 1));
    view->visible = true;
    EXPECT_TRUE(left->HitTest(1, 1));

    // The edges go with the gump manager; a world view made without the setting makes none.
    CGumpManager::shutdown();
    for (int side = GameAreaEdgeGump::TOP; side < GameAreaEdgeGump::COUNT; ++side)
        EXPECT_EQ(GameAreaEdgeGump::Edge(side), nullptr);
    CGumpManager::startup();
    Options::state().AllowWindowResize = 0;
    new CMapGump();
    EXPECT_EQ(GameAreaEdgeGump::Edge(GameAreaEdgeGump::TOP), nullptr);
}

} // namespace
