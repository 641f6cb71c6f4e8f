// The MIDI player of the real backend: a software synthesizer with the General MIDI sound font of
// the system, rendered as a stream of the sound mixer. The synthesizer runs inside the mixer's
// render (its song clock counts rendered samples), so every call here takes the mixer lock and
// the output thread never waits for anything else. The end of a song is noted there and handed
// to the main thread through takeEnded().
#pragma once

#include "platform/AudioMixer.h"
#include "platform/MidiPlayer.h"
#include "platform/sdl/SdlAudio.h"

#include <atomic>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace platform {

class SynthMidiPlayer : public MidiPlayer, private MixerStream {
public:
    // The sound fonts tried in order.
    static const std::vector<std::string>& SoundFontPaths();

    explicit SynthMidiPlayer(MixerProvider& provider) : m_provider(provider) {}
    ~SynthMidiPlayer() override;
    SynthMidiPlayer(const SynthMidiPlayer&) = delete;
    SynthMidiPlayer& operator=(const SynthMidiPlayer&) = delete;

    bool open(const std::string& path) override;
    bool play() override;
    bool isPlaying() const override { return m_playing.load(); }
    void close() override;
    bool hasVolumeControl() const override { return true; }
    uint32_t volume() const override { return m_volume.load(); }
    void setVolume(uint32_t leftRight) override { m_volume.store(leftRight); }

    // True once after a song played to its end.
    bool takeEnded() { return m_ended.exchange(false); }

private:
    bool startSynth(AudioMixer& mixer); // mixer lock held
    void dropPlayer();                  // mixer lock held
    void render(int16_t* out, uint32_t frames) override;

    MixerProvider& m_provider;
    AudioMixer* m_mixer = nullptr;
    bool m_synthFailed = false;
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    _fluid_player_t* m_player = nullptr;
    std::string m_path;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_ended{false};
    std::atomic<uint32_t> m_volume{0xFFFFFFFF};
};

} // namespace platform
