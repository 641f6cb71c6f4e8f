// One playing music file: a 128 KB looping stereo output buffer at the file's rate, the source
// that decodes the file, and a fade state. The streaming thread refills it up to the play cursor
// on every visit and steps its fade: in over 2 s from 10 dB below its level, out by 10 hundredths
// of a decibel every 2 ms until it ends 2 s after its stop.
#pragma once

#include "audio/MusicSource.h"
#include "platform/Audio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MusicStream {
public:
    enum State { STEADY = 0, FADING_IN = 1, FADING_OUT = 2 };
    static constexpr uint32_t BUFFER_SIZE = 131072;
    static constexpr uint32_t FADE_UNITS = 1000; // 2 ms each

    // Makes the buffer and plays it (silent) looping; failed() tells when it could not be made.
    explicit MusicStream(platform::AudioDevice& device);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;
    bool failed() const { return !m_buffer; }

    // A song-table entry: the file under "MUSIC/DIGITAL/" of the installation, opened by the
    // opener when its extension is "mp3" in any case. False when it cannot be played.
    bool Open(const std::string& entry, MusicFileOpener& opener);
    // Plays from a source that is already open (Open uses it; so do tests).
    bool OpenSource(std::unique_ptr<MusicSource> source, bool loop);
    // Stops and releases the buffer and the source.
    void Release();
    // Writes decoded sound up to the play cursor and steps the fade. True when the stream has
    // ended (its source ran dry, or its fade-out is over): the caller removes it.
    bool Refill(uint32_t now);

    void StartFadeOut(uint32_t now);
    int state = FADING_IN;
    int32_t volume = 0; // the steady level, hundredths of a decibel

    platform::AudioBuffer* buffer() const { return m_buffer.get(); }
    int32_t writePosition() const { return m_writePos; }

private:
    // Fills `bytes` from the source, rewinding a looping one; false when the source ended.
    bool fill(uint8_t* dst, uint32_t bytes);

    std::unique_ptr<platform::AudioBuffer> m_buffer;
    std::unique_ptr<MusicSource> m_source;
    int32_t m_writePos = -1;
    bool m_stateTimeSet = false;
    uint32_t m_stateTime = 0;
    std::vector<uint8_t> m_mono;
};

// Music volume 0-255 as a level: ((v * 2500) >> 8) - 2500.
int32_t MusicVolumeLevel(int volume);
