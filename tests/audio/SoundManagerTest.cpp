// The sound manager and its channels on the headless recording device, with the demo's sound
// records: which requests play, duplicates, channel stealing, distance and pan, pitch variation,
// the volume law, refilling by halves, looping, the ambient cross-fade, switching sound off and
// on, lost buffers and a missing device.
#include "audio/AudioFixture.h"

#include "world/Mobile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

using datakit::SoundIds;
using platform::AudioResult;

namespace {

// Drives the static sound manager on the recording device, where the tests read back the calls
// made on each buffer and the mixed output. Device buffers are numbered from 1 and channels from
// 0, so channel n plays through buffer n + 1. Nothing is refilled, faded or freed by time alone: a
// test advances the clock and calls Update itself.
class SoundManagerTest : public AudioFixture {
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        startSound();
    }
    void TearDown() override
    {
        delete player;
        player = nullptr;
        AudioFixture::TearDown();
    }
    // Creates the listener on the first call and only moves it afterwards. Sounds with a position
    // are heard relative to this mobile.
    void placePlayer(int x, int y)
    {
        if (!player)
            player = new CPlayerMobile(0x42, 400, 0);
        player->locX = static_cast<int16_t>(x);
        player->locY = static_cast<int16_t>(y);
    }
    // Writing sound data needs a lock, so a count that does not change shows that a channel was
    // not started again.
    size_t lockCount(uint32_t buffer) { return values(buffer, "lock").size(); }
    // Gives CStreamBuf::FREE for a channel with no sound on it.
    int soundOn(int channel) { return SoundManager::GetChannel(channel)->soundId(); }

    CPlayerMobile* player = nullptr;
};

struct IdCase {
    int id;
    bool plays;
};

class SoundIdTest : public SoundManagerTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(SoundIdTest, OnlyIdsWithARecordPastTheHeaderPlay)
{
    const IdCase c = GetParam();
    // After the id and a 0 come the level (0 is full, -2500 the quietest), whether the sound
    // loops, the pitch variation in percent, and whether the same sound may play twice. The result
    // is the channel used, or -1.
    const int channel = SoundManager::PlaySound(c.id, 0, 0, false, 0, false);
    if (!c.plays) {
        // A refusal must leave no trace: no channel is claimed and nothing is written to the first
        // buffer, the one that an accepted sound would have used.
        EXPECT_EQ(channel, -1);
        for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i)
            EXPECT_EQ(soundOn(i), CStreamBuf::FREE) << "channel " << i;
        EXPECT_EQ(lockCount(1), 0u);
        return;
    }
    EXPECT_EQ(channel, 0);
    EXPECT_GE(lockCount(1), 1u);
}

// LAST and LAST + 1 lie on both sides of the upper end of the ids and -1 lies below the lower end.
// ABSENT and HEADER_ONLY are inside the range but have nothing to play.
INSTANTIATE_TEST_SUITE_P(Ids, SoundIdTest,
                         ::testing::Values(IdCase{SoundIds::LAST, true}, IdCase{SoundIds::LAST + 1, false},
                                           IdCase{-1, false}, IdCase{SoundIds::ABSENT, false},
                                           IdCase{SoundIds::HEADER_ONLY, false}, IdCase{SoundIds::TONE, true},
                                           IdCase{SoundIds::REMAPPED, true}));

TEST_F(SoundManagerTest, ARemappedSoundAlwaysPicksTheSameAlternativeAndLeavesTheSharedGeneratorAlone)
{
    // Notes the first number for this seed, then seeds again. If picking the alternative drew from
    // rand(), the call after PlaySound would give the second number of the series instead.
    std::srand(77);
    const int expected = std::rand();
    std::srand(77);
    const int channel = SoundManager::PlaySound(SoundIds::REMAPPED, 0, 0, false, 0, true);
    EXPECT_EQ(std::rand(), expected);
    ASSERT_EQ(channel, 0);
    // The channel holds the id of the alternative that was picked, not the id that was asked for.
    const int picked = soundOn(0);
    EXPECT_TRUE(picked == SoundIds::TONE || picked == SoundIds::LONG_TONE) << picked;
    // Duplicates are allowed here, so each request takes the next free channel instead of
    // returning channel 0.
    for (int i = 1; i < 4; ++i) {
        ASSERT_EQ(SoundManager::PlaySound(SoundIds::REMAPPED, 0, 0, false, 0, true), i);
        EXPECT_EQ(soundOn(i), picked);
    }
}

