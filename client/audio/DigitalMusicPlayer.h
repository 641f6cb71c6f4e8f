// The digital music player: plays the songs of "MUSIC/DIGITAL/CONFIG.TXT" as streams on the sound
// output, refilled by a thread of its own every 15 ms while any stream is there; without one the
// thread sleeps until a song starts. Starting a song fades the one before out
// while the new one fades in, so up to three streams sound at once after quick changes.
//
// Locks: the player's lock guards the stream set and every stream field the thread reads; the
// thread holds it for a whole visit and takes only the output's own lock inside it. Callers on
// the main thread may hold the busy lock before calling in; the thread never takes it.
#pragma once

#include "audio/DigitalSongTable.h"
#include "audio/MusicSource.h"
#include "audio/MusicStream.h"
#include "platform/Audio.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DigitalMusicPlayer {
public:
    static constexpr uint32_t VISIT_INTERVAL_MS = 15;
    static constexpr uint32_t FEATURE_DIGITAL_MUSIC = 0x8;

    // Makes the global player over the output (null: no output, so every song fails) and the
    // opener of its files, reads the song table and, unless told not to (tests step the streams
    // themselves), starts the thread. False when the thread cannot start.
    static bool Start(platform::AudioDevice* device, MusicFileOpener* opener, bool runThread = true);
    static DigitalMusicPlayer* Instance();
    // Stops the thread and releases every stream; the instance is gone afterwards.
    static void Shutdown();

    // Reads the table from the installation's "MUSIC/DIGITAL/CONFIG.TXT"; a missing file leaves it
    // empty.
    void LoadConfig();
    // One of the song's entries, chosen at random, started; false when none could be.
    bool PlaySong(int song);
    // A stream for one entry, or null. Only song 0 plays without the server's digital-music
    // feature.
    MusicStream* StartStream(const std::string& entry, bool isSong0);
    void StopAll();
    bool IsPlaying();
    // Steady streams take the level at once; fading ones when their fade ends.
    void SetVolume(int volume);

    // One visit of the thread: every stream refilled, ended ones removed.
    void StepStreams();
    size_t StreamCount();
    // Stream visits so far, the thread's and the callers' own: an idle player's count stands still.
    uint64_t Visits();
    const DigitalSongTable& Songs() const { return m_songs; }
    void SetSongs(DigitalSongTable songs) { m_songs = std::move(songs); }

    DigitalMusicPlayer(platform::AudioDevice* device, MusicFileOpener* opener);
    ~DigitalMusicPlayer();
    DigitalMusicPlayer(const DigitalMusicPlayer&) = delete;
    DigitalMusicPlayer& operator=(const DigitalMusicPlayer&) = delete;

private:
    bool startThread();
    void threadProc();

    platform::AudioDevice* m_device;
    MusicFileOpener* m_opener;
    std::thread m_thread;
    std::atomic<bool> m_running{true};
    std::mutex m_lock;
    std::condition_variable m_wake;
    MusicStream* m_current = nullptr;
    int m_volume = 0;
    uint64_t m_visits = 0;
    std::vector<std::unique_ptr<MusicStream>> m_streams;
    DigitalSongTable m_songs;
};
