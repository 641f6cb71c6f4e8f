// Frame and bar painting from the kit's art: the nine pieces in their places, ornaments that fit
// and keep apart (and a placement that cannot succeed ends), tiles cut at the bitmap, the bar, the
// highlight blend, and the vertical three-piece frame.
#include "GumpFixture.h"

#include "core/Random.h"
#include "datakit/GumpArtData.h"
#include "gumps/FramePainting.h"

namespace {

using Ids = datakit::FrameworkGumpIds;
using datakit::FrameworkGumpPicture;

class Frames : public GumpFixture {};

TEST_F(Frames, TheNinePiecesSitInTheirPlaces)
{
    const auto piece = [](int i) { return FrameworkGumpPicture(Ids::FRAME_PLAIN + i); };
    const datakit::Image tl = piece(0), te = piece(1), tr = piece(2), le = piece(3), ce = piece(4),
                         re = piece(5), bl = piece(6), be = piece(7), br = piece(8);
    // Wider and higher than the top-left piece (the size of a list) with the right and bottom
    // pieces beside it, and sizes no tile divides, so every band is tiled and its last tile cut.
    const int W = tl.width + tr.width + 3 * te.width + te.width / 2 + 1;
    const int H = tl.height + bl.height + 2 * le.height + le.height / 2 + 1;
    render::Bitmap16 b{uint16_t(W), uint16_t(H)};
    DrawNinePieceFrame(Ids::FRAME_PLAIN, b, true);
    // Each band: the piece, the band's rectangle and the origin its tiles repeat from. Every pixel
    // of the band is checked, so a piece one pixel off or tiled from the wrong place shows.
    struct Band {
        const char* name;
        const datakit::Image& art;
        int left, top, right, bottom;
    };
    const Band bands[] = {
        {"top-left beside the top edge", tl, 0, 0, tl.width, te.height},
        {"top-left above the left edge", tl, 0, 0, le.width, tl.height},
        {"top edge", te, tl.width, 0, W - tr.width, te.height},
        {"top-right", tr, W - tr.width, 0, W, tr.height},
        {"left edge", le, 0, tl.height, le.width, H - bl.height},
        {"right edge", re, W - re.width, tr.height, W, H - br.height},
        {"bottom-left", bl, 0, H - bl.height, bl.width, H},
        {"bottom edge", be, bl.width, H - be.height, W - br.width, H},
        {"bottom-right", br, W - br.width, H - br.height, W, H},
        {"centre", ce, le.width, te.height, W - re.width, H - be.height},
    };
    for (const Band& band : bands) {
        ASSERT_LT(band.left, band.right) << band.name;
        ASSERT_LT(band.top, band.bottom) << band.name;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                ASSERT_EQ(b.at(x, y),
                          band.art.at((x - band.left) % band.art.width, (y - band.top) % band.art.height))
                    << band.name << " at " << x << "," << y;
    }
    // The rectangle form is the same frame moved.
    render::Bitmap16 r{uint16_t(W + 20), uint16_t(H + 25)};
    DrawNinePieceFrameRect(10, 15, W, H, Ids::FRAME_PLAIN, r, true);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(r.at(x + 10, y + 15), b.at(x, y)) << x << "," << y;
    EXPECT_EQ(r.at(5, 5), 0);
}

TEST_F(Frames, ACornerLargerThanTheFrameIsCutAtTheFramesRectangle)
{
    // The plain frame's top-left piece is the size of a list, far larger than this frame.
    ASSERT_GT(FrameworkGumpPicture(Ids::FRAME_PLAIN).width, 60);
    render::Bitmap16 b(80, 60);
    DrawNinePieceFrameRect(10, 15, 40, 30, Ids::FRAME_PLAIN, b, true);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool inside = x >= 10 && x < 50 && y >= 15 && y < 45;
            ASSERT_EQ(b.at(x, y) != 0, inside) << x << "," << y;
        }
}

