// The demo installation opened, the tile data and ".def" tables loaded, the draw grid reset over
// an in-memory back buffer, the object and map managers started on the demo facet, and a player
// standing at the demo world's centre. Objects enter the world only through the object manager.
#pragma once

#include "WorldFixture.h"

#include "datafiles/DefTables.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "world/ContainerObj.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"
#include "ScreenStorage.h"

#include <vector>

class ObjectFixture : public WorldFixture {
protected:
    static constexpr uint32_t PLAYER_SERIAL = 0x00000042;
    static constexpr int SCREEN_W = 640;
    static constexpr int SCREEN_H = 480;

    void SetUp() override
    {
        WorldFixture::SetUp();
        DefTables::Load();
        DrawManager::BuildDrawOrder();
        DrawManager::ResetDrawTable();
        DrawManager::SetPlayer(nullptr);
        DrawManager::SetPlayerUpdateRange(DrawManager::DEFAULT_UPDATE_RANGE);
        DrawManager::state().landAbove = false;
        // One back buffer a process, cleared for every case (tests/ScreenStorage.h).
        ClearScreen(buffer, static_cast<size_t>(SCREEN_W) * SCREEN_H);
        DirtyRects::SetScreenSize(SCREEN_W, SCREEN_H);
        DirtyRects::SetBackBuffer(buffer.data(), SCREEN_W, SCREEN_H);
        CObjectManager::startup();
        SetCurrentFacet(datakit::DemoWorld::FACET);
        MapManager::startup();
        MapManager::SetFacet(datakit::DemoWorld::FACET);
        if (placePlayer)
            makePlayer(datakit::DemoWorld::CENTRE_X, datakit::DemoWorld::CENTRE_Y, 0);
    }

    void TearDown() override
    {
        CObjectManager::shutdown();
        MapManager::SetFacet(0);
        SetCurrentFacet(0);
        CObjectManager::SetServices(nullptr);
        DrawManager::SetPlayer(nullptr);
        DrawManager::PurgeDrawTable();
        DirtyRects::SetBackBuffer(nullptr, 0, 0);
        DefTables::Teardown();
        WorldFixture::TearDown();
    }

    // The player as the start-up code makes it, placed by the server's update of its serial.
    CPlayerMobile* makePlayer(int x, int y, int z)
    {
        player = new CPlayerMobile(PLAYER_SERIAL, 400, 0);
        CObjectManager::HandleMove(PLAYER_SERIAL, 400, 0, 1, x, y, z, 2, 0, 0);
        return player;
    }

    // A world item update (the server's item message).
    CDynamicObj* item(uint32_t serial, int graphic, int x, int y, int z = 0, uint16_t amount = 1,
                      uint16_t hue = 0)
    {
        CObjectManager::HandleMove(serial | CObjectManager::ITEM_SERIAL_BIT, graphic, 0, amount, x, y, z, 0,
                                   hue, 0);
        return CObjectManager::GetObjBySerial(serial | CObjectManager::ITEM_SERIAL_BIT);
    }

    // A container item update.
    CDynamicObj* contained(uint32_t serial, int graphic, uint32_t containerSerial, int x = 10, int y = 10,
                           uint16_t amount = 1)
    {
        CObjectManager::HandleContainerItem(serial | CObjectManager::ITEM_SERIAL_BIT, graphic, 0, amount, x,
                                            y, containerSerial, 0);
        return CObjectManager::GetObjBySerial(serial | CObjectManager::ITEM_SERIAL_BIT);
    }

    static uint32_t itemSerial(uint32_t n) { return n | CObjectManager::ITEM_SERIAL_BIT; }

    static std::vector<CObj*> contentsOf(const CContainerObj* c)
    {
        std::vector<CObj*> out;
        for (CObj* o = c->contents; o; o = o->nextObj)
            out.push_back(o);
        return out;
    }

    // Answered by the registry of live objects; nothing is read through the pointer.
    static bool live(const CDrawItem* p) { return PointerRegistry::state().IsValid(p); }

    bool placePlayer = true;
    CPlayerMobile* player = nullptr;
    static inline std::vector<render::Pixel> buffer;
};
