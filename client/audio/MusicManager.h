// The music: one song at a time by song number 0-48, tried first as digital music and otherwise
// played from its MIDI file in the installation's "music" folder. It keeps the region song the
// server asked for, switches to combat songs in war mode, moves through a song sequence when a
// MIDI song ends, and changes songs at most once in 10 seconds unless forced.
#pragma once

#include "platform/MidiPlayer.h"

#include <cstdint>
#include <string>

class MusicFileOpener;

class MusicManager {
public:
    static constexpr int SONG_COUNT = 49;
    static constexpr int COMBAT_FIRST = 38;
    static constexpr int COMBAT_COUNT = 3;
    static constexpr int DEATH_SONG = 42;
    static constexpr uint32_t CHANGE_INTERVAL_MS = 10000;
    static constexpr int WAR_CHECK_STEPS = 36;

    // Start-up after the sound output: the digital player starts over the sound device with the
    // opener of its files, and song 0 plays when music is on.
    static void startup(platform::MidiPlayer& midi, MusicFileOpener* opener, bool runStreamThread = true);
    static void shutdown();

    static bool PlaySong(int song, bool replace, bool force);
    static void PlayRegionSong(int song);
    static bool PlayMidiFile(const char* fileName, bool replace);
    // The song file under "music/" of the installation, else of the medium; false (and an empty
    // path) when neither has it.
    static bool FindSongFile(const char* fileName, std::string& path);
    static void StopSong();
    static void SetVolume(int volume);
    static void EnableMusic(bool on);
    static bool IsEnabled();
    static void Update();
    // The MIDI song ended: the sequence moves on.
    static void OnMusicFinished();
    static int GetCurrentSong();
    static int GetRegionSong();
    static bool IsMusicPlaying();
    static const char* SongFileName(int song);
};
