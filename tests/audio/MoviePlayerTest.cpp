// The movie container, the movie player over the codec and the playback layer the movie windows
// drive, under a driven clock.
#include "datafiles/FilesFixture.h"

#include "audio/MoviePlayback.h"
#include "audio/MoviePlayer.h"
#include "audio/SoundManager.h"
#include "datakit/MovieWriter.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using datakit::Bytes;

// A 32 x 16 movie at 10 frames a second: frame 0 a block-copy frame with a palette, frame 1 empty
// (the picture stays), frame 2 a block-copy frame moving blocks, frame 3 Kx, frame 4 Ra2.
datakit::MovieDescription SmallMovie()
{
    datakit::MovieDescription m;
    m.width = 32;
    m.height = 16;
    // In thousandths of a frame per second, so a frame lasts 100 ms, the interval the clock tests
    // count on.
    m.frameRate = 10000;
    m.channels = 1;
    m.sampleRate = 8000;
    datakit::BlockFrameDescription first;
    // 256 entries of four bytes; the fourth byte of each stays 0.
    first.palette.assign(1024, 0);
    for (int i = 0; i < 256; ++i) {
        first.palette[size_t(4 * i)] = uint8_t(i);
        first.palette[size_t(4 * i + 1)] = uint8_t(255 - i);
        first.palette[size_t(4 * i + 2)] = 64;
    }
    first.indexWidth = 4;
    // Indexes count the motions first and the codebook after them. Here 0 leaves a block alone, 1
    // takes the pixels four to the right, and 2 to 5 are the solid blocks with palette values 40,
    // 80, 120 and 160.
    first.motion = {0, 4};
    // Four solid entries 10, 20, 30, 40.
    for (int e = 1; e <= 4; ++e)
        first.codebook.insert(first.codebook.end(), 16, uint8_t(10 * e * 4));
    // A 16 x 16 plane: 4 x 4 blocks.
    first.indexes = {2, 3, 4, 5, 5, 4, 3, 2, 2, 2, 2, 2, 3, 3, 3, 3};
    // Starts from the first description so that motions and codebook agree. The palette is
    // dropped, and the decoder has to go on with the one from frame 0.
    datakit::BlockFrameDescription moved = first;
    moved.palette.clear();
    // Row 0 takes each block's right-hand neighbour; the last one keeps its place.
    moved.indexes = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t predictor = 0, index = 0;
    // 800 samples at 8000 Hz are 100 ms, just the length of one frame. The tone is a saw from
    // -8000 to 7600 that repeats every 40 samples.
    std::vector<int16_t> tone(800);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t((i % 40) * 400 - 8000);
    auto audio = [&] { return datakit::MonoAudioChunk(tone.data(), tone.size(), predictor, index); };
    m.frames.push_back({audio(), datakit::BlockCopyChunk(first)});
    m.frames.push_back({audio(), {}});
    m.frames.push_back({audio(), datakit::BlockCopyChunk(moved)});
    // The last two frames carry no sound and are intra pictures, complete without the ones before
    // them. The picture numbers 1 and 2 are what the decoding test compares with.
    m.frames.push_back({{}, datakit::KxIntraChunk(datakit::MoviePicture(32, 16, 1), 2)});
    m.frames.push_back({{}, datakit::Ra2IntraChunk(datakit::MoviePicture(32, 16, 2), 2)});
    return m;
}

