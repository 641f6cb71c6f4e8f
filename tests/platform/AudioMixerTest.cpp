// The software mixer and the headless recording device: gain and pan law, saturation,
// resampling and cursors, locking in pieces, lost buffers, and cursors that follow the driven
// clock.
#include "platform/AudioMixer.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace platform;

namespace {

// Buffers made at this same rate advance one sample per output frame, so their expected values
// need no interpolation.
constexpr uint32_t OUT_RATE = 44100;

// Fills a new buffer in a single lock. Locking from offset 0 over the full size cannot wrap, so
// piece1 covers everything. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::unique_ptr<AudioBuffer> MakeBuffer(AudioMixer& mixer, uint16_t channels, uint32_t rate,
                                        const std::vector<int16_t>& samples)
{
    std::unique_ptr<AudioBuffer> b;
    // Sizes are in bytes, two per sample. Stereo samples are interleaved, so 200 of them make 100
    // frames.
    EXPECT_EQ(mixer.createBuffer({channels, rate}, static_cast<uint32_t>(samples.size() * 2), b),
              AudioResult::Ok);
    AudioLock lock;
    EXPECT_EQ(b->lock(0, b->size(), lock), AudioResult::Ok);
    std::memcpy(lock.piece1, samples.data(), lock.bytes1);
    EXPECT_EQ(b->unlock(lock), AudioResult::Ok);
    return b;
}

// Frame n of the result has its left sample at 2 * n and its right one at 2 * n + 1. Rendering
// also moves the playing buffers on, so successive calls continue where the last one ended.
std::vector<int16_t> Render(AudioMixer& mixer, uint32_t frames)
{
    std::vector<int16_t> out(frames * 2);
    mixer.render(out.data(), frames);
    return out;
}

struct GainCase {
    // Volume and pan are in hundredths of a decibel, giving a gain of 10^(v / 2000): -600 gives
    // 0.501. A positive pan lowers the left side only and a negative one the right, on top of the
    // volume, so volume -600 with pan 600 leaves the left at -1200, or 0.251.
    int32_t volume;
    int32_t pan;
    double left; // expected gain of each side
    double right;
};

class MixerGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixerGainTest, VolumeAndPanScaleEachSide)
{
    const GainCase c = GetParam();
    AudioMixer mixer(OUT_RATE);
    auto b = MakeBuffer(mixer, 1, OUT_RATE, std::vector<int16_t>(1000, 16000));
    ASSERT_EQ(b->setVolume(c.volume), AudioResult::Ok);
    ASSERT_EQ(b->setPan(c.pan), AudioResult::Ok);
    ASSERT_EQ(b->play(true), AudioResult::Ok);
    const auto out = Render(mixer, 10);
    // Looks at both sides of frame 5. The margin is 0.2 percent plus 2 units, which leaves room
    // for rounded gains: for 0.501187 that is 8019 give or take 18. With a gain of 0 only the 2
    // units remain.
    EXPECT_NEAR(out[10], 16000 * c.left, 16000 * c.left * 0.002 + 2);
    EXPECT_NEAR(out[11], 16000 * c.right, 16000 * c.right * 0.002 + 2);
}

INSTANTIATE_TEST_SUITE_P(Law, MixerGainTest,
                         ::testing::Values(GainCase{0, 0, 1.0, 1.0},                  // full
                                           GainCase{-600, 0, 0.501187, 0.501187},     // -6 dB
                                           GainCase{-2000, 0, 0.1, 0.1},              // -20 dB
                                           GainCase{-10000, 0, 0.0, 0.0},             // silence
                                           GainCase{0, 2000, 0.1, 1.0},               // right: left quieter
                                           GainCase{0, -2000, 1.0, 0.1},              // left: right quieter
                                           GainCase{-600, 600, 0.251189, 0.501187})); // both apply

