/*
 * Keeps the lists of world objects and turns server updates, ticks and player actions into changes
 * to them. An update finds its object by serial or makes one of the fitting class, then puts it in
 * the world or in a container; the tick pass moves the mobiles and then releases what is out of
 * range. The methods share one State, which holds the lists, the held item, the orphaned labels
 * and the global light. Passes that release several objects gather KeptPtr handles first, because
 * one release can take others with it. Startup loads the tile data the look-ups need, and shutdown
 * drops it after the objects.
 */
#include "world/ObjectManager.h"

#include "core/KeptPtr.h"
#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/ServerRecordFile.h"
#include "platform/Clock.h"
#include "render/AnimData.h"
#include "render/DrawManager.h"
#include "render/Lighting.h"
#include "world/ContainerObj.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/Multi.h"
#include "world/ObjectLists.h"
#include "world/ObjectPools.h"
#include "world/PathFind.h"
#include "world/PreviewObj.h"
#include "world/TileData.h"

#include <algorithm>
#include <vector>

namespace {

// The player follows this mobile and it moved out of reach: a path toward where it is heading
// replaces any walk in progress. False when no path leads there: the follow walk stops, and the
// rest of the update is not applied.
bool SteerFollow(CMobile* mobile)
{
    CPlayerMobile* player = CObjectManager::state().lists.player;
    // True here means only that the update may go on: there is nothing to follow, this is another
    // mobile, or the player is still within FOLLOW_DISTANCE.
    if (!player || mobile == player || !player->followActive || player->followSerial != mobile->serial)
        return true;
    if (mobile->IsInRange(CObjectManager::FOLLOW_DISTANCE, player->locX, player->locY))
        return true;
    int x = 0, y = 0, z = 0;
    mobile->GetEffectivePosition(x, y, z);
    PathManager::FreeLists();
    PathNode* path = PathManager::FindPath(player->locX, player->locY, player->locZ, x, y, z,
                                           CObjectManager::FOLLOW_SEARCH_LIMIT, 1);
    if (!path) {
        CObjectManager::Services().systemMessage(0, 3, "Can't get there (follow)");
        PathManager::StopWalker();
        return false;
    }
    // The mask keeps the low three bits, a facing from 0 to 7, so a flag in a higher bit does not
    // reach the walker.
    PathManager::StartWalker(path, player->direction & 7);
    return true;
}

// Releases every listed object that is still alive when its turn comes; releasing one object
// may release others (the contents of a container), which are then skipped, even when a pool
// has since put a new object in their slot.
void releaseAll(const std::vector<KeptPtr<CObj>>& objects)
{
    for (const KeptPtr<CObj>& obj : objects)
        if (CObj* live = obj.get())
            live->Release();
}

} // namespace

// The state is built on the first call, so it is ready however early other code asks for it.
CObjectManager::State& CObjectManager::state()
{
    static State s;
    return s;
}

void CObjectManager::startup()
{
    VTReport::message("CObjectManager::startup: begin.\n");
    State& s = state();
    // This empties the list heads without releasing what they led to, so it has to run while no
    // world object exists. The installed services are left in place.
    s.lists = WorldLists{};
    s.held = HeldObject{};
    s.orphans.clear();
    s.globalLight = 0;
    TileData::startup();
    TileData::Load();
    // The groups an editing server changed in earlier runs stand over the installation's.
    CDHDCache::ForEachKeptTileDataGroup(ServerRecordFile::TILE_LAND_GROUPS,
                                        [](int group, const uint8_t* data, size_t size) {
                                            // No change report is asked for: the lists were
                                            // emptied above, so there is nothing to redraw or
                                            // rebuild.
                                            TileData::SetLandGroup(group, data, size, nullptr);
                                        });
    CDHDCache::ForEachKeptTileDataGroup(ServerRecordFile::TILE_ITEM_GROUPS,
                                        [](int group, const uint8_t* data, size_t size) {
                                            TileData::SetItemGroup(group, data, size, nullptr);
                                        });
}