TEST_F(SoundManagerTest, ASoundAlreadyPlayingIsNotRestartedUnlessDuplicatesAreAllowed)
{
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::DROP, 0, 0, false, 0, false), 0);
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::TONE, 0, 0, false, 0, false), 1);
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::THUNDER, 0, 0, false, 0, false), 2);
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::LONG_TONE, 0, 0, false, 0, false), 3);
    // LONG_TONE is on channel 3, which is buffer 4.
    const size_t locks = lockCount(4);
    // The answer is the channel already playing the sound, not -1, and the unchanged lock count
    // shows that its data was not written again.
    EXPECT_EQ(SoundManager::PlaySound(SoundIds::LONG_TONE, 0, 0, false, 0, false), 3);
    EXPECT_EQ(lockCount(4), locks);
    EXPECT_EQ(SoundManager::PlaySound(SoundIds::LONG_TONE, 0, 0, false, 0, true), 4);
    EXPECT_EQ(soundOn(4), SoundIds::LONG_TONE);
}

TEST_F(SoundManagerTest, WithoutAFreeChannelTheQuietestIsTakenButNeverTheAmbientLoop)
{
    SoundManager::SetAmbientSound(SoundIds::SHORT_LOOP); // channel 0 at the quietest level
    ASSERT_EQ(SoundManager::CurrentAmbient().channel, 0);
    // The ids must all differ. Duplicates are not allowed in the loop below, so a repeated id
    // would return its old channel and leave one free.
    const int ids[7] = {SoundIds::TONE, SoundIds::LONG_TONE,      SoundIds::THUNDER,
                        SoundIds::DROP, SoundIds::FOOTSTEP_FIRST, SoundIds::FOOTSTEP_FIRST + 1,
                        SoundIds::LAST};
    // Entry i lands on channel i + 1, because the ambient loop holds channel 0. The two -2500
    // entries therefore sit on channels 2 and 4 and tie with the ambient loop for the quietest.
    const int levels[7] = {-100, -2500, -300, -2500, 0, -200, -400};
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(SoundManager::PlaySound(ids[i], 0, levels[i], false, 0, false), i + 1);
    // Channels 2 and 4 are as quiet as the ambient one; the later of them goes.
    EXPECT_EQ(SoundManager::PlaySound(SoundIds::FOOTSTEP_LAST, 0, 0, false, 0, false), 4);
    EXPECT_EQ(soundOn(4), SoundIds::FOOTSTEP_LAST);
    EXPECT_EQ(SoundManager::CurrentAmbient().channel, 0);
    EXPECT_EQ(soundOn(0), SoundIds::SHORT_LOOP);
}

// The offset of the sound from the player in map cells, the factor applied to its attenuation and
// the speaker option, followed by the level and pan expected from them.
struct PositionCase {
    int dx, dy;
    float factor;
    bool reverse;
    int level;
    int pan;
};

class PositionalSoundTest : public SoundManagerTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionalSoundTest, DistanceAttenuatesAndTheScreenDiagonalPans)
{
    const PositionCase c = GetParam();
    // Far enough from 0 that the negative offsets still give valid map positions.
    placePlayer(1000, 1000);
    Options::state().ReverseSpeakers = c.reverse;
    const SoundPosition at{static_cast<int16_t>(1000 + c.dx), static_cast<int16_t>(1000 + c.dy), 7};
    ASSERT_EQ(SoundManager::PlaySoundAt(SoundIds::TONE, at, c.factor, false, 0, false), 0);
    EXPECT_EQ(lastValue(1, "setPan"), c.pan);
    // The expected level goes through the volume law at full master volume, the same path that the
    // channel uses.
    EXPECT_EQ(channelVolume(0), SoundVolumeLaw(c.level, 1.0f));
}

