// The demo's sounds and songs: sound effects in the sound files (generated tones), the MIDI songs
// of the music folder, and the encoders the audio tests build their own fixtures with.
#pragma once

#include "datakit/Installation.h"

#include <cstdint>
#include <vector>

namespace datakit {

struct SoundIds {
    static constexpr int32_t TONE = 20;          // 0.5 s at 440 Hz
    static constexpr int32_t LONG_TONE = 21;     // 3 s: more than one buffer of refills
    static constexpr int32_t SHORT_LOOP = 22;    // 485 samples, for looping
    static constexpr int32_t THUNDER = 40;       // falling noise
    static constexpr int32_t DROP = 81;          // a short click
    static constexpr int32_t HEADER_ONLY = 1234; // exactly the 40-byte header
    static constexpr int32_t ABSENT = 1233;      // index offset -1
    static constexpr int32_t REMAPPED = 1235;    // absent, "sound.def" gives {20, 21}
    static constexpr int32_t LAST = 1236;        // the highest id there is
    static constexpr int32_t DESOLATION = 581;   // the world turning desolate
    static constexpr int32_t FOOTSTEP_FIRST = 297;
    static constexpr int32_t FOOTSTEP_LAST = 300;
    // The five sounds of a hard landing, for odd and for even bodies.
    static constexpr int32_t FALL_ODD_FIRST = 331;
    static constexpr int32_t FALL_EVEN_FIRST = 340;
    static constexpr int32_t FALL_SOUNDS = 5;
};

// A sound record: the 40-byte header and the samples, 16-bit little-endian.
Bytes SoundRecord(const std::vector<int16_t>& samples);
// A sine tone at the sound files' 22048 Hz.
std::vector<int16_t> ToneSamples(double hz, int millis, int16_t amplitude);
// A format-0 standard MIDI file: one note on channel 0 for `millis`, then the end of the track.
Bytes MidiSong(int program, int note, int millis);

// The digital start-up song under "MUSIC/DIGITAL/", listed in that folder's "CONFIG.TXT".
inline constexpr const char* DEMO_SONG_FILE = "demo0.mp3";

// The effects above, the lines of "sound.def" that remap the missing ones, the MIDI songs and the
// digital song table with its song.
void AddSoundDemoData(Installation& inst);
// The 3 s tone: larger than the smallest record cache, so only the sound tests add it.
void AddLongSound(Installation& inst);
// The text "sound.def" gets from AddSoundDemoData, after the core demo's lines.
const char* SoundDefLines();

} // namespace datakit