// Takes the world down from the outside in: first what is placed, then detached objects and
// previews, then the player. Objects go before the tile data because their flag and height
// look-ups read it.
void CObjectManager::shutdown()
{
    State& s = state();
    WorldLists& w = s.lists;
    if (w.player) {
        CObj* player = w.player;
        if (!player->detached)
            player->RemoveFromWorld();
    }
    ClearWorld();
    std::vector<KeptPtr<CObj>> rest;
    // Only objects without a holder are gathered, since a container releases its contents as it
    // goes. The player can be among them, which is why its pointer is tested again after the
    // release.
    for (CDynamicObj* d = w.dynamicObjects.head; d; d = d->nextDynamic)
        if (!d->GetContainer())
            rest.emplace_back(d);
    for (CPreviewObj* p = w.previewObjects.head; p; p = p->nextPreview)
        rest.emplace_back(p);
    releaseAll(rest);
    // The player clears this pointer as it goes.
    if (w.player)
        w.player->Release();
    s.orphans.clear();
    TileData::shutdown();
}

void CObjectManager::SetServices(WorldServices* services)
{
    state().services.install(services);
}

WorldServices& CObjectManager::Services()
{
    return state().services.get();
}

// ---------------------------------------------------------------------------------------------
// Tile data updates

void CObjectManager::rebuildLightAndAnimatedLists()
{
    WorldLists& w = state().lists;
    // Each unlink moves the head on, so the loop ends with an empty list. Both lists must be empty
    // before the walk below, because a push overwrites the link members and would corrupt a list
    // the object was still in. Dirtying the light here redraws the area of one that does not come
    // back.
    while (CObj* light = w.lightSources.head) {
        ListUnlink(w.lightSources, light, &CObj::nextLight, &CObj::prevLight);
        light->inLightList = 0;
        DirtyLightSource(light);
    }
    while (CObj* anim = w.animatedObjects.head)
        ListUnlink(w.animatedObjects, anim, &CObj::nextAnimated, &CObj::prevAnimated);
    // The walk runs from the oldest object to the newest and pushes at the head, so the newest
    // light ends up at the head, the order the light list is kept in. inLightList has to change
    // together with the membership.
    for (CObj* obj = w.worldObjects.head; obj; obj = obj->nextObj) {
        if (TileData::ItemFlags(obj->graphic) & TILE_ANIMATED)
            ListPushHead(w.animatedObjects, obj, &CObj::nextAnimated, &CObj::prevAnimated);
        if (obj->EmitsLight()) {
            obj->inLightList = 1;
            ListPushHead(w.lightSources, obj, &CObj::nextLight, &CObj::prevLight);
            DirtyLightSource(obj);
        }
    }
}

// A group that SetItemGroup does not take over is neither kept nor drawn. One that is taken is
// also stored, so that startup lays it over the installation's rows in the next run. The list
// rebuild walks the whole world and therefore runs only when the change report asks for it.
void CObjectManager::SetItemTileData(int group, const uint8_t* data, size_t size)
{
    TileData::GroupChange change;
    if (!TileData::SetItemGroup(group, data, size, &change))
        return;
    CDHDCache::KeepTileDataGroup(ServerRecordFile::TILE_ITEM_GROUPS, group, data, TileData::ITEM_GROUP_SIZE);
    // An item draws by the row of its graphic plus its increment; mobiles do not draw by rows.
    for (int id : change.changedIds)
        DrawManager::RefreshItemsByGraphic(id);
    if (change.listsNeedRebuild)
        rebuildLightAndAnimatedLists();
}

