// Movie decoding: one 320 x 240 frame of each kind decoded and copied doubled into a 640 x 480
// game area per iteration (BM_MovieFrame/kind: 0 block copy, 1 Kx intra, 2 Ra2 intra). Read
// against BM_MemcpyFrame/640/480, the bandwidth of the copy alone.
#include "audio/MoviePlayer.h"
#include "datakit/MovieWriter.h"

#include <benchmark/benchmark.h>

namespace {

datakit::Bytes BenchMovieFrame(int kind)
{
    datakit::MovieDescription m;
    if (kind == 0) {
        datakit::BlockFrameDescription f;
        f.palette.assign(1024, 0);
        for (size_t i = 0; i < f.palette.size(); ++i)
            f.palette[i] = uint8_t(i * 7);
        f.indexWidth = 8;
        f.motion = {0, 4, -4, 160 * 4};
        for (int e = 0; e < 64; ++e)
            for (int b = 0; b < 16; ++b)
                f.codebook.push_back(uint8_t(e * 3 + b));
        f.indexes.resize(40 * 60);
        for (size_t i = 0; i < f.indexes.size(); ++i)
            f.indexes[i] = uint32_t(4 + (i * 37) % 64);
        m.frames.push_back({{}, datakit::BlockCopyChunk(f)});
        // The second frame moves half its blocks and takes the rest from the codebook.
        for (size_t i = 0; i < f.indexes.size(); ++i)
            f.indexes[i] = i % 2 ? uint32_t(i % 3) : uint32_t(4 + i % 64);
        f.palette.clear();
        m.frames.push_back({{}, datakit::BlockCopyChunk(f)});
    } else {
        const datakit::RgbPicture picture = datakit::MoviePicture(320, 240, 1);
        const datakit::Bytes video =
            kind == 1 ? datakit::KxIntraChunk(picture, 4) : datakit::Ra2IntraChunk(picture, 4);
        m.frames.push_back({{}, video});
        m.frames.push_back({{}, video});
    }
    return datakit::WriteMovie(m);
}

void BM_MovieFrame(benchmark::State& state)
{
    MoviePlayer player;
    if (!player.OpenMemory(BenchMovieFrame(int(state.range(0))))) {
        state.SkipWithError("the movie did not open");
        return;
    }
    player.DoFrame();
    player.NextFrame();
    std::vector<uint16_t> screen(640 * 480);
    for (auto _ : state) {
        if (!player.DoFrame()) {
            state.SkipWithError("the frame did not decode");
            return;
        }
        player.CopyToBuffer(screen.data(), 640 * 2, 480, 0, 0,
                            MOVIE_COPY_ALL | MOVIE_COPY_DOUBLE | MOVIE_COPY_555);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 640 * 480);
}

} // namespace

BENCHMARK(BM_MovieFrame)->Arg(0)->Arg(1)->Arg(2);
