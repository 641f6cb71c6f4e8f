// The intra macroblock decoders: the inverse DCT, each Kx and Ra2 code, the colour tables and
// whole pictures through the data kit's encoders.
#include "audio/kx/KxCodec.h"
#include "datakit/KxEncoders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr double PI = 3.14159265358979323846;

// The orthonormal 8 x 8 inverse DCT in double precision, from levels as the quantisation table
// scales them (DC: 8 x level; AC: level x matrix x scale / 8).
void ReferenceIdct(const int levels[64], int scale, double out[64])
{
    // Rows of levels run over the horizontal frequency u, while KX_INTRA_MATRIX is read as [v * 8
    // + u], with the vertical frequency choosing the row. Levels are therefore stored transposed
    // against the matrix and the samples, and swapping either index breaks the comparison for any
    // block that isn't symmetric.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double s = 0;
            for (int u = 0; u < 8; ++u)
                for (int v = 0; v < 8; ++v) {
                    // DC ignores both the matrix and the scale. The AC product is divided by 8.0,
                    // so its fraction survives and the reference carries no rounding of its own.
                    const double f = (u == 0 && v == 0)
                                         ? 8.0 * levels[0]
                                         : levels[u * 8 + v] * KX_INTRA_MATRIX[v * 8 + u] * scale / 8.0;
                    // With DC alone both cosines are 1, so a level of 100 gives f = 800 and 800 x
                    // 0.5 / 4 = 100: the DC level is the flat sample value.
                    s += (u ? 1 : std::sqrt(0.5)) * (v ? 1 : std::sqrt(0.5)) / 4 * f *
                         std::cos((2 * x + 1) * u * PI / 16) * std::cos((2 * y + 1) * v * PI / 16);
                }
            out[y * 8 + x] = s;
        }
}

class KxIdctTest : public testing::TestWithParam<int> {};

