// The digital music player and its streams on the headless sound device, stepped under the
// driven clock with generated sources: the song table, entries and extensions, the feature bit,
// fades, quick song changes, the volume, looping and ending sources, one-channel files, and the
// real streaming thread (run under ThreadSanitizer by the threaded test build).
#include "audio/AudioFixture.h"

#include "audio/DigitalMusicPlayer.h"
#include "audio/DigitalSongTable.h"
#include "world/FeatureFlags.h"

#include <chrono>
#include <cstring>
#include <map>
#include <thread>

namespace {

// Frames counting up from 0 (the left sample is the frame number, the right its negative),
// wrapping at `period`; `total` frames in all.
class PatternSource : public MusicSource {
public:
    // The default period of 30000 keeps the frame number (at most 29999) and its negative inside
    // the range of int16_t.
    PatternSource(uint32_t rate, int channels, uint32_t total, uint32_t period = 30000)
        : m_rate(rate), m_channels(channels), m_total(total), m_period(period)
    {
    }
    bool Open(const std::string&) override { return true; }
    // Hands out whole frames only and returns the bytes written: a request for 10 bytes from a
    // two-channel source writes 8. The count falls short near the total and is 0 from there on
    // until Rewind.
    size_t Read(uint8_t* buffer, size_t bytes) override
    {
        const size_t frameBytes = size_t(m_channels) * 2;
        size_t frames = bytes / frameBytes;
        // The loop below advances m_pos by this clamped count, so m_pos cannot pass m_total and
        // the unsigned subtraction does not wrap.
        frames = std::min<size_t>(frames, m_total - m_pos);
        for (size_t i = 0; i < frames; ++i, ++m_pos) {
            const int16_t v[2] = {static_cast<int16_t>(m_pos % m_period),
                                  static_cast<int16_t>(-int(m_pos % m_period))};
            // With one channel frameBytes is 2 and only the left value is copied; with two it is 4
            // and both are.
            std::memcpy(buffer + i * frameBytes, v, frameBytes);
        }
        return frames * frameBytes;
    }
    void Rewind() override
    {
        m_pos = 0;
        ++rewinds;
    }
    uint32_t SamplingRate() const override { return m_rate; }
    int Channels() const override { return m_channels; }
    int rewinds = 0;

private:
    uint32_t m_rate;
    int m_channels;
    uint32_t m_total, m_period;
    uint32_t m_pos = 0;
};

// Opens every ".mp3" path as a pattern source shaped by the file's name.
constexpr uint32_t ENDLESS = UINT32_MAX;

class FakeOpener : public MusicFileOpener {
public:
    // The path is recorded before the name is judged, so an open that fails is listed too.
    std::unique_ptr<MusicSource> OpenFile(const std::string& path) override
    {
        opened.push_back(path);
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
        const std::string name = path.substr(path.rfind('/') + 1);
        // A search from position 0 backwards can match only at the start, so each of these is a
        // prefix test.
        if (name.rfind("missing", 0) == 0)
            return nullptr;
        // 1000 frames at 44100 Hz last about 23 ms, so the source is used up within a stream's
        // first fill.
        if (name.rfind("short", 0) == 0)
            return std::make_unique<PatternSource>(44100, 2, 1000);
        // With a total of 0, Read gives nothing even straight after a Rewind.
        if (name.rfind("empty", 0) == 0)
            return std::make_unique<PatternSource>(44100, 2, 0, 1);
        if (name.rfind("mono", 0) == 0)
            return std::make_unique<PatternSource>(22050, 1, ENDLESS);
        // The period equals the total, so a rewound source carries on the count with no seam: 998,
        // 999, 0, 1.
        if (name.rfind("looped", 0) == 0)
            return std::make_unique<PatternSource>(32000, 2, 1000, 1000);
        return std::make_unique<PatternSource>(44100, 2, ENDLESS);
    }
    std::vector<std::string> opened;
};

class DigitalMusicTest : public AudioFixture {
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        ClientFeatureFlags::Reset();
        startSound();
        // The last argument is true in the tests of the streaming thread. With false the streams
        // move only when a test calls StepStreams, which makes each fade value exact.
        ASSERT_TRUE(DigitalMusicPlayer::Start(SoundManager::GetDevice(), &opener, false));
        player = DigitalMusicPlayer::Instance();
        player->SetVolume(255);
    }
    // The player goes before the fixture's own teardown, the reverse of SetUp. Tests that shut the
    // player down themselves pass through here too, so Shutdown has to bear a second call.
    void TearDown() override
    {
        DigitalMusicPlayer::Shutdown();
        ClientFeatureFlags::Reset();
        AudioFixture::TearDown();
    }
    // The music buffers come after the eight channels.
    static uint32_t streamBuffer(int n) { return SoundManager::CHANNEL_COUNT + 1 + n; }
    // The clock moves before the visit, so the visit sees the new time; step(0) is a visit at the
    // present moment.
    void step(uint32_t ms)
    {
        advance(ms);
        player->StepStreams();
    }
    // Copies a stretch of the stream's ring buffer. Offset and length are in bytes, four to a
    // frame, and a stretch that crosses the buffer's end comes back from the lock in two pieces.
    std::vector<int16_t> bufferSamples(MusicStream* s, uint32_t offset, uint32_t bytes)
    {
        platform::AudioLock lock;
        EXPECT_EQ(s->buffer()->lock(offset, bytes, lock), platform::AudioResult::Ok);
        std::vector<int16_t> out(bytes / 2);
        std::memcpy(out.data(), lock.piece1, lock.bytes1);
        // The second piece continues after bytes1 bytes, hence the byte pointer: adding to an
        // int16_t pointer would step twice as far.
        if (lock.piece2)
            std::memcpy(reinterpret_cast<uint8_t*>(out.data()) + lock.bytes1, lock.piece2, lock.bytes2);
        s->buffer()->unlock(lock);
        return out;
    }

