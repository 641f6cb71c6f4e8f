#include "audio/CStreamBuf.h"

#include "audio/SoundManager.h"
#include "core/BusyLock.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"

#include <algorithm>
#include <cstring>

using platform::AudioLock;
using platform::AudioResult;
using platform::Failed;

namespace {

// The sound record's samples and their length, or null when it cannot be played.
const uint8_t* FetchSample(int soundId, uint32_t* sampleLength)
{
    int32_t length = 0, extra = 0;
    const uint8_t* record = CDHDCache::GetCacheItem(CStreamBuf::SOUND_INDEX_FILE, CStreamBuf::SOUND_DATA_FILE,
                                                    soundId, &length, &extra);
    if (!record || length <= CStreamBuf::RECORD_HEADER)
        return nullptr;
    *sampleLength = static_cast<uint32_t>(length - CStreamBuf::RECORD_HEADER);
    return record + CStreamBuf::RECORD_HEADER;
}

} // namespace

CStreamBuf::CStreamBuf(platform::AudioDevice& device)
{
    VTReport::message("CStreamBuf::CStreamBuf(): begin.\n");
    const AudioResult r = platform::CreateSilentLoop(device, {1, SAMPLE_RATE}, BUFFER_SIZE, m_buffer);
    if (Failed(r))
        SoundManager::ReportError("Failed to create sound buffer", r, "");
}

void CStreamBuf::Free()
{
    m_loop = false;
    m_soundId = FREE;
    if (m_buffer)
        m_buffer->setFrequency(0);
}

void CStreamBuf::fill(const uint8_t* sample, uint8_t* dst, uint32_t bytes)
{
    if (m_loop && m_loopEnd > m_loopStart) {
        while (bytes > 0) {
            if (m_readPos >= m_loopEnd)
                m_readPos = m_loopStart;
            const uint32_t piece = std::min(m_loopEnd - m_readPos, bytes);
            std::memcpy(dst, sample + m_readPos, piece);
            dst += piece;
            bytes -= piece;
            m_readPos += piece;
            if (m_readPos >= m_loopEnd)
                m_readPos = m_loopStart;
        }
        return;
    }
    const uint32_t left = m_sampleLength > m_readPos ? m_sampleLength - m_readPos : 0;
    const uint32_t copy = std::min(left, bytes);
    if (copy > 0)
        std::memcpy(dst, sample + m_readPos, copy);
    std::memset(dst + copy, 0, bytes - copy);
    m_readPos += copy;
}