TEST_P(KxIdctTest, WithinOneOfTheDoubleReference)
{
    const int scale = GetParam();
    // The table lives in the shared work area that w refers to, so it has to be filled for this
    // scale before quant is read below.
    KxFillQuantTable(scale);
    const KxWorkArea& w = KxWorkArea::state();
    // Seeding with the scale makes a failing trial repeatable.
    std::mt19937 rng{uint32_t(scale)};
    for (int trial = 0; trial < 200; ++trial) {
        int levels[64] = {};
        // DC ranges from -64 to 191, so samples outside 0..255 occur as well; the comparison
        // expects them unclamped.
        levels[0] = int(rng() % 256) - 64;
        // Few, mostly small coefficients as real blocks have; some rows with no AC terms at all.
        const int count = int(rng() % 12);
        // Indices run from 1 to 63, leaving DC alone, and levels from -20 to 20. A repeated index
        // overwrites the earlier level, so a block may hold fewer than count AC terms.
        for (int k = 0; k < count; ++k)
            levels[1 + rng() % 63] = int(rng() % 41) - 20;
        int32_t coefficients[64];
        for (int i = 0; i < 64; ++i)
            coefficients[i] = levels[i] * w.quant[i];
        int32_t samples[64];
        KxInverseDct(coefficients, samples, 8);
        double reference[64];
        ReferenceIdct(levels, scale, reference);
        // The reference is an unrounded double, so the limit of 1 covers both the rounding to an
        // integer and the error of the integer transform.
        for (int i = 0; i < 64; ++i)
            ASSERT_LE(std::abs(samples[i] - reference[i]), 1.0)
                << "trial " << trial << " sample " << i << ": " << samples[i] << " vs " << reference[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, KxIdctTest, testing::Values(1, 4, 16, 31));

// A plain TEST can share the fixture's name because the parameterised tests register under the
// prefixed suite name Scales/KxIdctTest.
TEST(KxIdctTest, FlatBlockIsItsDc)
{
    KxFillQuantTable(8);
    int32_t coefficients[64] = {};
    // Multiplying by quant[0] puts the level 100 in the scaled form the transform takes. The
    // result must be exact here, without the tolerance of one used against the reference.
    coefficients[0] = 100 * KxWorkArea::state().quant[0];
    int32_t samples[64];
    KxInverseDct(coefficients, samples, 8);
    for (int32_t s : samples)
        EXPECT_EQ(s, 100);
}

// --- Kx codes -------------------------------------------------------------------------------------

// A Kx block that is all zero: DC 0, then 62 and 1 zeros.
void ZeroKxBlock(datakit::KxBitWriter& w)
{
    w.put(0, 8);
    // The low three bits select the kind of run and the upper five count pairs of zeros: 31 pairs
    // cover positions 63 to 2, and the 3-bit zero below takes position 1.
    w.put(1 | 31 << 3, 8);
    w.put(0, 3);
}

// Fills positions p..1 with zeros.
void KxZerosTo1(datakit::KxBitWriter& w, int p)
{
    // Kind 5 adds one zero to its pairs and kind 1 doesn't, so p = 57 is written as 5 with 28
    // pairs and p = 56 as 1 with 28 pairs. A single zero takes the 3-bit code, since it holds no
    // pair to count. With p at 0 nothing is written, which suits a case that has already filled
    // position 1.
    while (p >= 1) {
        const int n = std::min(p, 63);
        if (n == 1)
            w.put(0, 3);
        else
            w.put((n % 2 ? 5u : 1u) | uint32_t(n / 2) << 3, 8);
        p -= n;
    }
}

struct KxCodeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::pair<uint32_t, int>> bits; // (value, width) after the DC byte
    int nextPosition;                           // where the case's codes leave p
    std::vector<std::pair<int, int>> expected;  // (scan position, level) of the non-zero ACs
};

class KxCodeTest : public testing::TestWithParam<KxCodeCase> {};

// Decodes a macroblock whose last block (Cr) holds the case, with a quantisation table of ones so
// the coefficients are the levels.
TEST_P(KxCodeTest, DecodesTheCode)
{
    const KxCodeCase& c = GetParam();
    datakit::KxBitWriter w;
    // The work area's coefficients are read after the whole macroblock is decoded, so the block
    // under test must come last; an earlier one would have been replaced.
    for (int b = 0; b < 5; ++b)
        ZeroKxBlock(w);
    // 0x9C is 156, which read as a signed byte is 156 - 256 = -100.
    w.put(0x9C, 8); // DC -100
    for (auto [value, width] : c.bits)
        w.put(value, width);
    KxZerosTo1(w, c.nextPosition);
    const Bytes data = w.finish();
    KxFillColourTables(KxPixelFormat::Rgb32);
    KxWorkArea& area = KxWorkArea::state();
    // Replaces whatever scale an earlier test left in the shared table. This has to happen before
    // decoding, which applies the table.
    std::fill(std::begin(area.quant), std::end(area.quant), 1);
    uint32_t pixels[16 * 16];
    // The pitch is in bytes: 16 pixels of 4 bytes make 64. The return value is the number of bytes
    // used, so equality also shows that the decoder stopped exactly at the end of the data.
    ASSERT_EQ(KxDecodeMacroblock32(data.data(), data.size(), pixels, 64), int(data.size()));
    int32_t want[64] = {};
    want[0] = -100;
    // Codes are written in scan order, from position 63 down to 1, and KX_SCAN turns a position
    // into a coefficient index.
    for (auto [p, level] : c.expected)
        want[KX_SCAN[p]] = level;
    // Comparing all 64 entries also catches a level written to the wrong place or left over from
    // the block before.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(area.coefficients[i], want[i]) << "coefficient " << i;
}

// Decoding starts at position 63. In OddZeroRun, 5 | 2 << 3 stands for 2 x 2 + 1 = 5 zeros at 63
// to 59, so the +1 lands on 58 and 57 is next. Six-bit levels sit above the low bits 11 in two's
// complement: -21 is stored as 43. A six-bit -1 would be 0xFF, which instead announces a whole
// signed byte, as in 0x85 for -123.
INSTANTIATE_TEST_SUITE_P(
    Codes, KxCodeTest,
    testing::Values(
        KxCodeCase{"Zero", {{0, 3}, {2, 3}}, 61, {{62, 1}}}, KxCodeCase{"PlusOne", {{2, 3}}, 62, {{63, 1}}},
        KxCodeCase{"MinusOne", {{6, 3}}, 62, {{63, -1}}},
        KxCodeCase{"TwoZeros", {{4, 3}, {6, 3}}, 60, {{61, -1}}},
        KxCodeCase{"EvenZeroRun", {{1 | 3 << 3, 8}, {2, 3}}, 56, {{57, 1}}},
        KxCodeCase{"OddZeroRun", {{5 | 2 << 3, 8}, {2, 3}}, 57, {{58, 1}}},
        KxCodeCase{"SixBitPositive", {{3 | 17 << 2, 8}}, 62, {{63, 17}}},
        KxCodeCase{"SixBitNegativeOdd", {{3 | (uint32_t(-21) & 0x3F) << 2, 8}}, 62, {{63, -21}}},
        KxCodeCase{"SixBitLimit", {{3 | 31 << 2, 8}, {3 | 32 << 2, 8}}, 61, {{63, 31}, {62, -32}}},
        KxCodeCase{"EscapeByte", {{0xFF, 8}, {0x85, 8}, {0xFF, 8}, {0x7F, 8}}, 61, {{63, -123}, {62, 127}}},
        KxCodeCase{"LastPosition", {{1 | 31 << 3, 8}, {2, 3}}, 0, {{1, 1}}}),
    [](const testing::TestParamInfo<KxCodeCase>& i) { return std::string(i.param.name); });

TEST(KxCodeTest, FaultsAreRefused)
{
    struct Fault {
        const char* name;
        std::vector<std::pair<uint32_t, int>> bits;
    };
    // In the second case two single zeros leave position 61, too few for a run of 62. In the
    // third, 62 zeros leave only position 1, and code 4 needs two places. The last one supplies a
    // single level after DC and leaves the rest of the block unfilled.
    const Fault faults[] = {
        {"run count 0", {{1, 8}}},
        {"zero run past position 1", {{0, 3}, {0, 3}, {1 | 31 << 3, 8}}},
        {"two zeros at position 1", {{1 | 31 << 3, 8}, {4, 3}}},
        {"data ends inside the block", {{2, 3}}},
    };
    for (const Fault& f : faults) {
        datakit::KxBitWriter w;
        // The DC byte of the first block; these faults all belong to that block, so no complete
        // blocks are needed ahead of them.
        w.put(0, 8);
        for (auto [value, width] : f.bits)
            w.put(value, width);
        const Bytes data = w.finish();
        uint32_t pixels[16 * 16];
        EXPECT_EQ(KxDecodeMacroblock32(data.data(), data.size(), pixels, 64), KX_BAD_DATA) << f.name;
    }
    uint32_t pixels[16 * 16];
    EXPECT_EQ(KxDecodeMacroblock32(nullptr, 0, pixels, 64), KX_BAD_DATA);
}

// --- Ra2 codes ------------------------------------------------------------------------------------

TEST(Ra2TablesTest, AcCodesFormACompletePrefixCode)
{
    // Every code but those starting with twelve zeros is taken: the Kraft sum is 1 - 2^-12.
    double kraft = 0;
    // A code of length n takes 2^-n of the code space. These powers of two add up without rounding
    // in a double, so the sum can be compared for equality.
    for (size_t i = 0; i < RA2_AC_CODE_COUNT; ++i) {
        const Ra2Code& a = RA2_AC_CODES[i];
        kraft += std::ldexp(1.0, -a.length);
        for (size_t j = 0; j < RA2_AC_CODE_COUNT; ++j) {
            const Ra2Code& b = RA2_AC_CODES[j];
            // The longer code is cut to the length of the shorter one by dropping its low bits.
            // Equal lengths give a shift of 0, so duplicate codes fail too.
            if (i != j && b.length >= a.length) {
                ASSERT_NE(b.bits >> (b.length - a.length), a.bits) << "code " << i << " prefixes code " << j;
            }
        }
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0 - std::ldexp(1.0, -12));
}

// A Ra2 stream starting with the quantiser-change flag 0 and five flat blocks of size-0 DC.
datakit::Ra2BitWriter FlatRa2Prefix()
{
    datakit::Ra2BitWriter w;
    w.put(0, 1);
    // Luminance spells DC size 0 as 100 in three bits, chrominance as 00 in two. The 2-bit code 10
    // after it ends the block, and the caller must append the Cr block.
    for (int b = 0; b < 4; ++b) {
        w.put(0x4, 3);
        w.put(2, 2);
    }
    w.put(0, 2); // Cb: size 0
    w.put(2, 2);
    return w;
}

bool DecodeRa2(datakit::Ra2BitWriter& w, KxDcPredictors& dc, Bytes& keep)
{
    // The caller owns the bytes, so they stay alive while the bit source is being read.
    keep = w.finish();
    KxSetBitSource(keep.data(), keep.size());
    int a = 0, b = 0;
    // The flag precedes the macroblock in the stream and must be consumed first. A result of 1
    // (change) or -1 (no data) counts as failure here, because the prefix writes 0.
    if (KxReadQuantChange(a, b) != 0)
        return false;
    uint32_t pixels[16 * 16];
    return KxDecodeMacroblock2Rgb32(pixels, 64, dc);
}

TEST(Ra2CodeTest, FlatBlocksFromSizeZeroDcAndEndOfBlock)
{
    KxFillQuantTable(8);
    KxFillColourTables(KxPixelFormat::Rgb555);
    datakit::Ra2BitWriter w = FlatRa2Prefix();
    w.put(0, 2); // Cr: size 0
    w.put(2, 2);
    Bytes keep = w.finish();
    KxSetBitSource(keep.data(), keep.size());
    int a = 0, b = 0;
    ASSERT_EQ(KxReadQuantChange(a, b), 0);
    KxDcPredictors dc;
    uint16_t pixels[16 * 16];
    ASSERT_TRUE(KxDecodeMacroblock2Rgb16(pixels, 32, dc));
    // No block changes its predictor, so the luminance of 128 is the value KxDcPredictors starts
    // with.
    for (int32_t s : KxWorkArea::state().luma)
        ASSERT_EQ(s, 128);
    // Mid grey in 5-5-5: 16 in each channel.
    for (uint16_t p : pixels)
        ASSERT_EQ(p, (16 << 10) | (16 << 5) | 16);
}

TEST(Ra2CodeTest, EveryAcCodeAndTheEscape)
{
    KxWorkArea& area = KxWorkArea::state();
    struct Expect {
        int run, level;
    };
    std::vector<std::pair<std::vector<std::pair<uint32_t, int>>, Expect>> cases;
    for (size_t i = 0; i < RA2_AC_CODE_COUNT; ++i) {
        const Ra2Code& c = RA2_AC_CODES[i];
        // Entries without a positive level aren't run and level pairs, so they get no case here.
        // The others are tried with both values of the sign bit that follows the code: 0 for plus,
        // 1 for minus.
        if (c.level > 0) {
            cases.push_back({{{c.bits, c.length}, {0, 1}}, {c.run, c.level}});
            cases.push_back({{{c.bits, c.length}, {1, 1}}, {c.run, -c.level}});
        }
    }
    // The escape 000001 is followed by a 6-bit run and a signed byte: 0xF0 is -16. Larger levels
    // use two bytes: 0x00 then 200 gives 200, and 0x80 then 56 gives 56 - 256 = -200. Run 62
    // reaches the last position, 1.
    cases.push_back({{{1, 6}, {5, 6}, {0x23, 8}}, {5, 0x23}});
    cases.push_back({{{1, 6}, {0, 6}, {0xF0, 8}}, {0, -16}});
    cases.push_back({{{1, 6}, {62, 6}, {0x00, 8}, {200, 8}}, {62, 200}});
    cases.push_back({{{1, 6}, {2, 6}, {0x80, 8}, {56, 8}}, {2, 56 - 256}});
    for (const auto& [bits, want] : cases) {
        KxFillQuantTable(8);
        KxFillColourTables(KxPixelFormat::Rgb32);
        datakit::Ra2BitWriter w = FlatRa2Prefix();
        w.put(0x6, 3); // Cr: DC size 3
        // A leading 0 bit marks a negative difference, so the predictor moves from 128 to 123.
        w.put(0x2, 3); // 010: 2 - 8 + 1 = -5
        for (auto [value, width] : bits)
            w.put(value, width);
        w.put(2, 2);
        // Must follow KxFillQuantTable, which would overwrite the ones; with them the coefficients
        // equal the levels.
        std::fill(std::begin(area.quant), std::end(area.quant), 1);
        KxDcPredictors dc;
        Bytes keep;
        ASSERT_TRUE(DecodeRa2(w, dc, keep)) << "run " << want.run << " level " << want.level;
        EXPECT_EQ(dc.cr, 123);
        int32_t expected[64] = {};
        expected[0] = 123;
        // The run is skipped from position 63 downwards, so run 5 puts the level at position 58.
        expected[KX_SCAN[63 - want.run]] = want.level;
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(area.coefficients[i], expected[i])
                << "run " << want.run << " level " << want.level << " coefficient " << i;
    }
}

TEST(Ra2CodeTest, QuantChangeReadsTwoNibbles)
{
    datakit::Ra2BitWriter w;
    w.put(1, 1);
    w.put(1, 1); // skipped
    w.put(0xA, 4);
    w.put(0x3, 4);
    // The flag for the second read. Had the first read stopped one bit early, the last bit of 0x3
    // would be taken as a flag of 1.
    w.put(0, 1);
    Bytes keep = w.finish();
    KxSetBitSource(keep.data(), keep.size());
    int a = 0, b = 0;
    EXPECT_EQ(KxReadQuantChange(a, b), 1);
    EXPECT_EQ(a, 0xA);
    EXPECT_EQ(b, 0x3);
    EXPECT_EQ(KxReadQuantChange(a, b), 0);
    // A source of length 0 must report -1, distinct from 0 for an unchanged quantiser.
    KxSetBitSource(keep.data(), 0);
    EXPECT_EQ(KxReadQuantChange(a, b), -1);
}

TEST(Ra2CodeTest, EndOfBlockCodes)
{
    struct EndCase {
        const char* name;
        std::pair<uint32_t, int> end;
    };
    // All three endings must give the same block. The last one writes fifteen zeros and then a 1,
    // so the zero run is longer than the twelve bits that suffice.
    const EndCase ends[] = {
        {"end-of-block code", {2, 2}},
        {"twelve zero bits", {0, 12}},
        {"more than twelve zero bits", {1, 16}},
    };
    KxWorkArea& area = KxWorkArea::state();
    for (const EndCase& c : ends) {
        KxFillQuantTable(8);
        KxFillColourTables(KxPixelFormat::Rgb32);
        datakit::Ra2BitWriter w = FlatRa2Prefix();
        w.put(0, 2);   // Cr: size 0
        w.put(0x3, 3); // run 1, level 1, then its sign: +
        w.put(0, 1);
        w.put(c.end.first, c.end.second);
        std::fill(std::begin(area.quant), std::end(area.quant), 1);
        KxDcPredictors dc;
        Bytes keep;
        ASSERT_TRUE(DecodeRa2(w, dc, keep)) << c.name;
        int32_t expected[64] = {};
        expected[0] = dc.cr; // a size-0 DC keeps the predictor
        expected[KX_SCAN[62]] = 1;
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(area.coefficients[i], expected[i]) << c.name << " coefficient " << i;
    }
}

TEST(Ra2CodeTest, FaultsAreRefused)
{
    struct Fault {
        const char* name;
        std::vector<std::pair<uint32_t, int>> bits; // the Cr block
    };
    // Run 63 would put its level at position 0, which belongs to DC. In the third case run 61
    // fills position 2, the first code 11 fills position 1, and the second has nowhere left to go.
    // The final case has a complete coefficient but no end of block.
    const Fault faults[] = {
        {"chrominance DC code outside the table", {{0xFF, 8}}},
        {"escape run past position 1", {{0, 2}, {1, 6}, {63, 6}, {5, 8}, {2, 2}}},
        {"codes past position 1", {{0, 2}, {1, 6}, {61, 6}, {1, 8}, {3, 2}, {0, 1}, {3, 2}, {0, 1}, {2, 2}}},
        {"source ends inside the block", {{0, 2}, {3, 2}}},
        {"source ends after a coefficient", {{0, 2}, {3, 3}, {0, 1}}},
    };
    for (const Fault& f : faults) {
        KxFillQuantTable(8);
        datakit::Ra2BitWriter w = FlatRa2Prefix();
        for (auto [value, width] : f.bits)
            w.put(value, width);
        Bytes keep = w.finish();
        // The stream ends where the block does: no padding bits to read as codes.
        KxSetBitSource(keep.data(), keep.size());
        int a = 0, b = 0;
        // Reading the flag must succeed, so that the failure expected below comes from the
        // macroblock itself.
        ASSERT_EQ(KxReadQuantChange(a, b), 0);
        KxDcPredictors dc;
        uint32_t pixels[16 * 16];
        EXPECT_FALSE(KxDecodeMacroblock2Rgb32(pixels, 64, dc)) << f.name;
    }
}

// --- whole pictures -------------------------------------------------------------------------------

datakit::RgbPicture TestPicture()
{
    datakit::RgbPicture p;
    p.width = 32;
    p.height = 32;
    p.rgb.resize(32 * 32 * 3);
    // Red climbs from 60 to 184 and green from 70 to 163, so nothing wraps in a byte. Blue jumps
    // at x = 16, on a macroblock boundary, so no block has to code that edge.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* c = &p.rgb[size_t(y * 32 + x) * 3];
            c[0] = uint8_t(60 + 4 * x);
            c[1] = uint8_t(70 + 3 * y);
            c[2] = uint8_t(x < 16 ? 90 : 150);
        }
    return p;
}

