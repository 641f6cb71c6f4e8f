/*
 * Mixes looping and one-shot 16-bit PCM buffers, plus separately rendered streams, into one
 * interleaved stereo output at a fixed rate. Callers fill a buffer through lock and unlock and set
 * its level, pan and frequency; each render then resamples the playing buffers, adds them to a
 * 32-bit sum and clamps that to 16 bits. One mutex guards the buffers, the streams and the primary
 * flag, so a control call and a render never overlap. The mixer keeps plain pointers to its
 * buffers: the creator owns them, and a buffer takes itself off the list when destroyed.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// Turns hundredths of a decibel into a fixed-point factor, where 1 << GAIN_SHIFT is full level.
// Dividing by 2000 covers both the hundredths and the 20 of the amplitude formula: -2000 gives
// 10^-1, a tenth of full level.
int32_t MixerGain(int32_t level)
{
    // The bottom of the scale is true silence; the formula alone would still give 10^-5 of full
    // level.
    if (level <= AUDIO_VOLUME_MIN)
        return 0;
    if (level >= 0)
        return 1 << AudioMixer::GAIN_SHIFT;
    return static_cast<int32_t>(std::lround(std::pow(10.0, level / 2000.0) * (1 << AudioMixer::GAIN_SHIFT)));
}

// One looping buffer of the mixer. Every member is read and written with the mixer lock held.
class MixerBuffer : public AudioBuffer {
public:
    MixerBuffer(AudioMixer& mixer, uint32_t id, const AudioFormat& format, uint32_t bytes)
        : m_mixer(mixer), m_id(id), m_format(format), m_data(bytes, 0)
    {
    }
    // Detaching takes the mixer lock, so a render in progress ends before the samples are freed.
    // The mixer must therefore outlive its buffers, and no buffer may be destroyed by a thread
    // that holds the lock.
    ~MixerBuffer() override { m_mixer.detach(this); }

    uint32_t size() const override { return static_cast<uint32_t>(m_data.size()); }

    // Hands out a scratch copy, not the live samples, so the mixer goes on playing the old
    // contents until unlock. Only one region can be locked at a time.
    AudioResult lock(uint32_t offset, uint32_t bytes, AudioLock& out) override
    {
        auto guard = m_mixer.enter();
        out = {};
        const uint32_t total = size();
        if (offset >= total || bytes == 0 || bytes > total)
            return noted("lock", -1, AudioResult::InvalidParam);
        if (m_lost)
            return noted("lock", -1, AudioResult::BufferLost);
        if (m_locked)
            return noted("lock", -1, AudioResult::InvalidCall);
        m_lockOffset = offset;
        m_scratch.resize(bytes);
        // The part up to the buffer's end comes first, the rest wraps to the start. With 1000
        // bytes, offset 900 and a length of 300, piece1 has 100 bytes and piece2 has 200, taken
        // from offset 0.
        const uint32_t first = std::min(bytes, total - offset);
        std::memcpy(m_scratch.data(), m_data.data() + offset, first);
        std::memcpy(m_scratch.data() + first, m_data.data(), bytes - first);
        out.piece1 = m_scratch.data();
        out.bytes1 = first;
        if (bytes > first) {
            out.piece2 = m_scratch.data() + first;
            out.bytes2 = bytes - first;
        }
        m_locked = true;
        m_mixer.note(m_id, "lock", (int64_t(offset) << 32) | bytes);
        return AudioResult::Ok;
    }

    // Copies the scratch bytes back to where lock took them from. The region must be the one lock
    // filled in, recognised by its first pointer.
    AudioResult unlock(const AudioLock& region) override
    {
        auto guard = m_mixer.enter();
        if (!m_locked || region.piece1 != m_scratch.data())
            return noted("unlock", -1, AudioResult::InvalidCall);
        // Released before the lost check: a buffer lost while locked can then be locked again
        // after restore.
        m_locked = false;
        if (m_lost)
            return noted("unlock", -1, AudioResult::BufferLost);
        const uint32_t total = size();
        const uint32_t first = std::min(region.bytes1, total - m_lockOffset);
        std::memcpy(m_data.data() + m_lockOffset, m_scratch.data(), first);
        const uint32_t second =
            std::min<uint32_t>(region.bytes2, static_cast<uint32_t>(m_scratch.size()) - first);
        if (region.piece2)
            std::memcpy(m_data.data(), m_scratch.data() + first, second);
        m_mixer.note(m_id, "unlock", first + (region.piece2 ? second : 0));
        return AudioResult::Ok;
    }

    AudioResult getCursors(uint32_t* play, uint32_t* write) override
    {
        auto guard = m_mixer.enter();
        const uint32_t align = m_format.blockAlign();
        // The upper half of the position is the whole frame; the fraction is dropped, so the
        // cursor falls on a frame boundary.
        const uint32_t p = static_cast<uint32_t>(m_pos >> 32) * align;
        uint32_t w = p;
        if (m_playing) {
            // The lead is counted in the buffer's own frames at its current frequency and rounded
            // up. A stopped buffer has no lead, so both cursors are equal.
            const uint64_t lead = (uint64_t(rate()) * AudioMixer::WRITE_LEAD_MS + 999) / 1000;
            w = static_cast<uint32_t>((p + lead * align) % size());
        }
        if (play)
            *play = p;
        if (write)
            *write = w;
        return AudioResult::Ok;
    }

    // The position is left alone, so a stopped buffer goes on from where it stopped.
    AudioResult play(bool looping) override
    {
        auto guard = m_mixer.enter();
        if (m_lost)
            return noted("play", looping, AudioResult::BufferLost);
        m_playing = true;
        m_looping = looping;
        return noted("play", looping, AudioResult::Ok);
    }

    AudioResult stop() override
    {
        auto guard = m_mixer.enter();
        m_playing = false;
        return noted("stop", 0, AudioResult::Ok);
    }

    AudioResult getStatus(uint32_t* status) override
    {
        auto guard = m_mixer.enter();
        uint32_t s = 0;
        if (m_playing)
            s |= AUDIO_STATUS_PLAYING | (m_looping ? AUDIO_STATUS_LOOPING : 0);
        if (m_lost)
            s |= AUDIO_STATUS_LOST;
        if (status)
            *status = s;
        return AudioResult::Ok;
    }

    // Has an effect on a lost buffer only: silence, with the cursor at the start. Playing is not
    // resumed, so the caller must call play again.
    AudioResult restore() override
    {
        auto guard = m_mixer.enter();
        if (m_lost) {
            m_lost = false;
            std::fill(m_data.begin(), m_data.end(), 0);
            m_pos = 0;
        }
        return noted("restore", 0, AudioResult::Ok);
    }

    AudioResult setVolume(int32_t level) override
    {
        if (level < AUDIO_VOLUME_MIN || level > AUDIO_VOLUME_MAX)
            return noteOnly("setVolume", level, AudioResult::InvalidParam);
        // Worked out before the lock is taken, which keeps the power function out of the time a
        // render may have to wait.
        const int32_t gain = MixerGain(level);
        auto guard = m_mixer.enter();
        m_volume = level;
        m_gain = gain;
        updateSideGains();
        return noted("setVolume", level, AudioResult::Ok);
    }

    AudioResult getVolume(int32_t* level) override
    {
        auto guard = m_mixer.enter();
        if (level)
            *level = m_volume;
        return AudioResult::Ok;
    }

    AudioResult setPan(int32_t pan) override
    {
        if (pan < AUDIO_PAN_LEFT || pan > AUDIO_PAN_RIGHT)
            return noteOnly("setPan", pan, AudioResult::InvalidParam);
        // The far side's loss depends only on the size of the pan; its sign picks the side in
        // updateSideGains. Pan 0 gives full level.
        const int32_t far = MixerGain(-std::abs(pan));
        auto guard = m_mixer.enter();
        m_pan = pan;
        m_farGain = far;
        updateSideGains();
        return noted("setPan", pan, AudioResult::Ok);
    }

    AudioResult setFrequency(uint32_t hz) override
    {
        if (hz != 0 && (hz < AUDIO_FREQUENCY_MIN || hz > AUDIO_FREQUENCY_MAX))
            return noteOnly("setFrequency", hz, AudioResult::InvalidParam);
        auto guard = m_mixer.enter();
        m_frequency = hz;
        return noted("setFrequency", hz, AudioResult::Ok);
    }

    // Adds this buffer's next `frames` output frames to `sum`; the mixer lock is held.
    void mixInto(int32_t* sum, uint32_t frames, uint32_t outputRate)
    {
        if (!m_playing || m_lost || m_data.empty())
            return;
        const uint32_t channels = m_format.channels;
        const uint32_t count = size() / m_format.blockAlign();
        if (count == 0)
            return;
        const auto* s = reinterpret_cast<const int16_t*>(m_data.data());
        // Buffer frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz gives 1 <<
        // 31, half a frame, so every second output frame is interpolated midway.
        const uint64_t step = (uint64_t(rate()) << 32) / outputRate;
        const uint64_t end = uint64_t(count) << 32;
        const int32_t gl = m_leftGain, gr = m_rightGain;
        uint64_t pos = m_pos;
        for (uint32_t i = 0; i < frames; ++i) {
            const uint32_t idx = static_cast<uint32_t>(pos >> 32);
            uint32_t next = idx + 1;
            bool nextSilent = false;
            // After the last frame a loop blends into its first one, while a buffer played once
            // fades towards zero.
            if (next >= count) {
                next = 0;
                nextSilent = !m_looping;
            }
            // With 15 bits the product below still fits: the largest difference, 65535, times
            // 32767 is 2147385345, just under the 32-bit limit. One more bit would overflow.
            const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(pos) >> 17); // 15-bit weight
            int32_t l, r;
            if (channels == 1) {
                const int32_t a = s[idx], b = nextSilent ? 0 : s[next];
                l = r = a + (((b - a) * w) >> 15);
            } else {
                const int32_t al = s[idx * 2], bl = nextSilent ? 0 : s[next * 2];
                const int32_t ar = s[idx * 2 + 1], br = nextSilent ? 0 : s[next * 2 + 1];
                l = al + (((bl - al) * w) >> 15);
                r = ar + (((br - ar) * w) >> 15);
            }
            sum[2 * i] += l * gl;
            sum[2 * i + 1] += r * gr;
            pos += step;
            if (pos >= end) {
                if (!m_looping) {
                    // A buffer played once stops at its end, its cursor back at the start.
                    m_playing = false;
                    pos = 0;
                    break;
                }
                pos -= end;
            }
        }
        m_pos = pos;
    }

    uint32_t id() const { return m_id; }
    // Stops the buffer as well, so restore alone does not make it sound again.
    void markLost()
    {
        m_lost = true;
        m_playing = false;
    }

private:
    // Reports the call to the observer and passes the result through; the lock must be held. A
    // failure is noted as its negated code, widened to 64 bits first so that codes above
    // 0x80000000 stay negative.
    AudioResult noted(const char* op, int64_t value, AudioResult result)
    {
        m_mixer.note(m_id, op, result == AudioResult::Ok ? value : -int64_t(result));
        return result;
    }
    // For refusals made before the lock is taken. Calling it with the lock held would lock the
    // same mutex twice.
    AudioResult noteOnly(const char* op, int64_t value, AudioResult result)
    {
        auto guard = m_mixer.enter();
        return noted(op, value, result);
    }
    uint32_t rate() const { return m_frequency ? m_frequency : m_format.rate; }
    // Must follow every change of volume or pan, since mixInto reads only the two side gains. The
    // near side keeps the full volume: pan 2000 leaves the right as it is and cuts the left to a
    // tenth.
    void updateSideGains()
    {
        m_leftGain = m_gain;
        m_rightGain = m_gain;
        if (m_pan > 0)
            m_leftGain = (m_gain * m_farGain) >> AudioMixer::GAIN_SHIFT;
        else if (m_pan < 0)
            m_rightGain = (m_gain * m_farGain) >> AudioMixer::GAIN_SHIFT;
    }

    AudioMixer& m_mixer;
    const uint32_t m_id;
    const AudioFormat m_format;
    std::vector<uint8_t> m_data;
    // The copy a caller writes into between lock and unlock; the pointers given out point here,
    // and the next lock may move it.
    std::vector<uint8_t> m_scratch;
    uint32_t m_lockOffset = 0;
    bool m_locked = false;
    bool m_playing = false, m_looping = false, m_lost = false;
    uint64_t m_pos = 0; // 32.32 frames
    // 0 means the format's own rate, see rate().
    uint32_t m_frequency = 0;
    int32_t m_volume = 0, m_pan = 0;
    int32_t m_gain = 1 << AudioMixer::GAIN_SHIFT, m_farGain = 1 << AudioMixer::GAIN_SHIFT;
    int32_t m_leftGain = 1 << AudioMixer::GAIN_SHIFT, m_rightGain = 1 << AudioMixer::GAIN_SHIFT;
};

// mixInto divides by the output rate, so 0 is replaced.
AudioMixer::AudioMixer(uint32_t outputRate) : m_outputRate(outputRate ? outputRate : 44100) {}

AudioMixer::~AudioMixer() = default;

AudioResult AudioMixer::createBuffer(const AudioFormat& format, uint32_t bytes,
                                     std::unique_ptr<AudioBuffer>& out)
{
    // Must come before enter(): a buffer still held in `out` takes the mixer lock in its
    // destructor, and the mutex cannot be locked twice by one thread.
    out.reset();
    auto guard = enter();
    if (format.channels < 1 || format.channels > 2 || format.rate < AUDIO_FREQUENCY_MIN ||
        format.rate > AUDIO_FREQUENCY_MAX) {
        note(0, "createBuffer", -int64_t(AudioResult::BadFormat));
        return AudioResult::BadFormat;
    }
    // Only whole frames are accepted, at least one, because cursors and mixing count in frames: 6
    // bytes of stereo are refused, 8 are two frames.
    if (bytes < format.blockAlign() || bytes % format.blockAlign() != 0 || bytes > (1u << 24)) {
        note(0, "createBuffer", -int64_t(AudioResult::InvalidParam));
        return AudioResult::InvalidParam;
    }
    auto buffer = std::make_unique<MixerBuffer>(*this, m_nextId++, format, bytes);
    m_buffers.push_back(buffer.get());
    note(buffer->id(), "createBuffer",
         (int64_t(format.channels) << 40) | (int64_t(format.rate) << 24) | bytes);
    out = std::move(buffer);
    return AudioResult::Ok;
}

// Locks the mixer and tells the observer that a call is coming; the lock lasts as long as the
// returned guard. The observer runs with the mutex held, so it must not call anything that locks
// it again.
std::unique_lock<std::mutex> AudioMixer::enter()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    if (m_observer)
        m_observer->beforeCall();
    return guard;
}

void AudioMixer::detach(MixerBuffer* buffer)
{
    auto guard = enter();
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
    note(buffer->id(), "release", 0);
}

// A stream already listed is not added again, as it would be rendered twice per chunk. Only the
// pointer is kept, so the stream must be removed before it is destroyed.
void AudioMixer::addStream(MixerStream* stream)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (std::find(m_streams.begin(), m_streams.end(), stream) == m_streams.end())
        m_streams.push_back(stream);
}

void AudioMixer::removeStream(MixerStream* stream)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), stream), m_streams.end());
}

void AudioMixer::render(int16_t* out, uint32_t frames)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    renderLocked(out, frames);
}

// The caller must hold the mutex. The work goes in chunks to bound the sum buffer: 2500 frames are
// mixed as 1024, 1024 and 452.
void AudioMixer::renderLocked(int16_t* out, uint32_t frames)
{
    constexpr uint32_t CHUNK = 1024;
    if (m_sum.size() < CHUNK * 2)
        m_sum.resize(CHUNK * 2);
    while (frames > 0) {
        const uint32_t n = std::min(frames, CHUNK);
        std::fill(m_sum.begin(), m_sum.begin() + n * 2, 0);
        for (MixerBuffer* b : m_buffers)
            b->mixInto(m_sum.data(), n, m_outputRate);
        if (!m_streams.empty()) {
            m_streamOut.resize(n * 2);
            for (MixerStream* s : m_streams) {
                // Each stream has to fill all n stereo frames, since this buffer is reused and not
                // cleared between streams.
                s->render(m_streamOut.data(), n);
                for (uint32_t i = 0; i < n * 2; ++i)
                    m_sum[i] += int32_t(m_streamOut[i]) << GAIN_SHIFT;
            }
        }
        // Clamped only once everything is added, so loud sources of opposite sign can still
        // cancel; 30000 + 30000 comes out as 32767.
        for (uint32_t i = 0; i < n * 2; ++i)
            out[i] = static_cast<int16_t>(std::clamp(m_sum[i] >> GAIN_SHIFT, -32768, 32767));
        out += n * 2;
        frames -= n;
    }
}

void AudioMixer::markLost(uint32_t bufferId)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (MixerBuffer* b : m_buffers)
        if (b->id() == bufferId)
            b->markLost();
}

// Records the state and notes it; renderLocked does not look at the flag, so buffers are mixed
// either way.
void AudioMixer::setPrimaryPlaying(bool on)
{
    auto guard = enter();
    m_primaryPlaying = on;
    note(0, on ? "playPrimary" : "stopPrimary", 0);
}

bool AudioMixer::primaryPlaying() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_primaryPlaying;
}

// Must be called with the lock held. Calls that belong to no buffer are noted under 0.
void AudioMixer::note(uint32_t buffer, const char* op, int64_t value)
{
    if (m_observer)
        m_observer->onCall(buffer, op, value);
}

// Ok means that the buffer exists; the results of the clearing and of play are not passed on.
AudioResult CreateSilentLoop(AudioDevice& device, const AudioFormat& format, uint32_t bytes,
                             std::unique_ptr<AudioBuffer>& out)
{
    const AudioResult r = device.createBuffer(format, bytes, out);
    // A device that reports success without giving a buffer counts as a generic failure, so Ok
    // never comes with null.
    if (Failed(r) || !out) {
        out.reset();
        return Failed(r) ? r : AudioResult::Generic;
    }
    AudioLock lock;
    // Locking the whole buffer from offset 0 cannot wrap, so there is only the first piece to
    // clear.
    if (!Failed(out->lock(0, bytes, lock))) {
        std::memset(lock.piece1, 0, lock.bytes1);
        out->unlock(lock);
    }
    out->play(true);
    return AudioResult::Ok;
}

AudioResult MixerDevice::createBuffer(const AudioFormat& format, uint32_t bytes,
                                      std::unique_ptr<AudioBuffer>& out)
{
    return m_mixer.createBuffer(format, bytes, out);
}

AudioResult MixerDevice::setPrimaryFormat(const AudioFormat& format)
{
    // The output keeps its own rate; every buffer is resampled to it.
    if (format.channels < 1 || format.channels > 2 || format.rate < AUDIO_FREQUENCY_MIN ||
        format.rate > AUDIO_FREQUENCY_MAX)
        return AudioResult::BadFormat;
    return AudioResult::Ok;
}

AudioResult MixerDevice::playPrimary()
{
    m_mixer.setPrimaryPlaying(true);
    return AudioResult::Ok;
}

AudioResult MixerDevice::stopPrimary()
{
    m_mixer.setPrimaryPlaying(false);
    return AudioResult::Ok;
}

} // namespace platform
