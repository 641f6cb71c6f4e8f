// The world frame of the demo scene with 20 graphic effects in flight over it (plain, hued,
// turned and blended projectiles) and full rain (70 particles), stepped and drawn each frame:
// the world through its cell lists, then the particles through the gump manager's pass. Run
// beside BM_WorldFrame/640/480 (the same scene without them); the counter frame_per_memcpy is the
// frame's time over that of one 640 x 480 frame copy measured in the same run.
#include "BenchScenes.h"

#include "datakit/WorldDemo.h"

#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/MissileGump.h"
#include "render/AnimData.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/WorldDrawing.h"
#include "windows/WeatherManager.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using EffectsClock = std::chrono::steady_clock;

class EffectsBenchShell : public NullGumpShell {
public:
    EffectsBenchShell(uint16_t* pixels, int w, int h) : m_pixels(pixels), m_width(w), m_height(h) {}
    GumpScreen Screen() override { return {m_pixels, m_width, m_height, 0, 0, 0, std::nullopt}; }
    void RecreateBackBuffer() override {}

private:
    uint16_t* m_pixels;
    int m_width, m_height;
};

constexpr int EFFECTS = 20;
constexpr int EFFECT_GRAPHIC = 14036;

int CountEffects()
{
    int n = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        n += g->IsMissileGump() ? 1 : 0;
    return n;
}

// Projectiles across the view from its left to its right edge; a new one replaces each that
// arrived, so the count stays.
void KeepEffectsFlying(int x, int y, int& next)
{
    for (int n = CountEffects(); n < EFFECTS; ++n, ++next) {
        const int row = next % EFFECTS - EFFECTS / 2;
        CMissileGump::Moving(EFFECT_GRAPHIC, nullptr, x - 8, y + 8 + row, 0, nullptr, x + 8, y - 8 + row, 0,
                             0, next % 2 == 0, false, next % 3 == 1 ? 33 : 0, next % 4 == 3 ? 2 : 0);
    }
}

double MemcpyFrameSeconds(size_t pixels)
{
    std::vector<uint16_t> src(pixels, 0x7FFF), dst(pixels);
    constexpr int ROUNDS = 200;
    const auto start = EffectsClock::now();
    for (int i = 0; i < ROUNDS; ++i) {
        src[static_cast<size_t>(i) % pixels] = static_cast<uint16_t>(i);
        std::memcpy(dst.data(), src.data(), pixels * sizeof(uint16_t));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(EffectsClock::now() - start).count() / ROUNDS;
}

} // namespace

void BM_WorldFrameEffects(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<uint16_t> buffer = SceneBackBuffer(width, height);
    EffectsBenchShell shell(buffer.data(), width, height);
    InstallGumpShell(&shell);
    CGumpManager::startup();
    CGumpManager::ResetGumpDC();
    AnimData::LoadAnimData();
    CMissileGump::SeedRandom(1);

    const CDrawItem* player = DrawManager::GetPlayer();
    const int x = player->locX, y = player->locY;
    int next = 0;
    KeepEffectsFlying(x, y, next);
    WeatherManager::startup();
    WeatherManager::Seed(1);
    WeatherManager::SetWeather(0, WeatherManager::MAX_PARTICLES, 20);
    while (WeatherManager::state().live < WeatherManager::MAX_PARTICLES)
        WeatherManager::Update();

    const double memcpySeconds = MemcpyFrameSeconds(buffer.size());
    const auto start = EffectsClock::now();
    for (auto _ : state) {
        CGumpManager::Update();
        WeatherManager::Update();
        // The rain decays when no weather message comes for a while; a storm the server keeps up
        // repeats its message, which also keeps the rain at its full count.
        WeatherManager::SetWeather(0, WeatherManager::MAX_PARTICLES, 20);
        KeepEffectsFlying(x, y, next);
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
        CGumpManager::DrawAllGumps(0, 0, width, height, true);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const double frameSeconds = std::chrono::duration<double>(EffectsClock::now() - start).count() /
                                static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["effects"] = CountEffects();
    state.counters["particles"] = WeatherManager::state().live;
    state.counters["frame_per_memcpy"] = memcpySeconds > 0 ? frameSeconds / memcpySeconds : 0;

    WeatherManager::shutdown();
    CGumpManager::DeleteEffectGumps();
    CGumpManager::shutdown();
    InstallGumpShell(nullptr);
    AnimData::Reset();
    DirtyRects::SetBackBuffer(nullptr, 0, 0);
    const size_t pixels = buffer.size();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
}
BENCHMARK(BM_WorldFrameEffects)->Args({640, 480});
