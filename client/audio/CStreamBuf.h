// One sound channel: a 64 KB looping output buffer that plays a sound record of the data files
// (a 40-byte header, then 16-bit mono samples at 22048 Hz), refilled by halves of 32 KB while the
// play cursor is in the other half. A channel whose two halves were last filled with silence is
// free again.
#pragma once

#include "platform/Audio.h"

#include <cstdint>
#include <memory>

class CStreamBuf {
public:
    static constexpr uint32_t BUFFER_SIZE = 65536;
    static constexpr uint32_t HALF_SIZE = 32768;
    static constexpr uint32_t SAMPLE_RATE = 22048;
    static constexpr int32_t RECORD_HEADER = 40;
    static constexpr int SOUND_INDEX_FILE = 7; // 12-byte entries: offset (-1: none), length, extra
    static constexpr int SOUND_DATA_FILE = 8;
    static constexpr int FREE = 0xFFFF;

    // Makes the buffer and plays it (silent) looping; without a buffer the channel is never used.
    explicit CStreamBuf(platform::AudioDevice& device);

    // Starts the sound in the free region after the write cursor. False when the record cannot be
    // read or the buffer refuses a setting; the channel is then free.
    bool Play(int soundId, int32_t indexOffset, int32_t recordLength, int pan, int level, bool loop,
              uint32_t frequency);
    // Fills the half the play cursor has left; frees the channel once both halves are silent.
    void Refill();
    // The channel ends its sound: free, no loop, the buffer's own rate. The buffer plays on.
    void Free();

    platform::AudioBuffer* buffer() const { return m_buffer.get(); }
    int soundId() const { return m_soundId; }
    bool loop() const { return m_loop; }
    void setLoop(bool on) { m_loop = on; }
    uint32_t readPosition() const { return m_readPos; }
    // The master volume / 255 at the last change.
    float masterFactor = 1.0f;

private:
    // Copies `bytes` of the sample from the read position into `dst` (looping, or zero-filling
    // after the end); `sample` is the record without its header.
    void fill(const uint8_t* sample, uint8_t* dst, uint32_t bytes);
    void fillHalf(const uint8_t* sample, uint32_t offset, bool first);

    std::unique_ptr<platform::AudioBuffer> m_buffer;
    int m_nextHalf = 1; // 1: the first half is filled next, while the cursor is in the second
    uint32_t m_readPos = 0;
    uint32_t m_sampleLength = 0;
    bool m_loop = false;
    uint32_t m_loopStart = 0;
    uint32_t m_loopEnd = 0;
    int m_soundId = FREE;
    bool m_firstHalfSilent = true;
    bool m_secondHalfSilent = true;
};