TEST_F(Frames, AFrameWithoutItsTopEdgeIsOnlyItsCorner)
{
    render::Bitmap16 b(40, 40);
    // The tooltip background has no art after it.
    DrawNinePieceFrame(Ids::TOOLTIP_BACKGROUND, b, true);
    const datakit::Image corner = FrameworkGumpPicture(Ids::TOOLTIP_BACKGROUND);
    size_t drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            drawn += b.at(x, y) != 0;
    EXPECT_EQ(drawn, size_t(corner.width * corner.height));
}

// The ornament colours of the kit's plain frame: the first and second art of each pair.
bool IsFirstOrnament(uint16_t p)
{
    return p == datakit::FrameworkGumpPicture(Ids::FRAME_PLAIN + 11).at(3, 2);
}
bool IsSecondOrnament(uint16_t p)
{
    return p == datakit::FrameworkGumpPicture(Ids::FRAME_PLAIN + 12).at(3, 2);
}

TEST_F(Frames, OrnamentsAppearOnlyWhereTheyFitAndKeepApart)
{
    // Top pair 12 and 10 wide: 12 + 10 + 80 must stay below the width.
    for (int width : {102, 103, 160}) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SeedRandom(seed);
            render::Bitmap16 b(uint16_t(width), 60);
            DrawNinePieceFrame(Ids::FRAME_PLAIN, b, false);
            int first = -1, second = -1;
            for (int x = 0; x < width; ++x) {
                // The fill starts one column inside each ornament's bevel.
                if (first < 0 && IsFirstOrnament(b.at(x, 2)))
                    first = x - 1;
                if (second < 0 && IsSecondOrnament(b.at(x, 2)))
                    second = x - 1;
            }
            if (width == 102) {
                EXPECT_EQ(first, -1);
                EXPECT_EQ(second, -1);
                continue;
            }
            // A pair is drawn whole or not at all; drawn, it keeps its distances.
            ASSERT_EQ(first < 0, second < 0) << width << " seed " << seed;
            if (first < 0)
                continue;
            EXPECT_GE(first, 10);
            EXPECT_LE(first + 12, width - 10);
            EXPECT_GE(second, 10);
            EXPECT_GE(std::abs(first - second), 12 + 10);
        }
    }
    SeedRandom(7);
    render::Bitmap16 b(160, 60);
    DrawNinePieceFrame(Ids::FRAME_PLAIN, b, true);
    for (int x = 0; x < 160; ++x)
        EXPECT_FALSE(IsFirstOrnament(b.at(x, 2)) || IsSecondOrnament(b.at(x, 2)));
}

TEST(OrnamentPlacement, AnImpossibleSecondPositionEndsAfterTheBound)
{
    // 100 and 10 on 191: once the first lands right of 60 no second position keeps 110 apart.
    int skipped = 0, placed = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SeedRandom(seed);
        int p1 = 0, p2 = 0;
        if (PlaceOrnamentPair(191, 100, 10, p1, p2)) {
            ++placed;
            EXPECT_GE(std::abs(p1 - p2), 110);
            EXPECT_LE(p1, 60);
        } else {
            ++skipped;
        }
    }
    EXPECT_GT(skipped, 0);
    EXPECT_GT(placed, 0);
    int p1 = 0, p2 = 0;
    EXPECT_FALSE(PlaceOrnamentPair(80, 10, 10, p1, p2));
    EXPECT_FALSE(PlaceOrnamentPair(500, 0, 10, p1, p2));
}

TEST_F(Frames, TilesAreCutAtTheBitmapAndTheCheckerCopiesEverySecondPixel)
{
    const datakit::Image art = FrameworkGumpPicture(Ids::TOOLTIP_BACKGROUND);
    render::Bitmap16 b(30, 30);
    TileGumpArtRect(20, 20, 40, 40, Ids::TOOLTIP_BACKGROUND, b, false);
    EXPECT_EQ(b.at(29, 29), art.at(9, 9));
    EXPECT_EQ(b.at(20, 20), art.at(0, 0));
    EXPECT_EQ(b.at(19, 25), 0);
    EXPECT_EQ(b.at(25, 19), 0);
    render::Bitmap16 whole(40, 20);
    TileGumpArt(Ids::TOOLTIP_BACKGROUND, whole);
    EXPECT_EQ(whole.at(39, 19), art.at(39 % 16, 19 % 16));
    render::Bitmap16 checker(32, 16);
    TileGumpArtRect(0, 0, 32, 16, Ids::TOOLTIP_BACKGROUND, checker, true);
    int set = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            if (checker.at(x, y)) {
                ++set;
                EXPECT_EQ(checker.at(x, y), art.at(x % 16, y));
                if (x + 1 < 32) {
                    EXPECT_EQ(checker.at(x + 1, y), 0);
                }
            }
    EXPECT_EQ(set, 32 * 16 / 2);
}

