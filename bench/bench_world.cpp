// A full redraw of the world view over a dense scene of the data kit's demo world: land (flat and
// stretched), the roofed room, trees, stacked crates and a few hundred dropped items, drawn by the
// client's own paths into a back buffer of the given size. Read against BM_MemcpyFrame of the
// same size: the frame touches every pixel at least once.
#include "BenchScenes.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "datakit/DemoInstallation.h"
#include "datakit/MobileDemo.h"
#include "datakit/WorldDemo.h"
#include "net/GameSock.h"
#include "net/PacketManager.h"
#include "net/WorldHandlers.h"
#include "render/BodyTables.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/Lighting.h"
#include "render/WorldDrawing.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/ObjectPools.h"
#include "world/PathFind.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using W = datakit::DemoWorld;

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

} // namespace

// The demo world drawn at 640 x 480 with the scene placed round its centre, once per process:
// every world benchmark runs over the same objects.
void PlacedDemoScene()
{
    DemoWorldScene::Get();
    static const bool placed = [] {
        StartWorldDrawing(640, 480);
        PlaceScene(W::CENTRE_X - 6, W::CENTRE_Y - 4);
        return true;
    }();
    (void)placed;
}

std::vector<uint16_t> SceneBackBuffer(int width, int height)
{
    PlacedDemoScene();
    std::vector<uint16_t> buffer(static_cast<size_t>(width) * height);
    DirtyRects::SetScreenSize(width, height);
    DirtyRects::SetBackBuffer(buffer.data(), width, height);
    const CDrawItem* player = DrawManager::GetPlayer();
    DrawManager::state().viewOffsetX =
        (player->locX - player->locY + DrawManager::FacetWidth()) * 22 - width / 2;
    DrawManager::state().viewOffsetY = (player->locX + player->locY) * 22 - height / 2;
    return buffer;
}

namespace {

void BM_WorldFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<uint16_t> buffer = SceneBackBuffer(width, height);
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

// The scene of BM_WorldFrame as a standing client redraws it: no full redraw, only 16 scattered
// cell-sized dirty rectangles a frame (an animated item, a mobile's step, a flickering light).
// Each rectangle walks the whole draw table, so this measures the walk more than the blitters.
void BM_WorldSmallRects(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<uint16_t> buffer = SceneBackBuffer(width, height);
    DrawManager::ResetScreen();
    DrawManager::DrawDirtyRects();
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            const int x = (i % 4) * width / 4 + (i * 37) % 60;
            const int y = (i / 4) * height / 4 + (i * 53) % 40;
            const render::Rect r{x, y, x + 44, y + 44};
            DirtyRect(&r);
        }
        DrawManager::DrawDirtyRects();
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    DirtyRects::SetBackBuffer(nullptr, 0, 0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 16));
}
BENCHMARK(BM_WorldSmallRects)->Args({640, 480});

// The dense scene of BM_WorldFrame with 100 animated mobiles around the player (people wearing a
// shirt and hair, some carrying torches or riding, monsters, animals and a giant) under ambient
// darkness with coloured lighting: each frame every mobile takes its next walk frame (leaving and
// re-entering its cell as the movement pass does) and the whole view is redrawn and lit.
std::vector<CMobile*> PlaceMobiles(int x, int y)
{
    using M = datakit::MobileDemo;
    std::vector<CMobile*> mobiles;
    uint32_t serial = 0x3000;
    uint32_t itemSerial = 0x8000 | CObjectManager::ITEM_SERIAL_BIT;
    auto wear = [&](CMobile* m, int graphic, int layer) {
        CDynamicObj* item = NewDynamicObj(itemSerial++, graphic, 0);
        item->hue = 0x21;
        CObj::EquipOn(item, m, layer);
    };
    for (int i = 0; i < 100; ++i) {
        const int dx = i % 10 * 2 - 9;
        const int dy = i / 10 * 2 - 9;
        const int kind = i % 10;
        const int body = kind < 6    ? (kind % 2 ? M::WOMAN : M::MAN)
                         : kind == 6 ? M::MONSTER
                         : kind == 7 ? M::ANIMAL
                         : kind == 8 ? (i == 8 ? M::GIANT : M::MONSTER)
                                     : M::MAN;
        CObjectManager::HandleMove(serial, body, 0, 1, x + dx, y + dy, 0, static_cast<uint8_t>(i % 8), 0, 0);
        auto* m = static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(serial++)));
        if (!m)
            continue;
        m->RemoveFromDrawList();
        if (IsPeopleBody(body)) {
            wear(m, M::SHIRT, 5);
            wear(m, M::HAIR, 11);
            if (kind == 2)
                wear(m, M::TORCH, 2);
            if (kind == 9)
                wear(m, M::MOUNT_ITEM, CMobile::LAYER_MOUNT);
        }
        m->AddToDrawList();
        mobiles.push_back(m);
    }
    return mobiles;
}

void BM_WorldFrameMobiles(benchmark::State& state)
{
    PlacedDemoScene();
    static const bool placed = [] {
        thelightthingie::startup();
        render::GraphicManager::LoadAnimInfo(nullptr, 0);
        BodyTables::InitBodyAnimClasses();
        return true;
    }();
    (void)placed;
    const CDrawItem* player = DrawManager::GetPlayer();
    std::vector<CMobile*> mobiles = PlaceMobiles(player->locX, player->locY);
    CObjectManager::AddGlobalLight(18, false);
    Options::state().ColoredLighting = 1;
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<uint16_t> buffer = SceneBackBuffer(width, height);
    for (auto _ : state) {
        for (CMobile* m : mobiles) {
            m->RemoveFromDrawList();
            ++m->walkFrame;
            m->AddToDrawList();
        }
        DrawManager::ResetScreen();
        DrawManager::DrawDirtyRects();
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["mobiles"] = static_cast<double>(mobiles.size());
    int lights = 0;
    for (CObj* l = CObjectManager::state().lists.lightSources.head; l; l = l->nextLight)
        ++lights;
    state.counters["lights"] = lights;
    // The scene goes back to what BM_WorldFrame draws.
    CObjectManager::AddGlobalLight(-18, false);
    for (CMobile* m : mobiles) {
        m->RemoveFromWorld();
        m->Release();
    }
    DirtyRects::SetBackBuffer(nullptr, 0, 0);
    const size_t pixels = buffer.size();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * sizeof(uint16_t)));
}
BENCHMARK(BM_WorldFrameMobiles)->Args({640, 480})->Args({1920, 1080});

