// The sound mixer: the cost of one second of output with every effect channel busy (eight mono
// 22048 Hz buffers, resampled, with volume and pan) and a music stream (stereo, 44100 Hz). Read
// against real time: "audio_s" is seconds of audio mixed per second of processor time, the
// reciprocal of the share of one core the mixer needs.
#include "platform/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<platform::AudioBuffer> Filled(platform::AudioMixer& mixer, uint16_t channels, uint32_t rate,
                                              uint32_t bytes, int seed)
{
    std::unique_ptr<platform::AudioBuffer> b;
    mixer.createBuffer({channels, rate}, bytes, b);
    platform::AudioLock lock;
    b->lock(0, bytes, lock);
    auto* s = reinterpret_cast<int16_t*>(lock.piece1);
    for (uint32_t i = 0; i < bytes / 2; ++i)
        s[i] = static_cast<int16_t>(8000 * std::sin(0.01 * (i + 1) * (seed + 1)));
    b->unlock(lock);
    return b;
}

} // namespace

static void BM_MixerSecond(benchmark::State& state)
{
    constexpr uint32_t OUT = 44100;
    platform::AudioMixer mixer(OUT);
    std::vector<std::unique_ptr<platform::AudioBuffer>> buffers;
    const int channels = static_cast<int>(state.range(0));
    for (int i = 0; i < channels; ++i) {
        buffers.push_back(Filled(mixer, 1, 22048, 65536, i));
        buffers.back()->setVolume(-300 * i);
        buffers.back()->setPan(600 * (i - 4));
        if (i % 3 == 1)
            buffers.back()->setFrequency(22048 + 1000 * i); // pitch variation
        buffers.back()->play(true);
    }
    if (state.range(1)) {
        buffers.push_back(Filled(mixer, 2, 44100, 131072, 99));
        buffers.back()->setVolume(-10);
        buffers.back()->play(true);
    }
    std::vector<int16_t> out(OUT * 2);
    for (auto _ : state) {
        mixer.render(out.data(), OUT);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * OUT);
    state.counters["audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerSecond)->Args({8, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);
