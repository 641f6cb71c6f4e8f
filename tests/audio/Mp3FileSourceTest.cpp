// The MP3 file source over files written here: where the audio starts (after tag blocks, after
// other leading bytes), which files do not open, a change of rate in the middle, the output matching the
// decoder over the same bytes, the end once the data is spent, and a rewind for looping. Then the digital
// song of the data kit played by the streamer through the client's own opener.
#include "audio/AudioFixture.h"

#include "audio/DigitalMusicPlayer.h"
#include "audio/Mp3FileSource.h"
#include "audio/mpeg/MpegAudioDecoder.h"
#include "core/VTReport.h"
#include "datakit/MpegLayer1Writer.h"

#include <cmath>
#include <cstring>

namespace {

using datakit::Bytes;

// Two frames' worth of a quiet stereo tone, 44.1 kHz layer I.
const Bytes& ToneFile()
{
    static const Bytes file = [] {
        std::vector<int16_t> pcm(2 * 1152);
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(6000 * std::sin(double(i / 2) * (i % 2 ? 0.05 : 0.11)));
        return datakit::EncodeLayer1(pcm, datakit::Layer1Options{});
    }();
    return file;
}

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A tag block head naming a body of `body` bytes.
Bytes TagHead(uint32_t body, bool footer = false)
{
    return {'I',
            'D',
            '3',
            4,
            0,
            static_cast<uint8_t>(footer ? 0x10 : 0),
            static_cast<uint8_t>(body >> 21 & 0x7F),
            static_cast<uint8_t>(body >> 14 & 0x7F),
            static_cast<uint8_t>(body >> 7 & 0x7F),
            static_cast<uint8_t>(body & 0x7F)};
}

std::vector<uint8_t> DecodeSource(MusicSource& source)
{
    std::vector<uint8_t> out, chunk(1000);
    while (const size_t got = source.Read(chunk.data(), chunk.size()))
        out.insert(out.end(), chunk.begin(), chunk.begin() + long(got));
    return out;
}

class Mp3FileSourceTest : public FilesFixture {
protected:
    std::string file(const Bytes& bytes)
    {
        const std::string path = root + "/song.mp3";
        writeFile(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
};

struct PrefixCase {
    const char* name;
    Bytes prefix;
};

class Mp3PrefixTest : public Mp3FileSourceTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(Mp3PrefixTest, TheAudioStartsAfterTheLeadingBytesAndDecodesAsTheBareFrames)
{
    const Bytes& prefix = GetParam().prefix;
    Mp3FileSource source;
    ASSERT_TRUE(source.Open(file(Join(prefix, ToneFile()))));
    EXPECT_EQ(source.PrefixLength(), prefix.size());
    EXPECT_EQ(source.DataSize(), ToneFile().size());
    EXPECT_EQ(source.SamplingRate(), 44100u);
    EXPECT_EQ(source.Channels(), 2);

    MpegAudioDecoder bare;
    ASSERT_EQ(bare.Open(ToneFile().data(), ToneFile().size()), 0);
    std::vector<uint8_t> expected(1 << 16);
    expected.resize(bare.Read(expected.data(), expected.size()));
    ASSERT_GT(expected.size(), 4000u);
    EXPECT_EQ(DecodeSource(source), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, Mp3PrefixTest,
    ::testing::Values(PrefixCase{"none", {}}, PrefixCase{"text", {'j', 'u', 'n', 'k', 0, 1, 2}},
                      // The tag's body holds a frame sync that is not the audio.
                      PrefixCase{"tag", Join(TagHead(6), {0xFF, 0xFB, 0x90, 0x00, 0xFF, 0x00})},
                      PrefixCase{"tag_with_footer", Join(TagHead(2, true), Bytes(12, 0xFF))},
                      PrefixCase{"tag_then_padding", Join(TagHead(1), {0xFF, 0, 0, 0})},
                      // A second block, whose text (a byte-order mark, then "T") reads as a
                      // layer I header at 48 kHz.
                      PrefixCase{"two_tags",
                                 Join(Join(TagHead(2), {0, 0}), Join(TagHead(4), {0xFF, 0xFE, 0x54, 0}))},
                      PrefixCase{"stray_sync_byte", {0xFF}},
                      PrefixCase{"damaged_header", {0xFF, 0x00, 0x12, 0x34}},
                      // A header that no frame follows, in padding before the audio.
                      PrefixCase{"lone_header", {0, 0xFF, 0xFE, 0x54, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    Bytes bytes;
};

class Mp3RefusedTest : public Mp3FileSourceTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Mp3RefusedTest, DoesNotOpen)
{
    Mp3FileSource source;
    EXPECT_FALSE(source.Open(file(GetParam().bytes)));
    uint8_t out[64];
    EXPECT_EQ(source.Read(out, sizeof out), 0u);
    source.Rewind();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Mp3RefusedTest,
    ::testing::Values(RefusedCase{"empty", {}}, RefusedCase{"no_ff_byte", Bytes(3000, 0x55)},
                      RefusedCase{"a_header_no_frame_follows",
                                  Join({0xFF, 0xFB, 0x90, 0x00}, Bytes(3000, 0x55))},
                      RefusedCase{"only_a_cut_frame", Bytes(ToneFile().begin(), ToneFile().begin() + 100)},
                      // The tag names more bytes than the file has: nothing after it is audio.
                      RefusedCase{"tag_past_the_end", Join(TagHead(100000), ToneFile())},
                      RefusedCase{"tag_only", Join(TagHead(4), {0xFF, 0xFB, 0x90, 0x00})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mp3FileSourceTest, AMissingFileDoesNotOpen)
{
    Mp3FileSource source;
    EXPECT_FALSE(source.Open(root + "/absent.mp3"));
    Mp3FileOpener opener;
    EXPECT_EQ(opener.OpenFile(root + "/absent.mp3"), nullptr);
    EXPECT_NE(opener.OpenFile(file(ToneFile())), nullptr);
}

TEST_F(Mp3FileSourceTest, AfterTheEndARewindPlaysTheFileAgain)
{
    Mp3FileSource source;
    ASSERT_TRUE(source.Open(file(ToneFile())));
    const size_t first = DecodeSource(source).size();
    uint8_t out[64];
    EXPECT_EQ(source.Read(out, sizeof out), 0u);
    source.Rewind();
    // The second pass has no start-up skip, so it is longer by the skipped samples.
    EXPECT_GT(DecodeSource(source).size(), first);
}

TEST_F(Mp3FileSourceTest, ATruncatedFileEndsWithoutAHang)
{
    const Bytes& whole = ToneFile();
    for (size_t cut : {whole.size() / 3, whole.size() - 1}) {
        Mp3FileSource source;
        ASSERT_TRUE(source.Open(file(Bytes(whole.begin(), whole.begin() + long(cut))))) << cut;
        EXPECT_LE(DecodeSource(source).size(), size_t{2 * 1152 * 4}) << cut;
    }
}

// A song that changes its sampling frequency part-way ends there, with a line in the log, rather
// than playing the rest at the wrong speed.
TEST_F(Mp3FileSourceTest, ASongThatChangesItsRateEndsThereWithALogLine)
{
    std::vector<int16_t> pcm(2 * 1152, 1000);
    datakit::Layer1Options o;
    o.rate = 32000;
    const Bytes other = datakit::EncodeLayer1(pcm, o);
    Mp3FileSource source;
    ASSERT_TRUE(source.Open(file(Join(ToneFile(), other))));
    MpegAudioDecoder bare;
    ASSERT_EQ(bare.Open(ToneFile().data(), ToneFile().size()), 0);
    std::vector<uint8_t> expected(1 << 16);
    expected.resize(bare.Read(expected.data(), expected.size()));
    EXPECT_EQ(DecodeSource(source), expected);
    const std::string logged = VTReport::lastText();
    EXPECT_NE(logged.find("changes its sampling frequency"), std::string::npos) << logged;
    EXPECT_NE(logged.find(std::to_string(ToneFile().size())), std::string::npos) << logged;
}

class DemoSongTest : public AudioFixture {
protected:
    void TearDown() override
    {
        DigitalMusicPlayer::Shutdown();
        AudioFixture::TearDown();
    }
    Mp3FileOpener opener;
};

TEST_F(DemoSongTest, TheDataKitsStartUpSongStreamsFromItsFile)
{
    startSound();
    ASSERT_TRUE(DigitalMusicPlayer::Start(SoundManager::GetDevice(), &opener, false));
    DigitalMusicPlayer* player = DigitalMusicPlayer::Instance();
    player->SetVolume(255);
    ASSERT_EQ(player->Songs().count(0), 1u);
    MusicStream* stream = player->StartStream(player->Songs().at(0).at(0), true);
    ASSERT_NE(stream, nullptr);
    backend->advanceClock(10);
    player->StepStreams();

    // What went into the stream's buffer is the file's sound, from the write cursor on.
    Mp3FileSource reference;
    ASSERT_TRUE(reference.Open(install + "MUSIC/DIGITAL/" + datakit::DEMO_SONG_FILE));
    std::vector<uint8_t> expected(MusicStream::BUFFER_SIZE / 2);
    ASSERT_EQ(reference.Read(expected.data(), expected.size()), expected.size());
    ASSERT_NE(expected, std::vector<uint8_t>(expected.size(), 0));
    platform::AudioLock lock;
    ASSERT_EQ(stream->buffer()->lock(0, MusicStream::BUFFER_SIZE, lock), platform::AudioResult::Ok);
    bool found = false;
    for (uint32_t at = 0; at + expected.size() <= MusicStream::BUFFER_SIZE && !found; at += 4)
        found = std::memcmp(lock.piece1 + at, expected.data(), expected.size()) == 0;
    stream->buffer()->unlock(lock);
    EXPECT_TRUE(found);

    // And it is heard: after the fade-in the output is far from silent.
    for (int i = 0; i < 150; ++i) {
        backend->advanceClock(15);
        player->StepStreams();
    }
    const std::vector<int16_t> heard = audio().recording();
    int peak = 0;
    for (size_t i = heard.size() / 2; i < heard.size(); ++i)
        peak = std::max(peak, std::abs(int(heard[i])));
    EXPECT_GT(peak, 3000);
}

} // namespace