// A* across the land the client holds below the demo world's hill, from (10, 24) to (43, 45), past
// the walled room and through three rows of walls with gaps at alternating ends, under the
// search's own node limit. The client holds land 18 cells round the player, so no search can
// cross a larger area than 37 x 37 cells.
void BM_PathFind(benchmark::State& state)
{
    PlacedDemoScene();
    PathManager::startup();
    std::vector<CDynamicObj*> walls;
    uint32_t serial = 0x9000 | CObjectManager::ITEM_SERIAL_BIT;
    for (int wy = 28; wy <= 40; wy += 6) {
        const bool gapEast = (wy / 6) % 2 == 0;
        for (int wx = 8; wx <= 44; ++wx) {
            if (gapEast ? wx >= 41 : wx <= 11)
                continue;
            CObjectManager::HandleMove(serial, W::WALL, 0, 1, wx, wy, 0, 0, 0, 0);
            walls.push_back(CObjectManager::GetObjBySerial(serial++));
        }
    }
    int expanded = 0;
    int length = 0;
    for (auto _ : state) {
        const PathNode* goal = PathManager::FindPath(10, 24, 0, 43, 45, 0, PathManager::MAX_EXPANDED, 0);
        expanded = PathManager::NodeCount();
        length = 0;
        for (const PathNode* n = goal; n && n->parent; n = n->parent)
            ++length;
        benchmark::DoNotOptimize(goal);
    }
    state.counters["expanded"] = expanded;
    state.counters["steps"] = length;
    for (CDynamicObj* w : walls) {
        if (!w)
            continue;
        w->RemoveFromWorld();
        w->Release();
    }
    PathManager::shutdown();
}
BENCHMARK(BM_PathFind);

// A burst of 10,000 server messages through the dispatcher into the world model around the demo
// scene: item updates, mobile moves, full status blocks and hit bars, a quarter each, over 400
// items and 100 mobiles that the first pass creates. Read against BM_FrameDispatch, which frames
// and dispatches to handlers that do nothing: the difference is the handlers and the model.
void BM_WorldUpdates(benchmark::State& state)
{
    PlacedDemoScene();
    constexpr int BURST = 10000;
    const int cx = W::CENTRE_X, cy = W::CENTRE_Y;
    std::vector<std::vector<uint8_t>> burst;
    burst.reserve(BURST);
    auto be16 = [](std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    };
    auto be32 = [&](std::vector<uint8_t>& b, uint32_t v) {
        be16(b, v >> 16);
        be16(b, v);
    };
    auto var = [](std::vector<uint8_t> b) {
        b.insert(b.begin() + 1, {uint8_t(0), uint8_t(0)});
        b[1] = uint8_t(b.size() >> 8);
        b[2] = uint8_t(b.size());
        return b;
    };
    for (int i = 0; i < BURST; ++i) {
        const int n = i / 4;
        std::vector<uint8_t> m;
        switch (i % 4) {
        case 0: // an item moved to a cell near the player
            m = {0x1A};
            be32(m, 0x40010000u + uint32_t(n % 400));
            be16(m, W::ALE);
            be16(m, uint32_t(cx - 8 + n % 17));
            be16(m, uint32_t(cy - 8 + (n / 17) % 17));
            m.push_back(0);
            m = var(m);
            break;
        case 1: { // a mobile stepping
            const uint32_t serial = 0x3000u + uint32_t(n % 100);
            m = {n < 100 ? uint8_t(0x78) : uint8_t(0x77)};
            be32(m, serial);
            be16(m, 400);
            be16(m, uint32_t(cx - 6 + n % 13));
            be16(m, uint32_t(cy - 6 + (n / 13) % 13));
            m.insert(m.end(), {0, 2, 0, 0, 0, 1});
            if (n < 100) {
                be32(m, 0);
                m = var(m);
            }
            break;
        }
        case 2: // a full status block
            m = {0x11};
            be32(m, 0x3000u + uint32_t(n % 100));
            m.resize(m.size() + 30, 'a');
            be16(m, 50);
            be16(m, 60);
            m.insert(m.end(), {0, 1, 0});
            for (int v = 0; v < 7; ++v)
                be16(m, uint32_t(10 + v));
            be32(m, 100);
            be16(m, 5);
            be16(m, 80);
            m = var(m);
            break;
        default: // a hit bar
            m = {0xA1};
            be32(m, 0x3000u + uint32_t(n % 100));
            be16(m, 60);
            be16(m, uint32_t(n % 60));
            break;
        }
        burst.push_back(std::move(m));
    }
    PacketManager::ClearHandlers();
    RegisterWorldHandlers();
    CGameSock socket;
    for (auto _ : state) {
        for (const auto& m : burst)
            PacketManager::HandleMessage(socket, m.data(), static_cast<uint32_t>(m.size()));
    }
    PacketManager::ClearHandlers();
    state.SetItemsProcessed(state.iterations() * BURST);
}
BENCHMARK(BM_WorldUpdates)->Unit(benchmark::kMillisecond);

} // namespace