void CObjectManager::SetLandTileData(int group, const uint8_t* data, size_t size)
{
    TileData::GroupChange change;
    if (!TileData::SetLandGroup(group, data, size, &change))
        return;
    CDHDCache::KeepTileDataGroup(ServerRecordFile::TILE_LAND_GROUPS, group, data, TileData::LAND_GROUP_SIZE);
    // Land is not in the object lists, so a changed group needs no list rebuild, only a redraw of
    // the land that uses the changed ids.
    if (!change.changedIds.empty())
        MapManager::RedrawLand(change.changedIds);
}

// ---------------------------------------------------------------------------------------------
// Look-ups

CDynamicObj* CObjectManager::GetObjBySerial(uint32_t serial)
{
    // The player is tested first, which spares the walk for the most wanted serial. The rest is a
    // linear search from the newest object, so if two objects shared a serial, the newer would be
    // found.
    WorldLists& w = state().lists;
    if (w.player && w.player->serial == serial)
        return w.player;
    for (CDynamicObj* obj = w.dynamicObjects.head; obj; obj = obj->nextDynamic)
        if (obj->serial == serial)
            return obj;
    return nullptr;
}

CObj* CObjectManager::GetObjAtScreenLoc(int x, int y)
{
    CDrawItem* item = DrawManager::GetDrawItemAtScreenLoc(x, y, true);
    if (!item)
        return nullptr;
    if (!VALIDATE_RAW_POINTER(item)) {
        VTReport::error(
            "CObjectManager::GetObjAtScreenLoc: either pointer 'pItem' is not valid, or the data it points "
            "to is not valid. setting 'pItem = 0'.\n");
        return nullptr;
    }
    // The draw item under the pointer need not be a world object, so the cast is made only after
    // IsObject confirms it.
    return item->IsObject() ? static_cast<CObj*>(item) : nullptr;
}

// Searches from the tail, so the newest of several matching objects wins. The height range leaves
// out its upper end: an object at z 5 with height 3 matches z 5, 6 and 7 but not 8, and one with
// height 0 matches nothing.
CObj* CObjectManager::FindObjectAt(int x, int y, int z)
{
    for (CObj* obj = state().lists.worldObjects.tail; obj; obj = obj->prevObj)
        if (obj->locX == x && obj->locY == y && obj->locZ <= z && z < obj->locZ + obj->GetHeight())
            return obj;
    return nullptr;
}

bool CObjectManager::IsContainerGraphic(int graphic)
{
    return (TileData::ItemFlags(graphic) & TILE_CONTAINER) != 0;
}

bool CObjectManager::IsMapGraphic(int graphic)
{
    return (TileData::ItemFlags(graphic) & TILE_MAP) != 0;
}

// Compares the number as given, so a caller whose graphic may have bits above 0x3FFF must mask
// them off first, as makeObject does.
bool CObjectManager::IsSpellbookGraphic(int graphic)
{
    return graphic == 3643 || graphic == 3834 || graphic == 8786 || graphic == 8787;
}

// Starts from the land and raises the result to the top of each object on the cell that no roof
// hides. With corners at 4 and 10 the land gives 7, and an object at z 7 with height 5 lifts it to
// 12. When landAbove is set the land is left out and the result is never below 0.
int CObjectManager::GetStackTopZ(int x, int y)
{
    int top = 0;
    if (!DrawManager::state().landAbove) {
        int8_t corners[4];
        MapManager::GetLandCornerZ(x, y, corners);
        top = (corners[1] + corners[3]) / 2; // the east and the south corner
    }
    for (CObj* obj = state().lists.worldObjects.head; obj; obj = obj->nextObj) {
        if (obj->locX != x || obj->locY != y || obj->IsHiddenByRoof())
            continue;
        top = std::max(top, obj->locZ + static_cast<int>(TileData::Item(obj->TileGraphic()).height));
    }
    // The value -127 is left only when the land corners average to it and no object reaches
    // higher; it is reported as ground level.
    return top == -127 ? 0 : top;
}

// ---------------------------------------------------------------------------------------------
// Server updates

