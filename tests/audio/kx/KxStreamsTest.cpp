// The codec's byte-stream primitives: ADPCM sound, the LZ decompressor, the bit-field unpacker
// and the block-copy frames.
#include "audio/kx/KxCodec.h"
#include "datakit/KxEncoders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// --- ADPCM --------------------------------------------------------------------------------------

struct MonoCase {
    // Suffix of the generated test's name, so it has to be unique in the suite and hold letters,
    // digits or underscores.
    const char* name;
    // Start position counted in nibbles, not bytes: even takes a byte's high nibble, odd its low
    // one. With one source byte, 2 is already past the end and nothing is decoded.
    size_t firstNibble;
    Bytes src;
    // Samples asked for. `expected` may be shorter, because the decoder stops at the end of the
    // source and returns what it decoded.
    int count;
    std::vector<int16_t> expected;
    int32_t predictor, index; // after
};

class KxAdpcmMonoTest : public testing::TestWithParam<MonoCase> {};

TEST_P(KxAdpcmMonoTest, DecodesKnownSamples)
{
    const MonoCase& c = GetParam();
    // Four spare samples beyond `count`, all 0x5555, so the sample after the last decoded one can
    // be checked even when the full count is delivered.
    std::vector<int16_t> out(size_t(c.count) + 4, 0x5555);
    int32_t predictor = 0, index = 0;
    const int n =
        KxAdpcmDecodeMono(c.firstNibble, c.src.data(), c.src.size(), out.data(), c.count, predictor, index);
    // Fatal on a mismatch, because `n` is used below as an iterator offset and an index.
    ASSERT_EQ(n, int(c.expected.size()));
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + n), c.expected);
    EXPECT_EQ(out[size_t(n)], 0x5555) << "wrote past the samples it decoded";
    EXPECT_EQ(predictor, c.predictor);
    EXPECT_EQ(index, c.index);
}

// Step 7 at index 0: nibble 7 adds 0 + 7 + 3 + 1 and moves the index by 8; then step 16 at index
// 8: nibble F subtracts 2 + 16 + 8 + 4.
INSTANTIATE_TEST_SUITE_P(Cases, KxAdpcmMonoTest,
                         testing::Values(MonoCase{"HighNibbleFirst", 0, {0x7F}, 2, {11, -19}, -19, 16},
                                         MonoCase{"OddStartTakesLowNibble", 1, {0xF7, 0x00}, 1, {11}, 11, 8},
                                         MonoCase{"CountCappedBySource", 1, {0x07}, 5, {11}, 11, 8},
                                         MonoCase{"StartPastSource", 2, {0x77}, 3, {}, 0, 0},
                                         MonoCase{"SmallNibblesLowerIndex", 0, {0x10}, 2, {1, 1}, 1, 0}),
                         [](const testing::TestParamInfo<MonoCase>& i) { return std::string(i.param.name); });

// One byte holds one stereo pair: high nibble 7 goes to the left sample, low nibble F to the
// right. Both start at step 7, giving 11 and -11. Asking for 3 pairs returns 1, since the source
// has a single byte.
TEST(KxAdpcmTest, StereoKeepsChannelsInTheirHalves)
{
    const Bytes src{0x7F};
    int16_t out[2];
    uint32_t predictors = 0, indexes = 0;
    ASSERT_EQ(KxAdpcmDecodeStereo(src.data(), src.size(), out, 3, predictors, indexes), 1);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[1], -11);
    // Both channels' state travels in one word, left in the low half and right in the high half:
    // here 0xFFF5000B.
    EXPECT_EQ(predictors, (uint32_t(uint16_t(-11)) << 16) | 11u);
    EXPECT_EQ(indexes, (8u << 16) | 8u);
}

// Covers the limits on the way out (results that overshoot) and on the way in (state handed over
// out of range).
TEST(KxAdpcmTest, PredictorAndIndexAreClamped)
{
    // Nibble 7 at the top step from near full scale: the predictor stops at 32767, the index at 88.
    const Bytes src{0x77};
    int16_t out[2];
    int32_t predictor = 32000, index = 88;
    ASSERT_EQ(KxAdpcmDecodeMono(0, src.data(), src.size(), out, 2, predictor, index), 2);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(index, 88);
    // Words that came in out of range are brought into range first.
    predictor = 1 << 20;
    index = -5;
    // The index shows that clamping comes first: -5 becomes 0 and nibble 7 adds 8, giving 8.
    // Unclamped it would have ended at 3.
    ASSERT_EQ(KxAdpcmDecodeMono(0, src.data(), src.size(), out, 1, predictor, index), 1);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(index, 8);
}

