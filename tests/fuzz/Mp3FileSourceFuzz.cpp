// An MP3 file opened as the music streamer opens it (start of the audio found past the leading
// tag blocks, the decoder over the mapped rest) and read to its end twice, as a looping song is.
#include "audio/Mp3FileSource.h"
#include "datakit/MpegLayer1Writer.h"
#include "fuzz/FuzzSupport.h"

#include <vector>

namespace fuzz_mp3_file_source {

int TestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/fuzz.mp3";
    fuzz::WriteFile(path, data, size);
    Mp3FileSource source;
    if (!source.Open(path))
        return 0;
    std::vector<uint8_t> out(4096);
    for (int pass = 0; pass < 2; ++pass) {
        while (source.Read(out.data(), out.size()) != 0) {
        }
        source.Rewind();
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const fuzz::Bytes song = datakit::DemoSongLayer1();
    // A few frames: enough for the fuzzer to mutate, short enough that each input runs fast.
    const fuzz::Bytes head(song.begin(), song.begin() + std::min<size_t>(song.size(), 3000));
    seeds.add("layer1", head);
    // A tag block in front whose body holds 0xFF bytes, and one whose length runs past the end.
    fuzz::Bytes tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 8, 0xFF, 0xFB, 0xFF, 0, 1, 2, 3, 4};
    tagged.insert(tagged.end(), head.begin(), head.end());
    seeds.add("tagged", tagged);
    seeds.add("tag_too_long", fuzz::Bytes{'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0xFB});
    // Two blocks, the second's text reading as a header, then a stray sync byte.
    fuzz::Bytes twoTags = {'I', 'D', '3', 3, 0, 0, 0, 0, 0,    2,    0,    0, 'I', 'D',
                           '3', 3,   0,   0, 0, 0, 0, 4, 0xFF, 0xFE, 0x54, 0, 0xFF};
    twoTags.insert(twoTags.end(), head.begin(), head.end());
    seeds.add("two_tags", twoTags);
    fuzz::Bytes junk = {'R', 'I', 'F', 'F', 0, 0};
    junk.insert(junk.end(), head.begin(), head.begin() + std::min<size_t>(head.size(), 1200));
    seeds.add("prefixed", junk);
}

const fuzz::Target target("mp3_file_source", TestOneInput, WriteSeeds);

} // namespace fuzz_mp3_file_source