// Keeps the upper bits of each channel. 0xFF8040 becomes 31, 16, 8 or 0x7E08 in 555, and 31, 32, 8
// or 0xFC08 in 565, where green has one bit more.
uint16_t ToPixelForTest(uint32_t rgb, bool use565)
{
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    return uint16_t(use565 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                           : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

class MoviePlayerTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        backend = std::make_unique<platform::HeadlessBackend>();
        // From here time stands still until a test advances it, which lets the tests check a due
        // time to the millisecond.
        backend->useManualClock(50000);
    }
    void TearDown() override
    {
        CloseMovie();
        // The playback state is shared by all tests in the process, so its flags are cleared by
        // hand; closing a movie leaves the finished flag set.
        MoviePlayback::State& s = MoviePlayback::state();
        s.soundReady = s.pending = s.finished = false;
        // Both players let go of the sound output before the sound manager and the backend that
        // provides the device are taken down.
        s.player.SetSoundOutput(nullptr);
        player.reset();
        SoundManager::shutdown();
        backend.reset();
        FilesFixture::TearDown();
    }

    // Takes positions in the decoded picture and is valid for movies 32 pixels wide only. The
    // result holds red, green and blue from bit 16 downwards.
    uint32_t pixel(int frameX, int frameY) const { return player->Picture()[size_t(frameY * 32 + frameX)]; }

    std::unique_ptr<platform::HeadlessBackend> backend;
    // The tests' own player, separate from the one inside the playback layer's state.
    std::unique_ptr<MoviePlayer> player = std::make_unique<MoviePlayer>();
};

TEST_F(MoviePlayerTest, EachFrameKindDecodes)
{
    ASSERT_TRUE(player->OpenMemory(datakit::WriteMovie(SmallMovie()))) << player->Error();
    EXPECT_EQ(player->FrameCount(), 5);
    // Frame 0: the plane's pixel (x / 2) through the palette (6 bits, widened again).
    ASSERT_TRUE(player->DoFrame());
    // Keeps the top 6 bits and fills the low two with the highest ones: 40 stays 40, 80 becomes 81
    // and 255 stays 255.
    auto level = [](int v) { return uint32_t((v >> 2) << 2 | (v >> 2) >> 4); };
    auto colour = [&](int i) { return level(i) << 16 | level(255 - i) << 8 | level(64); };
    EXPECT_EQ(pixel(0, 0), colour(40));
    // The plane is half as wide as the movie, so x = 9 is plane column 4, in the second block of
    // the top row. Its index 3 is the second codebook entry, palette value 80.
    EXPECT_EQ(pixel(9, 3), colour(80));
    EXPECT_EQ(pixel(31, 4), colour(40));
    EXPECT_EQ(pixel(31, 15), colour(80));
    // NextFrame only moves on; the picture changes with the DoFrame that follows.
    player->NextFrame();
    ASSERT_TRUE(player->DoFrame());
    EXPECT_EQ(pixel(9, 3), colour(80)) << "an empty video chunk keeps the picture";
    player->NextFrame();
    ASSERT_TRUE(player->DoFrame());
    EXPECT_EQ(pixel(0, 0), colour(80));
    // Plane column 8 is the third block, which takes its neighbour's 160. The copy reads the
    // previous picture, not blocks already written in this one.
    EXPECT_EQ(pixel(17, 2), colour(160));
    EXPECT_EQ(pixel(31, 0), colour(160)) << "the last block keeps its place";
    EXPECT_EQ(pixel(0, 4), colour(160)) << "row 1 is unchanged";

    // Frames 3 and 4: the intra pictures come back close to what was encoded.
    for (int f = 3; f <= 4; ++f) {
        player->NextFrame();
        ASSERT_TRUE(player->DoFrame()) << player->Error();
        const datakit::RgbPicture want = datakit::MoviePicture(32, 16, f - 2);
        int worst = 0, total = 0;
        for (size_t i = 0; i < 32 * 16; ++i)
            for (int c = 0; c < 3; ++c) {
                // The shift picks red, green and blue in turn: 16, 8 and 0 bits.
                const int error = std::abs(int(player->Picture()[i] >> (16 - 8 * c) & 0xFF) -
                                           int(want.rgb[i * 3 + size_t(c)]));
                worst = std::max(worst, error);
                total += error;
            }
        // The disc's edge loses most to the halved chroma; the rest stays close.
        EXPECT_LE(worst, 32) << "frame " << f;
        // The mean over 32 x 16 pixels of three channels; integer division lets it reach just
        // under 5.
        EXPECT_LE(total / (32 * 16 * 3), 4) << "frame " << f;
    }
    // Frame 4 is the last of five, so a further call has nowhere to go.
    player->NextFrame();
    EXPECT_EQ(player->CurrentFrame(), 4) << "the last frame stays current";
}

