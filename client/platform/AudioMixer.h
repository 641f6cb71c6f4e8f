// The software mixer behind both audio backends. It owns no thread: the real backend calls
// render() from the output's callback, the headless one from its driven clock. Each buffer is
// resampled from its own rate to the output rate (linear interpolation), scaled by its volume
// (gain 10^(level/2000)) and pan, and summed with saturation into 16-bit stereo.
//
// One mutex guards everything the output reads. Buffer writes go through a copy that unlock
// commits under that mutex, so the client's threads never touch memory the output is reading,
// and render() takes no other lock.
#pragma once

#include "platform/Audio.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class MixerBuffer;

// A source rendered straight into the mix at the output rate (the MIDI synthesizer). Its render
// runs on the output's thread with the mixer lock held, so it must not take locks of the client.
class MixerStream {
public:
    virtual ~MixerStream() = default;
    // Writes `frames` interleaved stereo frames.
    virtual void render(int16_t* out, uint32_t frames) = 0;
};

// Sees every buffer operation (with the mixer lock held): the headless device catches up with its
// clock before each one and records them.
class MixerObserver {
public:
    virtual ~MixerObserver() = default;
    virtual void beforeCall() {}
    virtual void onCall(uint32_t /*buffer*/, const char* /*op*/, int64_t /*value*/) {}
};

// Gain of a level in hundredths of a decibel, in 1/4096 units (4096 = unity).
int32_t MixerGain(int32_t level);

class AudioMixer {
public:
    static constexpr int GAIN_SHIFT = 12;
    // How far ahead of the play cursor a write is safe.
    static constexpr uint32_t WRITE_LEAD_MS = 10;

    explicit AudioMixer(uint32_t outputRate);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    uint32_t outputRate() const { return m_outputRate; }

    AudioResult createBuffer(const AudioFormat& format, uint32_t bytes, std::unique_ptr<AudioBuffer>& out);
    void addStream(MixerStream* stream);
    void removeStream(MixerStream* stream);

    // Interleaved stereo output; takes the mixer lock.
    void render(int16_t* out, uint32_t frames);
    // The same for a caller that holds the lock.
    void renderLocked(int16_t* out, uint32_t frames);

    std::mutex& mutex() { return m_mutex; }
    // Set once before use; called under the mixer lock.
    void setObserver(MixerObserver* observer) { m_observer = observer; }

    // The device takes the buffer's memory back; it stops, and refuses lock and play until
    // restored. The headless device does this on a test's request.
    void markLost(uint32_t bufferId);
    void setPrimaryPlaying(bool on);
    bool primaryPlaying() const;

private:
    friend class MixerBuffer;
    // Takes the lock and lets the observer catch up.
    std::unique_lock<std::mutex> enter();
    void detach(MixerBuffer* buffer);
    void note(uint32_t buffer, const char* op, int64_t value);

    const uint32_t m_outputRate;
    mutable std::mutex m_mutex;
    MixerObserver* m_observer = nullptr;
    std::vector<MixerBuffer*> m_buffers;
    std::vector<MixerStream*> m_streams;
    std::vector<int32_t> m_sum;
    std::vector<int16_t> m_streamOut;
    uint32_t m_nextId = 1;
    bool m_primaryPlaying = false;
};

// The device both backends hand out: buffers and the primary output of one mixer.
class MixerDevice : public AudioDevice {
public:
    explicit MixerDevice(AudioMixer& mixer) : m_mixer(mixer) {}
    AudioResult createBuffer(const AudioFormat& format, uint32_t bytes,
                             std::unique_ptr<AudioBuffer>& out) override;
    AudioResult setPrimaryFormat(const AudioFormat& format) override;
    AudioResult playPrimary() override;
    AudioResult stopPrimary() override;

private:
    AudioMixer& m_mixer;
};

} // namespace platform
