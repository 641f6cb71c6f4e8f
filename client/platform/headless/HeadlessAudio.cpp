/*
 * Runs the mixer and a MIDI player without a device, keeping the sound and the calls for
 * inspection. HeadlessAudio mixes on demand: beforeCall renders the frames the clock says are due
 * since the output was opened. Its state is guarded by the mixer's mutex, which beforeCall and
 * onCall do not take themselves, so their caller must hold it. The MIDI player has a mutex of its
 * own and only tracks state; its song ends when endSong is called.
 */
#include "platform/headless/HeadlessAudio.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace platform {

HeadlessAudio::HeadlessAudio()
{
    m_mixer.setObserver(this);
}

HeadlessAudio::~HeadlessAudio()
{
    // Leaves the mixer without a pointer to an object that is going away.
    m_mixer.setObserver(nullptr);
}

AudioResult HeadlessAudio::open(std::unique_ptr<AudioDevice>& out)
{
    // Cleared first, so a failed open leaves the caller with null.
    out.reset();
    std::lock_guard<std::mutex> guard(m_mixer.mutex());
    if (Failed(m_openResult)) {
        // A failure is logged as the negated result code, a success as 0.
        onCall(0, "open", -int64_t(m_openResult));
        return m_openResult;
    }
    // Only the first successful open starts the clock; a later one joins the output already
    // running.
    if (!m_open) {
        m_open = true;
        m_anchor = GetTime();
        m_rendered = 0;
    }
    onCall(0, "open", 0);
    out = std::make_unique<MixerDevice>(m_mixer);
    return AudioResult::Ok;
}

void HeadlessAudio::beforeCall()
{
    if (!m_open)
        return;
    const uint64_t elapsed = TickDiff(GetTime(), m_anchor);
    // A clock that jumps far (a test swapping clocks) starts the output afresh instead of mixing
    // hours of frames.
    if (elapsed > 3600u * 1000u) {
        m_anchor = GetTime();
        m_rendered = 0;
        return;
    }
    // Counted from the anchor rather than from the last call, so rounding down to whole frames
    // does not add up over many calls.
    const uint64_t due = elapsed * OUTPUT_RATE / 1000;
    constexpr uint32_t CHUNK = 4096;
    // Two samples per frame, which is why sizes below are doubled.
    m_chunk.resize(CHUNK * 2);
    const size_t cap = size_t(MAX_RECORDED_SECONDS) * OUTPUT_RATE * 2;
    while (m_rendered < due) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(CHUNK, due - m_rendered));
        m_mixer.renderLocked(m_chunk.data(), n);
        m_recording.insert(m_recording.end(), m_chunk.begin(), m_chunk.begin() + n * 2);
        // Trimmed only at twice the cap, and then down to the cap. This spares moving the whole
        // recording on each chunk, but it can hold up to double the nominal length.
        if (m_recording.size() > 2 * cap)
            m_recording.erase(m_recording.begin(), m_recording.end() - cap);
        m_rendered += n;
    }
}

void HeadlessAudio::onCall(uint32_t buffer, const char* op, int64_t value)
{
    m_calls.push_back({buffer, op, value});
    // The oldest call goes first, so the log keeps the latest MAX_CALLS.
    if (m_calls.size() > MAX_CALLS)
        m_calls.pop_front();
}

std::vector<HeadlessAudio::Call> HeadlessAudio::calls()
{
    std::lock_guard<std::mutex> guard(m_mixer.mutex());
    return {m_calls.begin(), m_calls.end()};
}

void HeadlessAudio::clearCalls()
{
    std::lock_guard<std::mutex> guard(m_mixer.mutex());
    m_calls.clear();
}

std::vector<int16_t> HeadlessAudio::recording()
{
    std::lock_guard<std::mutex> guard(m_mixer.mutex());
    // Mixes up to the present, so the copy includes the frames due by now.
    beforeCall();
    return m_recording;
}

void HeadlessAudio::clearRecording()
{
    std::lock_guard<std::mutex> guard(m_mixer.mutex());
    // Frames due before the clear are mixed first and discarded with the rest; otherwise they
    // would turn up in the next recording.
    beforeCall();
    m_recording.clear();
}

void HeadlessAudio::catchUp()
{
    std::lock_guard<std::mutex> guard(m_mixer.mutex());
    beforeCall();
}

// --- MIDI -----------------------------------------------------------------------------------

bool HeadlessMidiPlayer::open(const std::string& path)
{
    // Like the real player, a missing file or one that is not a MIDI file does not open.
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than four bytes fails the read and so does not open.
    const bool ok = in && in.read(magic, 4) && std::equal(magic, magic + 4, "MThd");
    std::lock_guard<std::mutex> guard(m_mutex);
    // Logged whether or not the file opened. A failed open also stops and forgets the song that
    // was open before.
    m_calls.push_back("open " + path);
    m_open = ok;
    m_playing = false;
    m_path = ok ? path : std::string();
    return ok;
}

bool HeadlessMidiPlayer::play()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.push_back("play");
    if (!m_open)
        return false;
    // Stays set until open, close or endSong; no time limit ends it.
    m_playing = true;
    return true;
}

bool HeadlessMidiPlayer::isPlaying() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_playing;
}

void HeadlessMidiPlayer::close()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.push_back("close");
    m_open = m_playing = false;
    m_path.clear();
}

bool HeadlessMidiPlayer::hasVolumeControl() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_volumeControl;
}

uint32_t HeadlessMidiPlayer::volume() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_volume;
}

void HeadlessMidiPlayer::setVolume(uint32_t leftRight)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    char text[32];
    std::snprintf(text, sizeof text, "volume %08X", leftRight);
    m_calls.push_back(text);
    // Stored and logged even when volume control is switched off.
    m_volume = leftRight;
}

void HeadlessMidiPlayer::endSong()
{
    {
        // The inner scope releases the mutex before the window is told. std::mutex is not
        // recursive, so a handler calling back into the player from there would otherwise
        // deadlock.
        std::lock_guard<std::mutex> guard(m_mutex);
        // A song that is not playing posts nothing, so a second call in a row has no effect.
        if (!m_playing)
            return;
        m_playing = false;
    }
    m_window.postMusicFinished();
}

void HeadlessMidiPlayer::setVolumeControl(bool on)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_volumeControl = on;
}

std::vector<std::string> HeadlessMidiPlayer::calls() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

void HeadlessMidiPlayer::clearCalls()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.clear();
}

std::string HeadlessMidiPlayer::openPath() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Empty after a close or a failed open.
    return m_path;
}

} // namespace platform
