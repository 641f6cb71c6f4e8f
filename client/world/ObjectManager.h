// CObjectManager: owns the world objects and the tile data. Turns the server's object updates into
// created, moved or replaced objects, finds objects by serial, runs the movement pass, lifts and
// uses objects for the player and keeps the labels of deleted objects for a few seconds.
#pragma once

#include "core/ServiceSlot.h"
#include "world/ObjectLists.h"
#include "world/WorldServices.h"

#include <cstdint>
#include <list>

class CObj;
class CDynamicObj;
class CContainerObj;

// The object being lifted by the player.
struct HeldObject {
    int x = 0, y = 0, z = 0;
    uint16_t graphic = 0, displayGraphic = 0;
    int8_t graphicInc = 0;
    uint32_t serial = 0;
    uint16_t hue = 0, drawHue = 0;
    uint16_t amount = 0;
    uint8_t statusFlags = 0;
    uint32_t tileFlags = 0;
    uint32_t sourceMobile = 0;
    int sourceLayer = -1;
    uint32_t sourceContainer = 0;
    bool lifted = false;
};

class CObjectManager {
public:
    static constexpr uint32_t ITEM_SERIAL_BIT = 0x40000000;
    static constexpr int ORPHAN_BARK_LIFETIME = 5;
    // A followed mobile farther than this many cells is walked after, searching this many nodes.
    static constexpr int FOLLOW_DISTANCE = 3;
    static constexpr int FOLLOW_SEARCH_LIMIT = 100;

    static void startup();
    // Releases every object; the tile tables are emptied.
    static void shutdown();

    static void SetServices(WorldServices* services);
    static WorldServices& Services();

    static void SetItemTileData(int group, const uint8_t* data, size_t size);
    static void SetLandTileData(int group, const uint8_t* data, size_t size);

    static CDynamicObj* GetObjBySerial(uint32_t serial);
    static void HandleMove(uint32_t serial, int graphic, int inc, uint16_t amount, int x, int y, int z,
                           uint8_t dir, uint16_t hue, uint8_t flags);
    static void HandleContainerItem(uint32_t serial, int graphic, int inc, uint16_t amount, int x, int y,
                                    uint32_t containerSerial, uint16_t hue);
    // A new object of the class its serial and graphic call for (mobile, corpse, map, spellbook,
    // container or plain item), not yet placed anywhere.
    static CDynamicObj* CreateObject(uint32_t serial, int graphic, int inc)
    {
        return makeObject(serial, graphic, inc);
    }
    static CObj* GetObjAtScreenLoc(int x, int y);
    static CObj* FindObjectAt(int x, int y, int z);

    // The movement pass of every mobile, the player's idle pass, animated art, the range check.
    static void UpdateMovement(uint32_t now);
    static void ReleaseOutOfRange();
    static void ClearWorld();

    static void GetObject(CDynamicObj* obj, int amount);
    static void UseObject(CObj* obj);
    static void ShowStaticName(CObj* obj);

    static void KeepBarksOfDeleted(CObj* obj);
    static void RestoreOrphanBarks(CObj* obj);
    static void AgeOrphanBarks();
    static const std::list<OrphanBark>& OrphanBarks();

    static bool IsContainerGraphic(int graphic);
    static bool IsMapGraphic(int graphic);
    static bool IsSpellbookGraphic(int graphic);
    static int GetStackTopZ(int x, int y);

    // The light level of the whole view (0-31) and changes to it; the view is redrawn.
    static void AddGlobalLight(int delta, bool redraw = true);
    static int GlobalLight();
    static void DirtyLightSource(const CObj* obj);

    struct State {
        WorldLists lists;
        // The player's serial from the login confirmation (set by the protocol layer).
        uint32_t loginPlayerSerial = 0;
        HeldObject held;
        // The object the player used last (macros use it again).
        uint32_t lastUsedSerial = 0;
        uint16_t lastUsedGraphic = 0;
        std::list<OrphanBark> orphans;
        int globalLight = 0;
        ServiceSlot<WorldServices, NullWorldServices> services;
    };
    static State& state();

private:
    static CDynamicObj* makeObject(uint32_t serial, int graphic, int inc);
    static void rebuildLightAndAnimatedLists();
};
