/*
 * Feeds one looping output buffer from a decoding source and shapes its loudness over time. The
 * constructor makes the buffer, Open or OpenSource attaches a source and sets the rate, and
 * repeated Refill calls then overwrite what has been heard and step the fade. fill does the
 * copying, including mono widening and looping, and its false result travels up through Refill as
 * the end of the stream.
 */
#include "audio/MusicStream.h"

#include "audio/DigitalSongTable.h"
#include "core/FileManager.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

using platform::AudioLock;
using platform::Failed;

int32_t MusicVolumeLevel(int volume)
{
    // Gives -2500 for 0, -1250 for 128 and -10 for 255, so full volume stays just under zero.
    return ((std::clamp(volume, 0, 255) * 2500) >> 8) - 2500;
}

MusicStream::MusicStream(platform::AudioDevice& device)
{
    // The 44100 rate is provisional; OpenSource sets the source's own.
    platform::CreateSilentLoop(device, {2, 44100}, BUFFER_SIZE, m_buffer);
}

MusicStream::~MusicStream()
{
    Release();
}

void MusicStream::Release()
{
    // Stopped before it is freed. The null pointers left behind make a second Release harmless and
    // make failed() true.
    if (m_buffer)
        m_buffer->stop();
    m_buffer.reset();
    m_source.reset();
}

bool MusicStream::Open(const std::string& entry, MusicFileOpener& opener)
{
    DigitalSongEntry parsed;
    if (!m_buffer || !ParseDigitalSongEntry(entry, parsed))
        return false;
    const size_t dot = parsed.file.rfind('.');
    if (dot == std::string::npos || strcasecmp(parsed.file.c_str() + dot + 1, "mp3") != 0)
        return false;
    const std::string folder = FileManager::getHDPath();
    const std::string relative = "MUSIC/DIGITAL/" + parsed.file;
    std::string path = FindIgnoringCase(folder, relative);
    // When the search finds nothing, the path as spelled is still passed on, and the opener's
    // result decides.
    if (path.empty())
        path = folder + relative;
    std::unique_ptr<MusicSource> source = opener.OpenFile(path);
    return source && OpenSource(std::move(source), parsed.loop);
}

bool MusicStream::OpenSource(std::unique_ptr<MusicSource> source, bool loop)
{
    if (!m_buffer || !source || source->Channels() < 1 || source->Channels() > 2)
        return false;
    if (Failed(m_buffer->setFrequency(source->SamplingRate())))
        return false;
    // A stream that fades in starts at the minimum, so nothing is heard at full level before the
    // first Refill sets its volume.
    m_buffer->setVolume(state == FADING_IN ? platform::AUDIO_VOLUME_MIN : volume);
    source->SetLoop(loop);
    m_source = std::move(source);
    return true;
}

void MusicStream::StartFadeOut(uint32_t now)
{
    state = FADING_OUT;
    m_stateTime = now;
    m_stateTimeSet = true;
}

bool MusicStream::fill(uint8_t* dst, uint32_t bytes)
{
    const bool mono = m_source->Channels() == 1;
    bool rewound = false;
    // Loops because a source may return less than asked for without being at its end.
    while (bytes > 0) {
        size_t got;
        if (mono) {
            // A one-channel file plays on both channels: each sample is written twice.
            const size_t frames = bytes / 4;
            // A stereo frame of 16-bit samples takes 4 bytes. A remainder too small for one is
            // filled with silence, since it could never be read as a whole sample.
            if (frames == 0) {
                std::memset(dst, 0, bytes);
                return true;
            }
            m_mono.resize(frames * 2);
            got = m_source->Read(m_mono.data(), frames * 2);
            const size_t samples = std::min(got, frames * 2) / 2;
            for (size_t i = 0; i < samples; ++i) {
                std::memcpy(dst + i * 4, m_mono.data() + i * 2, 2);
                std::memcpy(dst + i * 4 + 2, m_mono.data() + i * 2, 2);
            }
            // Counted in output bytes: 100 mono bytes read are 50 samples and fill 200 bytes.
            got = samples * 4;
        } else {
            got = m_source->Read(dst, bytes);
        }
        if (got == 0) {
            // A looping source that gives nothing even from its start would spin here for ever.
            if (!m_source->Loop() || rewound)
                return false;
            m_source->Rewind();
            rewound = true;
            continue;
        }
        // Sound arrived, so the source may be rewound again at its next end; a song shorter than
        // the span can repeat several times in one call.
        rewound = false;
        // Keeps the unsigned remainder from wrapping if a source reports more than was asked for.
        got = std::min<size_t>(got, bytes);
        dst += got;
        bytes -= static_cast<uint32_t>(got);
    }
    return true;
}

bool MusicStream::Refill(uint32_t now)
{
    if (!m_source || !m_buffer)
        return false;
    uint32_t play = 0, write = 0;
    m_buffer->getCursors(&play, &write);
    // The first visit starts at the write cursor, ahead of what is already being played.
    if (m_writePos < 0)
        m_writePos = static_cast<int32_t>(write);
    const uint32_t from = static_cast<uint32_t>(m_writePos);
    // The span from the last write up to the play cursor has been heard and can be overwritten. It
    // may wrap: from 130000 with play at 1000, it is 1072 + 1000 = 2072 bytes. Equal positions
    // mean nothing to write.
    const uint32_t bytes = from < play ? play - from : (from > play ? BUFFER_SIZE - from + play : 0);
    if (bytes > 0) {
        AudioLock lock;
        if (!Failed(m_buffer->lock(from, bytes, lock))) {
            const bool more =
                fill(lock.piece1, lock.bytes1) && (!lock.piece2 || fill(lock.piece2, lock.bytes2));
            m_buffer->unlock(lock);
            // What is already in the buffer and not yet heard is dropped with the stream.
            if (!more)
                return true;
            // Moved only after a successful write, so a failed lock leaves the span for the next
            // visit.
            m_writePos = static_cast<int32_t>(play);
        }
    }

    int32_t level = volume;
    if (state == FADING_OUT) {
        // Unsigned subtraction keeps the elapsed time right when the clock wraps. After 500 ms e
        // is 250, which puts the level 2500 below volume.
        const uint32_t e = (now - m_stateTime) / 2;
        if (e > FADE_UNITS)
            return true;
        level = volume - static_cast<int32_t>(e) * 10;
    } else if (state == FADING_IN) {
        // The fade-in is timed from the first Refill, so time spent opening the file does not
        // shorten it.
        if (!m_stateTimeSet) {
            m_stateTime = now;
            m_stateTimeSet = true;
        }
        const uint32_t e = (now - m_stateTime) / 2;
        if (e > FADE_UNITS) {
            state = STEADY;
            level = volume;
        } else {
            // Rises by one per unit: after 1000 ms e is 500 and the level is volume - 500.
            level = volume - static_cast<int32_t>(FADE_UNITS) + static_cast<int32_t>(e);
        }
    }
    // A fade-out can reach 10000 below volume, so the level is held at the output's minimum.
    m_buffer->setVolume(std::max(level, platform::AUDIO_VOLUME_MIN));
    return false;
}