// ADPCM is lossy, so the samples are compared within a bound, but the decoder's final predictor
// and index must equal the encoder's exactly. Any drift between the two state machines would show
// there.
TEST(KxAdpcmTest, RoundTripFollowsTheSignal)
{
    std::vector<int16_t> pcm(4000);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(9000 * std::sin(double(i) * 0.031) + 3000 * std::sin(double(i) * 0.17));
    int32_t ep = 0, ei = 0;
    const Bytes coded = datakit::EncodeAdpcmMono(pcm.data(), pcm.size(), ep, ei);
    std::vector<int16_t> back(pcm.size());
    int32_t dp = 0, di = 0;
    ASSERT_EQ(KxAdpcmDecodeMono(0, coded.data(), coded.size(), back.data(), int(back.size()), dp, di),
              int(pcm.size()));
    EXPECT_EQ(dp, ep);
    EXPECT_EQ(di, ei);
    double error = 0;
    // The first 100 samples are left out: the step starts at its smallest, 7, and needs some
    // samples to grow to the slope of the signal.
    for (size_t i = 100; i < pcm.size(); ++i)
        error = std::max(error, std::abs(double(pcm[i]) - back[i]));
    EXPECT_LT(error, 700.0);

    // Stereo: a different signal in each channel comes back in its own channel.
    std::vector<int16_t> pairs(2 * 2000);
    // The channels differ in amplitude, frequency and phase, so swapped or mixed channels would
    // break the error bound below.
    for (size_t i = 0; i < 2000; ++i) {
        pairs[2 * i] = int16_t(8000 * std::sin(double(i) * 0.02));
        pairs[2 * i + 1] = int16_t(-5000 * std::cos(double(i) * 0.05));
    }
    uint32_t sp = 0, si = 0;
    const Bytes stereo = datakit::EncodeAdpcmStereo(pairs.data(), 2000, sp, si);
    std::vector<int16_t> stereoBack(pairs.size());
    uint32_t dsp = 0, dsi = 0;
    ASSERT_EQ(KxAdpcmDecodeStereo(stereo.data(), stereo.size(), stereoBack.data(), 2000, dsp, dsi), 2000);
    EXPECT_EQ(dsp, sp);
    EXPECT_EQ(dsi, si);
    // Starts at value 200, which is pair 100, for the same settling time as in mono.
    for (size_t i = 200; i < pairs.size(); ++i)
        ASSERT_LT(std::abs(double(pairs[i]) - stereoBack[i]), 700.0) << "sample " << i;
}

// --- LZ -----------------------------------------------------------------------------------------

struct UnpackCase {
    const char* name;
    Bytes data;
    // The size stated in the header, which is what the call returns. It need not match the bytes
    // written: HeaderAndEndOnly returns 0x010203 and writes none.
    int32_t result;
    // The expected bytes; their number is also passed as the capacity, so each case has to fit
    // exactly.
    std::string output;
};

class KxUnpackTest : public testing::TestWithParam<UnpackCase> {};

TEST_P(KxUnpackTest, RunsTheCommands)
{
    const UnpackCase& c = GetParam();
    // Eight guard bytes follow the capacity. They also keep the buffer non-empty for the case
    // without output.
    std::vector<uint8_t> out(c.output.size() + 8, 0xEE);
    // Starts at a wrong value, so a case that writes nothing still proves that the count is set to
    // 0.
    size_t written = 99;
    EXPECT_EQ(KxUnpack(c.data.data(), c.data.size(), out.data(), c.output.size(), true, &written), c.result);
    ASSERT_EQ(written, c.output.size());
    EXPECT_EQ(std::string(out.begin(), out.begin() + long(written)), c.output);
    EXPECT_EQ(out[written], 0xEE);
    // Without the decode flag only the header is read.
    EXPECT_EQ(KxUnpack(c.data.data(), c.data.size(), nullptr, 0, false), c.result);
}