TEST_F(Frames, TheBarNeedsAllThreePieces)
{
    render::Bitmap16 b(50, 20);
    DrawThreePieceBar(Ids::BAR, b);
    const auto piece = [](int i) { return FrameworkGumpPicture(Ids::BAR + i); };
    EXPECT_EQ(b.at(0, 5), piece(0).at(0, 5));
    EXPECT_EQ(b.at(49, 5), piece(2).at(5, 5));
    EXPECT_EQ(b.at(10, 0), piece(1).at(4, 0));
    render::Bitmap16 none(50, 20);
    DrawThreePieceBar(Ids::DROP_FIELD_A, none); // its third piece does not exist
    EXPECT_TRUE(std::all_of(none.pixels.begin(), none.pixels.end(), [](uint16_t p) { return p == 0; }));
}

TEST_F(Frames, TheHighlightBlendsTheCapShapesAndTheBandBetween)
{
    const uint16_t base = 0x1234;
    const auto blend = [](uint16_t p) { return uint16_t(((p >> 1) & (render::MASK_HALF >> 1)) + 0x3DEF); };
    render::Bitmap16 b(40, 20, base);
    DrawHighlightBar(5, 3, 30, Ids::HIGHLIGHT_CAPS, b);
    EXPECT_EQ(b.at(5, 3), base);                // the left cap's transparent corner
    EXPECT_EQ(b.at(6, 3), blend(base));         // the left cap
    EXPECT_EQ(b.at(20, 10), blend(base));       // the band
    EXPECT_EQ(b.at(5, 17), base);               // below the bar (14 high)
    EXPECT_EQ(b.at(29, 3), blend(blend(base))); // the right cap starts on the band's last column
    EXPECT_EQ(b.at(32, 3), blend(base));
    EXPECT_EQ(b.at(33, 3), base); // its transparent corner
    // Only the caps: the last middle column is blended by both.
    render::Bitmap16 caps(20, 20, base);
    DrawHighlightBar(0, 0, 10, Ids::HIGHLIGHT_CAPS, caps);
    EXPECT_EQ(caps.at(4, 5), blend(blend(base)));
    EXPECT_EQ(caps.at(3, 5), blend(base));
    EXPECT_EQ(caps.at(8, 5), blend(base));
    EXPECT_EQ(caps.at(9, 5), base);
}

TEST_F(Frames, TheVerticalFrameRepeatsItsMiddlesAndStopsOnAMissingOne)
{
    render::Bitmap16 b(150, 100);
    DrawThreePieceFrame(Ids::LIST_FRAME, 3, b, 0, 0);
    const auto piece = [](int i) { return FrameworkGumpPicture(Ids::LIST_FRAME + i); };
    EXPECT_EQ(b.at(0, 0), piece(0).at(0, 0));
    EXPECT_EQ(b.at(7 + 5, 11 + 3), piece(1).at(5, 3)); // middles centred, from the top's last row
    EXPECT_EQ(b.at(7 + 5, 11 + 14 + 3), piece(2).at(5, 3));
    EXPECT_EQ(b.at(7 + 5, 11 + 42 + 3), piece(1).at(5, 3)); // the fourth is the first again
    EXPECT_EQ(b.at(1, 100 - 12 - 1 + 3), piece(4).at(1, 3));
    // Middles whose third piece is missing end the loop instead of never advancing.
    render::Bitmap16 c(20, 200);
    DrawThreePieceFrame(Ids::ARROW_UP + 1, 3, c, 0, 0);
    render::Bitmap16 d(20, 200);
    DrawThreePieceFrame(Ids::LIST_FRAME, 0, d, 0, 0);
    EXPECT_EQ(d.at(0, 0), piece(0).at(0, 0));
}

} // namespace
