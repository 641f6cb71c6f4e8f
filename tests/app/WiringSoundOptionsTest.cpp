// The wiring rows of the sound and music options: what the player hears once an option changed,
// set as the options window sets it.
#include "WiringHarness.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "config/ConfigOptions.h"
#include "datakit/SoundDemo.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessBackend.h"
#include "testshard/SpeechFixtures.h"
#include "testshard/TestShard.h"

#include <algorithm>
#include <memory>
#include <set>

namespace wiring_sound_options_test {

using namespace wiring;

constexpr int CLICK = datakit::SoundIds::DROP;
constexpr int TONE = datakit::SoundIds::TONE;
// Not the song the working rows' music message asks for: the rows share one client, and a song
// already playing is not started again.
constexpr int SONG = 6;
constexpr int MUSIC_VOLUME = 17;
// Client time for the short sounds of earlier rows to end: one still playing is not started again.
constexpr int QUIET_TICKS = 20;

bool LabelUp(const std::string& text)
{
    const std::vector<Label> labels = Since::Labels();
    return std::any_of(labels.begin(), labels.end(), [&](const Label& l) { return l.text == text; });
}

bool Heard(const Since& s, int id)
{
    const std::vector<int> sounds = s.Sounds();
    return std::find(sounds.begin(), sounds.end(), id) != sounds.end();
}

// The volumes the sound channels' buffers were given since the calls were last cleared: a channel
// starting a sound sets its pan, a song's stream never does.
std::vector<int64_t> SoundVolumesSet(platform::HeadlessAudio& audio)
{
    const std::vector<platform::HeadlessAudio::Call> calls = audio.calls();
    std::set<uint32_t> channels;
    for (const platform::HeadlessAudio::Call& c : calls)
        if (c.op == "setPan")
            channels.insert(c.buffer);
    std::vector<int64_t> out;
    for (const platform::HeadlessAudio::Call& c : calls)
        if (c.op == "setVolume" && channels.count(c.buffer))
            out.push_back(c.value);
    return out;
}

// A song of the music folder playing: songs change at most once in the change interval, so the
// set-up waits it out before it has one played.
Action SongPlaying()
{
    return Then(
        Idle(MusicManager::CHANGE_INTERVAL_MS / platform::HEADLESS_TICK_MS),
        PushUntil({{0x6D, 0x00, uint8_t(SONG)}}, [] { return MusicManager::GetCurrentSong() == SONG; }));
}

std::vector<Row> SoundOptionRows()
{
    auto midi = std::make_shared<platform::HeadlessMidiPlayer*>(nullptr);
    auto audio = std::make_shared<platform::HeadlessAudio*>(nullptr);
    auto volume = std::make_shared<int32_t>(0);
    return {
        // A sound that arrives while sound is off is never heard; once it is on again, the next is.
        {"SoundOffSilencesTheEffectsUntilItIsOnAgain",
         Then(Then(Idle(QUIET_TICKS), Then(OnClient([] { SetBoolOption("Sound", 0); }), BeginsHere())),
              Then(Then(PushUntil({SoundAtFeet(CLICK),
                                   testshard::AsciiSpeechMessage(MOBILE, 0, "Bren", "Hush now")},
                                  [] { return LabelUp("Hush now"); }),
                        OnClient([] { SetBoolOption("Sound", 1); })),
                   Push({SoundAtFeet(TONE)}))),
         {SoundPlays(TONE), Holds("the sound sent while sound was off unheard",
                                  [](const Since& s) { return !Heard(s, CLICK); })},
         Then(OnClient([] { SetBoolOption("Sound", 1); }), PutOptionsBack())},
        // At volume 0 a sound at the player's feet plays at the quietest level, not at full.
        {"SoundVolumeZeroPlaysAtTheQuietestLevel",
         Then(Then(Then(Idle(QUIET_TICKS),
                        [audio, volume](World& w) {
                            *audio = &w.Backend().audio();
                            w.Run([volume] {
                                *volume = GetIntOption("SoundVol");
                                SetIntOption("SoundVol", 0);
                            });
                            (*audio)->clearCalls();
                        }),
                   BeginsHere()),
              Push({SoundAtFeet(CLICK)})),
         {SoundPlays(CLICK), Holds("the sound set to the quietest level",
                                   [audio](const Since&) {
                                       const std::vector<int64_t> set = SoundVolumesSet(**audio);
                                       return !set.empty() &&
                                              std::all_of(set.begin(), set.end(), [](int64_t v) {
                                                  return v <= SoundManager::QUIETEST;
                                              });
                                   })},
         Then(OnClient([volume] { SetIntOption("SoundVol", *volume); }), PutOptionsBack())},
        // The music volume reaches the song playing now, not only the next one.
        {"MusicVolumeReachesTheSongPlaying",
         Then(Then(SongPlaying(),
                   [midi, volume](World& w) {
                       *midi = &w.Backend().midiFake();
                       w.Run([volume] { *volume = GetIntOption("MusicVol"); });
                   }),
              Then(BeginsHere(), OnClient([] { SetIntOption("MusicVol", MUSIC_VOLUME); }))),
         {Holds("the song at the volume set",
                [midi](const Since&) {
                    return MusicManager::IsMusicPlaying() &&
                           (*midi)->volume() == uint32_t(MUSIC_VOLUME) * 0x01000100u;
                })},
         Then(OnClient([volume] { SetIntOption("MusicVol", *volume); }), PutOptionsBack())},
        // Turning music off stops the song playing.
        {"MusicOffStopsTheSong",
         Then(SongPlaying(), Then(BeginsHere(), OnClient([] { SetBoolOption("Music", 0); }))),
         {Holds("no song plays",
                [](const Since&) {
                    return MusicManager::GetCurrentSong() < 0 && !MusicManager::IsMusicPlaying();
                })},
         Then(OnClient([] { SetBoolOption("Music", 1); }), PutOptionsBack())},
    };
}
INSTANTIATE_TEST_SUITE_P(SoundOptions, WiringRows, testing::ValuesIn(SoundOptionRows()), RowName);

} // namespace wiring_sound_options_test
