#include "RenderTestSupport.h"

#include "config/ConfigFile.h"
#include "render/ArtImage.h"
#include "render/GumpArt.h"
#include "render/SpanKernels.h"

#include <cstring>
#include <tuple>

using namespace render;
using rendertest::RenderTest;

namespace {

class SpanRules : public RenderTest {};

TEST_F(SpanRules, MixedBlackStaysVisibleAndTransparentSourceLeavesDestination)
{
    Pixel d = 0x0000;
    const Pixel s = 0x0001;
    SpanBlendHalf(&d, &s, 1);
    EXPECT_EQ(d, 0x0001);

    Pixel keep = 0x1234;
    const Pixel zero = 0;
    SpanBlendHalf(&keep, &zero, 1);
    EXPECT_EQ(keep, 0x1234);
}

TEST_F(SpanRules, RunHueTreatsRowsPastTheTableAsRowZero)
{
    const Pixel s = 0x7C00; // red 31
    for (int row : {3000, 5000, -1}) {
        SetCurrentHue(row);
        Pixel d = 0;
        RunHue(&d, &s, 1);
        EXPECT_EQ(d, HueManager::state().table[0].colors[31]) << "row " << row;
    }
}

// The rules below at every vector width the processor has.
class SpanRulesAtWidth : public RenderTest, public ::testing::WithParamInterface<int> {};

// A colour with bit 15 set (as turned gump art passes it) must index within the hue row, in a
// span short enough for the plain loop and in one the vectors take.
TEST_P(SpanRulesAtWidth, HueSpansMaskTheIndexOfBit15Colours)
{
    if (!rendertest::WidthHere(GetParam()))
        GTEST_SKIP() << "no " << GetParam() << "-bit vectors here";
    const rendertest::ScopedVectorWidth width(GetParam());
    SetCurrentHue(5);
    const std::vector<Pixel> s(40, 0x8000 | 0x0400); // red 1 plus the marker bit
    for (const int count : {1, 40}) {
        for (SpanFunc span :
             {SpanFunc(SpanHue), SpanFunc(RunHue), SpanFunc(ref::SpanHue), SpanFunc(RunHueBlend)}) {
            std::vector<Pixel> d(40, 0);
            span(d.data(), s.data(), count);
            EXPECT_NE(d[count - 1], 0) << count;
        }
        std::vector<Pixel> d(40, 0);
        SpanHue(d.data(), s.data(), count);
        EXPECT_EQ(d[count - 1], HueManager::state().table[5].colors[1]) << count;
    }
}

TEST_F(SpanRules, StippleAlternatesRowsIntoACheckerboard)
{
    const Pixel src[4] = {0x11, 0x22, 0x33, 0x44};
    Pixel row1[4] = {}, row2[4] = {};
    SpanStipple(row1, src, 4);
    SpanStipple(row2, src, 4);
    const Pixel want1[4] = {0, 0x22, 0, 0x44};
    const Pixel want2[4] = {0x11, 0, 0x33, 0};
    EXPECT_EQ(0, std::memcmp(row1, want1, sizeof(want1)));
    EXPECT_EQ(0, std::memcmp(row2, want2, sizeof(want2)));
}

TEST_F(SpanRules, BlendTableSelection)
{
    SelectBlendTable(9);
    EXPECT_EQ(&CurrentBlendTable(), &BlendTables::state().tables[1]);
    EXPECT_TRUE(IsOpaqueBlendMode(16));
    EXPECT_FALSE(IsOpaqueBlendMode(1));
    EXPECT_EQ(BlendTables::state().tables[2][20][20], 31);
    EXPECT_EQ(BlendTables::state().tables[6][3][10], 0);
    EXPECT_EQ(BlendTables::state().tables[7][3][10], 7);
    EXPECT_EQ(BlendTables::state().tables[5][31][31], 31);
}

struct TintCase {
    const char* configured; // the "CensoredBloodColor" line's value, or null for none
    Pixel src;
    Pixel want;
};

class TintCases : public RenderTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TintCases, ReddishPixelsTakeTheConfiguredColourScaledByTheirRed)
{
    const TintCase c = GetParam();
    if (c.configured)
        ApplyConfigDirective(CFG_CensoredBloodColor, c.configured, true);
    Pixel dst = 0x1234;
    RunTint(&dst, &c.src, 1);
    EXPECT_EQ(dst, c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, TintCases,
                         ::testing::Values(TintCase{nullptr, 0x001F, 0x001F}, // blue: not reddish
                                           TintCase{nullptr, 0x7C00, 0x03E0}, // full red: the initial colour
                                           TintCase{"#0000FF", 0x7C00, 0x001F},
                                           TintCase{"#0000FF", 0x3C00, 0x000F}, // red 15: (15 + 1) / 32
                                           TintCase{"#0000FF", 0x4210, 0x4210}, // grey: red not above g + b
                                           TintCase{"#FFFFFF", 0x7C21, 0x7FFF}));

// A transparent copy within one buffer, shifted right by less than a vector, reads every source
// pixel before overwriting it, as the last-to-first reference does.
TEST_P(SpanRulesAtWidth, TransparentCopyShiftedRightWithinOneBuffer)
{
    if (!rendertest::WidthHere(GetParam()))
        GTEST_SKIP() << "no " << GetParam() << "-bit vectors here";
    const rendertest::ScopedVectorWidth width(GetParam());
    for (int count : {37, 70}) {
        for (int shift : {1, 3, 8, 13, 17, 31}) {
            std::vector<Pixel> fast(128), reference(128);
            for (size_t i = 0; i < fast.size(); ++i)
                fast[i] = reference[i] = static_cast<Pixel>(i % 5 == 0 ? 0 : i + 1);
            SpanCopyTransparent(fast.data() + shift, fast.data(), count);
            ref::SpanCopyTransparent(reference.data() + shift, reference.data(), count);
            EXPECT_EQ(fast, reference) << "count " << count << " shift " << shift;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SpanRulesAtWidth, ::testing::ValuesIn(VECTOR_WIDTHS), rendertest::WidthName);

struct PartialCase {
    Pixel src;
    bool use565;
    bool recoloured;
};

class HuePartialCases : public RenderTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(HuePartialCases, OnlyGreyIsRecoloured)
{
    const PartialCase c = GetParam();
    Options::state().Use565 = c.use565;
    Pixel d = 0x5555;
    SpanHuePartial(&d, &c.src, 1, 7);
    EXPECT_EQ(d, c.recoloured ? HueManager::state().table[7].colors[(c.src >> 10) & 31] : c.src);
}

INSTANTIATE_TEST_SUITE_P(Cases, HuePartialCases,
                         ::testing::Values(PartialCase{0x4210, false, true},
                                           PartialCase{0x4211, false, false},
                                           PartialCase{0xC210, false, false}, PartialCase{0xC210, true, true},
                                           PartialCase{0x7FFF, false, true}));

// The partial-hue blends hue a grey pixel and blend it three quarters over the destination; any
// other pixel is drawn as it is, opaque; the transparent-image form leaves the destination under 0.
struct PartialBlendCase {
    const char* span;
    SpanFunc draw;
    Pixel src;
    enum Result { HUED_AND_BLENDED, COPIED, KEPT } result;
};

void PrintTo(const PartialBlendCase& c, std::ostream* os)
{
    *os << c.span << " source " << c.src;
}

class PartialHueBlendCases : public RenderTest, public ::testing::WithParamInterface<PartialBlendCase> {};

TEST_P(PartialHueBlendCases, OnlyGreyIsHuedAndBlended)
{
    const PartialBlendCase c = GetParam();
    constexpr int ROW = 11;
    constexpr Pixel DST = 0x2D6B;
    SetCurrentHue(ROW);
    Pixel d = DST;
    c.draw(&d, &c.src, 1);
    const Pixel hued = HueManager::state().table[ROW].colors[(c.src >> 10) & 31];
    const Pixel expected = c.result == PartialBlendCase::HUED_AND_BLENDED ? Blend75(DST, hued)
                           : c.result == PartialBlendCase::COPIED         ? c.src
                                                                          : DST;
    EXPECT_EQ(d, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PartialHueBlendCases,
    ::testing::Values(
        PartialBlendCase{"RunHuePartialBlend", RunHuePartialBlend, 0x4210,
                         PartialBlendCase::HUED_AND_BLENDED},
        PartialBlendCase{"RunHuePartialBlend", RunHuePartialBlend, 0x7FFF,
                         PartialBlendCase::HUED_AND_BLENDED},
        PartialBlendCase{"RunHuePartialBlend", RunHuePartialBlend, 0x4211, PartialBlendCase::COPIED},
        PartialBlendCase{"RunHuePartialBlend", RunHuePartialBlend, 0x7C00, PartialBlendCase::COPIED},
        PartialBlendCase{"SpanHuePartialBlend", SpanHuePartialBlend, 0x4210,
                         PartialBlendCase::HUED_AND_BLENDED},
        PartialBlendCase{"SpanHuePartialBlend", SpanHuePartialBlend, 0x7FFF,
                         PartialBlendCase::HUED_AND_BLENDED},
        PartialBlendCase{"SpanHuePartialBlend", SpanHuePartialBlend, 0x4211, PartialBlendCase::COPIED},
        PartialBlendCase{"SpanHuePartialBlend", SpanHuePartialBlend, 0x7C00, PartialBlendCase::COPIED},
        PartialBlendCase{"SpanHuePartialBlend", SpanHuePartialBlend, 0x0000, PartialBlendCase::KEPT}));

// Every span's fast version must write exactly what its reference writes, whatever the clip and
// width: drawn once through item-art runs (opaque pixels) or a raw bitmap with holes.
struct CompareCase {
    int width;
    Rect clip;
    // Item art of runs as long as the row, or broken at column 70 every third row, instead of
    // runs of a few pixels: the kernels take runs over 16, over 32 and over 64 pixels their own way.
    // The picture with holes then has stretches of 19 transparent and 38 opaque pixels, as window
    // pictures do, where the transparent copies skip or store whole steps.
    bool longRuns = false;
};

class SpanReferenceComparison : public RenderTest,
                                public ::testing::WithParamInterface<std::tuple<CompareCase, int>> {};

datakit::Image TestPicture(int width, int height, bool holes, bool longRuns = false)
{
    datakit::Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool hole = holes && longRuns ? (x + 5 * y) / 19 % 3 == 0
                              : holes           ? (x * 3 + y * 5) % 7 == 0
                              : longRuns        ? x == 70 && y % 3 == 0
                                                : (x + y) % 5 == 0 && x % 2 == 1;
            const uint16_t grey = static_cast<uint16_t>(((x + y) % 32) * 0x421);
            const uint16_t colour = static_cast<uint16_t>(((x * 37 + y * 101) & 0x7FFF) | 1);
            image.pixels.push_back(hole ? 0 : ((x + y) % 3 == 0 ? grey : colour));
        }
    return image;
}

// The reference drawn by the plain walk is what every other way must write: the fast span at the
// case's vector width, through the art walks and their kernels, and through the unclipped walk
// where the clip holds the whole image.
TEST_P(SpanReferenceComparison, FastMatchesReferenceByteForByte)
{
    const CompareCase c = std::get<0>(GetParam());
    const int bits = std::get<1>(GetParam());
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    constexpr int W = 96, H = 24;
    const datakit::Image picture = TestPicture(c.width, 20, true, c.longRuns);
    const std::vector<uint8_t> record = datakit::EncodeItemArt(TestPicture(c.width, 20, false, c.longRuns));
    ArtImage art;
    ASSERT_TRUE(ArtImage::Validate(record.data(), record.size(), art));
    const bool holdsImage =
        c.clip.left <= 3 && c.clip.top <= 2 && c.clip.right >= 3 + c.width && c.clip.bottom >= 2 + 20;

    size_t kinds = 0;
    const SpanKindInfo* info = SpanKinds(kinds);
    for (size_t k = 0; k < kinds; ++k) {
        for (int mode : {1, 4, 6}) {
            auto draw = [&](SpanFunc span, int width, bool clipped) {
                const rendertest::ScopedVectorWidth inUse(width);
                std::vector<uint16_t> out = rendertest::PatternBuffer(W, H);
                SelectBlendTable(mode);
                SetCurrentHue(17);
                ResetStipplePhase();
                if (info[k].transparentSource) {
                    BlitBitmapClipped(span, picture.pixels.data(), c.clip, picture.width, picture.height, 3,
                                      2, out.data(), W, H);
                } else {
                    SetDrawTarget(out.data(), W);
                    if (clipped)
                        DrawArtRuns(span, &art, c.clip, 3, 2);
                    else
                        DrawArtRunsUnclipped(span, &art, 3, 2);
                }
                return out;
            };
            const std::vector<uint16_t> expected = draw(info[k].reference, 128, true);
            for (bool clipped : {true, false}) {
                if (!clipped && (info[k].transparentSource || !holdsImage))
                    continue;
                const std::vector<uint16_t> out = draw(info[k].fast, bits, clipped);
                ASSERT_EQ(0, std::memcmp(expected.data(), out.data(), out.size() * 2))
                    << info[k].name << " mode " << mode << " width " << c.width
                    << (clipped ? "" : " unclipped");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModesClipsWidths, SpanReferenceComparison,
    ::testing::Combine(
        ::testing::Values(CompareCase{1, {0, 0, 96, 24}}, CompareCase{7, {0, 0, 96, 24}},
                          CompareCase{37, {0, 0, 96, 24}}, CompareCase{37, {10, 5, 31, 19}},
                          CompareCase{37, {0, 5, 96, 19}}, CompareCase{64, {4, 3, 5, 4}},
                          CompareCase{63, {20, 0, 96, 24}}, CompareCase{33, {0, 0, 17, 24}},
                          CompareCase{90, {0, 0, 96, 24}, true}, CompareCase{90, {5, 1, 80, 20}, true},
                          CompareCase{40, {0, 0, 96, 24}, true}, CompareCase{40, {0, 0, 38, 24}, true},
                          CompareCase{17, {0, 0, 96, 24}, true}, CompareCase{17, {4, 0, 96, 24}, true},
                          CompareCase{90, {0, 0, 67, 24}, true}, CompareCase{90, {0, 0, 68, 24}, true}),
        ::testing::ValuesIn(VECTOR_WIDTHS)));

} // namespace
