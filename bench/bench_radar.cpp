// A full rebuild of the radar's picture over the demo world's dense scene: land, statics and the
// dropped items read cell by cell, lit, and turned into the diamond of the W x H gump art. Read
// against BM_MemcpyFrame/W/H: the rebuild writes every pixel of the picture at least once.
#include "BenchScenes.h"

#include "datakit/PeripheryWindowArt.h"
#include "gumps/GumpManager.h"
#include "windows/RadarGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RadarRender(benchmark::State& state)
{
    PlacedDemoScene();
    const int size = static_cast<int>(state.range(0));
    const int art =
        size == datakit::PeripheryArtIds::RADAR_SMALL_SIZE ? CRadarGump::SMALL_ART : CRadarGump::LARGE_ART;
    CPlayerMobile* player = CObjectManager::state().lists.player;
    auto* radar = new CRadarGump(0, 0, art);
    // One cell to and fro: the picture is rebuilt every time.
    int step = 1;
    for (auto _ : state) {
        player->locX = static_cast<int16_t>(player->locX + step);
        step = -step;
        radar->Render();
        benchmark::DoNotOptimize(radar->frames[0].bitmap->pixels.data());
        benchmark::ClobberMemory();
    }
    delete radar;
    const size_t pixels = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * sizeof(uint16_t)));
}
BENCHMARK(BM_RadarRender)->Args({120, 120})->Args({240, 240});

} // namespace
