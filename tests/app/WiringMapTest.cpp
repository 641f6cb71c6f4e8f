// The wiring rows of the map under the world view: the server moving the player clears the
// effects shown on the screen, and a map block that differs from the shipped one is reported to
// a server that asked for the check.
#include "WiringHarness.h"

#include "datakit/WorldDemo.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "platform/Clock.h"
#include "testshard/TestShard.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wiring_map_test {

using namespace wiring;
using W = datakit::DemoWorld;

const CPlayerMobile* ThePlayer()
{
    return CObjectManager::state().lists.player;
}

int EffectsShown()
{
    int n = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        n += g->IsMissileGump() && !g->closing;
    return n;
}

// 0x70 kind 2: an effect standing on a cell, at its slowest and for as long as it can (255 fast
// steps, about eight seconds of the client's time).
Bytes EffectOnCell(int x, int y)
{
    Bytes m{0x70, 2};
    testshard::AppendBe32(m, 0);
    testshard::AppendBe32(m, 0);
    testshard::AppendBe16(m, uint16_t(W::LAMP));
    for (int i = 0; i < 2; ++i) {
        testshard::AppendBe16(m, uint16_t(x));
        testshard::AppendBe16(m, uint16_t(y));
        m.push_back(0);
    }
    m.insert(m.end(), {1, 255, 0, 0, 0, 0});
    return m;
}

// 0x20: the server puts the player where it stands, facing as it faces (the world entry's place).
Action ServerPlacesThePlayerAgain()
{
    return [](World& w) {
        uint8_t facing = 0;
        w.Run([&] { facing = ThePlayer() ? uint8_t(ThePlayer()->direction) : 0; });
        const Bytes m = PlayerPlaced({.facing = facing});
        w.Push({m});
    };
}

// The map patches of the demo facet (0xBF 0x18: the statics and map patch counts of facets 0-3).
Bytes FacetTwoPatched()
{
    Bytes payload;
    testshard::AppendBe16(payload, 0x18);
    for (uint32_t v : {4u, 0u, 0u, 0u, 0u, 1u, 1u, 0u, 0u})
        testshard::AppendBe32(payload, v);
    return testshard::VariableMessage(0xBF, payload);
}

// The demo facet's patched block (cells 48-55 in x and y; blocks count down the columns).
constexpr uint32_t PATCHED_BLOCK = 6 * 200 + 6;

std::vector<Row> MapRows()
{
    // The client's time when the server moved the player.
    auto movedAt = std::make_shared<uint32_t>(0);
    return {
        // The effect would stand for eight seconds; the move takes it away at once.
        {"ServerMovingThePlayerClearsTheEffectsShown",
         Then(Then(PushUntil({EffectOnCell(W::CENTRE_X + 1, W::CENTRE_Y + 1)},
                             [] { return EffectsShown() > 0; }),
                   BeginsHere()),
              Then(OnClient([movedAt] { *movedAt = GetTime(); }), ServerPlacesThePlayerAgain())),
         {Holds("no effect shown within three seconds of the move",
                [movedAt](const Since&) { return EffectsShown() == 0 && GetTime() - *movedAt < 3000; })}},
        // The check is asked for before the patches come, so the patched block is read afresh
        // with the check on when the view reloads its land.
        {"PatchedMapBlockIsReportedToTheServerThatAskedForTheCheck",
         Push({{0xC6}, FacetTwoPatched()}),
         {Holds("the patched block's report (0xC5)",
                [](const Since& s) {
                    for (const Bytes& m : s.Sent(0xC5))
                        if (m.size() > 7 && m[1] == uint8_t(PATCHED_BLOCK >> 24) &&
                            m[2] == uint8_t(PATCHED_BLOCK >> 16) && m[3] == uint8_t(PATCHED_BLOCK >> 8) &&
                            m[4] == uint8_t(PATCHED_BLOCK))
                            return true;
                    return false;
                })},
         // The patched land and the check stay with this client; the next rows want the kit's own.
         Restart()},
    };
}

INSTANTIATE_TEST_SUITE_P(Map, WiringRows, testing::ValuesIn(MapRows()), RowName);

} // namespace wiring_map_test
