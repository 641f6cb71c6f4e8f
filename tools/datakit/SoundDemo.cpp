/*
 * Synthesises sound effects and songs as byte buffers and stores them in an Installation. Effects
 * start as 16-bit samples, from a sine generator or decaying noise, and gain a 40-byte header
 * before being added as records. Songs are one-note MIDI files assembled from big-endian and
 * variable-length numbers, plus one digital song with the table that lists it. All samples are
 * made for one shared rate, and the output is the same on each run.
 */
#include "datakit/SoundDemo.h"

#include "audio/MusicManager.h"
#include "datakit/MpegLayer1Writer.h"

#include <cmath>
#include <string>

namespace datakit {

namespace {

constexpr int SOUND_RATE = 22048;

void Put16(Bytes& out, int16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Writes the lowest `bytes` bytes of v, highest first: 96 in two bytes gives 00 60. `bytes` must
// not exceed 4, since a 32-bit value can't be shifted by 32 or more.
void PutBE(Bytes& out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Seven-bit groups come out lowest first, so they are stacked and popped in reverse; every byte
// but the last written carries the 0x80 continuation bit. 576 becomes 84 40, and 0 still gives one
// byte. Five slots hold any 32-bit value.
void PutVarLen(Bytes& out, uint32_t v)
{
    uint8_t stack[5];
    int n = 0;
    stack[n++] = v & 0x7F;
    while (v >>= 7)
        stack[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
    while (n)
        out.push_back(stack[--n]);
}

} // namespace

Bytes SoundRecord(const std::vector<int16_t>& samples)
{
    Bytes out(40, 0);
    // The header is skipped by the client; a recognisable fill shows a reader that does not.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(0xA0 + i);
    for (int16_t s : samples)
        Put16(out, s);
    return out;
}

std::vector<int16_t> ToneSamples(double hz, int millis, int16_t amplitude)
{
    // The division truncates: 22 ms gives 22048 * 22 / 1000 = 485 samples. millis must not be
    // negative, as the cast would turn it into a huge size.
    const size_t n = static_cast<size_t>(SOUND_RATE) * static_cast<size_t>(millis) / 1000;
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] =
            static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * double(i) / SOUND_RATE)));
    return s;
}

Bytes MidiSong(int program, int note, int millis)
{
    // 96 ticks per quarter note at the default 120 beats a minute: 192 ticks a second.
    const uint32_t ticks = static_cast<uint32_t>(millis) * 192 / 1000;
    // The track is built first because its byte length has to precede it in the output. Each event
    // begins with its delta time; only the note-off waits, 76 ticks for 400 ms.
    Bytes track;
    PutVarLen(track, 0);
    track.push_back(0xC0);
    track.push_back(static_cast<uint8_t>(program & 0x7F));
    PutVarLen(track, 0);
    track.push_back(0x90);
    track.push_back(static_cast<uint8_t>(note & 0x7F));
    track.push_back(100);
    PutVarLen(track, ticks);
    track.push_back(0x80);
    track.push_back(static_cast<uint8_t>(note & 0x7F));
    track.push_back(0);
    PutVarLen(track, 0);
    track.push_back(0xFF);
    track.push_back(0x2F);
    track.push_back(0x00);

    Bytes out = {'M', 'T', 'h', 'd'};
    PutBE(out, 6, 4);
    PutBE(out, 0, 2); // format 0
    PutBE(out, 1, 2); // one track
    PutBE(out, 96, 2);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBE(out, static_cast<uint32_t>(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

void AddLongSound(Installation& inst)
{
    inst.addRecord(7, 8, SoundIds::LONG_TONE, SoundRecord(ToneSamples(330, 3000, 10000)));
}

// Of the two replacement sounds, AddSoundDemoData adds 20 and AddLongSound adds 21.
const char* SoundDefLines()
{
    return "1235 {20, 21} 0\r\n";
}

void AddSoundDemoData(Installation& inst)
{
    inst.addRecord(7, 8, SoundIds::TONE, SoundRecord(ToneSamples(440, 500, 12000)));
    inst.addRecord(7, 8, SoundIds::SHORT_LOOP, SoundRecord(ToneSamples(551.2, 22, 8000)));
    std::vector<int16_t> thunder(SOUND_RATE / 2);
    uint32_t seed = 12345;
    for (size_t i = 0; i < thunder.size(); ++i) {
        // The fixed seed makes the noise repeatable. The upper bits are used because the low bits
        // of such a generator repeat quickly; they map to -10000..9999 before the fade.
        seed = seed * 1103515245u + 12345u;
        const double envelope = 1.0 - double(i) / double(thunder.size());
        thunder[i] = static_cast<int16_t>((static_cast<int>((seed >> 16) % 20000) - 10000) * envelope);
    }
    inst.addRecord(7, 8, SoundIds::THUNDER, SoundRecord(thunder));
    inst.addRecord(7, 8, SoundIds::DROP, SoundRecord(ToneSamples(1500, 40, 9000)));
    inst.addRecord(7, 8, SoundIds::DESOLATION, SoundRecord(ToneSamples(90, 300, 9000)));
    for (int32_t id = SoundIds::FOOTSTEP_FIRST; id <= SoundIds::FOOTSTEP_LAST; ++id)
        inst.addRecord(7, 8, id,
                       SoundRecord(ToneSamples(200 + 20 * (id - SoundIds::FOOTSTEP_FIRST), 60, 7000)));
    for (int32_t first : {SoundIds::FALL_ODD_FIRST, SoundIds::FALL_EVEN_FIRST})
        for (int32_t id = first; id < first + SoundIds::FALL_SOUNDS; ++id)
            inst.addRecord(7, 8, id, SoundRecord(ToneSamples(120 + 10 * (id - first), 80, 8000)));
    inst.addRecord(7, 8, SoundIds::HEADER_ONLY, SoundRecord({}));
    inst.addRecord(7, 8, SoundIds::LAST, SoundRecord(ToneSamples(880, 200, 6000)));

    for (int song = 0; song < MusicManager::SONG_COUNT; ++song)
        inst.addFile(std::string("music/") + MusicManager::SongFileName(song),
                     MidiSong(song % 8, 48 + song, 400));
    // Song 0 is the one that plays digitally without the server's digital-music feature.
    const std::string table =
        std::string("# Digital songs: the song number, then its files (\",loop\" repeats one).\r\n"
                    "0 ") +
        DEMO_SONG_FILE + ",loop\r\n";
    inst.addFile("MUSIC/DIGITAL/CONFIG.TXT", Bytes(table.begin(), table.end()));
    inst.addFile(std::string("MUSIC/DIGITAL/") + DEMO_SONG_FILE, DemoSongLayer1());
}

} // namespace datakit