TEST(AudioMixer, SumsWithSaturationInsteadOfWrapping)
{
    AudioMixer mixer(OUT_RATE);
    auto loud = MakeBuffer(mixer, 1, OUT_RATE, std::vector<int16_t>(100, 30000));
    auto louder = MakeBuffer(mixer, 2, OUT_RATE, std::vector<int16_t>(200, 30000));
    auto negative = MakeBuffer(mixer, 1, OUT_RATE, std::vector<int16_t>(100, -32768));
    loud->play(true);
    louder->play(true);
    auto out = Render(mixer, 4);
    // 30000 + 30000 is 60000 and must stop at 32767; wrapped to 16 bits it would be -5536.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    // The positive buffers would pull the next sum back up, so they are stopped before the
    // negative limit is tried.
    loud->stop();
    louder->stop();
    negative->play(true);
    auto quieter = MakeBuffer(mixer, 1, OUT_RATE, std::vector<int16_t>(100, -20000));
    quieter->play(true);
    out = Render(mixer, 4);
    // -32768 - 20000 is -52768, which wrapping would turn into 12768.
    EXPECT_EQ(out[2], -32768);
}

TEST(AudioMixer, ResamplesFromTheBufferRateAndMovesTheCursorAtThatRate)
{
    AudioMixer mixer(OUT_RATE);
    // Each sample holds its own index, so an output value shows directly which source position it
    // came from.
    std::vector<int16_t> ramp(22050);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i);
    auto b = MakeBuffer(mixer, 1, 22050, ramp);
    b->play(true);
    const auto out = Render(mixer, 1000);
    // Half the rate: each source sample lasts two output frames, the second interpolated.
    EXPECT_EQ(out[2 * 100], 50);
    EXPECT_EQ(out[2 * 101], 50); // 50.5 rounds down in fixed point
    EXPECT_EQ(out[2 * 102], 51);
    uint32_t play = 0, write = 0;
    b->getCursors(&play, &write);
    // 1000 output frames at half the rate use up 500 samples, and cursors count bytes.
    EXPECT_EQ(play, 500u * 2);
    // The write cursor leads by about 10 ms of the buffer's rate.
    EXPECT_EQ(write, play + 221u * 2);

    // A new frequency changes the pace from here on; 0 goes back to the buffer's own rate.
    ASSERT_EQ(b->setFrequency(44100), AudioResult::Ok);
    // At 44100 Hz the buffer advances one sample per frame, so 100 frames move it from 500 to 600;
    // back at its own rate the next 100 frames add only 50.
    Render(mixer, 100);
    b->getCursors(&play, nullptr);
    EXPECT_EQ(play, 600u * 2);
    ASSERT_EQ(b->setFrequency(0), AudioResult::Ok);
    Render(mixer, 100);
    b->getCursors(&play, nullptr);
    EXPECT_EQ(play, 650u * 2);
}

TEST(AudioMixer, ABufferPlayedOnceStopsAtItsEndAndALoopingOneWraps)
{
    AudioMixer mixer(OUT_RATE);
    auto once = MakeBuffer(mixer, 1, OUT_RATE, std::vector<int16_t>(100, 1000));
    auto looping = MakeBuffer(mixer, 1, OUT_RATE, std::vector<int16_t>(100, 10));
    once->play(false);
    looping->play(true);
    const auto out = Render(mixer, 250);
    // Frame 99 is the last one where both buffers sound, 1000 + 10. Past it only the looping one
    // is left.
    EXPECT_EQ(out[2 * 99], 1010);
    EXPECT_EQ(out[2 * 150], 10);
    uint32_t status = 0;
    once->getStatus(&status);
    EXPECT_EQ(status & AUDIO_STATUS_PLAYING, 0u);
    looping->getStatus(&status);
    EXPECT_EQ(status, AUDIO_STATUS_PLAYING | AUDIO_STATUS_LOOPING);
    uint32_t play = 0;
    looping->getCursors(&play, nullptr);
    // 250 frames through a loop of 100 end at sample 50 of the third pass.
    EXPECT_EQ(play, 50u * 2);
}

