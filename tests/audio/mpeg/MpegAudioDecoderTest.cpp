#include "audio/mpeg/MpegAudioDecoder.h"
#include "audio/mpeg/Layer3FrameWriter.h"
#include "audio/mpeg/MpegReference.h"
#include "audio/mpeg/MpegTables.h"
#include "datakit/MpegLayer1Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace mpegref;

namespace {

// Samples per channel the decoder holds back at the start, by layer.
int SkipSamples(int layer)
{
    return layer == 1 ? 545 : layer == 2 ? 481 : 1105;
}

// Mean square sample value.
double MeanEnergy(const Pcm& pcm)
{
    double energy = 0;
    for (int16_t v : pcm)
        energy += double(v) * v;
    return energy / double(pcm.size());
}

struct Fixture {
    const char* encoder; // "lame", "twolame" or "layer1" (the data kit's writer)
    int rate;
    int channels;
    const char* options; // encoder options; for "layer1": bitrate, mode, joint bound, crc
};

Bytes MakeFixture(const Fixture& f, double seconds = 1.5)
{
    const Pcm signal = MakeSignal(f.rate, f.channels, seconds);
    const std::string encoder = f.encoder;
    if (encoder == "lame")
        return EncodeLame(signal, f.rate, f.channels, f.options);
    if (encoder == "twolame")
        return EncodeTwolame(signal, f.rate, f.channels, f.options);
    datakit::Layer1Options o;
    o.rate = f.rate;
    o.channels = f.channels;
    int crc = 0;
    std::sscanf(f.options, "%d %d %d %d", &o.bitrate, &o.mode, &o.jointBound, &crc);
    o.crc = crc != 0;
    return datakit::EncodeLayer1(signal, o);
}

bool Available(const Fixture& f)
{
    return std::string(f.encoder) == "layer1" || HaveProgram(f.encoder);
}

struct ReferenceCase {
    const char* name;
    Fixture fixture;
};

class ReferenceTest : public testing::TestWithParam<ReferenceCase> {};

// Every sample after the initial skip against the reference decoder: layers I and II within
// 2 LSB (float synthesis both sides); layer III, whose synthesis here is 16-bit fixed point,
// at 60 dB SNR or better and no sample off by more than 64.
TEST_P(ReferenceTest, MatchesReferenceDecoder)
{
    const Fixture& f = GetParam().fixture;
    if (!Available(f))
        GTEST_SKIP() << f.encoder << " is not installed";
    const Bytes file = MakeFixture(f);
    ASSERT_FALSE(file.empty());
    MpegAudioDecoder probe;
    ASSERT_EQ(probe.Open(file.data(), file.size()), 0);
    const int layer = probe.Layer();
    int channels = 0;
    const Pcm reference = ReferenceDecode(file, &channels);
    ASSERT_EQ(channels, f.channels);
    ASSERT_EQ(probe.Channels(), f.channels);
    const Pcm ours = DecodeAll(file);
    const size_t skip = size_t(SkipSamples(layer)) * size_t(f.channels);
    const Comparison cmp = Compare(ours, reference, skip);
    EXPECT_EQ(ours.size() + skip, reference.size());
    RecordProperty("snr_db", std::to_string(cmp.snrDb));
    RecordProperty("max_error", cmp.maxError);
    if (layer == 3) {
        EXPECT_GE(cmp.snrDb, 60.0);
        EXPECT_LE(cmp.maxError, 64);
    } else {
        EXPECT_LE(cmp.maxError, 2);
    }
}

const ReferenceCase REFERENCE_CASES[] = {
    {"L3_44k_joint", {"lame", 44100, 2, "-b 128"}},
    {"L3_48k_stereo", {"lame", 48000, 2, "-m s -b 192"}},
    {"L3_32k_mono", {"lame", 32000, 1, "-b 64"}},
    {"L3_44k_forced_joint_320", {"lame", 44100, 2, "-m j -b 320"}},
    {"L3_lsf_22k_joint", {"lame", 22050, 2, "-b 64"}},
    {"L3_lsf_24k_mono", {"lame", 24000, 1, "-b 32"}},
    {"L3_lsf_16k_stereo", {"lame", 16000, 2, "-m s -b 48"}},
    {"L3_crc", {"lame", 44100, 2, "-p -b 128"}},
    {"L3_no_reservoir", {"lame", 44100, 2, "--nores -b 160"}},
    {"L3_vbr", {"lame", 44100, 2, "-V 2"}},
    {"L3_vbr_lsf_mono", {"lame", 22050, 1, "-V 5"}},
    {"L3_no_info_tag", {"lame", 48000, 2, "-t -b 96"}},
    {"L2_table_a_48k", {"twolame", 48000, 2, "-b 192"}},
    {"L2_table_b_44k", {"twolame", 44100, 2, "-b 192"}},
    {"L2_table_c_44k", {"twolame", 44100, 2, "-b 64"}},
    {"L2_table_d_32k", {"twolame", 32000, 2, "-b 64"}},
    {"L2_table_lsf_24k_top_rate", {"twolame", 24000, 2, "-b 160"}},
    {"L2_table_lsf_16k_mono", {"twolame", 16000, 1, "-b 32"}},
    {"L2_joint", {"twolame", 44100, 2, "-m j -b 128"}},
    {"L2_crc", {"twolame", 48000, 2, "-p -b 256"}},
    {"L2_mono_32k", {"twolame", 32000, 1, "-b 80"}},
    {"L1_44k_stereo", {"layer1", 44100, 2, "384 0 4 0"}},
    {"L1_joint_bound_4", {"layer1", 44100, 2, "256 1 4 0"}},
    {"L1_joint_bound_16", {"layer1", 48000, 2, "192 1 16 0"}},
    {"L1_crc", {"layer1", 32000, 2, "288 0 4 1"}},
    {"L1_mono", {"layer1", 48000, 1, "192 3 4 0"}},
    {"L1_lsf", {"layer1", 22050, 2, "192 0 4 0"}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceTest, testing::ValuesIn(REFERENCE_CASES),
                         [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

// The first output byte is this many bytes into the reference decoder's output of all frames:
// the end of the first MPEG-1 layer III frame, the second frame's middle for LSF layer III and
// layer I, and the first frame's middle for layer II.
struct OffsetCase {
    const char* name;
    Fixture fixture;
    size_t firstByte;
};

class StartOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(StartOffsetTest, OutputStartsThatFarIn)
{
    const OffsetCase& c = GetParam();
    if (!Available(c.fixture))
        GTEST_SKIP() << c.fixture.encoder << " is not installed";
    const Bytes file = MakeFixture(c.fixture, 0.5);
    const Pcm reference = ReferenceDecode(file);
    const Pcm ours = DecodeAll(file);
    ASSERT_GT(ours.size(), 2000u);
    const Pcm head(ours.begin(), ours.begin() + 2000);
    MpegAudioDecoder probe;
    ASSERT_EQ(probe.Open(file.data(), file.size()), 0);
    const int tolerance = probe.Layer() == 3 ? 64 : 2;
    EXPECT_LE(Compare(head, reference, c.firstByte / 2).maxError, tolerance);
    // One frame off would not match.
    EXPECT_GT(Compare(head, reference, c.firstByte / 2 + 64).maxError, 64);
}

const OffsetCase OFFSET_CASES[] = {
    {"L3_mpeg1_stereo", {"lame", 44100, 2, "-m s -b 128"}, 4420},
    {"L3_lsf_stereo", {"lame", 22050, 2, "-m s -b 64"}, 2304 + 2116},
    {"L1_stereo", {"layer1", 44100, 2, "384 0 4 0"}, 1536 + 644},
    {"L2_stereo", {"twolame", 44100, 2, "-b 192"}, 1924},
};

INSTANTIATE_TEST_SUITE_P(Layers, StartOffsetTest, testing::ValuesIn(OFFSET_CASES),
                         [](const testing::TestParamInfo<OffsetCase>& info) { return info.param.name; });

class StreamTest : public testing::TestWithParam<ReferenceCase> {};

// Reads of any size give the same byte stream.
TEST_P(StreamTest, OneByteReadsGiveTheSameBytes)
{
    const Fixture& f = GetParam().fixture;
    if (!Available(f))
        GTEST_SKIP() << f.encoder << " is not installed";
    const Bytes file = MakeFixture(f, 0.4);
    const Pcm whole = DecodeAll(file);
    const Pcm bytewise = DecodeAll(file, 1);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole, bytewise);
}

// After the end, a rewind continues with the first frame, without a second skip.
TEST_P(StreamTest, RewindAfterTheEndRestartsWithoutSkip)
{
    const Fixture& f = GetParam().fixture;
    if (!Available(f))
        GTEST_SKIP() << f.encoder << " is not installed";
    const Bytes file = MakeFixture(f, 0.4);
    const Pcm reference = ReferenceDecode(file);
    MpegAudioDecoder d;
    ASSERT_EQ(d.Open(file.data(), file.size()), 0);
    std::vector<uint8_t> buffer(1 << 20);
    size_t total = 0;
    while (size_t n = d.Read(buffer.data(), 4096)) {
        total += n;
        ASSERT_LT(total, buffer.size());
    }
    EXPECT_EQ(d.Read(buffer.data(), 4096), 0u);
    d.Rewind();
    Pcm again(4000);
    ASSERT_EQ(d.Read(reinterpret_cast<uint8_t*>(again.data()), again.size() * 2), again.size() * 2);
    EXPECT_LE(Compare(again, reference, 0).maxError, d.Layer() == 3 ? 64 : 2);
}

const ReferenceCase STREAM_CASES[] = {
    {"L1", {"layer1", 44100, 2, "384 0 4 0"}},
    {"L2", {"twolame", 48000, 2, "-b 192"}},
    {"L3", {"lame", 44100, 2, "-b 128"}},
    {"L3_lsf_mono", {"lame", 22050, 1, "-b 32"}},
};

INSTANTIATE_TEST_SUITE_P(Layers, StreamTest, testing::ValuesIn(STREAM_CASES),
                         [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

TEST(MpegAudioDecoderTest, CrcProtectionChangesNothingInTheSound)
{
    const Pcm signal = MakeSignal(44100, 2, 0.5);
    datakit::Layer1Options o;
    const Pcm plain = DecodeAll(datakit::EncodeLayer1(signal, o));
    o.crc = true;
    const Bytes protectedFile = datakit::EncodeLayer1(signal, o);
    ASSERT_EQ(protectedFile[1] & 1, 0);
    EXPECT_EQ(DecodeAll(protectedFile), plain);
}

// Headers that the first frame may not have: open fails.
TEST(MpegAudioDecoderTest, OpenRefusesHeadersWithoutAFrame)
{
    const uint32_t headers[] = {
        0xFFE3'9000u, // 11-bit sync only (the unofficial lowest rates)
        0xFFF9'9000u, // layer bits 00
        0xFFFB'0000u, // free format
        0xFFFB'F000u, // bitrate index 15
        0xFFFB'9C00u, // frequency index 3
        0x7FFB'9000u, // no sync
    };
    for (uint32_t h : headers) {
        Bytes data(2000, 0);
        data[0] = uint8_t(h >> 24);
        data[1] = uint8_t(h >> 16);
        data[2] = uint8_t(h >> 8);
        data[3] = uint8_t(h);
        MpegAudioDecoder d;
        EXPECT_EQ(d.Open(data.data(), data.size()), -1) << std::hex << h;
        uint8_t out[16];
        EXPECT_EQ(d.Read(out, sizeof out), 0u);
    }
    MpegAudioDecoder d;
    EXPECT_EQ(d.Open(nullptr, 0), -1);
    const uint8_t shortData[2] = {0xFF, 0xFB};
    EXPECT_EQ(d.Open(shortData, 2), -1);
}

Bytes Concatenated(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The 128-byte title tag that closes many songs; its text holds a sync word that a search for
// frames could take for a header.
Bytes TitleTag()
{
    Bytes tag(128, ' ');
    std::memcpy(tag.data(), "TAG", 3);
    tag[40] = 0xFF;
    tag[41] = 0xFB;
    tag[42] = 0x90;
    tag[43] = 0x00;
    return tag;
}

// A stream starts only where the headers after the first agree with it (or the data ends after
// whole frames): a lone sync word, a first frame cut short, or a second frame of another format
// does not open.
TEST(MpegAudioDecoderTest, OpenWantsTheNextHeadersToAgree)
{
    datakit::Layer1Options o;
    o.rate = 48000; // no padding: every frame 4 * 12000 * 384 / 48000 = 384 bytes
    const Bytes frames = datakit::EncodeLayer1(MakeSignal(48000, 2, 0.05), o);
    ASSERT_GE(frames.size(), 3 * 384u);
    auto head = [&](size_t n) { return Bytes(frames.begin(), frames.begin() + long(n)); };
    Bytes otherRate = head(384);
    otherRate[2] ^= 0x04; // frequency index 1 (48 kHz) becomes 0 (44.1 kHz)
    Bytes mixed = head(384);
    mixed.insert(mixed.end(), otherRate.begin(), otherRate.end());
    Bytes junkAfter = head(384);
    junkAfter.insert(junkAfter.end(), 500, 0x55);
    auto tagged = [&](size_t n) { return Concatenated(head(n), TitleTag()); };
    struct Case {
        const char* name;
        Bytes data;
        int result;
    };
    const Case cases[] = {
        {"a header alone", head(4), -1},
        {"the first frame cut short", head(383), -1},
        {"a frame and then no header", junkAfter, -1},
        {"a frame and then one of another rate", mixed, -1},
        {"one whole frame", head(384), 0},
        {"one whole frame and two stray bytes", head(386), 0},
        {"two frames and a cut third", head(2 * 384 + 100), 0},
        {"three frames", head(3 * 384), 0},
        {"one frame and a title tag", tagged(384), 0},
        {"two frames and a title tag", tagged(2 * 384), 0},
        {"a cut frame and a title tag", tagged(300), -1},
    };
    for (const Case& c : cases) {
        MpegAudioDecoder d;
        EXPECT_EQ(d.Open(c.data.data(), c.data.size()), c.result) << c.name;
        EXPECT_EQ(MpegAudioDecoder::StreamStartsAt(c.data.data(), c.data.size(), 0), c.result == 0) << c.name;
    }
}

// Damage that must end or be skipped without a hang: the decoder looks forward for the next
// valid header and stops at the end of the data.
struct DamageCase {
    const char* name;
    size_t keepFraction; // per thousand of the clean file kept
    int tailBytes;       // bytes appended after it
    int tailKind;        // 0 random, 1 all 0xFF, 2 repeated valid-looking headers of bitrate 15
};

class DamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, EndsWithoutAHang)
{
    const DamageCase& c = GetParam();
    for (const Fixture f : {Fixture{"layer1", 44100, 2, "384 0 4 0"}, Fixture{"lame", 44100, 2, "-b 128"},
                            Fixture{"twolame", 44100, 2, "-b 192"}}) {
        if (!Available(f))
            continue;
        Bytes file = MakeFixture(f, 0.5);
        const Pcm clean = DecodeAll(file);
        file.resize(file.size() * c.keepFraction / 1000);
        std::mt19937 rng(7);
        for (int i = 0; i < c.tailBytes; ++i) {
            if (c.tailKind == 0)
                file.push_back(uint8_t(rng()));
            else if (c.tailKind == 1)
                file.push_back(0xFF);
            else
                file.push_back(i % 4 == 0 ? 0xFF : i % 4 == 1 ? 0xFB : i % 4 == 2 ? 0xF0 : 0x00);
        }
        const Pcm damaged = DecodeAll(file, 4096, size_t(1) << 24);
        // Bounded output: no more than the clean file's plus what the tail could hold.
        EXPECT_LE(damaged.size(), clean.size() + size_t(c.tailBytes) * 200 + 4608) << f.encoder;
    }
}

const DamageCase DAMAGE_CASES[] = {
    {"truncated_half", 500, 0, 0},         {"truncated_to_a_header", 1, 0, 0},
    {"random_tail", 1000, 20000, 0},       {"truncated_then_random", 700, 5000, 0},
    {"tail_of_sync_bytes", 1000, 5000, 1}, {"tail_of_forbidden_headers", 1000, 5000, 2},
};

INSTANTIATE_TEST_SUITE_P(Files, DamageTest, testing::ValuesIn(DAMAGE_CASES),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// Bytes between frames (a lost sync) are skipped: layer I frames do not depend on each other, so
// the output is the clean one.
// A damaged header costs its own frame only, wherever it lies before a title tag.
TEST(MpegAudioDecoderTest, ADamagedHeaderNearTheTagLosesOnlyItsFrame)
{
    datakit::Layer1Options o;
    o.rate = 48000; // 384-byte frames
    const Bytes clean = datakit::EncodeLayer1(MakeSignal(48000, 2, 0.05), o);
    const int frames = int(clean.size() / 384);
    ASSERT_GE(frames, 6);
    const size_t whole = DecodeAll(clean).size(), perFrame = 384 * 2;
    ASSERT_GT(whole, perFrame);
    EXPECT_EQ(DecodeAll(Concatenated(clean, TitleTag())).size(), whole);
    for (int damaged = frames - 3; damaged < frames; ++damaged) {
        Bytes data = Concatenated(clean, TitleTag());
        data[size_t(damaged) * 384 + 1] = 0x00; // no sync
        EXPECT_EQ(DecodeAll(data).size(), whole - perFrame) << "frame " << damaged;
    }
}

TEST(MpegAudioDecoderTest, LostSyncFindsTheNextFrame)
{
    const Pcm signal = MakeSignal(48000, 2, 0.5);
    datakit::Layer1Options o;
    o.rate = 48000;
    const Bytes clean = datakit::EncodeLayer1(signal, o);
    const size_t frame = 12000 * 384 / 48000 * 4; // 48 kHz frames need no padding
    // Sync bytes and headers with a reserved layer or frequency among them.
    const Bytes junk = {0x12, 0xFF, 0xFF, 0xF0, 0x00, 0xFF, 0xF9, 0x34, 0x56, 0xFF, 0xFF, 0x9C, 0x00};
    Bytes damaged = clean;
    damaged.insert(damaged.begin() + long(frame * 5), junk.begin(), junk.end());
    EXPECT_EQ(DecodeAll(damaged), DecodeAll(clean));
}

// Byte offsets of the frames of a stream whose frames follow each other without gaps.
std::vector<size_t> FrameOffsets(const Bytes& file)
{
    std::vector<size_t> offsets;
    for (size_t at = 0; at + 4 <= file.size();) {
        if (file[at] != 0xFF || (file[at + 1] & 0xE0) != 0xE0)
            break;
        const int lsf = (file[at + 1] & 0x08) ? 0 : 1;
        const int layer = 4 - ((file[at + 1] >> 1) & 3);
        const int bitrate = mpeg::BITRATES[lsf][layer - 1][file[at + 2] >> 4];
        const int frequency = mpeg::FREQUENCIES[((file[at + 2] >> 2) & 3) + 3 * lsf];
        const int padding = (file[at + 2] >> 1) & 1;
        const int length = layer == 1
                               ? (12000 * bitrate / frequency + padding) * 4
                               : (144000 * bitrate / frequency >> (lsf && layer == 3 ? 1 : 0)) + padding;
        offsets.push_back(at);
        at += size_t(length);
    }
    return offsets;
}

// Layer III frames lean on the main data of the frames before them. One damaged frame, or a
// stream that starts where a cutter split a file, may only spoil the frames whose main data is
// missing or wrong: from the third frame after the damage on, the sound is the clean stream's.
// (The damaged frame itself may be loud: its granules are read from the wrong bits.)
struct RecoveryCase {
    const char* name;
    size_t frame;   // the damaged frame, or the first frame kept
    bool cutBefore; // true: the stream starts at `frame`; false: part2_3_length changed there
};

class Layer3RecoveryTest : public testing::TestWithParam<RecoveryCase> {};

TEST_P(Layer3RecoveryTest, TheSoundIsBackWithinThreeFrames)
{
    const RecoveryCase& c = GetParam();
    const Fixture f{"lame", 44100, 2, "-b 128"};
    if (!Available(f))
        GTEST_SKIP() << "lame is not installed";
    const Bytes clean = MakeFixture(f, 2.0);
    const std::vector<size_t> frames = FrameOffsets(clean);
    ASSERT_GT(frames.size(), c.frame + 10);
    const Pcm cleanPcm = DecodeAll(clean);
    constexpr size_t FRAME = 1152 * 2;
    constexpr size_t SKIP = 1105 * 2;
    int peak = 0;
    for (int16_t v : cleanPcm)
        peak = std::max(peak, std::abs(int(v)));

    Bytes damaged = clean;
    size_t shift = 0; // frames the damaged stream's output lags behind the clean one's
    if (c.cutBefore) {
        damaged.erase(damaged.begin(), damaged.begin() + long(frames[c.frame]));
        shift = c.frame;
        // It leans on bytes before the cut.
        ASSERT_GT((damaged[4] << 1) | (damaged[5] >> 7), 0);
    } else {
        // The first granule claims up to 15 bits more: the low four bits of its part2_3_length
        // (side information bits 28-31) set.
        damaged[frames[c.frame] + 4 + 3] |= 0x0F;
    }
    const Pcm ours = DecodeAll(damaged);
    ASSERT_EQ(ours.size() + shift * FRAME, cleanPcm.size());
    const size_t from = (c.cutBefore ? 3 : c.frame + 3) * FRAME - SKIP;
    size_t spoiled = 0;
    for (size_t i = from; i < ours.size(); ++i)
        spoiled += ours[i] != cleanPcm[i + shift * FRAME];
    EXPECT_EQ(spoiled, 0u) << "of " << ours.size() - from << " samples";
    if (c.cutBefore) {
        // Before that, the frames that lack their main data are quiet, not noise.
        int loudest = 0;
        for (size_t i = 0; i < from; ++i)
            loudest = std::max(loudest, std::abs(int(ours[i])));
        EXPECT_LE(loudest, peak);

        // Looped, the first frame again lacks its main data: the bytes held are the end of the
        // stream, not what it points back to, so it plays the silence the stream ended with.
        MpegAudioDecoder d;
        ASSERT_EQ(d.Open(damaged.data(), damaged.size()), 0);
        Pcm first(ours.size()), again(FRAME);
        ASSERT_EQ(d.Read(reinterpret_cast<uint8_t*>(first.data()), first.size() * 2), first.size() * 2);
        d.Rewind();
        ASSERT_EQ(d.Read(reinterpret_cast<uint8_t*>(again.data()), FRAME * 2), FRAME * 2);
        int lastFrame = 0, loopFrame = 0;
        for (size_t i = 0; i < FRAME; ++i) {
            lastFrame = std::max(lastFrame, std::abs(int(first[first.size() - FRAME + i])));
            loopFrame = std::max(loopFrame, std::abs(int(again[i])));
        }
        EXPECT_LE(loopFrame, std::max(lastFrame, 64));
    }
}

const RecoveryCase RECOVERY_CASES[] = {
    {"part2_3_length_of_frame_10", 10, false}, {"part2_3_length_of_frame_20", 20, false},
    {"part2_3_length_of_frame_50", 50, false}, {"part2_3_length_of_frame_60", 60, false},
    {"cut_before_frame_12", 12, true},         {"cut_before_frame_30", 30, true},
    {"cut_before_frame_60", 60, true},
};

INSTANTIATE_TEST_SUITE_P(Damage, Layer3RecoveryTest, testing::ValuesIn(RECOVERY_CASES),
                         [](const testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

// A file that ends inside a frame: that frame is not played (its missing bits would read as
// zeros, a full-scale burst in layer II); everything before it is, exactly as in the whole file.
class TruncatedStreamTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(TruncatedStreamTest, TheCutFrameIsNotPlayed)
{
    const Fixture& f = GetParam().fixture;
    if (!Available(f))
        GTEST_SKIP() << f.encoder << " is not installed";
    const Bytes whole = MakeFixture(f, 0.5);
    const std::vector<size_t> frames = FrameOffsets(whole);
    ASSERT_GT(frames.size(), 12u);
    const Pcm clean = DecodeAll(whole);
    MpegAudioDecoder probe;
    ASSERT_EQ(probe.Open(whole.data(), whole.size()), 0);
    const size_t perFrame = size_t(probe.Layer() == 1 ? 384 : 1152) * size_t(f.channels);
    const size_t skip = size_t(SkipSamples(probe.Layer())) * size_t(f.channels);
    for (size_t kept : {size_t{8}, frames.size() - 2}) {
        const size_t cut = frames[kept] + (frames[kept + 1] - frames[kept]) / 2;
        const Bytes truncated(whole.begin(), whole.begin() + long(cut));
        const Pcm ours = DecodeAll(truncated);
        ASSERT_EQ(ours.size(), kept * perFrame - skip) << kept << " frames";
        EXPECT_TRUE(std::equal(ours.begin(), ours.end(), clean.begin())) << kept << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, TruncatedStreamTest,
                         testing::Values(ReferenceCase{"L1", {"layer1", 44100, 2, "384 0 4 0"}},
                                         ReferenceCase{"L2", {"twolame", 48000, 2, "-b 192"}},
                                         ReferenceCase{"L3", {"lame", 44100, 2, "-b 128"}}),
                         [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

// A stream whose channel count changes keeps the output of its first frame: the frames after the
// change are spread or mixed to it, and from the third of them on they are exactly the frames
// decoded on their own, spread or mixed. Another sampling frequency ends the stream there.
TEST(MpegAudioDecoderTest, AChangeOfChannelsIsFollowedAndOfRateEndsTheStream)
{
    constexpr size_t FRAMES = 10, SAMPLES = 384, SKIP = 545;
    auto encode = [](int rate, int channels) {
        datakit::Layer1Options o;
        o.rate = rate;
        o.channels = channels;
        o.mode = channels == 1 ? 3 : 0;
        o.bitrate = 192;
        Bytes b = datakit::EncodeLayer1(MakeSignal(rate, channels, 0.2, uint32_t(channels)), o);
        b.resize(FrameOffsets(b)[FRAMES]);
        return b;
    };
    const Bytes mono = encode(48000, 1), stereo = encode(48000, 2), other = encode(32000, 2);
    const Pcm monoAlone = DecodeAll(mono), stereoAlone = DecodeAll(stereo);

    for (int first = 1; first <= 2; ++first) {
        const Bytes& a = first == 1 ? mono : stereo;
        const Bytes& b = first == 1 ? stereo : mono;
        Bytes joined = Concatenated(a, b);
        MpegAudioDecoder d;
        ASSERT_EQ(d.Open(joined.data(), joined.size()), 0);
        EXPECT_EQ(d.Channels(), first);
        const Pcm ours = DecodeAll(joined);
        ASSERT_EQ(ours.size(), (2 * FRAMES * SAMPLES - SKIP) * size_t(first));
        size_t wrong = 0;
        for (size_t t = 3 * SAMPLES; t < FRAMES * SAMPLES - SKIP; ++t) {
            const size_t at = FRAMES * SAMPLES + t;
            if (first == 1) {
                wrong += ours[at] != int16_t((stereoAlone[2 * t] + stereoAlone[2 * t + 1]) >> 1);
            } else {
                wrong += ours[2 * at] != monoAlone[t];
                wrong += ours[2 * at + 1] != monoAlone[t];
            }
        }
        EXPECT_EQ(wrong, 0u) << first << " channel(s) first";
    }

    const Bytes changed = Concatenated(stereo, other);
    MpegAudioDecoder d;
    ASSERT_EQ(d.Open(changed.data(), changed.size()), 0);
    const Pcm ours = DecodeAll(changed);
    EXPECT_EQ(ours, stereoAlone);
    std::vector<uint8_t> out(1 << 20);
    while (d.Read(out.data(), out.size()) != 0) {
    }
    EXPECT_EQ(d.FormatChangeAt(), stereo.size());
}

// Layer III cases the encoders never write, against the reference decoder.
Bytes HandMadeStream(std::vector<std::vector<GranuleFields>> granules, int channels)
{
    Bytes stream = Layer3Frame(granules, channels);
    EXPECT_FALSE(stream.empty());
    std::vector<std::vector<GranuleFields>> silent(2, std::vector<GranuleFields>(size_t(channels)));
    for (int i = 0; i < 3; ++i) {
        const Bytes s = Layer3Frame(silent, channels);
        stream.insert(stream.end(), s.begin(), s.end());
    }
    return stream;
}

void PutRandomSpectrum(GranuleFields& g, std::mt19937& rng, int lines, int table, int maxValue)
{
    g.bigValues = lines / 2;
    g.tables[0] = g.tables[1] = g.tables[2] = table;
    std::uniform_int_distribution<int> value(-maxValue, maxValue);
    for (int i = 0; i < lines; i += 2)
        PutPair(g.mainData, table, value(rng), value(rng));
}

TEST(MpegAudioDecoderTest, MixedBlockMatchesTheReference)
{
    std::mt19937 rng(3);
    std::vector<std::vector<GranuleFields>> granules(2, std::vector<GranuleFields>(1));
    for (int gr = 0; gr < 2; ++gr) {
        GranuleFields& g = granules[size_t(gr)][0];
        g.blockType = 2;
        g.mixed = true;
        g.globalGain = 172; // peaks near -3 dBFS
        g.subblockGain[1] = 1;
        g.scalefacCompress = 0;
        PutRandomSpectrum(g, rng, 192, 13, 15);
    }
    const Bytes stream = HandMadeStream(granules, 1);
    const Pcm reference = ReferenceDecode(stream);
    const Pcm ours = DecodeAll(stream);
    ASSERT_GT(reference.size(), 1105u + 2000u);
    const Comparison cmp = Compare(ours, reference, 1105);
    EXPECT_GE(cmp.snrDb, 60.0);
    EXPECT_LE(cmp.maxError, 64);
    // Louder than rounding noise, so the comparison means something.
    EXPECT_GT(MeanEnergy(ours), 1000.0);
}

// Joint stereo as the encoders here never write it: intensity positions (7 is the illegal one)
// in the right channel's scale factors above its last nonzero line, mid/side below, in long and
// short blocks.
struct JointCase {
    const char* name;
    int modeExtension; // 1 intensity, 2 mid/side, 3 both
    int blockType;
};

class JointStereoTest : public testing::TestWithParam<JointCase> {};

TEST_P(JointStereoTest, MatchesTheReference)
{
    const JointCase& c = GetParam();
    std::mt19937 rng(11);
    std::vector<std::vector<GranuleFields>> granules(2, std::vector<GranuleFields>(2));
    for (int gr = 0; gr < 2; ++gr) {
        for (int ch = 0; ch < 2; ++ch) {
            GranuleFields& g = granules[size_t(gr)][size_t(ch)];
            g.blockType = c.blockType;
            g.globalGain = c.blockType == 2 ? 176 : 174; // peaks near -3 dBFS
            if (ch == 1) {
                g.scalefacCompress = 13; // 3-bit scale factors in every band
                const int count = c.blockType == 2 ? 36 : 21;
                for (int i = 0; i < count; ++i)
                    g.mainData.Put(uint32_t(i * 3 + gr) % 8, 3);
            }
            PutRandomSpectrum(g, rng, ch == 0 ? 120 : 24, 13, 15);
        }
    }
    Bytes stream = Layer3Frame(granules, 2, 1, c.modeExtension);
    ASSERT_FALSE(stream.empty());
    std::vector<std::vector<GranuleFields>> silent(2, std::vector<GranuleFields>(2));
    for (int i = 0; i < 3; ++i) {
        const Bytes more = Layer3Frame(silent, 2, 1, c.modeExtension);
        stream.insert(stream.end(), more.begin(), more.end());
    }
    const Pcm reference = ReferenceDecode(stream);
    const Pcm ours = DecodeAll(stream);
    const Comparison cmp = Compare(ours, reference, 2 * 1105);
    EXPECT_GE(cmp.snrDb, 60.0);
    EXPECT_LE(cmp.maxError, 64);
}

const JointCase JOINT_CASES[] = {
    {"mid_side", 2, 0}, {"intensity", 1, 0}, {"both", 3, 0}, {"intensity_short", 1, 2}, {"both_short", 3, 2},
};

INSTANTIATE_TEST_SUITE_P(Modes, JointStereoTest, testing::ValuesIn(JOINT_CASES),
                         [](const testing::TestParamInfo<JointCase>& info) { return info.param.name; });

// One lower-sampling-frequency layer III frame (22.05 kHz, 64 kbit/s, joint stereo, one
// granule): `fields[ch]` with their LSF scale-factor compress values; empty when it does not fit.
Bytes LsfJointFrame(std::vector<GranuleFields>& fields, int modeExt)
{
    const int frameBytes = 208; // 144000 * 64 / 22050 / 2
    BitWriter f;
    f.Put(0xFFF3, 16);
    f.Put(8, 4); // 64 kbit/s
    f.Put(0, 2); // 22.05 kHz
    f.Put(0, 2);
    f.Put(1, 2); // joint stereo
    f.Put(uint32_t(modeExt), 2);
    f.Put(0, 4);
    f.Put(0, 8); // main_data_begin
    f.Put(0, 2); // private bits
    for (const GranuleFields& g : fields) {
        PutGranuleSideInfo(f, g, 9);
        f.Put(0, 1); // scalefac_scale
        f.Put(uint32_t(g.count1Table), 1);
    }
    for (const GranuleFields& g : fields)
        f.Append(g.mainData);
    Bytes out = f.Data();
    if (out.size() > size_t(frameBytes))
        return {};
    out.resize(frameBytes, 0);
    return out;
}

// Lower-sampling-frequency intensity stereo: the right channel's positions, read with the
// widths its intensity scale-factor compress value gives (4, 2 and 3 bits for the partitions
// of 7, 7 and 7 long bands, or of 4, 4 and 4 short bands of three windows), scale the left
// channel by powers of 2^-1/4 or 2^-1/2 (the value's low bit). The intensity region starts
// above the right channel's 24 lines: at long band 4, or at short band 2 of every window.
constexpr int LSF_WIDTHS[3] = {4, 2, 3};

// The right channel's scale-factor compress value and, when given, its intensity positions
// (21 long or 36 short ones).
std::vector<GranuleFields> LsfGranule(int rightCompress, const std::vector<int>& positions, int blockType = 0)
{
    std::mt19937 rng(5);
    std::vector<GranuleFields> fields(2);
    for (int ch = 0; ch < 2; ++ch) {
        GranuleFields& g = fields[size_t(ch)];
        g.globalGain = blockType == 2 ? 184 : 180; // peaks near -4 (short) and -2 dBFS
        g.blockType = blockType;
        if (ch == 1) {
            g.scalefacCompress = rightCompress;
            const int perPartition = int(positions.size()) / 3;
            for (size_t i = 0; i < positions.size(); ++i)
                g.mainData.Put(uint32_t(positions[i]), LSF_WIDTHS[int(i) / perPartition]);
        }
        PutRandomSpectrum(g, rng, ch == 0 ? 96 : 24, 13, 15);
    }
    return fields;
}

int LsfIntensityCompress(int intensityScale)
{
    return (LSF_WIDTHS[0] * 36 + LSF_WIDTHS[1] * 6 + LSF_WIDTHS[2]) * 2 + intensityScale;
}

Bytes LsfStream(std::vector<GranuleFields> fields, int modeExtension)
{
    Bytes stream = LsfJointFrame(fields, modeExtension);
    EXPECT_FALSE(stream.empty());
    std::vector<GranuleFields> silent(2);
    for (int i = 0; i < 4; ++i) {
        const Bytes more = LsfJointFrame(silent, modeExtension);
        stream.insert(stream.end(), more.begin(), more.end());
    }
    return stream;
}

struct LsfIntensityCase {
    const char* name;
    int modeExtension; // 1 intensity, 3 with mid/side
    int intensityScale;
    int blockType; // 0 long, 2 short
};

class LsfIntensityTest : public testing::TestWithParam<LsfIntensityCase> {};

// Positions past 6 (which only these frames can carry), and of the largest values of a width
// only the 3-bit 7, illegal by every reading: the reference decoder takes no other largest
// value as illegal.
TEST_P(LsfIntensityTest, MatchesTheReference)
{
    const LsfIntensityCase& c = GetParam();
    const std::vector<int> longPositions = {0, 0, 0, 0, 9, 12, 14, 0, 1, 2, 1, 0, 2, 1, 7, 4, 1, 6, 3, 0, 5};
    // Three windows a band.
    const std::vector<int> shortPositions = {0, 0, 0, 0, 0, 0, 9, 12, 14, 5, 11, 8, //
                                             0, 1, 2, 1, 0, 2, 2, 1,  0,  1, 1,  2, //
                                             7, 4, 1, 6, 3, 0, 5, 2,  7,  4, 6,  1};
    const Bytes stream = LsfStream(LsfGranule(LsfIntensityCompress(c.intensityScale),
                                              c.blockType == 2 ? shortPositions : longPositions, c.blockType),
                                   c.modeExtension);
    const Pcm reference = ReferenceDecode(stream);
    const Pcm ours = DecodeAll(stream);
    ASSERT_GT(ours.size(), 1000u);
    const Comparison cmp = Compare(ours, reference, 2 * 1105);
    EXPECT_GE(cmp.snrDb, 60.0);
    EXPECT_LE(cmp.maxError, 64);
    // Louder than rounding noise, so the comparison means something.
    EXPECT_GT(MeanEnergy(ours), 1000.0);
}

const LsfIntensityCase LSF_INTENSITY_CASES[] = {
    {"intensity_scale_0", 1, 0, 0}, {"intensity_scale_1", 1, 1, 0},          {"with_mid_side", 3, 1, 0},
    {"short_blocks", 1, 0, 2},      {"short_blocks_with_mid_side", 3, 1, 2},
};

INSTANTIATE_TEST_SUITE_P(Modes, LsfIntensityTest, testing::ValuesIn(LSF_INTENSITY_CASES),
                         [](const testing::TestParamInfo<LsfIntensityCase>& info) {
                             return info.param.name;
                         });

// The largest value of a position's width is the illegal position: those bands are not
// intensity coded, so with every band of the region illegal the frame sounds as one without
// intensity stereo (whose right channel has the same scale factors, 0, below the region).
TEST(MpegAudioDecoderTest, TheLargestLsfPositionOfItsWidthIsIllegal)
{
    const std::vector<int> illegal = {0, 0, 0, 0, 15, 15, 15, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7};
    const Pcm ours = DecodeAll(LsfStream(LsfGranule(LsfIntensityCompress(0), illegal), 1));
    const Pcm withoutIntensity = DecodeAll(LsfStream(LsfGranule(0, {}), 0));
    ASSERT_GT(ours.size(), 1000u);
    EXPECT_EQ(ours, withoutIntensity);
}

// A layer III overload (subband samples beyond twice full scale, of either sign) saturates:
// where the reference clips, the output is not thrown to the other rail.
TEST(MpegAudioDecoderTest, LayerThreeOverloadSaturates)
{
    std::vector<std::vector<GranuleFields>> granules(2, std::vector<GranuleFields>(1));
    for (int gr = 0; gr < 2; ++gr) {
        // One loud line in the lowest subband, so only the subband samples overflow.
        GranuleFields& g = granules[size_t(gr)][0];
        g.bigValues = 1;
        g.tables[0] = g.tables[1] = g.tables[2] = 24;
        PutPair(g.mainData, 24, gr ? -8 : 8, 0);
    }
    const Bytes stream = HandMadeStream(granules, 1);
    const Pcm reference = ReferenceDecode(stream);
    const Pcm ours = DecodeAll(stream);
    const size_t skip = 1105;
    int loud = 0, flipped = 0;
    for (size_t i = 0; i < ours.size() && i + skip < reference.size(); ++i) {
        const int r = reference[i + skip];
        if (r == 32767 || r == -32768) { // where the reference clips
            ++loud;
            // A wrapped sample lands loud on the other side; a clipped one stays on this side
            // (near zero crossings the two waveforms may cross at different times).
            if ((r > 0) != (ours[i] > 0) && std::abs(ours[i]) > 16384)
                ++flipped;
        }
    }
    EXPECT_GT(loud, 100);
    EXPECT_EQ(flipped, 0);
}

// A layer I frame at full scale beyond the 16-bit range clips as the reference does.
TEST(MpegAudioDecoderTest, LayerOneOverloadClips)
{
    Pcm square(44100 / 2 * 2);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 2 / 50) % 2 ? 32767 : -32768;
    datakit::Layer1Options o;
    const Bytes file = datakit::EncodeLayer1(square, o);
    const Pcm reference = ReferenceDecode(file);
    const Pcm ours = DecodeAll(file);
    EXPECT_LE(Compare(ours, reference, 545 * 2).maxError, 2);
    EXPECT_GT(std::count(ours.begin(), ours.end(), int16_t(32767)), 100);
}

// Each Huffman table is a complete prefix code: no code word starts another, and together they
// fill the code space, so every bit string decodes.
TEST(MpegTablesTest, HuffmanTablesArePrefixFreeAndComplete)
{
    for (int t = 1; t < 34; ++t) {
        const mpeg::HuffmanSource& src = mpeg::HUFFMAN_TABLES[t];
        if (src.size == 0)
            continue;
        const int count = t >= 32 ? 16 : src.size * src.size;
        double kraft = 0;
        for (int i = 0; i < count; ++i) {
            kraft += std::ldexp(1.0, -src.lengths[i]);
            for (int j = 0; j < count; ++j) {
                if (i == j || src.lengths[i] > src.lengths[j])
                    continue;
                EXPECT_NE(src.codes[j] >> (src.lengths[j] - src.lengths[i]), src.codes[i])
                    << "table " << t << " codes " << i << " and " << j;
            }
        }
        EXPECT_DOUBLE_EQ(kraft, 1.0) << "table " << t;
    }
}

} // namespace
