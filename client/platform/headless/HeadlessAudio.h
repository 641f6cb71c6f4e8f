// The headless sound device and MIDI player. The device mixes like the real one, but its output
// advances with GetTime (the driven clock in tests): before every buffer operation it mixes the
// frames due since it opened, so play cursors follow the clock. It records every operation and
// the mixed output, and a test can make the device take a buffer's memory (a lost buffer) or
// refuse to open. The MIDI player reads nothing aloud: it records its calls and a test ends the
// song.
#pragma once

#include "platform/AudioMixer.h"
#include "platform/MidiPlayer.h"
#include "platform/Window.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class HeadlessAudio : private MixerObserver {
public:
    static constexpr uint32_t OUTPUT_RATE = 44100;
    // The newest calls and output kept; older ones are dropped in long runs.
    static constexpr size_t MAX_CALLS = 65536;
    static constexpr uint32_t MAX_RECORDED_SECONDS = 60;

    HeadlessAudio();
    ~HeadlessAudio() override;

    // The device, or the result set by failOpen. Time counts from here.
    AudioResult open(std::unique_ptr<AudioDevice>& out);
    void failOpen(AudioResult result) { m_openResult = result; }

    struct Call {
        uint32_t buffer; // 0: the device itself
        std::string op;  // "createBuffer", "lock", "setVolume", ...
        int64_t value;   // the argument; a failure gives minus its result
    };
    std::vector<Call> calls();
    void clearCalls();
    // Mixes up to now and returns the stereo output mixed since open (or since clearRecording).
    std::vector<int16_t> recording();
    void clearRecording();
    // Mixes up to the clock's now.
    void catchUp();
    // Buffers are numbered from 1 in creation order.
    void markLost(uint32_t buffer) { m_mixer.markLost(buffer); }
    AudioMixer& mixer() { return m_mixer; }

private:
    void beforeCall() override;
    void onCall(uint32_t buffer, const char* op, int64_t value) override;

    AudioMixer m_mixer{OUTPUT_RATE};
    AudioResult m_openResult = AudioResult::Ok;
    // Guarded by the mixer lock.
    bool m_open = false;
    uint32_t m_anchor = 0;
    uint64_t m_rendered = 0;
    std::deque<Call> m_calls;
    std::vector<int16_t> m_recording;
    std::vector<int16_t> m_chunk;
};

class HeadlessMidiPlayer : public MidiPlayer {
public:
    explicit HeadlessMidiPlayer(Window& window) : m_window(window) {}

    bool open(const std::string& path) override;
    bool play() override;
    bool isPlaying() const override;
    void close() override;
    bool hasVolumeControl() const override;
    uint32_t volume() const override;
    void setVolume(uint32_t leftRight) override;

    // Test control: the playing song ends and the end event is posted.
    void endSong();
    void setVolumeControl(bool on);
    // "open <path>", "play", "close", "volume <hex>" in order.
    std::vector<std::string> calls() const;
    void clearCalls();
    std::string openPath() const;

private:
    Window& m_window;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::string m_path;
    bool m_open = false, m_playing = false, m_volumeControl = true;
    uint32_t m_volume = 0xFFFFFFFF;
};

} // namespace platform