TEST_F(MoviePlayerTest, FramesFallDueByTheClock)
{
    ASSERT_TRUE(player->OpenMemory(datakit::WriteMovie(SmallMovie())));
    EXPECT_FALSE(player->Wait()) << "the first frame is due at once";
    player->NextFrame();
    // The next frame falls due 100 ms later. The pairs of 99 and 1 ms below test both sides of
    // that limit.
    EXPECT_TRUE(player->Wait());
    backend->advanceClock(99);
    EXPECT_TRUE(player->Wait());
    backend->advanceClock(1);
    EXPECT_FALSE(player->Wait());
    // The second interval is tested as well, so a due time worked out only once would be noticed.
    player->NextFrame();
    backend->advanceClock(99);
    EXPECT_TRUE(player->Wait());
    backend->advanceClock(1);
    EXPECT_FALSE(player->Wait());
}

TEST_F(MoviePlayerTest, CopyDoublesClipsAndConverts)
{
    ASSERT_TRUE(player->OpenMemory(datakit::WriteMovie(SmallMovie())));
    ASSERT_TRUE(player->DoFrame());
    const uint32_t rgb = pixel(0, 0);
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    const uint16_t p555 = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    const uint16_t p565 = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    // A 70 x 40 destination: the doubled 64 x 32 picture at (10, 20) is cut at the bottom.
    std::vector<uint16_t> dst(70 * 40, 0x7777);
    // The pitch is in bytes, 140 for 70 pixels of two bytes, while the height and the position are
    // in pixels.
    player->CopyToBuffer(dst.data(), 140, 40, 10, 20, MOVIE_COPY_ALL | MOVIE_COPY_DOUBLE | MOVIE_COPY_555);
    // Each source pixel covers 2 x 2 screen pixels, so the first one fills (10, 20) to (11, 21).
    // The neighbours to the left and above must keep the fill value.
    EXPECT_EQ(dst[20 * 70 + 10], p555);
    EXPECT_EQ(dst[21 * 70 + 11], p555);
    EXPECT_EQ(dst[20 * 70 + 9], 0x7777);
    EXPECT_EQ(dst[19 * 70 + 10], 0x7777);
    // The bottom right corner shows source pixel (29, 9): (69 - 10) / 2 and (39 - 20) / 2. The
    // picture is cut on the right as well, where 60 of its 64 columns fit.
    EXPECT_EQ(dst[39 * 70 + 69], uint16_t(ToPixelForTest(pixel(29, 9), false)));
    // Without doubling, the shift by (-2, -1) leaves 30 columns and 15 rows. The first pixel seen
    // is (2, 1), which lies in the same solid block as (0, 0).
    player->CopyToBuffer(dst.data(), 140, 40, -2, -1, MOVIE_COPY_ALL | MOVIE_COPY_565);
    EXPECT_EQ(dst[0], p565) << "a picture placed off the top-left edge is cut there";
    EXPECT_EQ(dst[14 * 70 + 29], uint16_t(ToPixelForTest(pixel(31, 15), true)));
    // Just outside the copied area on either side. The earlier copy began at (10, 20) and did not
    // touch these pixels.
    EXPECT_EQ(dst[14 * 70 + 30], 0x7777);
    EXPECT_EQ(dst[15 * 70 + 29], 0x7777);
}

