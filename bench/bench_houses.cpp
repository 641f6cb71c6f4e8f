// A customised house arriving in full: a 32 x 32 design of four storeys (4,096 components) in
// zlib-compressed planes of message 0xD8, decoded, cached and rebuilt onto the house, every
// component placed in the world. Read against BM_WorldFrame/640/480 of the same run: a design
// arrives when a house comes into view, so its cost is measured in frames.
#include "BenchScenes.h"

#include "datakit/MultiDemo.h"
#include "datakit/WorldDemo.h"
#include "net/HouseDesignMessage.h"
#include "world/MultiCache.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <benchmark/benchmark.h>

#include <vector>
#include <zlib.h>

namespace {

constexpr uint32_t HOUSE = 0x40001234;
constexpr int SIDE = 32;
constexpr int STOREYS = 4;
constexpr int PLANE_KIND = 1;        // graphic, x, y; z from the level
constexpr int CELLS_PER_PLANE = 512; // 2,048 bytes of 4-byte records, within a plane's 12-bit size

std::vector<uint8_t> compressed(const std::vector<uint8_t>& plain)
{
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    std::vector<uint8_t> out(length);
    compress(out.data(), &length, plain.data(), static_cast<uLong>(plain.size()));
    out.resize(length);
    return out;
}

// Floors over the whole area on every storey, as planes of kind 1 (graphic, x, y; z by level).
std::vector<uint8_t> designMessage()
{
    std::vector<uint8_t> data = {static_cast<uint8_t>(STOREYS * SIDE * SIDE / CELLS_PER_PLANE)};
    for (int level = 1; level <= STOREYS; ++level)
        for (int half = 0; half < SIDE * SIDE / CELLS_PER_PLANE; ++half) {
            std::vector<uint8_t> raw;
            for (int i = half * CELLS_PER_PLANE; i < (half + 1) * CELLS_PER_PLANE; ++i)
                raw.insert(raw.end(), {0, static_cast<uint8_t>(datakit::DemoWorld::FLOOR),
                                       static_cast<uint8_t>(i % SIDE - SIDE / 2),
                                       static_cast<uint8_t>(i / SIDE - SIDE / 2)});
            const std::vector<uint8_t> packed = compressed(raw);
            data.insert(data.end(), {static_cast<uint8_t>(PLANE_KIND << 4 | level),
                                     static_cast<uint8_t>(raw.size()), static_cast<uint8_t>(packed.size()),
                                     static_cast<uint8_t>(((raw.size() >> 8) << 4) | (packed.size() >> 8))});
            data.insert(data.end(), packed.begin(), packed.end());
        }
    const uint16_t count = STOREYS * SIDE * SIDE;
    std::vector<uint8_t> m = {0xD8,
                              0,
                              0,
                              3,
                              0,
                              0x40,
                              0x00,
                              0x12,
                              0x34,
                              0,
                              0,
                              0,
                              1,
                              static_cast<uint8_t>(count >> 8),
                              static_cast<uint8_t>(count),
                              static_cast<uint8_t>(data.size() >> 8),
                              static_cast<uint8_t>(data.size())};
    m.insert(m.end(), data.begin(), data.end());
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    return m;
}

} // namespace

void BM_HouseRebuild(benchmark::State& state)
{
    PlacedDemoScene();
    CObjectManager::HandleMove(HOUSE, 0x4000 + datakit::MultiDemo::HOUSE_10X10, 0, 1,
                               datakit::DemoWorld::CENTRE_X, datakit::DemoWorld::CENTRE_Y + 6, 0, 0, 0, 0);
    const std::vector<uint8_t> message = designMessage();
    CDynamicObj* house = CObjectManager::GetObjBySerial(HOUSE);
    for (auto _ : state) {
        PacketReader reader(message.data(), static_cast<uint32_t>(message.size()));
        HandleHouseDesign(reader);
    }
    state.counters["components"] =
        house && house->multiComponents ? static_cast<double>(house->multiComponents->Size()) : 0;
    if (house)
        house->Release();
    MultiCache::Clear();
}
BENCHMARK(BM_HouseRebuild)->Unit(benchmark::kMillisecond);
