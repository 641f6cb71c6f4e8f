/*
 * Chooses songs and hands them to one of two players, keeping its working values in a single
 * static State that startup resets. Region requests, the war mode check and a finished song all
 * meet in PlaySong, which silences both players, tries the digital one first and falls back to
 * PlayMidiFile. startup has to run before the rest, because it supplies the MIDI player and starts
 * the digital one; shutdown ends both and puts the MIDI volume back. Update relies on being called
 * repeatedly: it counts down to the next war mode check and reapplies the volume each time.
 */
#include "audio/MusicManager.h"

#include "audio/DigitalMusicPlayer.h"
#include "audio/SoundManager.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/BusyLock.h"
#include "core/FileManager.h"
#include "core/Random.h"
#include "core/VTReport.h"
#include "platform/Clock.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The index is the song number, so the order is fixed: entries 38-40 must match COMBAT_FIRST and
// COMBAT_COUNT, and the first nine must stay the general themes that PlaySong and OnMusicFinished
// choose from.
const char* const SONG_FILES[MusicManager::SONG_COUNT] = {
    // 0-8: general themes; 0 is the start-up song.
    "theme0.mid", "theme1.mid", "theme2.mid", "theme3.mid", "theme4.mid", "theme5.mid", "theme6.mid",
    "theme7.mid", "theme8.mid",
    // 9-24: places of the world.
    "place01.mid", "place02.mid", "place03.mid", "place04.mid", "place05.mid", "place06.mid", "place07.mid",
    "place08.mid", "place09.mid", "place10.mid", "place11.mid", "place12.mid", "place13.mid", "place14.mid",
    "place15.mid", "place16.mid",
    // 25-37: surroundings.
    "cave.mid", "dungeon.mid", "forest.mid", "town.mid", "jungle.mid", "mountain.mid", "plains.mid",
    "sailing.mid", "swamp.mid", "tavern1.mid", "tavern2.mid", "tavern3.mid", "tavern4.mid",
    // 38-43: combat, approach, death, victory.
    "combat1.mid", "combat2.mid", "combat3.mid", "approach.mid", "death.mid", "victory.mid",
    // 44-48: further places and dungeons.
    "place17.mid", "place18.mid", "place19.mid", "dungeon2.mid", "dungeon3.mid"};

namespace musicmanager {

struct State {
    bool musicOn = false;
    int volume = 255;
    platform::MidiPlayer* midi = nullptr;
    bool midiOpen = false;
    int currentSong = -1;
    // -1 means there is no region song to go back to, so Update stops the music when combat ends.
    int regionSong = -1;
    // The number OnMusicFinished asks for next; it moves independently of currentSong.
    int sequence = 0;
    uint32_t lastChange = 0;
    int warCheck = MusicManager::WAR_CHECK_STEPS;
    bool volumeApplied = false;
    // Wider than the 32-bit device volume, so that -1 can mean "not read" beside every real value.
    int64_t savedVolume = -1;
};

State& state()
{
    static State s;
    return s;
}

} // namespace musicmanager

void CloseMidi()
{
    musicmanager::State& s = musicmanager::state();
    if (s.midiOpen && s.midi)
        s.midi->close();
    // Cleared even without a player, so IsMusicPlaying and PlayMidiFile see the device as closed.
    s.midiOpen = false;
}

void StopAllDigital()
{
    if (DigitalMusicPlayer* player = DigitalMusicPlayer::Instance())
        player->StopAll();
}

void ApplyVolume()
{
    musicmanager::State& s = musicmanager::state();
    const uint32_t v = static_cast<uint32_t>(std::clamp(s.volume, 0, 255));
    // The product puts the level into the high byte of both 16-bit halves: 255 becomes 0xFF00FF00.
    // The clamp above keeps one half from spilling into the other.
    if (s.midi && s.midi->hasVolumeControl())
        s.midi->setVolume(v * 0x01000100u);
    if (DigitalMusicPlayer* player = DigitalMusicPlayer::Instance())
        player->SetVolume(static_cast<int>(v));
}

bool InWarWithCombatMusic(const CPlayerMobile* player)
{
    return player && player->warMode && Options::state().CombatMusic;
}

} // namespace