CDynamicObj* CObjectManager::makeObject(uint32_t serial, int graphic, int inc)
{
    // The order of the tests decides the class when several would match. A serial without the item
    // bit makes a mobile whatever its graphic, and a corpse graphic makes a corpse even if its
    // tile is also flagged as a container. The new object is not placed yet, so the caller must
    // place it or release it.
    if (!(serial & ITEM_SERIAL_BIT))
        return new CMobile(serial, graphic, inc);
    uint32_t flags = TileData::ItemFlags(graphic);
    if ((graphic & 0x3FFF) == CCorpse::GRAPHIC)
        return new CCorpse(serial, graphic);
    if (flags & TILE_MAP)
        return new CMapObj(serial, graphic, inc, true);
    if (IsSpellbookGraphic(graphic & 0x3FFF))
        return new CSpellbookObj(serial, graphic, inc, true);
    if (flags & TILE_CONTAINER)
        return new CContainerObj(serial, graphic, inc, true);
    return NewDynamicObj(serial, graphic, inc);
}

// Finds or makes the object, then applies the update by its kind. Another mobile already in the
// world queues it as a step, the player or a detached mobile is set down outright, and an item is
// placed afresh or moved as a multi. At the end an object outside the update range is released, so
// a caller must not count on the serial still leading to an object afterwards.
void CObjectManager::HandleMove(uint32_t serial, int graphic, int inc, uint16_t amount, int x, int y, int z,
                                uint8_t dir, uint16_t hue, uint8_t flags)
{
    WorldLists& w = state().lists;
    // Near the wrap edge the server names a cell on the far side; bring it next to the player.
    const FacetInfo& facet = GetFacetInfo(MapManager::Facet());
    // If RWRAP were 6144, a player at x 5 and a server x of 6140 would give -4, and a player at x
    // 6130 with a server x of 10 would give 6154. Either way the distance to the player stays
    // small, which the range tests need. A player at or beyond RWRAP is outside the wrapping area,
    // and the coordinates stay as sent.
    if (CPlayerMobile* player = w.player; player && player->locX < facet.RWRAP) {
        if (player->locX < 18 && x > facet.RWRAP - 18)
            x -= facet.RWRAP;
        else if (player->locX >= facet.RWRAP - 18 && x <= 18)
            x += facet.RWRAP;
        if (player->locY < 18 && y > facet.BWRAP - 18)
            y -= facet.BWRAP;
        else if (player->locY >= facet.BWRAP - 18 && y <= 18)
            y += facet.BWRAP;
    }
    int multiId = -1;
    // Graphics from 0x4000 up name a multi: 0x4064 is multi 100. The object itself then carries
    // graphic 1, and multiId stays -1 for everything else.
    if (graphic > 0x3FFF) {
        multiId = graphic - 0x4000;
        graphic = 1;
    }

    CDynamicObj* obj = GetObjBySerial(serial);
    bool isNew = false;
    if (obj) {
        if (!VALIDATE_RAW_POINTER(obj)) {
            VTReport::error(
                "CObjectManager::HandleMove: either pointer 'pObj' is not valid, or the data it points to "
                "is not valid. the program may crash!\n");
            return;
        }
        // A known item leaves its place in the world, a container or a layer first, because it is
        // placed anew below. A mobile stays where it is so that it has a cell to step from, and a
        // multi with components is moved by MoveMulti.
        if (!obj->IsMobile() && !obj->multiComponents)
            obj->RemoveFromWorld();
    } else if (serial & ITEM_SERIAL_BIT) {
        obj = makeObject(serial, graphic, inc);
        obj->direction = dir;
        obj->hue = ClampHue(hue);
        obj->UpdateDrawHue();
        obj->amount = amount;
        SetStatusFlags(obj, flags);
        isNew = true;
    } else {
        auto* mobile = new CMobile(serial, graphic, inc);
        // The top bit of dir means running and the rest is the direction: 0x83 is running in
        // direction 3.
        mobile->running = (dir & 0x80) ? 1 : 0;
        mobile->direction = dir & 0x7F;
        mobile->hue = ClampHue(hue);
        mobile->UpdateDrawHue();
        mobile->drawZ = z;
        SetStatusFlags(mobile, flags);
        mobile->PlaceInWorld(x, y, z);
        obj = mobile;
        isNew = true;
    }

    if (obj->IsMobile()) {
        auto* mobile = static_cast<CMobile*>(static_cast<CObj*>(obj));
        // A new mobile was already placed above, so it only gets its time stamp. Without this test
        // first it would queue a step to the cell it stands on.
        if (isNew) {
            mobile->lastMoveTime = GetTime();
        } else if (!mobile->IsPlayer() && !mobile->detached) {
            // Other mobiles play the update as a step of their queue.
            mobile->QueueStep(x, y, z, graphic, dir, hue, flags);
        } else {
            // The player's own steps are the walk queue's, and a mobile not yet in the world has no
            // place to step from: the server places either outright.
            mobile->lastMoveTime = GetTime();
            // A detached mobile has to be placed even when its coordinates already match, since
            // equal coordinates do not mean that it is in the world.
            if (mobile->locX != x || mobile->locY != y || mobile->locZ != z || mobile->detached) {
                mobile->drawZ = z;
                mobile->MoveTo(x, y, z);
            }
            mobile->running = (dir & 0x80) ? 1 : 0;
            mobile->direction = dir & 0x7F;
            mobile->hue = ClampHue(hue);
            mobile->UpdateDrawHue();
            SetStatusFlags(mobile, flags);
        }
        if (!SteerFollow(mobile))
            return;
    } else {
        obj->graphicInc = static_cast<int8_t>(inc);
        obj->direction = dir;
        obj->amount = amount;
        SetStatusFlags(obj, flags);
        // The hue is set before SetGraphic, which works out the draw hue from it.
        obj->hue = ClampHue(hue);
        if (multiId < 0) {
            obj->SetGraphic(graphic);
            obj->PlaceInWorld(x, y, z);
        } else {
            MoveMulti(obj, x, y, z, multiId);
        }
        obj->UpdateDrawHue();
    }
    // Labels saved when an earlier object with this serial was deleted move to the new one, so an
    // item that is deleted and sent again keeps its text.
    if (isNew && !obj->IsMobile())
        RestoreOrphanBarks(obj);
    if (!obj->IsInUpdateRange() && !obj->IsMultiComponent())
        obj->Release();
}