// Literals follow their command's bytes and are output before its copy, and a stored distance is
// one less than the real one. ThreeByte, traced: E0 outputs abcd; 81 80 05 means length 1 + 4 = 5,
// two literals and distance 5 + 1 = 6; after x and y the copy starts six bytes back, at a, and
// adds abcdx. Commands FC to FF end the stream with 0 to 3 last literals.
INSTANTIATE_TEST_SUITE_P(
    Commands, KxUnpackTest,
    testing::Values(
        // The 5-byte header and the end command alone: the size is returned, nothing written.
        UnpackCase{"HeaderAndEndOnly", {0x10, 0xFB, 0x01, 0x02, 0x03, 0xFC}, 0x010203, ""},
        // Bit 0 of the first byte: a compressed size follows and is skipped.
        UnpackCase{"EightByteHeader", {0x11, 0xFB, 9, 9, 9, 0, 0, 2, 0xFE, 'a', 'b'}, 2, "ab"},
        // Four literals, then a 2-byte copy of 3 at distance 1: a run of the last byte.
        UnpackCase{"TwoByteRunFill",
                   {0x10, 0xFB, 0, 0, 7, 0xE0, 'a', 'b', 'c', 'd', 0x00, 0x00, 0xFC},
                   7,
                   "abcdddd"},
        // One literal before a copy of 5 from distance 4 (overlapping).
        UnpackCase{"TwoByteLiteralsAndDistance",
                   {0x10, 0xFB, 0, 0, 10, 0xE0, 'a', 'b', 'c', 'd', 0x09, 0x03, 'e', 0xFC},
                   10,
                   "abcdebcdeb"},
        // Distance bits 8-10 in b0's top bits: 0x20 with b1 = 0 gives distance 257.
        UnpackCase{
            "TwoByteHighDistance",
            {0x10, 0xFB, 0, 0x01, 0x04, 0xE0, 'w', 'x', 'y', 'z', 0xC0, 0x00, 0x00, 248, 0x20, 0x00, 0xFC},
            0x104,
            "wxyz" + std::string(253, 'z') + "wxy"},
        // 3-byte form: 2 literals from b1's top bits, length (b0 & 0x3F) + 4, 14-bit distance.
        UnpackCase{"ThreeByte",
                   {0x10, 0xFB, 0, 0, 11, 0xE0, 'a', 'b', 'c', 'd', 0x81, 0x80, 0x05, 'x', 'y', 0xFC},
                   11,
                   "abcdxyabcdx"},
        // 4-byte form: length ((b0 & 0x0C) << 6) + b3 + 5, here 256 + 1 + 5.
        UnpackCase{"FourByte",
                   {0x10, 0xFB, 0, 0x01, 0x07, 0xC5, 0x00, 0x00, 0x01, 'z', 0xFC},
                   263,
                   std::string(263, 'z')},
        // 0xE1: eight literals; 0xFF: three literals and the end.
        UnpackCase{"LiteralRunsAndEnd",
                   {0x10, 0xFB, 0, 0, 11, 0xE1, '1', '2', '3', '4', '5', '6', '7', '8', 0xFF, '9', 'A', 'B'},
                   11,
                   "123456789AB"}),
    [](const testing::TestParamInfo<UnpackCase>& i) { return std::string(i.param.name); });

// Each stream breaks off or reaches outside a buffer at one point, and the call must return
// KX_BAD_DATA without writing past the capacity. Bytes already written below the capacity are not
// checked.
TEST(KxUnpackTest, FaultsAreRefused)
{
    struct Fault {
        const char* name;
        Bytes data;
        size_t capacity;
    };
    // Some of the numbers: command 01 01 has one literal and distance 2, but only one byte is out
    // by then. C4 00 00 FF asks for 256 + 255 + 5 = 516 bytes with a capacity of 64. E1 announces
    // eight literals where three remain, or where only six fit.
    const Fault faults[] = {
        {"header cut short", {0x10, 0xFB, 0, 0}, 16},
        {"long header cut short", {0x11, 0xFB, 0, 0, 0, 0, 0}, 16},
        {"distance before the output start", {0x10, 0xFB, 0, 0, 4, 0x01, 0x01, 'a', 0xFC}, 16},
        {"literals past the input", {0x10, 0xFB, 0, 0, 8, 0xE1, 'a', 'b', 'c'}, 16},
        {"command past the input", {0x10, 0xFB, 0, 0, 8, 0xE0, 'a', 'b', 'c', 'd', 0xC0, 0x00}, 16},
        {"copy past the capacity",
         {0x10, 0xFB, 0, 1, 0, 0xE0, 'a', 'b', 'c', 'd', 0xC4, 0, 0, 0xFF, 0xFC},
         64},
        {"literals past the capacity",
         {0x10, 0xFB, 0, 0, 8, 0xE1, '1', '2', '3', '4', '5', '6', '7', '8', 0xFC},
         6},
        {"no end command", {0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b', 'c', 'd'}, 16},
    };
    for (const Fault& f : faults) {
        std::vector<uint8_t> out(f.capacity + 8, 0xEE);
        EXPECT_EQ(KxUnpack(f.data.data(), f.data.size(), out.data(), f.capacity, true), KX_BAD_DATA)
            << f.name;
        EXPECT_EQ(out[f.capacity], 0xEE) << f.name;
    }
    // A null source gives 0, even with a nonzero length.
    EXPECT_EQ(KxUnpack(nullptr, 10, nullptr, 0, true), 0);
}

// The sizes lie around the smallest literal run of four and go up to 70000, which needs the third
// byte of the header's size field. The seed is fixed, so a failure repeats.
TEST(KxUnpackTest, PackerRoundTrip)
{
    std::mt19937 rng(7);
    for (size_t size : {0u, 1u, 3u, 4u, 5u, 117u, 5000u, 70000u}) {
        Bytes data(size);
        // Stretches of 300 bytes alternate between full-range random bytes, which hardly ever
        // repeat, and values 0 to 3, which give the packer many matches.
        for (size_t i = 0; i < size; ++i)
            data[i] = (i / 300) % 2 ? uint8_t(rng() % 4) : uint8_t(rng());
        const Bytes packed = datakit::PackKxLz(data);
        // One byte more than needed, so that size 0 still has a real buffer; the capacity passed
        // below is the exact size.
        Bytes out(size + 1);
        size_t written = 0;
        ASSERT_EQ(KxUnpack(packed.data(), packed.size(), out.data(), size, true, &written), int32_t(size));
        ASSERT_EQ(written, size);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin())) << size;
    }
}