// The level falls in a straight line to -2500 at 18 cells and stays there, and the factor is
// applied after that limit: at 100 cells with factor 0.5 it is -1250. The pan follows dx - dy,
// with 2500 reached at 36 and cut there: 9 gives 625, and -40, 40 gives -80 and so -2500. The
// factor does not touch the pan, and reversed speakers only change its sign.
INSTANTIATE_TEST_SUITE_P(Positions, PositionalSoundTest,
                         ::testing::Values(PositionCase{0, 0, 1.0f, false, 0, 0},
                                           PositionCase{18, 0, 1.0f, false, -2500, 1250},
                                           PositionCase{9, 0, 1.0f, false, -1250, 625},
                                           PositionCase{9, 0, 0.5f, false, -625, 625},
                                           PositionCase{0, 9, 1.0f, false, -1250, -625},
                                           PositionCase{36, 0, 1.0f, false, -2500, 2500},
                                           PositionCase{36, 0, 1.0f, true, -2500, -2500},
                                           PositionCase{-40, 40, 1.0f, false, -2500, -2500},
                                           PositionCase{100, 0, 0.5f, false, -1250, 2500}));

TEST_F(SoundManagerTest, PitchVariationStaysWithinThePercentAndNoneKeepsTheBufferRate)
{
    std::set<int64_t> allowed;
    // A variation of 14 percent draws whole percents from 0 to 13, so 14 itself is not reached.
    for (int r = 0; r < 14; ++r) {
        // The fraction is cut, not rounded: 12 percent of 22048 is 2645.76 and gives 2645, and 13
        // percent is 2866.24 and gives 2866.
        const int delta = static_cast<int>(r * 0.01 * 22048);
        allowed.insert(22048 + delta);
        allowed.insert(22048 - delta);
    }
    EXPECT_TRUE(allowed.count(22048 + 2866) && allowed.count(22048 - 2645));
    std::srand(5);
    std::set<int64_t> seen;
    for (int i = 0; i < 200; ++i) {
        // Duplicates are allowed, so the 200 requests go on after the channels are full by taking
        // over channels in use.
        const int channel = SoundManager::PlaySound(SoundIds::DROP, 0, 0, false, 14, true);
        ASSERT_GE(channel, 0);
        const int64_t f = lastValue(static_cast<uint32_t>(channel) + 1, "setFrequency");
        EXPECT_TRUE(allowed.count(f)) << f;
        seen.insert(f);
    }
    // 27 rates are possible, the plain one and 13 on each side. More than 10 different ones in 200
    // draws shows a real spread without depending on the exact random series.
    EXPECT_GT(seen.size(), 10u);
    EXPECT_LE(*seen.rbegin(), 22048 + 2866);
    EXPECT_GE(*seen.begin(), 22048 - 2866);

    const int channel = SoundManager::PlaySound(SoundIds::TONE, 0, 0, false, 0, true);
    // A frequency of 0 tells the buffer to play at its own rate. It must be set even without
    // variation, because the channel may still have the rate of an earlier sound.
    EXPECT_EQ(lastValue(static_cast<uint32_t>(channel) + 1, "setFrequency"), 0);
}

struct LawCase {
    int level;
    float factor;
    int expected;
};

// The law is a plain function of its two arguments, so these cases need no sound device or
// fixture.
class VolumeLawTest : public ::testing::TestWithParam<LawCase> {};

TEST_P(VolumeLawTest, LevelAndMasterFactor)
{
    const LawCase c = GetParam();
    EXPECT_EQ(SoundVolumeLaw(c.level, c.factor), c.expected);
}

// The cases fit (level + 2500) * factor - 2500: the factor scales the distance above the quietest
// level. Level 0 at 0.75 gives 1875 - 2500 = -625. At factor 0 every level ends at -2500, and a
// level of -2500 stays there whatever the factor.
INSTANTIATE_TEST_SUITE_P(Law, VolumeLawTest,
                         ::testing::Values(LawCase{0, 1.0f, 0}, LawCase{-2500, 1.0f, -2500},
                                           LawCase{-2500, 0.3f, -2500}, LawCase{0, 0.0f, -2500},
                                           LawCase{-1000, 0.0f, -2500}, LawCase{0, 0.5f, -1250},
                                           LawCase{0, 0.75f, -625}));

