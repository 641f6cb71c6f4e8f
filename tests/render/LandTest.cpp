// Land tiles: the flat diamond rows, stretched-tile shading, triangles and limits, the textured
// rasteriser's coverage and texture corners.
#include "FakeWorldArt.h"
#include "WorldTestSupport.h"
#include "config/ConfigOptions.h"
#include "render/LandTile.h"
#include "render/ShadeTable.h"
#include "render/SpanKernels.h"

#include <algorithm>

using namespace worldtest;

namespace {

class LandTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        render::ShadeTable::Build();
        render::SetWorldArtSource(&art);
        art.AddLand(0);
        art.AddLand(3, 7);
        art.AddTexture(7, 0);
        art.AddTexture(9, 1);
        art.landTexture[5] = 9;
        art.AddLand(5, 9);
        art.landTexture[6] = 4096;
        art.AddLand(6, 4096);
        art.landTexture[8] = 0;
        art.AddLand(8, 0);
        render::SetDrawTarget(buffer.data(), W);
    }
    void TearDown() override
    {
        render::SetWorldArtSource(nullptr);
        WorldTest::TearDown();
    }
    int Painted() const
    {
        return static_cast<int>(
            std::count_if(buffer.begin(), buffer.end(), [](render::Pixel p) { return p != 0; }));
    }
    FakeWorldArt art;
};

TEST(LandRows, MatchTheStoredDiamond)
{
    const render::LandRow* rows = render::LandRows();
    // The image stores rows of 2, 4, ... 44, 44, ... 4, 2 pixels centred on the diamond.
    int offset = 0;
    for (int r = 0; r < 44; ++r) {
        const int stored = r < 22 ? 2 * r + 2 : 88 - 2 * r;
        const int storedStart = 22 - stored / 2;
        if (r < 22) {
            EXPECT_EQ(rows[r].start, storedStart) << r;
            EXPECT_EQ(rows[r].width, stored) << r;
            EXPECT_EQ(rows[r].firstPixel, offset) << r;
        } else {
            // The bottom half loses its edge pixels.
            EXPECT_EQ(rows[r].start, storedStart + 1) << r;
            EXPECT_EQ(rows[r].width, std::max(0, stored - 2)) << r;
            EXPECT_EQ(rows[r].firstPixel, offset + 1) << r;
        }
        offset += stored;
    }
    EXPECT_EQ(offset, 1012);
    EXPECT_EQ(rows[22].start, 1);
    EXPECT_EQ(rows[22].start + rows[22].width - 1, 42);
    EXPECT_EQ(rows[43].width, 0);
}

TEST_F(LandTest, FlatTileDrawsTheDiamondAndNeverRow43)
{
    const render::Rect all{0, 0, W, H};
    render::DrawFlatLand(art.LandImage(3), 100, 50, all, false);
    EXPECT_EQ(buffer[50 * W + 100 + 21], FakeWorldArt::LandPixel(3, 0));
    EXPECT_EQ(buffer[50 * W + 100 + 22], FakeWorldArt::LandPixel(3, 1));
    EXPECT_EQ(buffer[50 * W + 100 + 20], 0);
    // Row 22 from column 1 to 42.
    EXPECT_EQ(buffer[(50 + 22) * W + 100], 0);
    EXPECT_EQ(buffer[(50 + 22) * W + 101], FakeWorldArt::LandPixel(3, 507));
    EXPECT_NE(buffer[(50 + 22) * W + 142], 0);
    EXPECT_EQ(buffer[(50 + 22) * W + 143], 0);
    for (int x = 0; x < 44; ++x)
        EXPECT_EQ(buffer[(50 + 43) * W + 100 + x], 0) << x;
    // 506 pixels in the top half, 42 + 40 + ... + 2 in the bottom half.
    EXPECT_EQ(Painted(), 506 + 462);
}

// The land rows at each vector width, against the plain loops (the 128-bit path).
class LandAtWidth : public LandTest, public ::testing::WithParamInterface<int> {};

