#include "RenderTestSupport.h"

#include "render/ArtImage.h"
#include "render/Rotated.h"
#include "render/WorldDrawing.h"
#include "world/ObjectPainter.h"

#include <cstring>

using namespace render;
using rendertest::RenderTest;

namespace {

// 6 x 4 with a hole, every pixel distinct.
datakit::Image Picture()
{
    datakit::Image image{6, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.pixels.push_back(x == 2 && y == 1 ? 0 : static_cast<uint16_t>(0x0400 * (y + 1) + x + 1));
    return image;
}

class Rotation : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        record = datakit::EncodeItemArt(Picture());
        ASSERT_TRUE(ArtImage::Validate(record.data(), record.size(), art));
        buf.assign(W * H, 0);
        SetDrawTarget(buf.data(), W);
    }
    Pixel at(int x, int y) const { return buf[static_cast<size_t>(y) * W + x]; }
    // The picture turned by a half turn at (0, 0): cx = 3, cy = 2, so destination (i, j) takes
    // source (6 - i, 4 - j); column 0 and row 0 fall outside the image.
    void expectHalfTurn() const
    {
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 6; ++i) {
                const Pixel want = (i == 0 || j == 0) ? 0 : GetArtPixel(&art, 6 - i, 4 - j);
                EXPECT_EQ(at(i, j), want) << i << "," << j;
            }
    }
    // The picture blended unturned over grey 8 through the additive table.
    void expectAdditiveBlend()
    {
        buf.assign(W * H, MakePixel(8, 8, 8));
        SelectBlendTable(2);
        DrawRotatedArtRunsBlend(&art, all, 0, 0, 0);
        const Pixel s = GetArtPixel(&art, 0, 0);
        EXPECT_EQ(at(0, 0),
                  static_cast<Pixel>(MakePixel(std::min(8 + RedOf(s), 31), std::min(8 + GreenOf(s), 31),
                                               std::min(8 + BlueOf(s), 31)) |
                                     1));
    }

    static constexpr int W = 24, H = 24;
    const Rect all{0, 0, W, H};
    std::vector<uint8_t> record;
    ArtImage art;
    std::vector<Pixel> buf;
};

TEST_F(Rotation, AngleZeroReproducesTheImage)
{
    std::vector<Pixel> plain(W * H, 0);
    SetDrawTarget(plain.data(), W);
    DrawArtRuns(SpanCopy, &art, all, 5, 7);
    SetDrawTarget(buf.data(), W);
    DrawRotatedArtRuns(&art, all, 5, 7, 0);
    EXPECT_EQ(buf, plain);
    buf.assign(W * H, 0);
    DrawRotatedArt(&art, Rect{0, 0, 6, 4}, 5, 7, 0, all);
    EXPECT_EQ(buf, plain);
}

TEST_F(Rotation, HalfTurnMirrorsAboutTheCentre)
{
    DrawRotatedArtRuns(&art, all, 0, 0, 128);
    expectHalfTurn();
}

// The client builds the tables only by starting the renderer, as it does at start-up; nothing of
// this fixture's own set-up may stand in for that.
TEST_F(Rotation, TheRendererStartBuildsTheTablesTurnedAndBlendedEffectsRead)
{
    BlendTables::State& tables = BlendTables::state();
    std::memset(tables.tables, 0, sizeof tables.tables);
    std::memset(tables.grey, 0, sizeof tables.grey);
    std::memset(tables.shade, 0, sizeof tables.shade);
    std::memset(tables.sine, 0, sizeof tables.sine);
    std::memset(tables.cosine, 0, sizeof tables.cosine);
    InstallWorldDrawing(640, 480, nullptr);
    ObjectPainter::Install(nullptr);
    MapManager::SetLandTileMaker(nullptr);
    SetWorldArtSource(nullptr);

    DrawRotatedArtRuns(&art, all, 0, 0, 128);
    expectHalfTurn();

    expectAdditiveBlend();
    // A darkened frame keeps 9/32 of each channel under a red-0 colour.
    EXPECT_EQ(tables.shade[23][31], 8);
}

TEST_F(Rotation, OnePixelSourceDrawsAtMostThatPixel)
{
    DrawRotatedArt(&art, Rect{4, 2, 5, 3}, 10, 10, 0, all);
    int drawn = 0;
    for (Pixel p : buf)
        drawn += p != 0;
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(at(10, 10), GetArtPixel(&art, 4, 2));
}

TEST_F(Rotation, PixelOperations)
{
    expectAdditiveBlend();
    DrawRotatedArtRunsGreyHue(&art, all, 0, 0, 0, 3);
    EXPECT_EQ(at(1, 1),
              HueManager::state().table[2].colors[BlendTables::state().grey[GetArtPixel(&art, 1, 1)]]);
    EXPECT_EQ(at(2, 1), MakePixel(8, 8, 8) | 0); // the hole leaves the destination
}

TEST(RotatedBounds, AngleZeroKeepsTheRectangleWithItsLastRow)
{
    BuildRenderTables();
    for (Rect r : {Rect{0, 0, 10, 10}, Rect{0, 0, 10, 11}, Rect{3, 5, 8, 20}}) {
        Rect turned = r;
        RotateRectBounds(0, turned);
        EXPECT_EQ(turned.left, r.left);
        EXPECT_EQ(turned.top, r.top);
        EXPECT_EQ(turned.right, r.right);
        EXPECT_EQ(turned.bottom, r.bottom);
    }
}

class RotatedCoverage : public Rotation, public ::testing::WithParamInterface<int> {};

// Every pixel a rotated image draws lies inside the bounds marked dirty for it.
TEST_P(RotatedCoverage, BoundsCoverEveryDrawnPixel)
{
    const int angle = GetParam();
    const int x = 8, y = 9;
    DrawRotatedArtRuns(&art, all, x, y, angle);
    Rect bounds{x, y, x + art.width(), y + art.height()};
    RotateRectBounds(angle, bounds);
    int drawn = 0;
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i)
            if (at(i, j)) {
                ++drawn;
                EXPECT_TRUE(i >= bounds.left && i < bounds.right && j >= bounds.top && j < bounds.bottom)
                    << "angle " << angle << " pixel " << i << "," << j;
            }
    EXPECT_GT(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotatedCoverage, ::testing::Values(0, 20, 64, 100, 128, 192, 250));

} // namespace