TEST_F(MoviePlayerTest, SoundGoesToAStreamBufferOfTheOutput)
{
    std::unique_ptr<platform::AudioDevice> device;
    ASSERT_FALSE(platform::Failed(backend->audio().open(device)));
    // The output has to be set before the movie is opened, as the stream buffer exists as soon as
    // OpenMemory returns.
    player->SetSoundOutput(device.get());
    ASSERT_TRUE(player->OpenMemory(datakit::WriteMovie(SmallMovie())));
    ASSERT_NE(player->SoundBuffer(), nullptr);
    // One second of 16-bit sound in one channel.
    EXPECT_EQ(player->SoundBuffer()->size(), 8000u * 2);
    ASSERT_TRUE(player->DoFrame());
    // Stays within the 100 ms of sound that the first frame brought.
    backend->advanceClock(80);
    const std::vector<int16_t> heard = backend->audio().recording();
    int loudest = 0;
    for (int16_t s : heard)
        loudest = std::max(loudest, std::abs(int(s)));
    // The tone peaks near 8000, so 2000 is well above silence and still leaves room for the loss
    // of the codec.
    EXPECT_GT(loudest, 2000) << "the frame's sound was not played";
    player->Close();
    EXPECT_EQ(player->SoundBuffer(), nullptr);
}

// --- faults ------------------------------------------------------------------------------------

struct HeaderFault {
    const char* name;
    size_t offset;
    // Numbers are written low byte first: 0x90, 0x02 is a width of 656.
    std::vector<uint8_t> bytes; // written over the header at offset
};

class MovieHeaderFaultTest : public testing::TestWithParam<HeaderFault> {};

TEST_P(MovieHeaderFaultTest, RefusedWhole)
{
    Bytes movie = datakit::WriteMovie(SmallMovie());
    MovieFile file;
    // The untouched movie has to parse first, so that the refusal below is due to the patched
    // bytes alone.
    ASSERT_TRUE(file.parse(movie.data(), movie.size()));
    const HeaderFault& f = GetParam();
    std::memcpy(movie.data() + f.offset, f.bytes.data(), f.bytes.size());
    EXPECT_FALSE(file.parse(movie.data(), movie.size()));
    EXPECT_FALSE(file.error().empty());
    // The same object held the good movie's frames a moment ago; a refused parse must not leave
    // them behind.
    EXPECT_TRUE(file.frames().empty());
}

// Each case breaks one field. 656 is a multiple of 16, so only the width limit can refuse it, and
// the movie has five frames, so that counts of 6 and 4 are each wrong by one.
INSTANTIATE_TEST_SUITE_P(
    Faults, MovieHeaderFaultTest,
    testing::Values(HeaderFault{"Magic", 0, {'B', 'I', 'K', 'i'}}, HeaderFault{"FileSize", 4, {1, 0, 0, 0}},
                    HeaderFault{"WidthNotMultipleOf16", 8, {33, 0}}, HeaderFault{"TooWide", 8, {0x90, 0x02}},
                    HeaderFault{"NoHeight", 10, {0, 0}}, HeaderFault{"NoFrames", 12, {0, 0, 0, 0}},
                    HeaderFault{"MoreFramesThanBytes", 12, {0xFF, 0xFF, 0xFF, 0x7F}},
                    HeaderFault{"OneFrameTooMany", 12, {6, 0, 0, 0}},
                    HeaderFault{"OneFrameTooFew", 12, {4, 0, 0, 0}},
                    HeaderFault{"FrameRateZero", 16, {0, 0, 0, 0}}, HeaderFault{"ThreeChannels", 20, {3, 0}},
                    HeaderFault{"SampleRateZero", 24, {0, 0, 0, 0}},
                    HeaderFault{"ChunkPastTheEnd", 32, {0xFF, 0xFF, 0xFF, 0x0F}}),
    [](const testing::TestParamInfo<HeaderFault>& i) { return std::string(i.param.name); });

