// The circle of transparency, seasonal substitution and mount bodies.
#include "WorldTestSupport.h"
#include "datakit/ArtEncoders.h"
#include "render/MountBodies.h"
#include "render/SeasonArt.h"
#include "render/TransparencyCircle.h"

using namespace worldtest;

namespace {

// Checks the see-through circle drawn around the player, the swapping of land and static ids by
// season, and the body each mount item gives. The circle fixture runs Init first, so a test starts
// from a 640 by 480 screen with the centre at 320,240 and then sets the radius or centre it needs.
// The chosen season is shared static state, so its fixture puts the default back after every case.
class CircleTest : public ::testing::Test {
protected:
    void SetUp() override { TransparencyCircle::Init(640, 480); }
};

// The shift is the base-two logarithm of the squared radius when that square is a power of two,
// otherwise 0: 64 squared is 4096, giving 12, while 50 squared is 2500, giving 0.
struct RadiusCase {
    int asked, radius, shift;
};

class CircleRadius : public CircleTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(CircleRadius, IsCappedAndPicksTheBlendForm)
{
    TransparencyCircle::SetRadius(GetParam().asked);
    EXPECT_EQ(TransparencyCircle::state().radius, GetParam().radius);
    EXPECT_EQ(TransparencyCircle::state().shift, GetParam().shift);
    // The rectangle reaches one pixel past the radius. Asking for 0 gives radius 2, so left is 320
    // - 2 - 1 = 317 and bottom is 240 + 2 + 1 = 243.
    EXPECT_EQ(TransparencyCircle::state().rect.left, 320 - GetParam().radius - 1);
    EXPECT_EQ(TransparencyCircle::state().rect.bottom, 240 + GetParam().radius + 1);
}

INSTANTIATE_TEST_SUITE_P(Radii, CircleRadius,
                         ::testing::Values(RadiusCase{0, 2, 2}, RadiusCase{1, 2, 2},
                                           RadiusCase{1000, 256, 16}, RadiusCase{64, 64, 12},
                                           RadiusCase{50, 50, 0}, RadiusCase{-7, 2, 2}));

TEST_F(CircleTest, CentreIsKeptOnTheScreen)
{
    // Each coordinate is moved to the nearest screen pixel, so 10000 becomes 479, the last of 480
    // rows.
    TransparencyCircle::SetCentre(-5, 10000);
    EXPECT_EQ(TransparencyCircle::state().centreX, 0);
    EXPECT_EQ(TransparencyCircle::state().centreY, 479);
}

struct CoverCase {
    const char* name;
    bool dynamic;
    int graphic, topZ;
    render::Rect rect;
    bool covered;
};

class CircleCovers : public CircleTest, public ::testing::WithParamInterface<CoverCase> {};

// The fourth argument, 10, is the player's height. A top must be more than five above it, so 16 is
// covered and 15 is not.
TEST_P(CircleCovers, OnlyStaticsAboveThePlayerInsideTheCircle)
{
    const CoverCase& c = GetParam();
    EXPECT_EQ(TransparencyCircle::Covers(c.dynamic, c.graphic, c.topZ, 10, c.rect), c.covered);
}

// The last rectangle ends at column 40, which is 280 left of the centre and out of reach even at
// the largest radius, 256.
INSTANTIATE_TEST_SUITE_P(
    Objects, CircleCovers,
    ::testing::Values(CoverCase{"static_above", false, 100, 16, {300, 200, 340, 240}, true},
                      CoverCase{"top_exactly_five_above", false, 100, 15, {300, 200, 340, 240}, false},
                      CoverCase{"dynamic", true, 100, 40, {300, 200, 340, 240}, false},
                      CoverCase{"unfaded_graphic_first", false, 6038, 40, {300, 200, 340, 240}, false},
                      CoverCase{"unfaded_graphic_last", false, 6066, 40, {300, 200, 340, 240}, false},
                      CoverCase{"graphic_after_range", false, 6067, 40, {300, 200, 340, 240}, true},
                      CoverCase{"outside_circle", false, 100, 40, {0, 0, 40, 40}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CircleTest, FadesFromNothingAtTheCentreToEverythingAtTheRim)
{
    TransparencyCircle::SetCentre(32, 12);
    TransparencyCircle::SetRadius(16); // 256: the shift form
    // The low bit makes this pixel nonzero, so getting the destination back cannot be mistaken for
    // getting an empty pixel.
    const render::Pixel d = render::MakePixel(0, 0, 0) | 1;
    const render::Pixel s = render::MakePixel(31, 31, 31);
    EXPECT_EQ(TransparencyCircle::Blend(s, d, 0), d);
    EXPECT_EQ(TransparencyCircle::Blend(s, d, 256), s);
    // The last argument is a squared distance weighed against the squared radius. At 128 of 256
    // each channel is 31 * 128 / 256 = 15.5, cut to 15.
    EXPECT_EQ(TransparencyCircle::Blend(s, render::MakePixel(0, 0, 0), 128), render::MakePixel(15, 15, 15));
    TransparencyCircle::SetRadius(10); // 100: the divide form
    EXPECT_EQ(TransparencyCircle::Blend(s, render::MakePixel(0, 0, 0), 50), render::MakePixel(15, 15, 15));

    // A run across the circle's row: the centre keeps the destination, outside is copied.
    std::vector<render::Pixel> target(64 * 16, render::MakePixel(0, 0, 10));
    std::vector<render::Pixel> src(64, s);
    // DrawSpan gets a pointer and a length but no coordinates, so the target's start and row
    // length must be set first for it to find row 12.
    render::SetDrawTarget(target.data(), 64);
    TransparencyCircle::DrawSpan(render::SpanCopy, target.data() + 12 * 64, src.data(), 64);
    EXPECT_EQ(target[12 * 64 + 32], render::MakePixel(0, 0, 10));
    EXPECT_EQ(target[12 * 64 + 0], s);
    EXPECT_EQ(target[12 * 64 + 63], s);
    // Column 38 is 6 from the centre, so its weight is 36 of 100 and some destination still shows.
    EXPECT_NE(target[12 * 64 + 38], s);
    // A row wholly outside the circle is drawn by the span alone.
    TransparencyCircle::DrawSpan(render::SpanCopy, target.data() + 0, src.data(), 64);
    EXPECT_EQ(target[0 + 32], target[12 * 64 + 0]);
}

struct LandSeasonCase {
    int season, id, drawn;
};

class SeasonLand : public ::testing::TestWithParam<LandSeasonCase> {
protected:
    void TearDown() override { SeasonArtTable::SetSeason(SeasonArtTable::DEFAULT_SEASON); }
};

TEST_P(SeasonLand, RemapsLandIds)
{
    SeasonArtTable::SetSeason(GetParam().season);
    EXPECT_EQ(SeasonArtTable::RemapLand(GetParam().id), GetParam().drawn);
}

// Ids 804 and 809 both move up by 109, while 810 stays. Ids -1 and 16384 and season 7 change
// nothing.
INSTANTIATE_TEST_SUITE_P(Ids, SeasonLand,
                         ::testing::Values(LandSeasonCase{3, 196, 282}, LandSeasonCase{1, 196, 196},
                                           LandSeasonCase{3, 1540, 285}, LandSeasonCase{3, 206, 1472},
                                           LandSeasonCase{3, 804, 913}, LandSeasonCase{3, 809, 918},
                                           LandSeasonCase{3, 810, 810}, LandSeasonCase{3, 16384, 16384},
                                           LandSeasonCase{0, 16384, 16384}, LandSeasonCase{3, -1, -1},
                                           LandSeasonCase{4, 196, 196}, LandSeasonCase{7, 196, 196}));

// Inherits the season reset and the case type, so here `id` holds a static graphic.
class SeasonStatic : public SeasonLand {};

TEST_P(SeasonStatic, RemapsStaticGraphics)
{
    SeasonArtTable::SetSeason(GetParam().season);
    EXPECT_EQ(SeasonArtTable::RemapStatic(GetParam().id), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Graphics, SeasonStatic,
                         ::testing::Values(LandSeasonCase{0, 3239, 3204}, LandSeasonCase{2, 3239, 3144},
                                           LandSeasonCase{4, 3239, 7068}, LandSeasonCase{1, 3239, 3239},
                                           LandSeasonCase{3, 3239, 3239}, LandSeasonCase{2, 3213, 3270},
                                           LandSeasonCase{4, 3233, 7086}, LandSeasonCase{4, 3260, 7053},
                                           LandSeasonCase{4, 7038, 7732}, LandSeasonCase{0, 3349, 3349}));

TEST(MountBodies, KnownAndUnknownItems)
{
    // Item 0 gets 200, the same body as 16025, so a result of 200 does not show that an item was
    // recognised.
    const std::pair<int, int> cases[] = {{16023, 195}, {16024, 194}, {16025, 200}, {16031, 200},
                                         {16062, 799}, {16059, 793}, {0, 200}};
    for (const auto& [graphic, body] : cases)
        EXPECT_EQ(GetMountBody(graphic), body) << graphic;
}

} // namespace