// The largest channel difference between the picture and decoded 32-bit pixels.
int WorstChannelError(const datakit::RgbPicture& p, const std::vector<uint32_t>& pixels)
{
    int worst = 0;
    for (int i = 0; i < p.width * p.height; ++i)
        for (int c = 0; c < 3; ++c) {
            // Channel 0 is red at bits 16 to 23, then green at 8 and blue at 0; the top byte is
            // ignored.
            const int got = int(pixels[size_t(i)] >> (16 - 8 * c)) & 0xFF;
            worst = std::max(worst, std::abs(got - int(p.rgb[size_t(i) * 3 + size_t(c)])));
        }
    return worst;
}

TEST(KxPictureTest, BothGenerationsRoundTripAPicture)
{
    const datakit::RgbPicture picture = TestPicture();
    KxFillColourTables(KxPixelFormat::Rgb32);

    // The scale must equal the one passed to the encoders, here and for the Ra2 stream below,
    // which uses this same table.
    KxFillQuantTable(2);
    const Bytes kx = datakit::EncodeKxMacroblocks(picture, 2);
    std::vector<uint32_t> kxPixels(32 * 32);
    size_t at = 0;
    for (int m = 0; m < 4; ++m) {
        // Macroblocks run left to right, then down: m = 3 starts at pixel 512 + 16 = 528. The
        // pitch passed below is that of the whole picture, 128 bytes.
        uint32_t* dst = kxPixels.data() + (m / 2) * 16 * 32 + (m % 2) * 16;
        const int used = KxDecodeMacroblock32(kx.data() + at, kx.size() - at, dst, 32 * 4);
        // Stops before an error result could be converted to size_t and added to the offset.
        ASSERT_GT(used, 0) << m;
        at += size_t(used);
    }
    EXPECT_EQ(at, kx.size());
    EXPECT_LE(WorstChannelError(picture, kxPixels), 14);

    const Bytes ra2 = datakit::EncodeRa2Macroblocks(picture, 2);
    // Both decoders read the same bytes, so the source is rewound and the predictors start afresh
    // for each pass. Within a pass the predictors carry over between macroblocks, because DC
    // values are coded as differences.
    for (bool legacy : {false, true}) {
        KxSetBitSource(ra2.data(), ra2.size());
        KxDcPredictors dc;
        std::vector<uint32_t> ra2Pixels(32 * 32);
        for (int m = 0; m < 4; ++m) {
            int a, b;
            ASSERT_EQ(KxReadQuantChange(a, b), 0);
            uint32_t* dst = ra2Pixels.data() + (m / 2) * 16 * 32 + (m % 2) * 16;
            ASSERT_TRUE(legacy ? KxDecodeMacroblock2Legacy32(dst, 32 * 4, dc)
                               : KxDecodeMacroblock2Rgb32(dst, 32 * 4, dc));
        }
        EXPECT_LE(WorstChannelError(picture, ra2Pixels), legacy ? 14 : 8) << (legacy ? "legacy" : "ra2");
    }
}