TEST_F(MoviePlayerTest, BadFramesAreRefused)
{
    struct Fault {
        const char* name;
        Bytes video;
        Bytes audio;
    };
    datakit::BlockFrameDescription block;
    block.indexWidth = 4;
    block.codebook.assign(16, 1);
    // 14 indexes of 4 bits fill 7 bytes, while the 16 blocks of the plane need 8.
    block.indexes.assign(14, 0); // two indexes short: a byte less than 16 indexes take
    datakit::BlockFrameDescription outside = block;
    // There are no motions and one codebook entry, so 0 is the only valid index and 1 is the first
    // one past the end.
    outside.indexes.assign(16, 1); // codebook entry 1 of 1
    datakit::BlockFrameDescription motion = block;
    motion.motion = {-4};
    motion.indexes.assign(16, 0); // the first block moves before the frame
    datakit::Ra2BitWriter change;
    change.put(1, 1);
    change.put(0, 1);
    change.put(0xFF, 8); // scale 16 x 15 + 15
    // Kind 3 with a valid scale of 2, so the refusal comes from the change coded in the bits that
    // follow.
    Bytes ra2{3, 2};
    const Bytes changeBits = change.finish();
    ra2.insert(ra2.end(), changeBits.begin(), changeBits.end());
    // The first byte of a video chunk is its kind: 1 for block copy, 2 for Kx, 3 for Ra2. Each
    // case gets past that check except the first, whose kind 9 does not exist.
    const Fault faults[] = {
        {"unknown kind", {9, 1, 2, 3}, {}},
        {"block index list short", datakit::BlockCopyChunk(block), {}},
        {"block past the codebook", datakit::BlockCopyChunk(outside), {}},
        {"block moved before the frame", datakit::BlockCopyChunk(motion), {}},
        {"index width 0", {1, 0, 0, 0, 0, 0, 0}, {}},
        {"palette cut short", {1, 1, 0, 0}, {}},
        {"Kx scale 0", {2, 0, 0, 0}, {}},
        {"Kx macroblocks cut short", Bytes(12, 2), {}},
        {"Ra2 scale 40", {3, 40}, {}},
        {"Ra2 stream cut short", {3, 5, 0x00, 0x00}, {}},
        {"Ra2 quantiser change out of range", ra2, {}},
        {"audio count past the chunk", {}, {0, 0, 0, 0, 0xFF, 0x00, 0x12}},
        {"audio header cut short", {}, {0, 0, 0}},
    };
    for (const Fault& f : faults) {
        datakit::MovieDescription m;
        m.width = 32;
        m.height = 16;
        m.channels = 1;
        m.sampleRate = 8000;
        m.frames.push_back({f.audio, f.video});
        m.frames.push_back({{}, {}});
        // Opening succeeds because the container itself is sound; a chunk's content is judged only
        // when its frame is decoded. The player is used again for each case, so a refused frame
        // must not stop the next open.
        ASSERT_TRUE(player->OpenMemory(datakit::WriteMovie(m))) << f.name;
        EXPECT_FALSE(player->DoFrame()) << f.name;
        EXPECT_FALSE(player->Error().empty()) << f.name;
    }
}

// --- the playback layer --------------------------------------------------------------------------

class MoviePlaybackTest : public MoviePlayerTest {
protected:
    // Writes the movie into the test's installation and returns its full path, ready for
    // LoadMovie.
    std::string writeMovie(const datakit::MovieDescription& m, const std::string& name = "movie.bik")
    {
        const Bytes bytes = datakit::WriteMovie(m);
        writeFile(install + name, std::string(bytes.begin(), bytes.end()));
        return install + name;
    }
    // Just large enough for the 32 x 16 movie when doubled, so 128 bytes is the pitch of one row.
    std::vector<uint16_t> screen = std::vector<uint16_t>(64 * 32, 0);
    int decode() { return DecodeMovieFrame(screen.data(), 128, 32, 0, 0); }
};