void MusicManager::startup(platform::MidiPlayer& midi, MusicFileOpener* opener, bool runStreamThread)
{
    VTReport::message("MusicManager::CMusicManager(): begin.\n");
    musicmanager::State& s = musicmanager::state();
    // A fresh state forgets the earlier song, sequence and saved volume. The MIDI player is only
    // borrowed, so it must outlive the manager's use of it, up to shutdown.
    s = musicmanager::State{};
    s.volume = std::clamp<int>(Options::state().MusicVol, 0, 255);
    s.musicOn = Options::state().Music != 0;
    s.midi = &midi;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The client's own picks (the starting cities' order, a new character's colours, frame
    // ornaments) would otherwise repeat in every run. The tick count differs from run to run as
    // the time does, and a driven test clock replays it.
    SeedRandom(GetTime());
    // Read before the first ApplyVolume overwrites it, so that shutdown can restore what was set
    // before.
    if (midi.hasVolumeControl())
        s.savedVolume = midi.volume();
    // Started before song 0 is requested; otherwise that song could only come from its MIDI file.
    DigitalMusicPlayer::Start(SoundManager::GetDevice(), opener, runStreamThread);
    if (s.musicOn)
        PlaySong(0, true, false);
}

void MusicManager::shutdown()
{
    musicmanager::State& s = musicmanager::state();
    DigitalMusicPlayer::Shutdown();
    CloseMidi();
    // Restoring needs the pointer that is cleared just below, and is skipped when no volume was
    // read at start-up.
    if (s.midi && s.midi->hasVolumeControl() && s.savedVolume >= 0)
        s.midi->setVolume(static_cast<uint32_t>(s.savedVolume));
    s.midi = nullptr;
    s.currentSong = -1;
}

bool MusicManager::IsMusicPlaying()
{
    musicmanager::State& s = musicmanager::state();
    if (DigitalMusicPlayer* player = DigitalMusicPlayer::Instance(); player && player->IsPlaying())
        return true;
    return s.midiOpen && s.midi && s.midi->isPlaying();
}

// True means the request was accepted, not that a song started: a request made too early, music
// switched off and the song already current all return true with nothing changed.
bool MusicManager::PlaySong(int song, bool replace, bool force)
{
    musicmanager::State& s = musicmanager::state();
    if (AppFlags::state().exiting) {
        VTReport::error(
            "MusicManager::PlaySong: 'shutdownSequenceStarted'. program would probably crash if we did "
            "not 'return FALSE'!\n");
        return false;
    }
    // An early request is dropped, not queued. With a song started at 50000 and still playing, a
    // request at 57000 is ignored because only 7000 ms have passed; once nothing plays, the
    // interval no longer counts.
    if (!force && IsMusicPlaying() && TickDiff(GetTime(), s.lastChange) < CHANGE_INTERVAL_MS)
        return true;
    // Song numbers come from the server: anything outside the table is refused.
    if (song < 0 || song >= SONG_COUNT)
        return false;
    if (!s.musicOn || song == s.currentSong)
        return true;

    BusyLock::Acquire();
    // Both players are silenced first, because PlayMidiFile returns at once while music is
    // playing. Clearing currentSong lets the same number be tried again if this attempt fails.
    StopAllDigital();
    CloseMidi();
    s.currentSong = -1;
    bool ok = false;
    DigitalMusicPlayer* player = DigitalMusicPlayer::Instance();
    if (player && player->PlaySong(song)) {
        ApplyVolume();
        ok = true;
    } else {
        // Without a digital version, song 0 stands for one of the nine general themes, picked by
        // the time in seconds: 1000 % 9 gives 1, theme1.mid. The number picked, not 0, then
        // becomes the current song.
        if (song == 0)
            song = static_cast<int>(std::time(nullptr) % 9);
        ok = PlayMidiFile(SONG_FILES[song], replace);
    }
    // Released before the failure return below, so the lock is given back on both ways out.
    BusyLock::Release();

    if (!ok)
        return false;
    // The first song to start gets the volume at once instead of waiting for the next Update.
    if (!s.volumeApplied) {
        ApplyVolume();
        s.volumeApplied = true;
    }
    s.currentSong = song;
    s.lastChange = GetTime();
    return true;
}

void MusicManager::PlayRegionSong(int song)
{
    // The server's song number is 16 bits wide: 0xFFFF names no region song, so leaving war mode
    // ends the combat song instead of asking again and again for a song that does not exist.
    musicmanager::state().regionSong = static_cast<int16_t>(static_cast<uint16_t>(song));
    // Not forced, so it may be held back by the change interval; the region song is stored
    // regardless, and Update can return to it after combat.
    PlaySong(song, true, false);
}

