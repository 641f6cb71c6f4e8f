// Sound output as the client's sound and music code asks for it: an opened output device that
// makes looping 16-bit PCM buffers, each with its own play and write cursors, volume, pan and
// frequency, plus a primary output that can be started and stopped. A buffer is written by
// locking a region (one piece, or two when the region wraps at the end) and unlocking it.
//
// Levels are attenuations in hundredths of a decibel (0 full, -10000 silent); pan is the same
// unit, attenuating the far side (negative: the right side is quieter).
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// Results keep the numeric values the client's error reports name.
enum class AudioResult : uint32_t {
    Ok = 0,
    Unsupported = 0x80004001,
    Generic = 0x80004005,
    OutOfMemory = 0x8007000E,
    InvalidParam = 0x80070057,
    Allocated = 0x8878000A,
    ControlUnavailable = 0x8878001E,
    InvalidCall = 0x88780032,
    BadFormat = 0x88780064,
    NoDriver = 0x88780078,
    BufferLost = 0x88780096,
};

inline bool Failed(AudioResult r)
{
    return r != AudioResult::Ok;
}

constexpr int32_t AUDIO_VOLUME_MIN = -10000;
constexpr int32_t AUDIO_VOLUME_MAX = 0;
constexpr int32_t AUDIO_PAN_LEFT = -10000;
constexpr int32_t AUDIO_PAN_RIGHT = 10000;
constexpr uint32_t AUDIO_FREQUENCY_MIN = 100;
constexpr uint32_t AUDIO_FREQUENCY_MAX = 200000;

// Signed 16-bit samples, channels interleaved.
struct AudioFormat {
    uint16_t channels = 2;
    uint32_t rate = 22050;
    uint32_t blockAlign() const { return channels * 2u; }
};

// A locked region: the first piece, and the second when the region wrapped to the start.
struct AudioLock {
    uint8_t* piece1 = nullptr;
    uint32_t bytes1 = 0;
    uint8_t* piece2 = nullptr;
    uint32_t bytes2 = 0;
};

// Status bits of a buffer.
constexpr uint32_t AUDIO_STATUS_PLAYING = 1;
constexpr uint32_t AUDIO_STATUS_LOOPING = 4;
constexpr uint32_t AUDIO_STATUS_LOST = 2;

class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;

    virtual uint32_t size() const = 0;
    // `bytes` from `offset` (both below size()); bytes == size() takes the whole buffer.
    virtual AudioResult lock(uint32_t offset, uint32_t bytes, AudioLock& out) = 0;
    // Makes what was written into the locked region audible; the pointers end here.
    virtual AudioResult unlock(const AudioLock& region) = 0;
    // The play cursor (the next byte to be heard) and the write cursor, the first byte that is
    // safe to write, a little ahead of it.
    virtual AudioResult getCursors(uint32_t* play, uint32_t* write) = 0;
    virtual AudioResult play(bool looping) = 0;
    virtual AudioResult stop() = 0;
    virtual AudioResult getStatus(uint32_t* status) = 0;
    // A lost buffer (its memory taken by the device) refuses lock and play until restored; its
    // contents are then silence.
    virtual AudioResult restore() = 0;
    virtual AudioResult setVolume(int32_t level) = 0;
    virtual AudioResult getVolume(int32_t* level) = 0;
    virtual AudioResult setPan(int32_t pan) = 0;
    // Samples per second; 0 returns to the buffer's own rate.
    virtual AudioResult setFrequency(uint32_t hz) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual AudioResult createBuffer(const AudioFormat& format, uint32_t bytes,
                                     std::unique_ptr<AudioBuffer>& out) = 0;
    // The mixing format the client prefers; the device resamples to what the output takes.
    virtual AudioResult setPrimaryFormat(const AudioFormat& format) = 0;
    // The primary output: while it plays, or while any buffer plays, the device runs.
    virtual AudioResult playPrimary() = 0;
    virtual AudioResult stopPrimary() = 0;
};

// A buffer made, zeroed whole and playing silence in a loop until something is written into it;
// null with the device's result when it cannot be made.
AudioResult CreateSilentLoop(AudioDevice& device, const AudioFormat& format, uint32_t bytes,
                             std::unique_ptr<AudioBuffer>& out);

} // namespace platform