TEST_F(MoviePlaybackTest, OpenResults)
{
    const std::string path = writeMovie(SmallMovie());
    EXPECT_EQ(LoadMovie(path.c_str(), false), MOVIE_NOT_READY) << "no sound output handed over";
    // Has to come before a load can succeed. With it done, the failures below are due to the files
    // themselves.
    UseDirectSoundForMovies();
    EXPECT_EQ(LoadMovie((install + "missing.bik").c_str(), false), MOVIE_OPEN_FAILED);
    writeFile(install + "other.bik", "BIKi not one of ours");
    EXPECT_EQ(LoadMovie((install + "other.bik").c_str(), false), MOVIE_OPEN_FAILED);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(decode(), MOVIE_NONE);
    // The second argument asks for doubling, which shows in the copy flags checked next.
    EXPECT_EQ(LoadMovie(path.c_str(), true), MOVIE_LOADED);
    EXPECT_TRUE(IsMoviePlaying());
    EXPECT_EQ(MoviePlayback::state().copyFlags, MOVIE_COPY_ALL | MOVIE_COPY_DOUBLE | MOVIE_COPY_555);
    // The open movie has to be closed first; a second load does not replace it.
    EXPECT_EQ(LoadMovie(path.c_str(), false), MOVIE_NOT_READY) << "a movie is already open";
    CloseMovie();
    EXPECT_FALSE(IsMoviePlaying());
    // Read when a movie is loaded, so it must be set before LoadMovie to change the layout.
    Options::state().Use565 = 1;
    EXPECT_EQ(LoadMovie(path.c_str(), false), MOVIE_LOADED);
    EXPECT_EQ(MoviePlayback::state().copyFlags, MOVIE_COPY_ALL | MOVIE_COPY_565);
}

TEST_F(MoviePlaybackTest, FramesAdvanceWhenDueAndTheEndIsReported)
{
    UseDirectSoundForMovies();
    ASSERT_EQ(LoadMovie(writeMovie(SmallMovie()).c_str(), true), MOVIE_LOADED);
    // The first frame shows at once; later calls repaint it until the next is due.
    EXPECT_EQ(decode(), MOVIE_SHOWN);
    // The number is already that of the next frame: a call that shows a frame also moves on.
    EXPECT_EQ(GetMovieFrame(), 1);
    const uint16_t shown = screen[0];
    // The screen began as zeros, so a pixel other than 0 proves that something was drawn and gives
    // the repaint check below its meaning.
    EXPECT_NE(shown, 0);
    // Wiped so that the old pixel can return only through a new copy.
    screen.assign(screen.size(), 0);
    backend->advanceClock(50);
    EXPECT_EQ(decode(), MOVIE_SHOWN);
    EXPECT_EQ(GetMovieFrame(), 1);
    EXPECT_EQ(screen[0], shown) << "a waiting call repaints the last picture";
    backend->advanceClock(50);
    EXPECT_EQ(decode(), MOVIE_SHOWN);
    EXPECT_EQ(GetMovieFrame(), 2);
    backend->advanceClock(100);
    EXPECT_EQ(decode(), MOVIE_SHOWN);
    EXPECT_EQ(GetMovieFrame(), 3);
    backend->advanceClock(100);
    // With five frames the end is reported as the number reaches 4, so the calls return
    // MOVIE_SHOWN three times before it.
    EXPECT_EQ(decode(), MOVIE_FINISHED) << "the frame count minus one is the end";
    EXPECT_EQ(GetMovieFrame(), 4);
    // Asking again at the end is allowed and gives the same answer.
    EXPECT_EQ(decode(), MOVIE_FINISHED);
    EXPECT_TRUE(IsMoviePlaying()) << "finished movies stay open until closed";
    CloseMovie();
    EXPECT_TRUE(MoviePlayback::state().finished) << "the finished flag outlives the close";
}

TEST_F(MoviePlaybackTest, ABadFrameEndsTheMovie)
{
    datakit::MovieDescription m = SmallMovie();
    // Kind 9 is unknown. The file still loads, since the fault shows only when frame 1 is decoded.
    m.frames[1].video = {9, 9, 9};
    UseDirectSoundForMovies();
    ASSERT_EQ(LoadMovie(writeMovie(m).c_str(), false), MOVIE_LOADED);
    EXPECT_EQ(decode(), MOVIE_SHOWN);
    // Frame 1 has to be due; an earlier call would just repaint frame 0 and not meet the fault.
    backend->advanceClock(100);
    // The result is the same as at a normal end, so a caller needs no separate path for damaged
    // movies.
    EXPECT_EQ(decode(), MOVIE_FINISHED);
    EXPECT_TRUE(MoviePlayback::state().finished);
}

} // namespace