TEST_F(SoundManagerTest, MasterVolumeReachesEveryChannel)
{
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::TONE, 0, 0, false, 0, false), 0);
    EXPECT_EQ(channelVolume(0), 0);
    SoundManager::SetVolume(0);
    // Channels without a sound are included, so that a sound started on one later does not come
    // out at full volume.
    for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i)
        EXPECT_EQ(channelVolume(i), -2500) << i;
    EXPECT_FLOAT_EQ(SoundManager::GetChannel(3)->masterFactor, 0.0f);
    // A new sound on a channel takes the channel's factor.
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::DROP, 0, 0, false, 0, false), 1);
    EXPECT_EQ(channelVolume(1), -2500);
}

TEST_F(SoundManagerTest, ALoopingSampleShorterThanTheRegionRepeatsAndGoesOnWhereItStopped)
{
    // The sound starts at the write cursor, 10 ms of the channel's rate (442 bytes) ahead of the
    // play cursor at 0, and fills the rest of the first half and all of the second: 65094 bytes,
    // 67 whole copies of the 970-byte sample and 104 bytes more.
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::SHORT_LOOP, 0, 0, true, 0, false), 0);
    const CStreamBuf* channel = SoundManager::GetChannel(0);
    // The read position is the place in the sample from which the next refill goes on, here the
    // 104 bytes left over after the whole copies.
    EXPECT_EQ(channel->readPosition(), 104u);
    SoundManager::Update();
    EXPECT_EQ(channel->readPosition(), 104u); // nothing to fill yet
    // Once the cursor is in the second half the first is filled, going on from there.
    advance(800);
    SoundManager::Update();
    // 800 ms is about 35300 bytes, past the middle of the buffer at 32768. The refill of one half
    // starts at 104 and wraps: 32872 less 33 copies of 970 bytes leaves 862.
    EXPECT_EQ(channel->readPosition(), (104u + 32768u) % 970u);
    // Five seconds is more than three rounds of the buffer, which lasts about 1.49 s.
    for (int i = 0; i < 100; ++i) {
        advance(50);
        SoundManager::Update();
    }
    EXPECT_EQ(channel->soundId(), SoundIds::SHORT_LOOP); // a loop never ends by itself
}

// Energy of the recorded left channel in a window of milliseconds.
double Energy(const std::vector<int16_t>& mix, int fromMs, int toMs)
{
    double sum = 0;
    // The mix is interleaved stereo at 44.1 frames per millisecond, so 100 ms is 4410 frames. The
    // end is limited to what was recorded, and a window with nothing in it gives 0 instead of a
    // division by zero.
    const size_t from = size_t(fromMs) * 441 / 10, to = std::min(mix.size() / 2, size_t(toMs) * 441 / 10);
    for (size_t i = from; i < to; ++i)
        sum += double(mix[2 * i]) * mix[2 * i];
    return to > from ? sum / double(to - from) : 0;
}

TEST_F(SoundManagerTest, ALongSoundIsRefilledByHalvesWithoutGapsAndFreesItsChannelAfterItsEnd)
{
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::LONG_TONE, 0, 0, false, 0, false), 0);
    // 0 means that the channel has not been freed yet, which also keeps the loop running.
    uint32_t freedAt = 0;
    // Each pass updates before it advances, so t is the clock time at which Update ran. Steps of
    // 50 ms are far shorter than half a buffer, about 743 ms, so no half is missed.
    for (uint32_t t = 0; t <= 6000 && !freedAt; t += 50) {
        SoundManager::Update();
        if (SoundManager::GetChannel(0)->soundId() == CStreamBuf::FREE)
            freedAt = t;
        advance(50);
    }
    // The 3 s tone starts 442 bytes into the buffer: it is heard until 3.010 s. The channel is
    // free one to two half-buffers after the last sample was written.
    EXPECT_GE(freedAt, 3010u);
    // 1490 ms is the whole buffer of two halves, rounded up, and 50 ms is the step at which the
    // test looks.
    EXPECT_LE(freedAt, 3010u + 1490u + 50u);
    const auto mix = audio().recording();
    // A tone at amplitude 10000 has energy 5e7; a gap or stale half would show as a window far
    // from it.
    for (int ms = 20; ms + 100 < 3000; ms += 100)
        EXPECT_NEAR(Energy(mix, ms, ms + 100), 5e7, 5e6) << "at " << ms << " ms";
    // The rest of the last half must be filled with silence. Old samples left there would be heard
    // between the end of the tone and the freeing of the channel.
    EXPECT_EQ(Energy(mix, 3100, int(freedAt)), 0.0);
}