// The clipped rows, with the vector moves and without: a corner, each half, the top row, the
// last column, a rectangle that holds the tile but for one row, edges on either side of the
// 16- and 32-pixel steps of the widest rows, and a clip that misses the tile.
TEST_P(LandAtWidth, FlatTileClipsToTheRectangle)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    std::vector<render::Pixel> whole(buffer.size(), 0);
    render::SetDrawTarget(whole.data(), W);
    {
        const rendertest::ScopedVectorWidth width(128);
        render::DrawFlatLand(art.LandImage(3), 100, 50, {0, 0, W, H}, false);
    }
    const render::Rect clips[] = {
        {110, 60, 130, 80}, {90, 40, 122, 100},  {122, 40, 150, 100}, {100, 50, 144, 51}, {143, 40, 150, 100},
        {90, 51, 150, 100}, {90, 40, 137, 100},  {133, 40, 150, 100}, {120, 60, 134, 85}, {101, 40, 132, 100},
        {90, 40, 100, 100}, {150, 40, 160, 100}, {90, 40, 150, 100}};
    for (bool wide : {false, true}) {
        const rendertest::ScopedVectorWidth width(wide ? bits : 128);
        for (const render::Rect& clip : clips) {
            std::fill(buffer.begin(), buffer.end(), render::Pixel{0});
            render::SetDrawTarget(buffer.data(), W);
            render::DrawFlatLand(art.LandImage(3), 100, 50, clip, false);
            for (int y = 40; y < 100; ++y)
                for (int x = 90; x < 150; ++x) {
                    const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                    ASSERT_EQ(buffer[y * W + x], inside ? whole[y * W + x] : 0)
                        << x << "," << y << " clip " << clip.left << "," << clip.top << (wide ? " wide" : "");
                }
        }
    }
}

