// A radar colour file of any bytes ("radarcol.ksd": short, odd-sized, over-long, any colour),
// drawn by a radar over the demo world around the player, with a plain and a hued item beside it.
// Whatever the table holds, every cell of the map image stays visible: a colour of 0 would punch a
// transparent hole into the diamond.
#include "fuzz/FuzzSupport.h"

#include "core/PointerRegistry.h"
#include "datakit/PeripheryWindowArt.h"
#include "datakit/WorldDemo.h"
#include "gumps/GumpManager.h"
#include "windows/RadarGump.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

namespace fuzz_radar_colours {

namespace {

using W = datakit::DemoWorld;
constexpr uint32_t PLAYER = 0x42;
constexpr uint32_t ITEMS[2] = {0x40000101, 0x40000102};
constexpr uint16_t ITEM_GRAPHIC = 0x10;
constexpr uint16_t ITEM_HUE = 34;

void Start()
{
    fuzz::StartDemoWorld(W::FACET);
}

void MakeScene()
{
    CObjectManager::state().loginPlayerSerial = PLAYER;
    new CPlayerMobile(PLAYER, 400, 0);
    CObjectManager::HandleMove(PLAYER, 400, 0, 1, W::CENTRE_X, W::CENTRE_Y, 0, 2, 0, 0);
    MapManager::SetPosition(W::CENTRE_X, W::CENTRE_Y, 0);
    CObjectManager::HandleMove(ITEMS[0], ITEM_GRAPHIC, 0, 1, W::CENTRE_X + 1, W::CENTRE_Y, 20, 0, 0, 0);
    CObjectManager::HandleMove(ITEMS[1], ITEM_GRAPHIC, 0, 1, W::CENTRE_X, W::CENTRE_Y + 1, 20, 0, ITEM_HUE,
                               0);
}

void ClearScene()
{
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    for (uint32_t serial : ITEMS)
        if (CDynamicObj* item = CObjectManager::GetObjBySerial(serial))
            item->Release();
    if (CPlayerMobile* player = CObjectManager::state().lists.player)
        if (PointerRegistry::state().IsValid(player))
            player->Release();
    CObjectManager::state().loginPlayerSerial = 0;
}

fuzz::Bytes ColourFile(uint16_t (*colour)(int), size_t entries)
{
    fuzz::Bytes out;
    for (size_t i = 0; i < entries; ++i)
        fuzz::PutLE16(out, colour(static_cast<int>(i)));
    return out;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile(fuzz::InstallFolder() + CRadarGump::COLOUR_FILE, data, size);
    MakeScene();
    CRadarGump* radar = CRadarGump::Open(CRadarGump::SMALL_ART);
    for (int row = 0; row < radar->MapHeight(); ++row)
        for (int column = 0; column < radar->MapWidth(); ++column)
            if (radar->MapPixel(column, row) == 0)
                __builtin_trap();
    ClearScene();
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    seeds.add("kit", ColourFile(datakit::KitRadarColour, 0x10000));
    // Only the land part, and a file cut inside an entry.
    seeds.add("land_only", ColourFile(datakit::KitRadarColour, 0x4000));
    fuzz::Bytes cut = ColourFile(datakit::KitRadarColour, 0x100);
    cut.push_back(0x1F);
    seeds.add("cut", cut);
    // Every colour bright white (replaced) or black (lit to the lowest bit).
    seeds.add("white", ColourFile([](int) -> uint16_t { return 0x7FFF; }, 0x10000));
    seeds.add("black", ColourFile([](int) -> uint16_t { return 0; }, 0x10000));
    seeds.add("empty", fuzz::Bytes{});
}

const fuzz::Target target("radar_colours", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_radar_colours