// Puts an item into a container under a fresh object. The checks come before anything is released,
// so an update naming the player as the item, or a holder that is unknown or no container, leaves
// the old item untouched.
void CObjectManager::HandleContainerItem(uint32_t serial, int graphic, int inc, uint16_t amount, int x, int y,
                                         uint32_t containerSerial, uint16_t hue)
{
    State& s = state();
    WorldLists& w = s.lists;
    // The login serial is tested too, as the player object may not exist yet. Zero means that none
    // is set and must not match.
    if ((w.player && serial == w.player->serial) || (s.loginPlayerSerial && serial == s.loginPlayerSerial)) {
        VTReport::warning(
            "CObjectManager::HandleContainerItem: the player 0x%08X cannot be put into a container.\n",
            serial);
        return;
    }
    CDynamicObj* holder = nullptr;
    if (w.player && (containerSerial == s.loginPlayerSerial || containerSerial == w.player->serial))
        holder = w.player;
    else
        holder = GetObjBySerial(containerSerial);
    // With no container to take it, the item stays as the client knows it.
    if (!holder || !holder->IsContainer())
        return;
    // The item is always made anew. A container that was the item, or lay inside it, goes with
    // the old one, and then nothing is left to hold the new item.
    const KeptPtr<CDynamicObj> kept(holder);
    if (CDynamicObj* old = GetObjBySerial(serial))
        old->Release();
    if (!kept.get()) {
        VTReport::warning(
            "CObjectManager::HandleContainerItem: the container 0x%08X of item 0x%08X went with "
            "the item's old object.\n",
            containerSerial, serial);
        return;
    }
    auto* container = static_cast<CContainerObj*>(static_cast<CObj*>(holder));

    CDynamicObj* item = makeObject(serial, graphic, inc);
    item->hue = ClampHue(hue);
    item->UpdateDrawHue();
    item->amount = amount;
    // AddToContainer refuses an item that is the container or holds it. The new item would then be
    // in no place at all, so it is released here.
    if (!CObj::AddToContainer(item, container, x, y, 0))
        item->Release();
}

