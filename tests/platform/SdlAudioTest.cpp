// The real sound output without a sound card: SDL's "disk" driver writes what the mixer renders
// into a file, which must contain the fixture played through a buffer. And the MIDI synthesizer
// rendering a song of the data kit into a mixer, with its end noticed.
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SynthMidiPlayer.h"

#include "TempDir.h"
#include "core/VTReport.h"
#include "datakit/SoundDemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

using namespace platform;

namespace {

class SdlAudioDisk : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        VTReport::setEchoToStderr(false);
        VTReport::setLogDirectory(dir.string());
    }
    void TearDown() override
    {
        VTReport::reset();
        TempDirTest::TearDown();
    }
};

TEST_F(SdlAudioDisk, TheCapturedOutputContainsTheFixturePlayedThroughABuffer)
{
    const std::string capture = path("capture.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    // 0.2 s of noise, stereo at the output's own rate: mixed at full volume it comes out sample
    // for sample.
    std::vector<int16_t> fixture(8820 * 2);
    uint32_t seed = 99;
    for (int16_t& s : fixture) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>(seed >> 16);
    }
    {
        SdlAudio audio;
        std::unique_ptr<AudioDevice> device;
        ASSERT_EQ(audio.openDevice(device), AudioResult::Ok) << audio.error();
        ASSERT_EQ(audio.mixer()->outputRate(), 44100u);
        std::unique_ptr<AudioBuffer> buffer;
        ASSERT_EQ(device->createBuffer({2, 44100}, static_cast<uint32_t>(fixture.size() * 2), buffer),
                  AudioResult::Ok);
        AudioLock lock;
        ASSERT_EQ(buffer->lock(0, buffer->size(), lock), AudioResult::Ok);
        std::memcpy(lock.piece1, fixture.data(), lock.bytes1);
        buffer->unlock(lock);
        ASSERT_EQ(buffer->play(false), AudioResult::Ok);
        uint32_t status = AUDIO_STATUS_PLAYING;
        for (int i = 0; i < 300 && (status & AUDIO_STATUS_PLAYING); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            buffer->getStatus(&status);
        }
        EXPECT_EQ(status & AUDIO_STATUS_PLAYING, 0u);
        buffer.reset();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(bytes.size(), fixture.size() * 2);
    const auto* wanted = reinterpret_cast<const char*>(fixture.data());
    const auto found = std::search(bytes.begin(), bytes.end(), wanted, wanted + fixture.size() * 2);
    EXPECT_NE(found, bytes.end());
}

class FixedMixer : public MixerProvider {
public:
    AudioMixer* mixer() override { return &m_mixer; }
    AudioMixer m_mixer{44100};
};

double Energy(const std::vector<int16_t>& out)
{
    double sum = 0;
    for (int16_t s : out)
        sum += double(s) * s;
    return sum / double(out.size());
}

TEST_F(SdlAudioDisk, TheSynthesizerPlaysAMidiSongIntoTheMixerAndNoticesItsEnd)
{
    const std::string song = path("song.mid");
    const datakit::Bytes bytes = datakit::MidiSong(0, 60, 300);
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::ofstream(path("not.mid")) << "not a song";

    FixedMixer provider;
    SynthMidiPlayer midi(provider);
    EXPECT_FALSE(midi.open(path("missing.mid")));
    EXPECT_FALSE(midi.open(path("not.mid")));
    ASSERT_TRUE(midi.open(song));
    ASSERT_TRUE(midi.play());
    EXPECT_TRUE(midi.isPlaying());
    std::vector<int16_t> out(4410 * 2);
    provider.m_mixer.render(out.data(), 4410);
    EXPECT_GT(Energy(out), 1000.0);
    // Half the volume on both sides gives a quarter of the energy, give or take.
    midi.setVolume(0x80008000);
    std::vector<int16_t> quieter(4410 * 2);
    provider.m_mixer.render(quieter.data(), 4410);
    EXPECT_LT(Energy(quieter), Energy(out) * 0.5);

    bool ended = false;
    for (int i = 0; i < 40 && !ended; ++i) {
        provider.m_mixer.render(out.data(), 4410);
        ended = midi.takeEnded();
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(midi.isPlaying());
    EXPECT_FALSE(midi.takeEnded()); // once only

    // A closed song gives no end notice.
    ASSERT_TRUE(midi.open(song));
    ASSERT_TRUE(midi.play());
    midi.close();
    for (int i = 0; i < 10; ++i)
        provider.m_mixer.render(out.data(), 4410);
    EXPECT_FALSE(midi.takeEnded());
}

} // namespace
