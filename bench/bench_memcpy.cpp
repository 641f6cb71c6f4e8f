// The reference every blitter benchmark is read against: copying W x H 16-bit pixels is the
// memory bandwidth a span operation over the same frame can at best reach.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

static void BM_MemcpyFrame(benchmark::State& state)
{
    const size_t pixels = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1));
    std::vector<uint16_t> src(pixels, 0x7FFF);
    std::vector<uint16_t> dst(pixels, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), pixels * sizeof(uint16_t));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * sizeof(uint16_t)));
}
BENCHMARK(BM_MemcpyFrame)->Args({640, 480})->Args({1920, 1080})->Args({300, 260})->Args({120, 120})->Args({240, 240});