TEST(AudioMixer, ARegionThatWrapsLocksAsTwoPiecesAndUnlockPlacesBoth)
{
    AudioMixer mixer(OUT_RATE);
    auto b = MakeBuffer(mixer, 1, OUT_RATE, std::vector<int16_t>(8, 0));
    AudioLock lock;
    // The buffer is 16 bytes long, so 8 bytes from offset 12 split into the last 4 and the first
    // 4: samples 6 and 7, then 0 and 1.
    ASSERT_EQ(b->lock(12, 8, lock), AudioResult::Ok);
    ASSERT_EQ(lock.bytes1, 4u);
    ASSERT_NE(lock.piece2, nullptr);
    ASSERT_EQ(lock.bytes2, 4u);
    const int16_t first[2] = {6, 7}, second[2] = {0, 1};
    std::memcpy(lock.piece1, first, 4);
    std::memcpy(lock.piece2, second, 4);
    // Nothing is audible before the unlock.
    b->play(true);
    // This one frame is sample 0, still silent, and it moves the cursor to sample 1. That is why
    // the expected values below begin at 1 and come round to sample 0 at the end.
    EXPECT_EQ(Render(mixer, 1)[0], 0);
    ASSERT_EQ(b->unlock(lock), AudioResult::Ok);
    const auto out = Render(mixer, 8);
    const int16_t expected[8] = {1, 0, 0, 0, 0, 6, 7, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[2 * i], expected[i]) << i;

    // Bad regions and a second lock are refused.
    EXPECT_EQ(b->lock(16, 2, lock), AudioResult::InvalidParam);
    EXPECT_EQ(b->lock(0, 0, lock), AudioResult::InvalidParam);
    EXPECT_EQ(b->lock(0, 18, lock), AudioResult::InvalidParam);
    ASSERT_EQ(b->lock(0, 4, lock), AudioResult::Ok);
    AudioLock again;
    // The two regions do not overlap; a buffer takes just one lock at a time.
    EXPECT_EQ(b->lock(4, 4, again), AudioResult::InvalidCall);
    EXPECT_EQ(b->unlock(lock), AudioResult::Ok);
    EXPECT_EQ(b->unlock(lock), AudioResult::InvalidCall);
}

TEST(AudioMixer, RefusesSettingsOutsideTheirRanges)
{
    AudioMixer mixer(OUT_RATE);
    auto b = MakeBuffer(mixer, 1, 22048, std::vector<int16_t>(8, 0));
    // 1 and -10001 lie one step outside the volume range, whose ends 0 and -10000 are accepted.
    EXPECT_EQ(b->setVolume(1), AudioResult::InvalidParam);
    EXPECT_EQ(b->setVolume(-10001), AudioResult::InvalidParam);
    EXPECT_EQ(b->setPan(10001), AudioResult::InvalidParam);
    // Too low to be a rate, unlike 0, which is accepted and selects the buffer's own rate.
    EXPECT_EQ(b->setFrequency(99), AudioResult::InvalidParam);
    std::unique_ptr<AudioBuffer> none;
    EXPECT_EQ(mixer.createBuffer({3, 22048}, 64, none), AudioResult::BadFormat);
    // A 16-bit stereo frame takes 4 bytes, so 6 bytes would end in the middle of a frame.
    EXPECT_EQ(mixer.createBuffer({2, 22048}, 6, none), AudioResult::InvalidParam);
    EXPECT_EQ(none, nullptr);
}