TEST(KxPictureTest, SixteenBitFormatsPlaceTheChannels)
{
    // A flat orange macroblock through the Ra2 tables in both 16-bit layouts.
    datakit::RgbPicture p;
    p.width = p.height = 16;
    p.rgb.assign(16 * 16 * 3, 0);
    for (int i = 0; i < 256; ++i) {
        p.rgb[size_t(i) * 3] = 240;
        p.rgb[size_t(i) * 3 + 1] = 128;
        p.rgb[size_t(i) * 3 + 2] = 16;
    }
    KxFillQuantTable(4);
    const Bytes ra2 = datakit::EncodeRa2Macroblocks(p, 4);
    struct Layout {
        KxPixelFormat format;
        int redShift, greenShift, greenBits;
    };
    // Only the colour tables change between the layouts; the same stream is decoded again from its
    // start, and the tables must be refilled before that.
    for (const Layout& l :
         {Layout{KxPixelFormat::Rgb555, 10, 5, 5}, Layout{KxPixelFormat::Rgb565, 11, 5, 6}}) {
        KxFillColourTables(l.format);
        KxSetBitSource(ra2.data(), ra2.size());
        int a, b;
        ASSERT_EQ(KxReadQuantChange(a, b), 0);
        KxDcPredictors dc;
        uint16_t pixels[256];
        ASSERT_TRUE(KxDecodeMacroblock2Rgb16(pixels, 32, dc));
        // The macroblock is flat, so one pixel, here row 6 and column 4, stands for the rest.
        const int red = pixels[100] >> l.redShift,
                  green = (pixels[100] >> l.greenShift) & ((1 << l.greenBits) - 1);
        const int blue = pixels[100] & 31;
        // Integer division gives 29 for red, 15 or 31 for green with 5 or 6 bits, and 1 for blue.
        // The margin of one step absorbs that truncation and the coding loss.
        EXPECT_NEAR(red, 240 * 31 / 255, 1);
        EXPECT_NEAR(green, 128 * ((1 << l.greenBits) - 1) / 255, 1);
        EXPECT_NEAR(blue, 16 * 31 / 255, 1);
    }
}

TEST(KxVersionTest, BannerNamesBothFormatsAndTheVersion)
{
    const std::string banner = KxVersionBanner();
    // Only the presence of the three pieces of text is checked, so their order and the wording
    // around them may change.
    EXPECT_NE(banner.find("Kx"), std::string::npos);
    EXPECT_NE(banner.find("Ra2"), std::string::npos);
    EXPECT_NE(banner.find("1.45"), std::string::npos);
}

} // namespace