bool MusicManager::FindSongFile(const char* fileName, std::string& path)
{
    path.clear();
    if (!fileName || !*fileName)
        return false;
    const std::string relative = std::string("music/") + fileName;
    // The first folder that has the file wins. The names are joined without a separator, so each
    // folder path must end in one.
    for (const char* folder : {FileManager::getHDPath(), FileManager::getCDPath()}) {
        if (!folder || !*folder)
            continue;
        std::string candidate = std::string(folder) + relative;
        if (FILE* f = std::fopen(candidate.c_str(), "rb")) {
            std::fclose(f);
            path = candidate;
            return true;
        }
        // The exact spelling is tried first; this search covers files whose names differ only in
        // case.
        candidate = FindIgnoringCase(folder, relative);
        if (!candidate.empty()) {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool MusicManager::PlayMidiFile(const char* fileName, bool replace)
{
    musicmanager::State& s = musicmanager::state();
    if (!s.musicOn)
        return true;
    if (IsMusicPlaying())
        return true;
    // The device is still open although its song has gone quiet. It has to be closed before
    // another file is opened, which the caller permits through replace.
    if (s.midiOpen) {
        if (!replace)
            return false;
        CloseMidi();
    }
    if (!s.midi)
        return false;
    std::string path;
    FindSongFile(fileName, path);
    if (path.empty() || !s.midi->open(path))
        return false;
    s.midiOpen = true;
    // A file that opens but does not play is closed again, so midiOpen does not outlast the
    // attempt.
    if (!s.midi->play()) {
        CloseMidi();
        return false;
    }
    return true;
}

void MusicManager::StopSong()
{
    StopAllDigital();
    CloseMidi();
    musicmanager::state().currentSong = -1;
}

void MusicManager::SetVolume(int volume)
{
    musicmanager::state().volume = volume;
    ApplyVolume();
}

// Switching on only sets the flag; a song starts with the next request. Switching off also clears
// currentSong, so the same song can be requested again later.
void MusicManager::EnableMusic(bool on)
{
    musicmanager::State& s = musicmanager::state();
    s.musicOn = on;
    if (!on) {
        CloseMidi();
        StopAllDigital();
        s.currentSong = -1;
    }
}

bool MusicManager::IsEnabled()
{
    return musicmanager::state().musicOn;
}

void MusicManager::Update()
{
    musicmanager::State& s = musicmanager::state();
    // The war mode check runs on every 36th call.
    if (--s.warCheck <= 0) {
        s.warCheck = WAR_CHECK_STEPS;
        const CPlayerMobile* player = CObjectManager::state().lists.player;
        if (s.musicOn && player) {
            const bool combatPlaying = IsMusicPlaying() && s.currentSong >= COMBAT_FIRST &&
                                       s.currentSong < COMBAT_FIRST + COMBAT_COUNT;
            // Going back is not forced: within 10 seconds of the combat song's start the request
            // changes nothing, and a later check repeats it.
            if (combatPlaying && !player->warMode) {
                if (s.regionSong != -1)
                    PlaySong(s.regionSong, true, false);
                else
                    StopSong();
            } else if (!combatPlaying && InWarWithCombatMusic(player)) {
                // Forced, so combat music cuts in at once; the remainder 0-2 gives song 38, 39 or
                // 40.
                PlaySong(COMBAT_FIRST + std::rand() % COMBAT_COUNT, true, true);
            }
        }
    }
    ApplyVolume();
}

void MusicManager::OnMusicFinished()
{
    musicmanager::State& s = musicmanager::state();
    // The sequence advances only when the request is accepted, so a refused number is asked for
    // again next time.
    if (!PlaySong(s.sequence, false, false))
        return;
    ++s.sequence;
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    if (InWarWithCombatMusic(player)) {
        if (s.sequence >= COMBAT_FIRST + COMBAT_COUNT)
            s.sequence = COMBAT_FIRST;
    } else if (player) {
        // In the world and out of combat music, the sequence stays within the general themes:
        // after 8 it returns to 0. Without a player it runs through the whole table.
        if (s.sequence >= 9)
            s.sequence = 0;
    } else if (s.sequence >= SONG_COUNT) {
        s.sequence = 0;
    }
}

int MusicManager::GetCurrentSong()
{
    return musicmanager::state().currentSong;
}

int MusicManager::GetRegionSong()
{
    return musicmanager::state().regionSong;
}

const char* MusicManager::SongFileName(int song)
{
    return song >= 0 && song < SONG_COUNT ? SONG_FILES[song] : nullptr;
}
