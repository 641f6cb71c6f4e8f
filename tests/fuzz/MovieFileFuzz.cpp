// A movie file as the player meets it: the container is read, then every frame is decoded and
// copied, doubled and not, into a game-area buffer of exactly its size.
#include "audio/MoviePlayer.h"
#include "datakit/MovieWriter.h"
#include "fuzz/FuzzSupport.h"

#include <vector>

namespace fuzz_movie_file {

int TestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    // Inputs of even length carry their true size in the header, so that mutations which move
    // bytes still reach the frame table and the decoders; odd ones test the size check itself.
    if (size >= 8 && size % 2 == 0)
        for (int i = 0; i < 4; ++i)
            file[size_t(4 + i)] = uint8_t(size >> (8 * i));
    MoviePlayer player;
    if (!player.OpenMemory(std::move(file)))
        return 0;
    std::vector<uint16_t> screen(640 * 480);
    for (int i = 0; i < player.FrameCount(); ++i) {
        if (!player.DoFrame())
            break;
        player.CopyToBuffer(screen.data(), 640 * 2, 480, i % 2 ? 0 : -7, i % 3 ? 54 : 470,
                            MOVIE_COPY_ALL | (i % 2 ? MOVIE_COPY_DOUBLE : 0) |
                                (i % 4 ? MOVIE_COPY_555 : MOVIE_COPY_565));
        player.NextFrame();
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    // Each frame kind in a small movie, with mono or stereo sound.
    datakit::MovieDescription m;
    m.width = 48;
    m.height = 32;
    m.channels = 1;
    m.sampleRate = 8000;
    std::vector<int16_t> tone(400);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t((i % 50) * 300 - 7500);
    int32_t predictor = 0, index = 0;
    datakit::BlockFrameDescription block;
    block.palette.assign(1024, 0x80);
    block.indexWidth = 3;
    block.motion = {0, 4, -24};
    block.codebook.assign(4 * 16, 0);
    for (size_t i = 0; i < block.codebook.size(); ++i)
        block.codebook[i] = uint8_t(i * 5);
    block.indexes.assign(6 * 8, 3);
    datakit::BlockFrameDescription moved = block;
    moved.palette.clear();
    for (size_t i = 0; i < moved.indexes.size(); ++i)
        moved.indexes[i] = uint32_t(i % 3 == 0 ? 1 : i % 5 == 0 ? 6 : 0);
    m.frames.push_back({datakit::MonoAudioChunk(tone.data(), tone.size(), predictor, index),
                        datakit::BlockCopyChunk(block)});
    m.frames.push_back({datakit::MonoAudioChunk(tone.data(), tone.size(), predictor, index),
                        datakit::BlockCopyChunk(moved)});
    m.frames.push_back({{}, {}});
    seeds.add("block_copy", datakit::WriteMovie(m));

    m.frames.clear();
    m.frames.push_back({{}, datakit::KxIntraChunk(datakit::MoviePicture(48, 32, 1), 3)});
    m.frames.push_back({{}, datakit::Ra2IntraChunk(datakit::MoviePicture(48, 32, 2), 5)});
    seeds.add("intra", datakit::WriteMovie(m));

    m.channels = 2;
    m.frames.clear();
    uint32_t predictors = 0, indexes = 0;
    m.frames.push_back({datakit::StereoAudioChunk(tone.data(), tone.size() / 2, predictors, indexes),
                        datakit::KxIntraChunk(datakit::MoviePicture(48, 32, 0), 8)});
    seeds.add("stereo", datakit::WriteMovie(m));
}

const fuzz::Target target("movie_file", TestOneInput, WriteSeeds);

} // namespace fuzz_movie_file
