/*
 * Plays MIDI files by letting FluidSynth render into the sound mixer. The first open() starts the
 * synthesizer and registers the stream; each successful open() replaces the song, play() starts
 * it, and the mixer then pulls samples through render(). close() drops the song but keeps
 * synthesizer and stream for the next one. The FluidSynth objects are guarded by the mixer's
 * mutex, while the playing, ended and volume values are atomics that can be used without it.
 */
#include "platform/sdl/SynthMidiPlayer.h"

#include "core/VTReport.h"

#include <fluidsynth.h>

#include <algorithm>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

// Set while the synthesizer renders on the output's thread, which must not wait for the log.
thread_local bool t_rendering = false;

void LogSynth(int level, const char* message, void*)
{
    // FluidSynth's levels rise as severity falls, so this passes panics, errors and warnings. The
    // flag is per thread: messages from open() are still logged while another thread renders.
    if (!t_rendering && level <= FLUID_WARN)
        VTReport::warning("MIDI synthesizer: %s\n", message);
}

bool IsFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

const std::vector<std::string>& SynthMidiPlayer::SoundFontPaths()
{
    static const std::vector<std::string> paths = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                                   "/usr/share/sounds/sf2/default-GM.sf2"};
    return paths;
}

// The stream comes off first so that no render meets a half-destroyed synthesizer. FluidSynth then
// needs the player deleted before its synthesizer, and the synthesizer before its settings.
SynthMidiPlayer::~SynthMidiPlayer()
{
    if (m_mixer) {
        m_mixer->removeStream(this);
        std::lock_guard<std::mutex> guard(m_mixer->mutex());
        dropPlayer();
    }
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

bool SynthMidiPlayer::startSynth(AudioMixer& mixer)
{
    if (m_synth)
        return true;
    if (m_synthFailed)
        return false;
    m_synthFailed = true; // until it works: a failure is reported once
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, LogSynth, nullptr);
    m_settings = new_fluid_settings();
    if (!m_settings)
        return false;
    // The synthesizer reads its settings when it is created, so all of them are set before
    // new_fluid_synth.
    fluid_settings_setnum(m_settings, "synth.sample-rate", double(mixer.outputRate()));
    // Every call comes under the mixer lock already.
    fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
    // The song clock follows the rendered samples, so songs keep time with the output.
    fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) {
        VTReport::warning("SynthMidiPlayer: the synthesizer did not start; no MIDI music.\n");
        return false;
    }
    for (const std::string& font : SoundFontPaths()) {
        if (IsFile(font) && fluid_synth_sfload(m_synth, font.c_str(), 1) != FLUID_FAILED) {
            VTReport::message("SynthMidiPlayer: sound font '%s'.\n", font.c_str());
            m_synthFailed = false;
            return true;
        }
    }
    VTReport::warning(
        "SynthMidiPlayer: no General MIDI sound font in /usr/share/sounds/sf2; no MIDI music.\n");
    // A null m_synth is what render() and the destructor test for; the settings stay until the
    // destructor.
    delete_fluid_synth(m_synth);
    m_synth = nullptr;
    return false;
}

void SynthMidiPlayer::dropPlayer()
{
    if (m_player) {
        fluid_player_stop(m_player);
        delete_fluid_player(m_player);
        m_player = nullptr;
        // The stream keeps rendering without a player, so notes still held would ring on. Channel
        // -1 means all channels.
        fluid_synth_all_sounds_off(m_synth, -1);
    }
    m_playing = false;
    m_path.clear();
}

bool SynthMidiPlayer::open(const std::string& path)
{
    AudioMixer* mixer = m_mixer ? m_mixer : m_provider.mixer();
    if (!mixer)
        return false;
    // Checked before anything is dropped: a bad path leaves the current song playing. A failure
    // after dropPlayer() below leaves no song at all.
    if (path.empty() || !IsFile(path) || !fluid_is_midifile(path.c_str()))
        return false;
    {
        std::lock_guard<std::mutex> guard(mixer->mutex());
        if (!startSynth(*mixer))
            return false;
        dropPlayer();
        m_player = new_fluid_player(m_synth);
        if (!m_player || fluid_player_add(m_player, path.c_str()) != FLUID_OK) {
            dropPlayer();
            return false;
        }
        m_path = path;
    }
    // Done once, after the lock's block has ended; later calls stay with the mixer that holds the
    // stream.
    if (!m_mixer) {
        m_mixer = mixer;
        m_mixer->addStream(this);
    }
    // An end not yet taken belongs to the previous song and must not be reported for this one.
    m_ended = false;
    return true;
}

bool SynthMidiPlayer::play()
{
    if (!m_mixer)
        return false;
    std::lock_guard<std::mutex> guard(m_mixer->mutex());
    if (!m_player || fluid_player_play(m_player) != FLUID_OK)
        return false;
    m_playing = true;
    return true;
}

void SynthMidiPlayer::close()
{
    if (!m_mixer)
        return;
    std::lock_guard<std::mutex> guard(m_mixer->mutex());
    dropPlayer();
    m_ended = false;
}

void SynthMidiPlayer::render(int16_t* out, uint32_t frames)
{
    if (!m_synth) {
        std::fill(out, out + frames * 2, 0);
        return;
    }
    t_rendering = true;
    // Both channels go to one interleaved buffer: left from index 0, right from index 1, each in
    // steps of 2.
    fluid_synth_write_s16(m_synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    t_rendering = false;
    // Read once, so both sides come from the same setting: low word left, high word right, 0xFFFF
    // unchanged. With 0x8000 a sample of 10000 becomes 10000 * 32768 / 65535 = 5000. The largest
    // product, 32768 * 65535, still fits 32 bits.
    const uint32_t v = m_volume.load();
    const int32_t left = v & 0xFFFF, right = v >> 16;
    if (left != 0xFFFF || right != 0xFFFF) {
        for (uint32_t i = 0; i < frames; ++i) {
            out[2 * i] = static_cast<int16_t>(out[2 * i] * left / 0xFFFF);
            out[2 * i + 1] = static_cast<int16_t>(out[2 * i + 1] * right / 0xFFFF);
        }
    }
    // m_playing makes the end count once, and it is cleared first, so whoever sees m_ended no
    // longer finds the song playing.
    if (m_playing && m_player && fluid_player_get_status(m_player) == FLUID_PLAYER_DONE) {
        m_playing = false;
        m_ended = true;
    }
}

} // namespace platform