// --- bit fields, doubling, palette ---------------------------------------------------------------

TEST(KxUnpackBitsTest, FieldsAreLeastSignificantFirst)
{
    // 0xB4 0x01 = bits (from bit 0) 0010 1101 1000 0000: 3-bit fields 4, 6, 6.
    const Bytes src{0xB4, 0x01};
    uint32_t out[4];
    // The return value is the last field unpacked, here the third.
    EXPECT_EQ(KxUnpackBits(out, src.data(), src.size(), 3, 3), 6u);
    EXPECT_EQ(out[0], 4u);
    EXPECT_EQ(out[1], 6u);
    EXPECT_EQ(out[2], 6u);
    // Bits past the source read as 0.
    EXPECT_EQ(KxUnpackBits(out, src.data(), 1, 4, 3), 0u);
    // The third field straddles the end of the one-byte source: bits 6 and 7 are 0 and 1, and the
    // missing third bit reads as 0, giving 2. With the second byte present it was 6.
    EXPECT_EQ(out[2], 2u);
    // A width outside 1-25 writes nothing.
    out[0] = 77;
    EXPECT_EQ(KxUnpackBits(out, src.data(), src.size(), 1, 26), 0u);
    EXPECT_EQ(out[0], 77u);
}

// The count of 37 is odd, so for widths that are not a multiple of 8 the packed data ends inside a
// byte. 25 is the widest field that fits a 32-bit word from any bit offset: 7 + 25 = 32.
TEST(KxUnpackBitsTest, EveryWidthRoundTrips)
{
    std::mt19937 rng(3);
    for (int width : {1, 2, 3, 5, 7, 8, 9, 12, 16, 17, 24, 25}) {
        std::vector<uint32_t> fields(37);
        for (uint32_t& f : fields)
            f = rng() & ((1u << width) - 1);
        const Bytes packed = datakit::PackKxBits(fields, width);
        std::vector<uint32_t> back(fields.size());
        EXPECT_EQ(KxUnpackBits(back.data(), packed.data(), packed.size(), back.size(), width), fields.back());
        EXPECT_EQ(back, fields) << "width " << width;
    }
}

// Palette entries are four bytes wide; the first three are cut to their top six bits, so 255
// becomes 63. Each component follows its own formula, so swapped components would be noticed.
TEST(KxPixelsTest, DoublingAndPalette)
{
    const Bytes src{1, 2, 255, 0};
    Bytes out(8, 0xEE);
    KxDoublePixels(src.data(), out.data(), src.size());
    EXPECT_EQ(out, (Bytes{1, 1, 2, 2, 255, 255, 0, 0}));

    Bytes entries(1024);
    for (int i = 0; i < 256; ++i) {
        entries[4 * i] = uint8_t(i);
        entries[4 * i + 1] = uint8_t(255 - i);
        entries[4 * i + 2] = uint8_t(i ^ 0x5A);
        entries[4 * i + 3] = 0xFF;
    }
    KxPalette palette;
    KxSetPalette(entries.data(), palette);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(palette.rgb[i][0], i >> 2);
        EXPECT_EQ(palette.rgb[i][1], (255 - i) >> 2);
        EXPECT_EQ(palette.rgb[i][2], (i ^ 0x5A) >> 2);
    }
}

