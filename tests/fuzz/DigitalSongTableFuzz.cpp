// The digital song table "MUSIC/DIGITAL/CONFIG.TXT": the lines read into song numbers and file
// entries, and every entry split into its file and option as a stream would open it.
#include "audio/DigitalSongTable.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz_digital_song_table {

namespace {

// The file part stays inside the music folder: relative, and no ".." step.
bool StaysInside(const std::string& file)
{
    if (file.empty() || file[0] == '/')
        return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = file.find('/', start);
        if (file.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0)
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    const DigitalSongTable table = ParseDigitalSongTable(data, size);
    for (const auto& [song, entries] : table) {
        for (const std::string& entry : entries) {
            DigitalSongEntry parsed;
            if (ParseDigitalSongEntry(entry, parsed) && !StaysInside(parsed.file))
                __builtin_trap(); // an entry that leaves the music folder was let through
        }
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    using namespace std::literals;
    seeds.add("table", "# songs\r\n0 intro,loop\n7 theme7,loop theme7b\n12   a   b,lop\n"
                       "7 sub/extra.MP3,LOOP\n40\n"sv);
    seeds.add("awkward", "-3 ..\\up x.wav \t\r\n\0hidden\n99999999999 /abs\n"sv);
}

const fuzz::Target target("digital_song_table", TestOneInput, WriteSeeds);

} // namespace fuzz_digital_song_table