TEST_F(SoundManagerTest, ASoundWhoseRecordIsDeletedWhilePlayingEndsThereAndFreesItsChannel)
{
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::LONG_TONE, 0, 0, false, 0, false), 0);
    // Lets the tone run for 500 ms, so that the buffer holds sound and the refill after the
    // deletion is the first to find no record.
    for (int t = 0; t < 500; t += 50) {
        SoundManager::Update();
        advance(50);
    }
    // The server deletes the record (length 0) while it plays.
    const uint8_t address[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, address, 4);
    ASSERT_TRUE(CDHDCache::AddVersionedItem(CStreamBuf::SOUND_INDEX_FILE, CStreamBuf::SOUND_DATA_FILE,
                                            SoundIds::LONG_TONE, 0, nullptr, 0));
    uint32_t freedAt = 0;
    for (uint32_t t = 500; t <= 4000 && !freedAt; t += 50) {
        SoundManager::Update();
        if (SoundManager::GetChannel(0)->soundId() == CStreamBuf::FREE)
            freedAt = t;
        advance(50);
    }
    // What the buffer held is heard out (two halves at most), then silence: it is never repeated.
    EXPECT_NE(freedAt, 0u);
    // Counts from the deletion at 500 ms: one whole buffer of 1490 ms, then two steps of 50 ms for
    // Update to notice the end.
    EXPECT_LE(freedAt, 500u + 1490u + 100u);
    const auto mix = audio().recording();
    EXPECT_EQ(Energy(mix, 500 + 1490 + 100, 4000), 0.0);
}

TEST_F(SoundManagerTest, TheAmbientLoopFadesInAndAQuickReturnSwapsTheTwoLoopsInsteadOfRestarting)
{
    SoundManager::SetAmbientSound(SoundIds::SHORT_LOOP);
    const SoundManager::Ambient a = SoundManager::CurrentAmbient();
    ASSERT_EQ(a.channel, 0);
    EXPECT_EQ(a.level, -2500);
    for (int i = 0; i < 14; ++i)
        SoundManager::Update();
    // Each Update raises the level by 20: 14 steps from -2500 give -2220, and the next one reaches
    // the ambient ceiling of -2200, where it stays.
    EXPECT_EQ(SoundManager::CurrentAmbient().level, -2220);
    SoundManager::Update();
    EXPECT_EQ(SoundManager::CurrentAmbient().level, -2200);
    SoundManager::Update();
    EXPECT_EQ(SoundManager::CurrentAmbient().level, -2200);
    EXPECT_EQ(channelVolume(0), SoundVolumeLaw(-2200, 1.0f));

    SoundManager::SetAmbientSound(SoundIds::TONE);
    // The old loop is not cut off: it moves to the fading slot with its channel and level, while
    // the new one starts on a free channel at -2500.
    EXPECT_EQ(SoundManager::FadingAmbient().channel, 0);
    EXPECT_EQ(SoundManager::CurrentAmbient().channel, 1);
    for (int i = 0; i < 5; ++i)
        SoundManager::Update();
    // Both loops move by 20 at each step, in opposite directions: after five steps the old one has
    // gone from -2200 to -2300 and the new one from -2500 to -2400.
    EXPECT_EQ(SoundManager::FadingAmbient().level, -2300);
    const size_t locksBefore = lockCount(1);
    SoundManager::SetAmbientSound(SoundIds::SHORT_LOOP);
    EXPECT_EQ(lockCount(1), locksBefore); // not started again
    EXPECT_EQ(SoundManager::CurrentAmbient().soundId, SoundIds::SHORT_LOOP);
    // The two slots change places and keep their channels and levels, so both loops go on from
    // where they were without a jump in volume.
    EXPECT_EQ(SoundManager::CurrentAmbient().channel, 0);
    EXPECT_EQ(SoundManager::CurrentAmbient().level, -2300);
    EXPECT_EQ(SoundManager::FadingAmbient().channel, 1);
    EXPECT_EQ(SoundManager::FadingAmbient().level, -2400);
    for (int i = 0; i < 5; ++i)
        SoundManager::Update();
    // The loop that faded below the quietest level is stopped and its channel freed.
    EXPECT_EQ(SoundManager::FadingAmbient().channel, -1);
    EXPECT_EQ(soundOn(1), CStreamBuf::FREE);

    // Sound 0 means no ambient sound: the current loop moves to the fading slot and nothing takes
    // its place.
    SoundManager::SetAmbientSound(0);
    EXPECT_EQ(SoundManager::CurrentAmbient().channel, -1);
    EXPECT_EQ(SoundManager::FadingAmbient().channel, 0);
}