    FakeOpener opener;
    DigitalMusicPlayer* player = nullptr;
};

struct TableCase {
    const char* text;
    std::map<int32_t, std::vector<std::string>> songs;
};

class SongTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(SongTableTest, Lines)
{
    const TableCase& c = GetParam();
    const std::string text = c.text;
    const DigitalSongTable table =
        ParseDigitalSongTable(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The whole table is compared, so an unexpected extra song fails a case as well as a missing
    // one.
    EXPECT_EQ(table, (DigitalSongTable(c.songs.begin(), c.songs.end())));
}

// The cases fix these rules: a number without names makes no entry, repeated numbers add to one
// list, a line without a leading number counts as song 0, names are split at spaces but not at an
// inner tab, trailing white space goes, and a name stops at its first byte above 127.
INSTANTIATE_TEST_SUITE_P(
    Config, SongTableTest,
    ::testing::Values(
        TableCase{"# comment\n\n7\n   \n", {}}, TableCase{"12   a   b,loop\n", {{12, {"a", "b,loop"}}}},
        TableCase{"3 x \t\r\n", {{3, {"x"}}}},
        TableCase{"7 theme7,loop theme7b\n7 more\n", {{7, {"theme7,loop", "theme7b", "more"}}}},
        TableCase{"song a\n", {{0, {"a"}}}}, TableCase{"5 tab\tinside\n", {{5, {"tab\tinside"}}}},
        TableCase{"4 last-line-without-newline", {{4, {"last-line-without-newline"}}}},
        TableCase{"9 name\xC3\xA9\xFF\n", {{9, {"name"}}}}, TableCase{" 2 leading\n", {{2, {"leading"}}}}));

TEST(SongTable, ALineLongerThanTheReaderTakesIsReadAsAFurtherLine)
{
    // 511 characters, the reader's share, then "8 tail" as a line of its own.
    std::string text = "1 " + std::string(509, 'a') + "8 tail\n";
    const DigitalSongTable table =
        ParseDigitalSongTable(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_EQ(table.size(), 2u);
    // All 509 letters survive. Had the reader taken one character more, the 8 would have ended
    // this name and the tail would have lost its number.
    EXPECT_EQ(table.at(1), std::vector<std::string>{std::string(509, 'a')});
    EXPECT_EQ(table.at(8), std::vector<std::string>{"tail"});
}

struct EntryCase {
    const char* entry;
    bool opens;
    const char* file; // the opened path after "MUSIC/DIGITAL/"
    bool loop;
};

// The fixture already is a gtest Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SongEntryTest : public DigitalMusicTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(SongEntryTest, FileExtensionAndOption)
{
    const EntryCase c = GetParam();
    MusicStream* s = player->StartStream(c.entry, true);
    EXPECT_EQ(s != nullptr, c.opens);
    if (!c.opens)
        return;
    // The opener is asked exactly once: no second spelling of the name is tried.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], install + "MUSIC/DIGITAL/" + c.file);
    // A looping source is rewound when it runs dry; one that is not ends its stream.
    for (int i = 0; i < 40; ++i)
        step(50);
    // The 40 steps cover 2 s, far beyond the 23 ms of the short source, so only a stream that
    // rewinds it can still be there.
    EXPECT_EQ(player->StreamCount(), c.loop ? 1u : 0u);
}

// A missing extension becomes .mp3, a given one keeps its case, and another type is refused. The
// option is all that follows the first comma: loop and lop in small letters loop, while LOOP and
// loop,x do not. Backslashes turn into slashes; parent folders, absolute paths and an empty name
// are refused.
INSTANTIATE_TEST_SUITE_P(Entries, SongEntryTest,
                         ::testing::Values(EntryCase{"short.MP3", true, "short.MP3", false},
                                           EntryCase{"short", true, "short.mp3", false},
                                           EntryCase{"short.wav", false, "", false},
                                           EntryCase{"short,LOOP", true, "short.mp3", false},
                                           EntryCase{"short,lop", true, "short.mp3", true},
                                           EntryCase{"short,loop", true, "short.mp3", true},
                                           EntryCase{"sub\\short,loop,x", true, "sub/short.mp3", false},
                                           EntryCase{"../short.mp3", false, "", false},
                                           EntryCase{"/tmp/short.mp3", false, "", false},
                                           EntryCase{"missing", false, "", false},
                                           EntryCase{",loop", false, "", false}));

TEST_F(DigitalMusicTest, OnlySongZeroPlaysWithoutTheServersDigitalMusicFeature)
{
    // Song 5 has an entry, so its first refusal is due to the feature mask alone, and the same
    // call succeeds once the bit is set.
    player->SetSongs({{0, {"theme0"}}, {5, {"theme5"}}});
    EXPECT_FALSE(player->PlaySong(5));
    EXPECT_TRUE(player->PlaySong(0));
    EXPECT_FALSE(player->PlaySong(6)); // no entry
    ClientFeatureFlags::SetMask(DigitalMusicPlayer::FEATURE_DIGITAL_MUSIC);
    EXPECT_TRUE(player->PlaySong(5));
}

TEST_F(DigitalMusicTest, ANewSongFadesInOverTwoSecondsFromTenDecibelsBelow)
{
    MusicStream* s = player->StartStream("theme", true);
    ASSERT_NE(s, nullptr);
    // Until its first visit the stream is silent.
    EXPECT_EQ(lastValue(streamBuffer(0), "setVolume"), -10000);
    EXPECT_EQ(lastValue(streamBuffer(0), "setFrequency"), 44100);
    // This first visit starts the fade. Levels are in hundredths of a decibel: -10 is the full
    // volume of 255, and the fade begins 1000 below it, then climbs by 500 a second.
    step(0);
    EXPECT_EQ(lastValue(streamBuffer(0), "setVolume"), -10 - 1000);
    step(1000);
    EXPECT_EQ(lastValue(streamBuffer(0), "setVolume"), -10 - 500);
    step(1000);
    EXPECT_EQ(lastValue(streamBuffer(0), "setVolume"), -10);
    // At exactly 2000 ms the level has arrived but the state has not changed; it takes a visit
    // past that moment, here 2 ms later.
    EXPECT_EQ(s->state, MusicStream::FADING_IN);
    step(2);
    EXPECT_EQ(s->state, MusicStream::STEADY);
    EXPECT_EQ(lastValue(streamBuffer(0), "setVolume"), -10);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(DigitalMusicTest, VolumeChangesReachAFadingStreamOnlyAfterItsFade)
{
    MusicStream* s = player->StartStream("theme", true);
    step(0);
    player->SetVolume(128);
    // The stored level stays at that of volume 255, so the running fade keeps its target.
    EXPECT_EQ(s->volume, -10);
    step(2100);
    ASSERT_EQ(s->state, MusicStream::STEADY);
    // The call is repeated now that the stream is steady. The stored level changes at once, while
    // the buffer hears of it on the next visit, hence the step before the last check.
    player->SetVolume(128);
    EXPECT_EQ(s->volume, -1250);
    step(15);
    EXPECT_EQ(lastValue(streamBuffer(0), "setVolume"), -1250);
    EXPECT_EQ(MusicVolumeLevel(0), -2500);
}

// On the driven clock: the first stream starts at 0 and stops at 500 ms, the second starts at 500
// and stops at 1000, and the third starts at 1000 and is left playing.
TEST_F(DigitalMusicTest, QuickSongChangesKeepUpToThreeStreamsEachGoneTwoSecondsAfterItsStop)
{
    player->StartStream("one", true);
    step(0);
    step(500);
    player->StopAll();
    // A stream that is fading out still counts in StreamCount but no longer as playing.
    EXPECT_FALSE(player->IsPlaying());
    player->StartStream("two", true);
    step(500);
    player->StopAll();
    player->StartStream("three", true);
    EXPECT_TRUE(player->IsPlaying());
    player->StepStreams();
    EXPECT_EQ(player->StreamCount(), 3u);
    // The first stream falls 10 hundredths of a decibel every 2 ms.
    EXPECT_EQ(lastValue(streamBuffer(0), "setVolume"), -10 - 2500);
    step(1500); // 2 s after the first stop
    EXPECT_EQ(player->StreamCount(), 3u);
    // 2004 ms after its stop the first stream is gone; at exactly 2000 it was still held. The
    // second follows in the same way at 3004 ms.
    step(4);
    EXPECT_EQ(player->StreamCount(), 2u);
    step(500);
    EXPECT_EQ(player->StreamCount(), 1u);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(DigitalMusicTest, ASourceThatRunsDryEndsItsStreamAtOnce)
{
    ASSERT_NE(player->StartStream("short", true), nullptr);
    // One visit is enough: the fill reaches the end of the source and the stream goes without a
    // fade-out.
    player->StepStreams();
    EXPECT_EQ(player->StreamCount(), 0u);
    EXPECT_FALSE(player->IsPlaying());
    // Its buffer was released.
    EXPECT_EQ(values(streamBuffer(0), "release").size(), 1u);
}

TEST_F(DigitalMusicTest, ALoopingSourceRestartsWithoutAGapInTheBuffer)
{
    MusicStream* s = player->StartStream("looped,loop", true);
    ASSERT_NE(s, nullptr);
    player->StepStreams();
    const uint32_t start = static_cast<uint32_t>(s->writePosition());
    // The first fill went from the write cursor (10 ms at 32000 Hz past the play cursor at 0)
    // round to the play cursor.
    EXPECT_EQ(start, 0u);
    // 320 frames are the 10 ms lead at 32000 Hz, four bytes each. The 30000 frames read from there
    // span 30 passes of the source, so a single lost or silent frame at a seam would shift all
    // that follow.
    const auto samples = bufferSamples(s, 320 * 4, 30000 * 4);
    for (uint32_t i = 0; i < 30000; ++i) {
        ASSERT_EQ(samples[2 * i], int16_t(i % 1000)) << "frame " << i;
        ASSERT_EQ(samples[2 * i + 1], int16_t(-int(i % 1000))) << "frame " << i;
    }
}

TEST_F(DigitalMusicTest, ALoopingSourceThatGivesNothingEvenFromItsStartEnds)
{
    // The rewind is tried and still gives 0 bytes. The stream has to end there, for repeating the
    // rewind could not fill the buffer either.
    ASSERT_NE(player->StartStream("empty,loop", true), nullptr);
    player->StepStreams();
    EXPECT_EQ(player->StreamCount(), 0u);
}

TEST_F(DigitalMusicTest, AOneChannelFilePlaysOnBothChannels)
{
    MusicStream* s = player->StartStream("mono", true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(lastValue(streamBuffer(0), "setFrequency"), 22050);
    player->StepStreams();
    // 10 ms at 22050 Hz are 220.5 frames, rounded up to 221. The buffer holds four-byte frames
    // although the source gives two bytes a frame.
    const auto samples = bufferSamples(s, 221 * 4, 1000 * 4);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(samples[2 * i], i) << i;
        // The right side equals the left; the negative value seen with two-channel sources would
        // mean the source was read as stereo.
        ASSERT_EQ(samples[2 * i + 1], i) << i;
    }
}

TEST_F(DigitalMusicTest, WithoutASoundDeviceEveryDigitalSongFails)
{
    DigitalMusicPlayer::Shutdown();
    // Starting without a device succeeds, so callers need no special case; it is the songs that
    // fail, even song 0, which needs no feature bit.
    ASSERT_TRUE(DigitalMusicPlayer::Start(nullptr, &opener, true));
    DigitalMusicPlayer* inert = DigitalMusicPlayer::Instance();
    inert->SetSongs({{0, {"theme0"}}});
    EXPECT_FALSE(inert->PlaySong(0));
    EXPECT_FALSE(inert->IsPlaying());
}

TEST_F(DigitalMusicTest, TheStreamingThreadRefillsWhileTheMainThreadChangesSongs)
{
    DigitalMusicPlayer::Shutdown();
    ASSERT_TRUE(DigitalMusicPlayer::Start(SoundManager::GetDevice(), &opener, true));
    DigitalMusicPlayer* threaded = DigitalMusicPlayer::Instance();
    // The entries differ in rate, channel count and looping, so whichever one is taken, the thread
    // meets changing kinds of stream.
    threaded->SetSongs({{0, {"theme0,loop", "mono", "looped,loop"}}});
    for (int i = 0; i < 12; ++i) {
        threaded->StopAll();
        ASSERT_TRUE(threaded->PlaySong(0));
        threaded->SetVolume(i * 20);
        EXPECT_TRUE(threaded->IsPlaying());
        advance(300);
        // The driven clock moves the fades, but the thread runs in real time and needs a real
        // pause to make its visits.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    threaded->StopAll();
    // 2500 ms outlast the two-second fade-out; the loop then gives the thread up to 2 s of real
    // time to notice.
    advance(2500);
    for (int i = 0; i < 200 && threaded->StreamCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(threaded->StreamCount(), 0u);
    DigitalMusicPlayer::Shutdown();
}

TEST_F(DigitalMusicTest, TheStreamingThreadSleepsWithoutAStreamAndWakesAtOnceForANewOne)
{
    DigitalMusicPlayer::Shutdown();
    ASSERT_TRUE(DigitalMusicPlayer::Start(SoundManager::GetDevice(), &opener, true));
    DigitalMusicPlayer* threaded = DigitalMusicPlayer::Instance();
    threaded->SetSongs({{0, {"theme0,loop"}}});
    // Polls for at most about a second and returns the count whether or not it rose, so the caller
    // has to compare the result.
    const auto waitForVisitsAbove = [threaded](uint64_t count) {
        for (int i = 0; i < 500 && threaded->Visits() <= count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return threaded->Visits();
    };
    // The thread's first visit finds nothing; for the next ten visit intervals it stays asleep.
    const uint64_t idle = waitForVisitsAbove(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * DigitalMusicPlayer::VISIT_INTERVAL_MS));
    EXPECT_EQ(threaded->Visits(), idle);

    ASSERT_TRUE(threaded->PlaySong(0));
    EXPECT_GT(waitForVisitsAbove(idle), idle) << "a started song waits for a thread that sleeps on";
    // While the stream plays the thread keeps visiting it.
    const uint64_t playing = threaded->Visits();
    EXPECT_GT(waitForVisitsAbove(playing), playing);

    // Once the last stream has faded out and gone, the thread sleeps again.
    threaded->StopAll();
    advance(2500);
    for (int i = 0; i < 500 && threaded->StreamCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(threaded->StreamCount(), 0u);
    const uint64_t ended = threaded->Visits();
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * DigitalMusicPlayer::VISIT_INTERVAL_MS));
    // One more visit is allowed, since the count may have been read while the thread was finishing
    // its last round before sleeping.
    EXPECT_LE(threaded->Visits(), ended + 1);
    DigitalMusicPlayer::Shutdown();
}

} // namespace