// ---------------------------------------------------------------------------------------------
// Per-tick passes

void CObjectManager::ReleaseOutOfRange()
{
    WorldLists& w = state().lists;
    // Components are taken out of the world beyond 18 cells but not released, because their multi
    // still refers to them. They go back to the coordinates they hold once the player is near
    // again.
    for (CObj* comp = w.multiComponentObjects.head; comp; comp = comp->nextMultiComp) {
        if (!VALIDATE_RAW_POINTER(comp)) {
            VTReport::error(
                "CObjectManager::UpdateMovement: either pointer 'pMyObj' is not valid, or the data it points "
                "to is not valid. breaking out of loop.\n");
            break;
        }
        bool near = comp->IsInRangeOfPlayer(18);
        if (near && comp->detached)
            comp->PlaceInWorld(comp->locX, comp->locY, comp->locZ);
        else if (!near && !comp->detached)
            comp->RemoveFromWorld();
    }
    // Released only after the walk, because a release unlinks the object whose nextDynamic the
    // loop still needs. Held objects are passed over, since they go with their holder, and the
    // player is never released by distance.
    std::vector<KeptPtr<CObj>> outOfRange;
    for (CDynamicObj* obj = w.dynamicObjects.head; obj; obj = obj->nextDynamic) {
        if (!VALIDATE_RAW_POINTER(obj)) {
            VTReport::error("CObjectManager::UpdateMovement: either pointer 'pObj' is not valid, or the data "
                            "it points to "
                            "is not valid. releasing pObj.\n");
            VTReport::error("CObjectManager::UpdateMovement: released 'pObj'. breaking out of loop.\n");
            break;
        }
        if (!obj->GetContainer() && obj != w.player && !obj->IsInUpdateRange())
            outOfRange.emplace_back(obj);
    }
    releaseAll(outOfRange);
}

void CObjectManager::UpdateMovement(uint32_t now)
{
    WorldLists& w = state().lists;
    // A mobile whose death animation ends releases itself in its pass, and a pass may release
    // others: the list is taken as handles first, and one that went is skipped.
    std::vector<KeptPtr<CMobile>> mobiles;
    // The lower bound keeps a negative count from turning into an enormous size.
    mobiles.reserve(static_cast<size_t>(std::max(w.mobileCount, 0)));
    for (CMobile* m = w.mobileList.head; m; m = m->nextMobile)
        mobiles.emplace_back(m);
    for (const KeptPtr<CMobile>& handle : mobiles) {
        CMobile* m = handle.get();
        // The player is passed over here and gets UpdateIdle after the others. Detached mobiles
        // are not in the world and have nothing to play.
        if (m && m != w.player && !m->detached)
            m->UpdateMovement(now);
    }
    if (w.player && !w.player->detached)
        w.player->UpdateIdle();
    animCrap::Update();
    // Runs last, so the range tests see the positions the mobiles reached in this tick.
    ReleaseOutOfRange();
}

