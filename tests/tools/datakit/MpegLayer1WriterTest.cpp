#include "datakit/MpegLayer1Writer.h"
#include "audio/mpeg/MpegAudioDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Decodes a whole file to interleaved samples; one that does not open gives an empty vector.
std::vector<int16_t> Decode(const datakit::Bytes& file)
{
    MpegAudioDecoder d;
    if (d.Open(file.data(), file.size()) != 0)
        return {};
    std::vector<int16_t> out;
    int16_t buffer[4096];
    // Read counts bytes and ends the loop with 0, so n / 2 is the number of samples.
    while (size_t n = d.Read(reinterpret_cast<uint8_t*>(buffer), sizeof buffer))
        out.insert(out.end(), buffer, buffer + n / 2);
    return out;
}

// Compares signal[i] with decoded[i + shift]. The shift counts interleaved samples, so 2 is one
// stereo step.
double SnrDb(const std::vector<int16_t>& signal, const std::vector<int16_t>& decoded, size_t shift)
{
    double s = 0, e = 0;
    for (size_t i = 0; i + shift < decoded.size() && i < signal.size(); ++i) {
        const double d = double(decoded[i + shift]) - signal[i];
        s += double(signal[i]) * signal[i];
        e += d * d;
    }
    return 10 * std::log10(s / e);
}

// The frames decode back to the input, in place: the start delay is what the decoder skips.
TEST(MpegLayer1WriterTest, DecodesBackToItsInputInPlace)
{
    std::vector<int16_t> pcm(2 * 22050);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = double(i / 2) / 44100;
        // Left and right carry different tones, so swapped channels would fail. The peaks add up
        // to 13000, well inside 16 bits.
        pcm[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * (i % 2 ? 330 : 440) * t) +
                                      4000 * std::sin(2 * M_PI * 3100 * t));
    }
    datakit::Layer1Options o;
    const datakit::Bytes file = datakit::EncodeLayer1(pcm, o);
    ASSERT_EQ(file.size() % 4, 0u);
    const std::vector<int16_t> decoded = Decode(file);
    ASSERT_GE(decoded.size(), pcm.size());
    EXPECT_GT(SnrDb(pcm, decoded, 0), 30.0);
    EXPECT_LT(SnrDb(pcm, decoded, 2), 20.0); // one sample late
}

TEST(MpegLayer1WriterTest, RefusesWhatNoFrameCanHold)
{
    const std::vector<int16_t> pcm(4000);
    datakit::Layer1Options o;
    o.rate = 11025;
    EXPECT_TRUE(datakit::EncodeLayer1(pcm, o).empty());
    // Resetting the options leaves one bad value per case.
    o = {};
    o.bitrate = 400;
    EXPECT_TRUE(datakit::EncodeLayer1(pcm, o).empty());
    o = {};
    o.channels = 3;
    EXPECT_TRUE(datakit::EncodeLayer1(pcm, o).empty());
}

TEST(MpegLayer1WriterTest, DemoSongIsAFewSecondsOfStereo)
{
    const datakit::Bytes song = datakit::DemoSongLayer1();
    MpegAudioDecoder d;
    ASSERT_EQ(d.Open(song.data(), song.size()), 0);
    EXPECT_EQ(d.SamplingFrequency(), 44100);
    EXPECT_EQ(d.Channels(), 2);
    const std::vector<int16_t> decoded = Decode(song);
    EXPECT_NEAR(double(decoded.size()) / 2 / 44100, 4.0, 0.1);
    int peak = 0;
    for (int16_t v : decoded)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 5000);
    EXPECT_LT(peak, 32000);
}

} // namespace