TEST_F(SoundManagerTest, AThirdAmbientSoundWithinTheFadeStopsTheLoopThatWasFadingOut)
{
    SoundManager::SetAmbientSound(SoundIds::SHORT_LOOP);
    for (int i = 0; i < 15; ++i)
        SoundManager::Update();
    SoundManager::SetAmbientSound(SoundIds::TONE); // channel 0 fades out
    SoundManager::Update();
    SoundManager::SetAmbientSound(SoundIds::LONG_TONE); // channel 1 fades out in its place
    // There is only one fading slot. The first loop has come down only to -2220 here, so it must
    // be stopped by the change itself and not by its own fade.
    EXPECT_EQ(SoundManager::FadingAmbient().channel, 1);
    // Read from the manager instead of assumed, since the channel of the first loop has just
    // become free and may be taken again.
    const int current = SoundManager::CurrentAmbient().channel;
    ASSERT_NE(current, -1);
    // Nothing would fade the first loop any more: left alone it would loop on for ever.
    auto playing = [this](int id) {
        int n = 0;
        for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i)
            n += soundOn(i) == id;
        return n;
    };
    EXPECT_EQ(playing(SoundIds::SHORT_LOOP), 0);
    // More steps than either fade needs: the TONE loop has 20 left before -2500, and the new loop
    // reaches its ceiling after 15.
    for (int i = 0; i < 40; ++i)
        SoundManager::Update();
    EXPECT_EQ(playing(SoundIds::SHORT_LOOP), 0);
    EXPECT_EQ(playing(SoundIds::TONE), 0);
    EXPECT_EQ(soundOn(current), SoundIds::LONG_TONE);
}

TEST_F(SoundManagerTest, SoundOffSilencesTheFadingLoopForGoodAndTheCurrentOneResumesFadingIn)
{
    SoundManager::SetAmbientSound(SoundIds::SHORT_LOOP);
    for (int i = 0; i < 15; ++i)
        SoundManager::Update();
    SoundManager::SetAmbientSound(SoundIds::TONE); // the loop on channel 0 fades out
    SoundManager::Update();
    SoundManager::EnableSound(false);
    // The fading loop is dropped instead of paused, because it would otherwise be heard again when
    // sound is switched on.
    EXPECT_EQ(SoundManager::FadingAmbient().channel, -1);
    EXPECT_EQ(soundOn(0), CStreamBuf::FREE);
    EXPECT_EQ(SoundManager::PlaySound(SoundIds::DROP, 0, 0, false, 0, false), -1);
    uint32_t status = 0;
    SoundManager::GetChannel(1)->buffer()->getStatus(&status);
    // The current loop keeps its channel, but its buffer is stopped.
    EXPECT_EQ(status & platform::AUDIO_STATUS_PLAYING, 0u);
    SoundManager::Update(); // nothing while off
    // The level had risen one step to -2480. Switching off puts it back to -2500, and the Update
    // made while sound is off does not raise it.
    EXPECT_EQ(SoundManager::CurrentAmbient().level, -2500);

    SoundManager::EnableSound(true);
    SoundManager::Update();
    SoundManager::GetChannel(1)->buffer()->getStatus(&status);
    EXPECT_NE(status & platform::AUDIO_STATUS_PLAYING, 0u);
    EXPECT_EQ(SoundManager::CurrentAmbient().channel, 1);
    // One step above -2500, so the loop fades in from the bottom again instead of coming back at
    // its old level.
    EXPECT_EQ(SoundManager::CurrentAmbient().level, -2480);
    EXPECT_EQ(soundOn(0), CStreamBuf::FREE);
}