// Empties the world but keeps the player object, which ends up detached. Its worn items are
// released in layers 0 to 25; layers 26 to 29 are not touched here.
void CObjectManager::ClearWorld()
{
    WorldLists& w = state().lists;
    if (CPlayerMobile* player = w.player) {
        if (!player->detached)
            player->RemoveFromWorld();
        for (int layer = 0; layer <= 25; ++layer)
            if (CObj* worn = player->layers[layer])
                worn->Release();
    }
    std::vector<KeptPtr<CObj>> placed;
    for (CObj* obj = w.worldObjects.head; obj; obj = obj->nextObj) {
        if (obj == w.player)
            continue;
        placed.emplace_back(obj);
        // The components are released here with everything else, so their list must not again;
        // those out of the player's reach are not in the world but go with their multi.
        if (obj->IsDynamic())
            if (MultiComponentList* list = static_cast<CDynamicObj*>(obj)->multiComponents) {
                list->SetKeep(true);
                // Components still in the world are met by the outer walk, so only the detached
                // ones are added and none is listed twice.
                for (const MultiComponentEntry& entry : list->Entries())
                    if (entry.object && entry.object->detached)
                        placed.emplace_back(entry.object);
            }
    }
    releaseAll(placed);
}

// ---------------------------------------------------------------------------------------------
// Player actions

void CObjectManager::GetObject(CDynamicObj* obj, int liftAmount)
{
    // Lifts an item: its data is copied into the held record, the object is released, and then the
    // server is told. A stack of two or more without a given amount only opens the amount window;
    // nothing is lifted until a call brings a positive amount.
    State& s = state();
    if (!obj || !CObj::CanReach(obj))
        return;
    if ((obj->GetTileFlags() & TILE_STACKABLE) && obj->amount >= 2 && liftAmount <= 0) {
        if (!Services().openAmountWindow(obj))
            VTReport::warning(
                "CObjectManager::GetObject: Prevented client crash by testing for return value from "
                "'(CStackGump*)CGumpManager::OpenGump(pObj, 49, NULL, FALSE);'. It is NULL! Returning "
                "from function.\n");
        return;
    }
    // Starts from a blank record, so no source of an earlier lift remains. The test of sourceLayer
    // below depends on this.
    s.held = HeldObject{};
    s.held.x = obj->locX;
    s.held.y = obj->locY;
    s.held.z = obj->locZ;
    s.held.graphic = obj->graphic;
    s.held.displayGraphic = obj->displayGraphic;
    s.held.graphicInc = obj->graphicInc;
    s.held.serial = obj->serial;
    s.held.hue = obj->hue;
    s.held.drawHue = obj->drawHue;
    // Lifting 20 from a stack of 50 holds 20, while a liftAmount of 0 or less takes the object's
    // own amount.
    s.held.amount = static_cast<uint16_t>(liftAmount > 0 ? liftAmount : obj->amount);
    s.held.statusFlags = obj->statusFlags;
    s.held.tileFlags = obj->GetTileFlags();
    if (CContainerObj* parent = obj->container) {
        if (parent->IsMobile()) {
            auto* mobile = static_cast<CMobile*>(static_cast<CObj*>(parent));
            s.held.sourceMobile = mobile->serial;
            for (int layer = 1; layer < CMobile::LAYER_COUNT; ++layer)
                if (mobile->layers[layer] == obj)
                    s.held.sourceLayer = layer;
        }
        // No matching layer from 1 up was found, so the holder is recorded as a container. This
        // covers real containers as well as an item a mobile holds outside those layers.
        if (s.held.sourceLayer < 0)
            s.held.sourceContainer = parent->serial;
    }
    // The serial is copied first, because obj must not be read after Release.
    uint32_t serial = obj->serial;
    obj->Release();
    s.held.lifted = true;
    Services().sendLift(serial, s.held.amount);
    Services().startDrag(nullptr);
}