// Textured triangles with the vector rows and without, pixel for pixel: flat and steep slopes,
// rows wider than a vector step, clips on every side, both texture sizes, texel coordinates and
// shades past their ends (below, above, and rows that start inside and end outside), shades from
// bright to black, and a texture off a word boundary (which the 512-bit rows, gathering texels in
// pairs of whole words, leave to the plain loop).
TEST_P(LandAtWidth, TexturedTrianglesDrawAlikeWithAndWithoutVectors)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    std::vector<render::Pixel> texture(128 * 128 + 1);
    for (size_t i = 0; i < texture.size(); ++i)
        texture[i] = static_cast<render::Pixel>((i * 2654435761u >> 9) & 0xFFFF);
    struct Case {
        int sizeCode;
        render::TexVertex a, b, c;
        render::Rect clip;
        int offset;
    };
    const render::Rect all{0, 0, W, H};
    const Case cases[] = {
        {0, {122, 100, 0, 0, 0}, {146, 122, 63, 0, 5}, {123, 145, 63, 63, 15}, all, 0},
        {1, {122, 100, 0, 0, 15}, {146, 122, 127, 0, 0}, {100, 122, 0, 127, 31}, all, 0},
        {0, {10, 10, 0, 0, 3}, {200, 30, 63, 10, 3}, {60, 90, -20, 80, 40}, all, 0},
        {1, {10, 10, -50, 0, 0}, {200, 30, 200, 10, 31}, {60, 90, 0, 300, 8}, {30, 20, 150, 70}, 0},
        {0, {50, 5, 0, 0, 2}, {52, 95, 63, 63, 9}, {48, 60, 0, 63, 30}, all, 0},
        {0, {-30, 20, 0, 0, 1}, {90, 40, 63, 0, 12}, {20, 80, 0, 63, 6}, {0, 0, 71, H}, 0},
        {1, {122, 100, 0, 0, 0}, {146, 122, 127, 0, 5}, {123, 145, 127, 127, 15}, all, 1},
        {0, {20, 10, 70, 70, 3}, {90, 30, 100, 80, 8}, {40, 60, 90, 100, 5}, all, 0},
        {1, {10, 10, 0, 0, 0}, {200, 30, 200, 10, 31}, {60, 90, 0, 300, 40}, all, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        std::vector<render::Pixel> out[2];
        for (int wide = 0; wide < 2; ++wide) {
            const rendertest::ScopedVectorWidth width(wide ? bits : 128);
            std::fill(buffer.begin(), buffer.end(), render::Pixel{0});
            render::DrawTexturedTriangle(texture.data() + c.offset, c.sizeCode, c.a, c.b, c.c, c.clip, false);
            out[wide] = buffer;
        }
        EXPECT_GT(Painted(), 100) << "case " << index;
        EXPECT_EQ(out[0], out[1]) << "case " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, LandAtWidth, ::testing::ValuesIn(rendertest::WIDE_VECTOR_WIDTHS),
                         rendertest::WidthName);

struct ShadeCase {
    const char* name;
    int8_t corners[4];
    int8_t neighbours; // height of every corner of the eight neighbours
    int shade[4];
    int backFacing;
    int topZ;
};

class StretchedSet : public LandTest, public ::testing::WithParamInterface<ShadeCase> {};

namespace landtest {

// The corner look-up is a plain function, so the case's neighbour height waits here.
struct State {
    int8_t neighbourHeight = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace landtest

void NeighbourCorners(int, int, int8_t c[4])
{
    std::fill(c, c + 4, landtest::state().neighbourHeight);
}

TEST_P(StretchedSet, ShadesCornersFromTheNormals)
{
    const ShadeCase& c = GetParam();
    landtest::state().neighbourHeight = c.neighbours;
    CStretchedLandTile tile;
    tile.Set(3, 10, 10, 0, c.corners, NeighbourCorners);
    EXPECT_EQ(std::vector<int>(tile.shade, tile.shade + 4), std::vector<int>(c.shade, c.shade + 4));
    EXPECT_EQ(tile.backFacing, c.backFacing);
    EXPECT_EQ(tile.GetTopZ(), c.topZ);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, StretchedSet,
    ::testing::Values(
        // Level ground everywhere: normal (0, 0, 968), scaled (0, 0, 256), shade 23 * 256 / 1000.
        ShadeCase{"level", {0, 0, 0, 0}, 0, {5, 5, 5, 5}, 0, 0},
        // Own normal (0, -968, 968); each corner: (0, -242, 968) -> (0, -62, 248) -> 7.
        ShadeCase{"bottom_11_higher_faces_away", {0, 0, 11, 0}, 0, {7, 7, 7, 7}, 1, 0},
        // (0, -220, 968) -> (0, -56, 249) -> 7.
        ShadeCase{"bottom_10_higher_faces_us", {0, 0, 10, 0}, 0, {7, 7, 7, 7}, 0, 0},
        // (-176, -176, 968) -> (-45, -45, 247) -> 2: a slope facing away from the light is darker.
        ShadeCase{"east_high", {0, 8, 8, 0}, 0, {2, 2, 2, 2}, 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LandTest, TriangleSplitFollowsTheFlatterDiagonal)
{
    const int8_t split02[4] = {0, 5, 0, -5}; // |c1 - c3| = 10 >= |c0 - c2| = 0
    const int8_t split13[4] = {0, 0, 12, 0}; // |c1 - c3| = 0 < 12
    EXPECT_TRUE(CompareCornerDiagonals(split02));
    EXPECT_FALSE(CompareCornerDiagonals(split13));
    CStretchedLandTile a, b;
    a.Set(3, 0, 0, 0, split02, nullptr);
    b.Set(3, 0, 0, 0, split13, nullptr);
    EXPECT_EQ(std::vector<int>(&a.triangle[0][0], &a.triangle[0][0] + 6),
              (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(std::vector<int>(&b.triangle[0][0], &b.triangle[0][0] + 6),
              (std::vector<int>{0, 1, 3, 1, 2, 3}));
    // Ties keep the earlier corner; a strictly higher later one wins.
    EXPECT_EQ(a.highest[0], 1);
    EXPECT_EQ(a.highest[1], 2);
    EXPECT_EQ(b.highest[1], 2);
    EXPECT_EQ(a.GetBaseZ(), -5);
    EXPECT_EQ(b.GetZAt(1), 0);  // corner 1
    EXPECT_EQ(b.GetZAt(2), 6);  // mean of corners 1 and 2
    EXPECT_EQ(b.GetZAt(3), 12); // corner 2
}

class StretchedDraw : public LandTest {
protected:
    CStretchedLandTile* Place(int graphic, const int8_t corners[4])
    {
        auto* tile = new CStretchedLandTile;
        tile->Set(graphic, 100, 100, 0, corners, nullptr);
        tile->AddToDrawList();
        CentreViewOn(100, 100);
        return tile;
    }
    void Draw(CDrawItem* tile)
    {
        std::fill(buffer.begin(), buffer.end(), 0);
        tile->DrawClip({0, 0, W, H});
    }
};

TEST_F(StretchedDraw, BackFacingAndMissingTexturesDrawNothing)
{
    const int8_t steep[4] = {0, 0, 11, 0};
    const int8_t lessSteep[4] = {0, 0, 10, 0};
    const int8_t level[4] = {0, 0, 0, 0};
    Draw(Place(3, steep));
    EXPECT_EQ(Painted(), 0);
    Draw(Place(3, lessSteep));
    EXPECT_GT(Painted(), 0);
    for (int graphic : {6 /* texture 4096 */, 8 /* texture 0 */, 2 /* never drawn */}) {
        Draw(Place(graphic, level));
        EXPECT_EQ(Painted(), 0) << graphic;
    }
}

TEST_F(StretchedDraw, LevelQuadCoversTheDiamond)
{
    const int8_t level[4] = {0, 0, 0, 0};
    Draw(Place(3, level));
    // The quad (22, -1), (46, 22), (23, 45), (0, 22) has an area of 1058 pixels; the left edges
    // start a pixel early so neighbouring tiles leave no seams. No holes in the middle.
    EXPECT_NEAR(Painted(), 1058, 53);
    for (int y = 5; y < 39; ++y) {
        const int half = y < 22 ? y : 43 - y;
        for (int x = 22 - half + 3; x < 22 + half - 3; ++x)
            EXPECT_NE(buffer[(H / 2 + y) * W + W / 2 - 22 + x], 0) << x << "," << y;
    }
}

TEST_F(StretchedDraw, BigTextureCornersMapToItsFirstAndLastTexels)
{
    const int8_t level[4] = {0, 0, 0, 0};
    CStretchedLandTile* tile = Place(5, level); // 128 x 128 texture
    Draw(tile);
    // The top vertex shows texel (0, 0), the bottom vertex texel (127, 127), at their shades.
    int top = -1, bottom = -1;
    for (int i = 0; i < W * H; ++i)
        if (buffer[i]) {
            if (top < 0)
                top = i;
            bottom = i;
        }
    ASSERT_GE(top, 0);
    EXPECT_EQ(buffer[top], render::ShadePixel(FakeWorldArt::TexelColour(9, 0, 0), tile->shade[0]));
    EXPECT_EQ(buffer[bottom], render::ShadePixel(FakeWorldArt::TexelColour(9, 127, 127), tile->shade[2]));
}

TEST_F(StretchedDraw, LandAboveDrawsOnlyTheLowerTriangle)
{
    const int8_t bothHigh[4] = {0, 40, 40, 0}; // split 0-2, both triangles reach 40
    CStretchedLandTile* tile = Place(3, bothHigh);
    DrawManager::state().landAbove = true;
    DrawManager::state().maxLandZ = 10;
    EXPECT_TRUE(tile->IsHiddenByRoof());
    const int8_t lowFirst[4] = {0, 2, 4, 30}; // split 0-2: (0, 1, 2) reaches 4, (2, 3, 0) reaches 30
    CStretchedLandTile* split = Place(3, lowFirst);
    EXPECT_FALSE(split->IsHiddenByRoof());
    Draw(split);
    const int lowerOnly = Painted();
    DrawManager::state().landAbove = false;
    Draw(split);
    const int both = Painted();
    EXPECT_GT(lowerOnly, 0);
    EXPECT_LT(lowerOnly, both);
    // Nothing of the second triangle (west half) was drawn: every painted pixel lies east of the
    // 0-2 diagonal.
    DrawManager::state().landAbove = true;
    Draw(split);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W / 2 - 1; ++x)
            EXPECT_EQ(buffer[y * W + x], 0) << x << "," << y;
}

// A draw pass looks up each land graphic's image and the player's range once for all its tiles:
// what changed between two passes (the player's cell, the option, the ghost state, the art
// itself) shows in the next pass, and a tile drawn outside a pass reads everything afresh.
class LandPassTest : public LandTest {
protected:
    void SetUp() override
    {
        LandTest::SetUp();
        savedOutOfRange = Options::state().ColorOutOfRange;
        Options::state().ColorOutOfRange = 1;
        DrawManager::ScrollDrawTable(100, 100);
        player = new TestItem(TestItem::PLAYER, 100, 100, 0);
        player->tiny = true;
        player->AddToDrawList();
        DrawManager::SetPlayer(player);
        DrawManager::SetPlayerUpdateRange(2);
        near = Tile(101, 100);
        far = Tile(104, 100);
        CentreViewOn(102, 100);
    }
    void TearDown() override
    {
        Options::state().ColorOutOfRange = savedOutOfRange;
        LandTest::TearDown();
    }
    static CLandTile* Tile(int x, int y)
    {
        auto* tile = new CLandTile;
        tile->Set(3, x, y, 0);
        tile->AddToDrawList();
        return tile;
    }
    // The first pixel of the tile's row 21 as drawn.
    render::Pixel Drawn(const CLandTile* tile) const
    {
        const render::LandRow& row = render::LandRows()[21];
        const int x = tile->GetDrawRect().left - DrawManager::state().viewOffsetX + row.start;
        const int y = tile->GetDrawRect().top - DrawManager::state().viewOffsetY + 21;
        return buffer[static_cast<size_t>(y) * W + x];
    }
    render::Pixel Shown(int graphic, bool grey)
    {
        const render::Pixel p = FakeWorldArt::LandPixel(graphic, render::LandRows()[21].firstPixel);
        return grey ? art.Grey(p) : p;
    }

    int savedOutOfRange = 0;
    TestItem* player = nullptr;
    CLandTile* near = nullptr;
    CLandTile* far = nullptr;
};

TEST_F(LandPassTest, EachPassSeesWhatChangedBeforeIt)
{
    struct Step {
        const char* name;
        int playerX;
        int outOfRange;
        bool ghost;
        int artOf3; // the graphic whose pattern land graphic 3's image holds
        bool nearGrey, farGrey;
    };
    const Step steps[] = {
        {"player by the near tile", 100, 1, false, 3, false, true},
        {"player by the far tile", 104, 1, false, 3, true, false},
        {"option off", 104, 0, false, 3, false, false},
        {"ghost", 104, 0, true, 3, true, true},
        {"image replaced", 100, 1, false, 5, false, true},
    };
    for (const Step& s : steps) {
        player->locX = static_cast<int16_t>(s.playerX);
        Options::state().ColorOutOfRange = s.outOfRange;
        art.ghost = s.ghost;
        art.land[3] = art.land[s.artOf3];
        std::fill(buffer.begin(), buffer.end(), 0);
        DrawManager::DrawRect({0, 0, W, H});
        EXPECT_EQ(Drawn(near), Shown(s.artOf3, s.nearGrey)) << s.name;
        EXPECT_EQ(Drawn(far), Shown(s.artOf3, s.farGrey)) << s.name;
    }
    // Outside a pass, right after one: the player has moved off to the far tile, and land
    // graphic 3 holds its own image again.
    player->locX = 104;
    art.AddLand(3);
    std::fill(buffer.begin(), buffer.end(), 0);
    near->DrawClip({0, 0, W, H});
    EXPECT_EQ(Drawn(near), Shown(3, true));
    far->DrawClip({0, 0, W, H});
    EXPECT_EQ(Drawn(far), Shown(3, false));
}

TEST_F(LandTest, FlatTileHiddenAboveTheLandLimit)
{
    auto* tile = new CLandTile;
    tile->Set(3, 10, 10, 20);
    EXPECT_TRUE(tile->IsHiddenByRoof()); // not listed
    tile->AddToDrawList();
    EXPECT_FALSE(tile->IsHiddenByRoof());
    DrawManager::state().landAbove = true;
    DrawManager::state().maxLandZ = 19;
    EXPECT_TRUE(tile->IsHiddenByRoof());
    DrawManager::state().maxLandZ = 20;
    EXPECT_FALSE(tile->IsHiddenByRoof());
    EXPECT_EQ(tile->depthKey, 19);
}

} // namespace