TEST(AudioMixer, ALostBufferRefusesUntilRestoredAndComesBackSilent)
{
    HeadlessAudio audio;
    std::unique_ptr<AudioDevice> device;
    ASSERT_EQ(audio.open(device), AudioResult::Ok);
    std::unique_ptr<AudioBuffer> b;
    ASSERT_EQ(device->createBuffer({1, 22048}, 64, b), AudioResult::Ok);
    AudioLock lock;
    ASSERT_EQ(b->lock(0, 64, lock), AudioResult::Ok);
    // A pattern other than zero, so the zeros counted after the restore prove that the old
    // contents are gone.
    std::memset(lock.piece1, 0x11, 64);
    b->unlock(lock);
    b->play(true);
    // The device numbers its buffers from 1 in the order they are created.
    audio.markLost(1);
    uint32_t status = 0;
    b->getStatus(&status);
    // The whole status is compared: losing the buffer also clears the playing and looping bits.
    EXPECT_EQ(status, AUDIO_STATUS_LOST);
    EXPECT_EQ(b->lock(0, 64, lock), AudioResult::BufferLost);
    EXPECT_EQ(b->play(true), AudioResult::BufferLost);
    ASSERT_EQ(b->restore(), AudioResult::Ok);
    ASSERT_EQ(b->lock(0, 64, lock), AudioResult::Ok);
    EXPECT_EQ(std::count(lock.piece1, lock.piece1 + 64, 0), 64);
    b->unlock(lock);
}

// The time in milliseconds as the tests set it. It is global because the tick function is a plain
// function pointer and cannot carry state.
uint32_t g_now = 0;
uint32_t DrivenClock()
{
    return g_now;
}

TEST(HeadlessAudio, CursorsAndTheRecordedMixFollowTheDrivenClock)
{
    // Starts away from zero, so a cursor measured from the clock's origin instead of from play()
    // would show up at once.
    g_now = 5000;
    // Installed before the device is opened, so no part of the mix is timed by the real clock, and
    // destroyed after it.
    ScopedTickFunction clock(&DrivenClock);
    HeadlessAudio audio;
    std::unique_ptr<AudioDevice> device;
    ASSERT_EQ(audio.open(device), AudioResult::Ok);
    std::unique_ptr<AudioBuffer> b;
    // 44100 bytes are 22050 samples, one second of sound. The 500 ms played below stay inside it,
    // so no cursor wraps.
    ASSERT_EQ(device->createBuffer({1, 22050}, 44100, b), AudioResult::Ok);
    AudioLock lock;
    ASSERT_EQ(b->lock(0, b->size(), lock), AudioResult::Ok);
    for (uint32_t i = 0; i < lock.bytes1 / 2; ++i)
        reinterpret_cast<int16_t*>(lock.piece1)[i] = 1000;
    b->unlock(lock);
    b->play(true);
    // Starts at 1 so that the 0 expected next has to be written by the call.
    uint32_t play = 1;
    b->getCursors(&play, nullptr);
    EXPECT_EQ(play, 0u);

    g_now += 100;
    b->getCursors(&play, nullptr);
    EXPECT_EQ(play, 2205u * 2); // 100 ms of 22050 Hz mono
    g_now += 400;
    b->getCursors(&play, nullptr);
    EXPECT_EQ(play, 11025u * 2);

    const auto mix = audio.recording();
    ASSERT_EQ(mix.size(), 22050u * 2); // 500 ms of 44100 Hz stereo
    // Every sample on both sides is 1000: full gain, equal neighbours to interpolate between, and
    // no silence in front, because the clock stood still between open and play.
    EXPECT_EQ(std::count(mix.begin(), mix.end(), 1000), static_cast<std::ptrdiff_t>(mix.size()));

    const auto calls = audio.calls();
    // Checked first because the lines below index into the list.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].op, "open");
    EXPECT_EQ(calls[1].op, "createBuffer");
    EXPECT_EQ(calls[1].buffer, 1u);
    // The cursors were read several times after this, so those reads leave no entry in the list.
    EXPECT_EQ(calls.back().op, "play");
    // The recorded value is the looping flag given to play.
    EXPECT_EQ(calls.back().value, 1);
}

TEST(HeadlessAudio, ADeviceThatFailsToOpenGivesNothing)
{
    HeadlessAudio audio;
    // Arranged before open, which must hand back exactly this result and leave the device pointer
    // null.
    audio.failOpen(AudioResult::NoDriver);
    std::unique_ptr<AudioDevice> device;
    EXPECT_EQ(audio.open(device), AudioResult::NoDriver);
    EXPECT_EQ(device, nullptr);
}

} // namespace