void CObjectManager::UseObject(CObj* obj)
{
    State& s = state();
    if (!obj || !obj->IsDynamic())
        return;
    auto* dyn = static_cast<CDynamicObj*>(obj);
    // Recorded before a route is chosen, so a use that only brings a chart to the front counts as
    // the last one too.
    s.lastUsedSerial = dyn->serial;
    s.lastUsedGraphic = dyn->graphic;
    if (dyn->IsMapItem()) {
        // The server is asked only when no open chart could be brought forward.
        if (!Services().bringChartToFront(static_cast<CMapObj*>(obj)))
            Services().sendUse(dyn->serial);
        return;
    }
    switch (dyn->graphic) {
    case 899:
    case 3831:
    case 3832:
        // These graphics go out through useByType with their own number, 2, 1 or 0, in place of
        // the plain use; the return keeps both from being sent.
        Services().useByType("scroll", 2, dyn->serial);
        return;
    case 3827:
    case 3828:
        Services().useByType("scroll", 1, dyn->serial);
        return;
    case 3829:
    case 3830:
    case 3833:
        Services().useByType("scroll", 0, dyn->serial);
        return;
    default:
        Services().sendUse(dyn->serial);
    }
}

void CObjectManager::ShowStaticName(CObj* obj)
{
    // A static that already has labels is left alone, so repeated calls do not pile up its name.
    if (!obj || obj->IsDynamic() || Services().hasLabels(obj))
        return;
    Services().showStaticName(obj);
}

// ---------------------------------------------------------------------------------------------
// Labels of deleted objects

void CObjectManager::KeepBarksOfDeleted(CObj* obj)
{
    // Must run while the object still exists and has its labels. Statics are left out because they
    // have no serial by which a later object could claim the text.
    if (!obj || !obj->IsDynamic())
        return;
    for (OrphanBark& bark : Services().takeLabels(obj)) {
        bark.serial = static_cast<CDynamicObj*>(obj)->serial;
        bark.age = 0;
        state().orphans.push_back(std::move(bark));
    }
}

void CObjectManager::RestoreOrphanBarks(CObj* obj)
{
    State& s = state();
    if (!obj || !obj->IsDynamic())
        return;
    uint32_t serial = static_cast<CDynamicObj*>(obj)->serial;
    // Walks from the back, stepping before each look because end() is not an element. After an
    // erase the iterator stands on the following element, and the next step back reaches the one
    // before the erased label, so none is skipped.
    for (auto it = s.orphans.end(); it != s.orphans.begin();) {
        --it;
        if (it->serial != serial)
            continue;
        Services().restoreLabel(obj, *it);
        it = s.orphans.erase(it);
    }
}

void CObjectManager::AgeOrphanBarks()
{
    State& s = state();
    for (auto it = s.orphans.begin(); it != s.orphans.end();) {
        // Age counts calls of this method, and a label goes on the call that brings it to
        // ORPHAN_BARK_LIFETIME. Erase already returns the next element, so the iterator moves on
        // only in the other branch.
        if (++it->age >= ORPHAN_BARK_LIFETIME)
            it = s.orphans.erase(it);
        else
            ++it;
    }
}

const std::list<OrphanBark>& CObjectManager::OrphanBarks()
{
    return state().orphans;
}

// ---------------------------------------------------------------------------------------------
// Light

void CObjectManager::AddGlobalLight(int delta, bool redraw)
{
    State& s = state();
    // The level stays within 0 to 31, so a delta that hits a limit is not undone by its opposite:
    // 28 plus 5 gives 31, and minus 5 then gives 26.
    s.globalLight = std::clamp(s.globalLight + delta, 0, 31);
    if (!redraw)
        return;
    Services().radarChanged();
    DrawManager::RedrawAll();
}

int CObjectManager::GlobalLight()
{
    return state().globalLight;
}

// Marks both the picture of the object and the area it lights, because the light can reach beyond
// the picture.
void CObjectManager::DirtyLightSource(const CObj* obj)
{
    DirtyRect_DrawItem(obj);
    DirtyRect_LightSource(obj);
}