bool CStreamBuf::Play(int soundId, int32_t /*indexOffset*/, int32_t /*recordLength*/, int pan, int level,
                      bool loop, uint32_t frequency)
{
    if (soundId == FREE || soundId < 0 || !m_buffer)
        return false;
    m_soundId = soundId;
    uint32_t sampleLength = 0;
    const uint8_t* sample = FetchSample(soundId, &sampleLength);
    if (!sample) {
        // The index promised a record the data file does not hold.
        Free();
        return false;
    }

    BusyLock::Acquire();
    uint32_t status = 0;
    m_buffer->getStatus(&status);
    if (status & platform::AUDIO_STATUS_LOST)
        m_buffer->restore();

    m_loopStart = 0;
    m_sampleLength = m_loopEnd = sampleLength;
    m_loop = loop;
    m_readPos = 0;

    const char* failure = nullptr;
    AudioResult r = m_buffer->setPan(pan);
    if (Failed(r))
        failure = "DirectSound SetPan failed.";
    if (!failure && Failed(r = m_buffer->setVolume(SoundVolumeLaw(level, masterFactor))))
        failure = "DirectSound SetVolume failed.";
    if (!failure && Failed(r = m_buffer->setFrequency(frequency)))
        failure = "DirectSound SetFrequency failed.";
    if (failure) {
        BusyLock::Release();
        SoundManager::ReportError(failure, r, "");
        Free();
        return false;
    }

    // The sound starts at the write cursor and runs to the end of that half; when the play cursor
    // is still in the same half, the other half gets the continuation at once. The refills then
    // go on at a half boundary, so no part of a long sound is skipped or heard twice.
    uint32_t play = 0, write = 0;
    m_buffer->getCursors(&play, &write);
    const bool firstHalf = write < HALF_SIZE;
    const uint32_t halfEnd = firstHalf ? HALF_SIZE : BUFFER_SIZE;
    const bool cursorBefore = (play < HALF_SIZE) == firstHalf && play <= write;
    AudioLock lock;
    if (!Failed(m_buffer->lock(write, halfEnd - write, lock))) {
        fill(sample, lock.piece1, lock.bytes1);
        m_buffer->unlock(lock);
        (firstHalf ? m_firstHalfSilent : m_secondHalfSilent) = false;
    }
    if (cursorBefore && !Failed(m_buffer->lock(firstHalf ? HALF_SIZE : 0, HALF_SIZE, lock))) {
        fill(sample, lock.piece1, lock.bytes1);
        m_buffer->unlock(lock);
        (firstHalf ? m_secondHalfSilent : m_firstHalfSilent) = false;
    }
    // The half filled next: the write cursor's own one once the cursor has left it, else the
    // other one as soon as the cursor enters this one.
    const bool nextIsFirst = cursorBefore ? firstHalf : !firstHalf;
    m_nextHalf = nextIsFirst ? 1 : 0;
    m_buffer->getStatus(&status);
    if (!(status & platform::AUDIO_STATUS_PLAYING))
        m_buffer->play(true);
    BusyLock::Release();
    return true;
}

void CStreamBuf::fillHalf(const uint8_t* sample, uint32_t offset, bool first)
{
    bool& silent = first ? m_firstHalfSilent : m_secondHalfSilent;
    silent = false;
    AudioLock lock;
    if (Failed(m_buffer->lock(offset, HALF_SIZE, lock)))
        return;
    if (!m_loop && m_readPos >= m_sampleLength)
        silent = true;
    fill(sample, lock.piece1, lock.bytes1);
    m_buffer->unlock(lock);
    m_nextHalf ^= 1;
}

void CStreamBuf::Refill()
{
    if (m_soundId == FREE || !m_buffer)
        return;
    uint32_t sampleLength = 0;
    const uint8_t* sample = FetchSample(m_soundId, &sampleLength);
    // A record deleted while it plays ends the sound where it is: the halves go silent and the
    // channel is freed. Left alone, the looping buffer would repeat its last contents for ever.
    if (!sample)
        m_loop = false;
    // A record replaced since the start may have shrunk.
    m_sampleLength = std::min(m_sampleLength, sampleLength);
    m_loopEnd = std::min(m_loopEnd, m_sampleLength);
    m_readPos = std::min(m_readPos, m_sampleLength);

    BusyLock::Acquire();
    uint32_t status = 0;
    m_buffer->getStatus(&status);
    if (status & platform::AUDIO_STATUS_LOST) {
        m_buffer->restore();
        AudioLock lock;
        if (!Failed(m_buffer->lock(0, BUFFER_SIZE, lock))) {
            std::memset(lock.piece1, 0, lock.bytes1);
            m_buffer->unlock(lock);
        }
        m_firstHalfSilent = m_secondHalfSilent = true;
        m_soundId = FREE;
        m_readPos = m_sampleLength = 0;
        m_nextHalf = 1;
        m_loop = false;
        m_buffer->play(true);
    } else if (!(status & platform::AUDIO_STATUS_PLAYING)) {
        m_buffer->play(true);
    }

    uint32_t play = 0;
    m_buffer->getCursors(&play, nullptr);
    if (play >= HALF_SIZE && m_nextHalf == 1)
        fillHalf(sample, 0, true);
    else if (play < HALF_SIZE && m_nextHalf == 0)
        fillHalf(sample, HALF_SIZE, false);

    if (m_firstHalfSilent && m_secondHalfSilent)
        Free();
    BusyLock::Release();
}