TEST_F(SoundManagerTest, ABufferLostDuringRefillIsRestoredSilentAndItsChannelFreed)
{
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::LONG_TONE, 0, 0, false, 0, false), 0);
    // Buffer 1 belongs to channel 0. The loss comes after the sound has started, so the Update
    // that follows is the first to meet it.
    audio().markLost(1);
    SoundManager::Update();
    EXPECT_EQ(soundOn(0), CStreamBuf::FREE);
    uint32_t status = 0;
    SoundManager::GetChannel(0)->buffer()->getStatus(&status);
    // The whole status word is compared, so a lost flag that was still set would fail as well. The
    // buffer keeps running in its loop even though its channel is free.
    EXPECT_EQ(status, platform::AUDIO_STATUS_PLAYING | platform::AUDIO_STATUS_LOOPING);
    EXPECT_EQ(values(1, "restore").size(), 1u);
    // The channel takes the next sound.
    EXPECT_EQ(SoundManager::PlaySound(SoundIds::TONE, 0, 0, false, 0, false), 0);
}

TEST_F(SoundManagerTest, ABufferLostBeforeAPlayIsRestoredThere)
{
    audio().markLost(1);
    ASSERT_EQ(SoundManager::PlaySound(SoundIds::TONE, 0, 0, false, 0, false), 0);
    // Exactly one restore, after which the same request goes on and writes its sound: the caller
    // gets channel 0 as if nothing had been lost.
    EXPECT_EQ(values(1, "restore").size(), 1u);
    EXPECT_GE(lockCount(1), 1u);
    EXPECT_GT(lastValue(1, "unlock"), 0);
}

// Uses the base fixture directly, because SetUp of SoundManagerTest would already have started
// sound before the failure could be arranged.
TEST_F(AudioFixture, WithoutASoundDeviceEverythingIsInertAndSilent)
{
    audio().failOpen(AudioResult::NoDriver);
    SoundManager::startup();
    EXPECT_FALSE(SoundManager::InitSoundOutput(*backend));
    EXPECT_EQ(SoundManager::GetDevice(), nullptr);
    // From here on each entry point is called without a device. A play request answers -1 and the
    // others must simply return.
    EXPECT_EQ(SoundManager::PlaySound(SoundIds::TONE, 0, 0, false, 0, false), -1);
    SoundManager::SetAmbientSound(SoundIds::SHORT_LOOP);
    SoundManager::Update();
    SoundManager::SetVolume(10);
    SoundManager::EnableSound(false);
    SoundManager::EnableSound(true);
    // A computer without a sound device is a normal case, so the user is not shown an error for
    // it.
    EXPECT_TRUE(backend->messageBoxes().empty());
}

struct ErrorTextCase {
    const char* text;
    AudioResult result;
    const char* extra;
    const char* expected;
};

// ErrorText only builds a string, so no device is needed.
class ErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorTextTest, NamesTheResultBetweenTheTextAndTheExtra)
{
    const ErrorTextCase c = GetParam();
    EXPECT_EQ(SoundManager::ErrorText(c.text, c.result, c.extra), c.expected);
}

// The result name stands in brackets with a space on each side, so an empty extra leaves a space
// at the end. Ok has no name, and only the two spaces remain after the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorTextTest,
    ::testing::Values(ErrorTextCase{"Failed to create sound buffer", AudioResult::OutOfMemory, "",
                                    "Failed to create sound buffer (DSERR_OUTOFMEMORY) "},
                      ErrorTextCase{
                          "Failed to set cooperative level", AudioResult::InvalidParam, "Window Handle == 5",
                          "Failed to set cooperative level (DSERR_INVALIDPARAM) Window Handle == 5"},
                      ErrorTextCase{"DirectSound SetPan failed.", AudioResult::BufferLost, "",
                                    "DirectSound SetPan failed. (DSERR_BUFFERLOST) "},
                      ErrorTextCase{"Other", AudioResult::Ok, "", "Other  "}));

TEST_F(SoundManagerTest, ReportedErrorsGoToAMessageBoxAndTheLog)
{
    SoundManager::ReportError("Failed to stop playing primary buffer", AudioResult::Generic, "");
    const auto boxes = backend->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "DirectSound Error");
    // The box shows the same string that ErrorText builds, including the space at the end left by
    // the empty extra.
    EXPECT_EQ(boxes[0].text, "Failed to stop playing primary buffer (DSERR_GENERIC) ");
    EXPECT_NE(std::string(VTReport::lastText()).find("(DSERR_GENERIC)"), std::string::npos);
}

} // namespace
