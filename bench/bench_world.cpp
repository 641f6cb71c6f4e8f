// A full redraw of the world view over a dense scene of the data kit's demo world: land (flat and
// stretched), the roofed room, trees, stacked crates and a few hundred dropped items, drawn by the
// client's own paths into a back buffer of the given size. Read against BM_MemcpyFrame of the
// same size: the frame touches every pixel at least once.
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "datakit/DemoInstallation.h"
#include "datakit/WorldDemo.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/WorldDrawing.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using W = datakit::DemoWorld;

// The demo installation written once into a scratch folder and opened for the whole run.
struct DemoWorldScene {
    std::string root;

    DemoWorldScene()
    {
        char tmpl[] = "/tmp/vtbenchXXXXXX";
        root = mkdtemp(tmpl);
        const std::string install = root + "/install/";
        std::filesystem::create_directories(install);
        std::filesystem::create_directories(root + "/user/");
        VTReport::setEchoToStderr(std::getenv("VT_BENCH_ECHO") != nullptr);
        VTReport::setLogDirectory(root);
        Options::ResetToDefaults();
        ResetConfigReadState();
        SetUserFolder(root + "/user/");
        FileManager::setInstallPaths(install, "");
        datakit::BuildDemoInstallation().write(install);
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        DefTables::Load();
        CObjectManager::startup();
        SetCurrentFacet(W::FACET);
        MapManager::startup();
        MapManager::SetFacet(W::FACET);
    }
    ~DemoWorldScene() { std::filesystem::remove_all(root); }
};

// The player and the items, placed once through the object manager as server messages would.
void PlaceScene(int x, int y)
{
    new CPlayerMobile(0x42, 400, 0);
    CObjectManager::HandleMove(0x42, 400, 0, 1, x, y, 0, 2, 0, 0);
    MapManager::SetPosition(x, y, 0);
    // Dropped items on most cells around the player.
    uint32_t serial = 0x1000;
    const int graphics[] = {W::BARREL, W::CRATE, W::ALE, W::GLASS, W::LAMP};
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx)
            if ((dx + dy) % 2 == 0)
                CObjectManager::HandleMove((serial++) | CObjectManager::ITEM_SERIAL_BIT,
                                           graphics[(dx * 3 + dy + 100) % 5], 0, 3, x + dx, y + dy, 0, 0,
                                           static_cast<uint16_t>((dx & 1) ? 33 : 0), 0);
    DrawManager::UpdateMaxDrawZ();
}

void BM_WorldFrame(benchmark::State& state)
{
    static DemoWorldScene scene;
    static const bool placed = [] {
        StartWorldDrawing(640, 480);
        PlaceScene(W::CENTRE_X - 6, W::CENTRE_Y - 4);
        return true;
    }();
    (void)placed;
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<uint16_t> buffer(static_cast<size_t>(width) * height);
    DirtyRects::SetScreenSize(width, height);
    DirtyRects::SetBackBuffer(buffer.data(), width, height);
    const CDrawItem* player = DrawManager::GetPlayer();
    DrawManager::state().viewOffsetX =
        (player->locX - player->locY + DrawManager::FacetWidth()) * 22 - width / 2;
    DrawManager::state().viewOffsetY = (player->locX + player->locY) * 22 - height / 2;
    for (auto _ : state) {
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    int items = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (const CDrawItem* it = DrawManager::Head(x, y); it; it = it->nextDraw)
                ++items;
    state.counters["items"] = items;
    state.counters["painted"] =
        static_cast<double>(std::count_if(buffer.begin(), buffer.end(), [](uint16_t p) { return p != 0; }));
    DirtyRects::SetBackBuffer(nullptr, 0, 0);
    const size_t pixels = buffer.size();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * sizeof(uint16_t)));
}
BENCHMARK(BM_WorldFrame)->Args({640, 480})->Args({1920, 1080});

} // namespace
