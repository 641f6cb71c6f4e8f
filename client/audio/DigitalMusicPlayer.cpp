/*
 * Plays numbered songs as streams that a background thread keeps refilled. A request goes from the
 * song table through PlaySong to StartStream, which opens the stream and adds it to the list;
 * StepStreams then refills it until it reports its end and is removed. The list owns the streams,
 * while m_current only points at the one to fade out when the next starts. Callers and the thread
 * meet at m_lock, and m_wake cuts the thread's sleep short.
 */
#include "audio/DigitalMusicPlayer.h"

#include "core/FileManager.h"
#include "core/VTReport.h"
#include "platform/Clock.h"
#include "world/FeatureFlags.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

namespace digitalmusic {

struct State {
    std::unique_ptr<DigitalMusicPlayer> instance;
};

State& state()
{
    static State s;
    return s;
}

} // namespace digitalmusic

constexpr const char* CONFIG_NAME = "MUSIC/DIGITAL/CONFIG.TXT";
// A song table is a few lines; anything near this is not one.
constexpr std::streamsize MAX_CONFIG_BYTES = 1 << 20;

} // namespace

bool DigitalMusicPlayer::Start(platform::AudioDevice* device, MusicFileOpener* opener, bool runThread)
{
    // The new player is complete, thread included, before it replaces an earlier one, so a failed
    // start leaves the earlier instance in place.
    auto player = std::make_unique<DigitalMusicPlayer>(device, opener);
    // Without an output no stream can play: the thread would only idle.
    if (runThread && device && !player->startThread())
        return false;
    digitalmusic::state().instance = std::move(player);
    return true;
}

DigitalMusicPlayer* DigitalMusicPlayer::Instance()
{
    return digitalmusic::state().instance.get();
}

void DigitalMusicPlayer::Shutdown()
{
    digitalmusic::state().instance.reset();
}

DigitalMusicPlayer::DigitalMusicPlayer(platform::AudioDevice* device, MusicFileOpener* opener)
    : m_device(device), m_opener(opener)
{
    LoadConfig();
}

DigitalMusicPlayer::~DigitalMusicPlayer()
{
    m_running = false;
    {
        // The thread tests the flag under this lock before it sleeps, so the notify cannot fall
        // between the test and the sleep. A lost one would leave an idle thread asleep and the
        // join below waiting for ever.
        std::lock_guard<std::mutex> guard(m_lock);
        m_wake.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    m_streams.clear();
    m_current = nullptr;
    m_songs.clear();
}

bool DigitalMusicPlayer::startThread()
{
    try {
        m_thread = std::thread([this] { threadProc(); });
    } catch (const std::system_error& e) {
        VTReport::error("DigitalMusicPlayer: the streaming thread did not start (%s).\n", e.what());
        return false;
    }
    return true;
}

void DigitalMusicPlayer::threadProc()
{
    while (m_running) {
        // StepStreams takes m_lock itself and the mutex is not recursive, so the visit must finish
        // before the guard below is taken.
        StepStreams();
        std::unique_lock<std::mutex> guard(m_lock);
        // With nothing to refill the thread sleeps until a stream starts (or the player goes),
        // so a client without music does not wake every visit interval for nothing.
        if (m_streams.empty())
            m_wake.wait(guard, [this] { return !m_running || !m_streams.empty(); });
        else
            m_wake.wait_for(guard, std::chrono::milliseconds(VISIT_INTERVAL_MS),
                            [this] { return !m_running; });
    }
}

void DigitalMusicPlayer::LoadConfig()
{
    m_songs.clear();
    const std::string folder = FileManager::getHDPath();
    std::string path = FindIgnoringCase(folder, CONFIG_NAME);
    if (path.empty())
        path = folder + CONFIG_NAME;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::string bytes;
    bytes.resize(static_cast<size_t>(MAX_CONFIG_BYTES));
    in.read(bytes.data(), MAX_CONFIG_BYTES);
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.gcount() == MAX_CONFIG_BYTES)
        VTReport::warning("DigitalMusicPlayer: '%s' is longer than %ld bytes; the rest is ignored.\n",
                          path.c_str(), static_cast<long>(MAX_CONFIG_BYTES));
    m_songs = ParseDigitalSongTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool DigitalMusicPlayer::PlaySong(int song)
{
    const auto it = m_songs.find(song);
    if (it == m_songs.end() || it->second.empty())
        return false;
    // The empty check above also keeps the modulo from dividing by zero. With three entries a
    // random 7 picks index 1; an entry listed twice is twice as likely.
    const std::string& entry = it->second[static_cast<size_t>(std::rand()) % it->second.size()];
    return StartStream(entry, song == 0) != nullptr;
}

MusicStream* DigitalMusicPlayer::StartStream(const std::string& entry, bool isSong0)
{
    if (!isSong0 && !ClientFeatureFlags::Test(FEATURE_DIGITAL_MUSIC))
        return nullptr;
    if (!m_device || !m_opener)
        return nullptr;
    // The stream is built and its file opened before the lock is taken, so a slow open does not
    // hold up the refills of streams already sounding. A failure up to here leaves the current
    // song playing.
    auto stream = std::make_unique<MusicStream>(*m_device);
    if (stream->failed())
        return nullptr;
    stream->volume = MusicVolumeLevel(m_volume);
    stream->state = MusicStream::FADING_IN;
    if (!stream->Open(entry, *m_opener))
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_current)
        m_current->StartFadeOut(GetTime());
    // Moving the unique_ptr into the list keeps the stream's address, so this pointer holds until
    // the stream is erased.
    m_current = stream.get();
    m_streams.push_back(std::move(stream));
    // The first refill comes at once, not after a sleeping thread's next visit.
    m_wake.notify_all();
    return m_current;
}

void DigitalMusicPlayer::StopAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const uint32_t now = GetTime();
    // Streams already fading out are passed over, so their fade is not started again. All stay in
    // the list until Refill reports their end.
    for (auto& s : m_streams)
        if (s->state != MusicStream::FADING_OUT)
            s->StartFadeOut(now);
    m_current = nullptr;
}

bool DigitalMusicPlayer::IsPlaying()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::any_of(m_streams.begin(), m_streams.end(),
                       [](const auto& s) { return s->state != MusicStream::FADING_OUT; });
}

void DigitalMusicPlayer::SetVolume(int volume)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_volume = volume;
    const int32_t level = MusicVolumeLevel(volume);
    for (auto& s : m_streams) {
        if (s->state == MusicStream::STEADY && s->buffer()) {
            s->volume = level;
            s->buffer()->setVolume(level);
        }
    }
}

void DigitalMusicPlayer::StepStreams()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_visits;
    const uint32_t now = GetTime();
    for (size_t i = 0; i < m_streams.size();) {
        if (m_streams[i]->Refill(now)) {
            // The stream ended: removed here, under the lock the visit already holds.
            if (m_current == m_streams[i].get())
                m_current = nullptr;
            // The next stream slides into slot i, so the index stays: after slot 0 of two is
            // erased, the second is visited at 0.
            m_streams.erase(m_streams.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

size_t DigitalMusicPlayer::StreamCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_streams.size();
}

uint64_t DigitalMusicPlayer::Visits()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_visits;
}