// --- block copy ----------------------------------------------------------------------------------

// An 8 x 8 frame of 2 x 2 blocks (pitch 8): the reference holds 10 x row + column.
struct BlockFixture {
    // Reference pixels are 0 to 77, codebook pixels 200 to 231 and the untouched destination 0xEE
    // (238), so a wrong pixel's value tells where it came from.
    Bytes reference = Bytes(64);
    Bytes destination = Bytes(64, 0xEE);
    // Byte offsets added to a block's own position to find its source in the reference; one row is
    // 8 bytes.
    std::vector<int32_t> motion{0, -4, 32 + 4};
    // Two entries of 16 bytes, each a 4 x 4 block stored row by row.
    Bytes codebook = Bytes(32);
    // One per block, row by row. Values below the number of motion offsets pick an offset; higher
    // ones pick a codebook entry, counted from there.
    std::vector<uint32_t> indexes;

    BlockFixture()
    {
        for (int i = 0; i < 64; ++i)
            reference[size_t(i)] = uint8_t(10 * (i / 8) + i % 8);
        for (int i = 0; i < 32; ++i)
            codebook[size_t(i)] = uint8_t(200 + i);
    }

    // Set `indexes` and `motion` before calling this: the frame takes the vectors' data pointers
    // and sizes as they are now, so a later assignment could leave it with stale ones. The fixture
    // has to outlive the frame.
    KxBlockFrame frame()
    {
        KxBlockFrame f;
        f.indexes = indexes.data();
        f.indexCount = indexes.size();
        f.reference = reference.data();
        f.destination = destination.data();
        f.frameBytes = 64;
        // Codebook numbering begins right after the motion offsets, so it moves when a test
        // changes their number.
        f.codebookStart = uint32_t(motion.size());
        f.motion = motion.data();
        f.codebook = codebook.data();
        f.codebookEntries = 2;
        f.pitch = 8;
        f.blocksPerRow = 2;
        f.blockRows = 2;
        return f;
    }
};

TEST(KxCopyBlocksTest, ReferenceMotionAndCodebook)
{
    BlockFixture b;
    // Top-left in place; top-right from the top-left (-4); bottom-left codebook entry 1,
    // bottom-right codebook entry 0.
    b.indexes = {0, 1, 4, 3};
    // Three offsets put the codebook start at 3, so index 4 is entry 1 and index 3 is entry 0.
    b.motion = {0, -4, -36};
    ASSERT_TRUE(KxCopyBlocks(b.frame()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Worked pixels: x 5, y 1 comes from reference row 1, column 1, so 11; x 2, y 5 is
            // codebook entry 1, row 1, column 2, so 200 + 16 + 4 + 2 = 222.
            uint8_t want;
            if (y < 4)
                want = uint8_t(10 * y + x % 4);
            else if (x < 4)
                want = uint8_t(200 + 16 + (y - 4) * 4 + x);
            else
                want = uint8_t(200 + (y - 4) * 4 + (x - 4));
            EXPECT_EQ(b.destination[size_t(y * 8 + x)], want) << x << "," << y;
        }
}

TEST(KxCopyBlocksTest, FaultsAreRefused)
{
    struct Fault {
        const char* name;
        std::vector<uint32_t> indexes;
        std::vector<int32_t> motion;
        int blocksPerRow;
    };
    // The limits are missed by one where possible. Index 5 is entry 2 of a codebook with entries 0
    // and 1. Block 1 starts at byte 4, so -5 reaches byte -1. Block 3 starts at 36 and ends at 63,
    // so +1 reads byte 64. Three blocks a row need 12 bytes of an 8-byte pitch; that case has all
    // six indexes, so only the width is wrong.
    const Fault faults[] = {
        {"index past the codebook", {0, 0, 0, 5}, {0, 0, 0}, 2},
        {"motion before the frame", {0, 1, 0, 0}, {0, -5, 0}, 2},
        {"motion past the frame", {0, 0, 0, 2}, {0, 0, 1}, 2},
        {"too few indexes", {0, 0, 0}, {0, 0, 0}, 2},
        {"blocks wider than the pitch", {0, 0, 0, 0, 0, 0}, {0, 0, 0}, 3},
    };
    for (const Fault& f : faults) {
        BlockFixture b;
        b.indexes = f.indexes;
        b.motion = f.motion;
        KxBlockFrame frame = b.frame();
        // Overridden after `frame()`, which always sets 2.
        frame.blocksPerRow = f.blocksPerRow;
        EXPECT_FALSE(KxCopyBlocks(frame)) << f.name;
    }
}

} // namespace
