/*
 * Carries world objects through their life: placed, drawn, put into containers, worn and taken
 * away again. PlaceInWorld enters an object into the world list, the draw list and the side lists
 * for animation, foliage and light; RemoveFromWorld undoes this and sets detached, which other
 * methods test to know whether there is anything to undo. The world list and a container's
 * contents share the nextObj and prevObj links, so an object must leave one before it enters the
 * other. Worn items sit in a mobile's layers instead, with container pointing at the mobile.
 * Drawing and hit tests go to an installed painter when there is one.
 */
#include "world/Obj.h"
#include "world/ObjectLabels.h"

#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "datafiles/DefTables.h"
#include "render/DrawManager.h"
#include "render/SeasonArt.h"
#include "world/ContainerObj.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/Multi.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/ObjectPainter.h"
#include "world/ObjectPools.h"
#include "world/TileData.h"

#include <cstdlib>

namespace {

namespace objs {

struct State {
    ObjectPainter* painter = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace objs

const ArtTableEntry* artRemapEntry(int graphic)
{
    ArtTable* table = DefTables::Get(DefTables::Art);
    if (!table)
        return nullptr;
    // The table is keyed by item art ids, which start at 0x4000: graphic 1 is looked up as 0x4001.
    uint16_t id = static_cast<uint16_t>((graphic & 0x3FFF) + 0x4000);
    return table->HasEntry(id) ? table->FindEntry(id) : nullptr;
}

// Both ends of a range belong to it, so a single graphic is written as a pair of equal numbers.
bool inRanges(int g, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& r : ranges)
        if (g >= r.first && g <= r.second)
            return true;
    return false;
}

// Unlinks an item from the contents of its container (threaded through the world links).
void unlinkFromContents(CContainerObj* container, CObj* item)
{
    // Without a predecessor the head moves only if it really is this item, so an item that is not
    // in the chain leaves contents alone.
    if (item->prevObj)
        item->prevObj->nextObj = item->nextObj;
    else if (container->contents == item)
        container->contents = item->nextObj;
    if (item->nextObj)
        item->nextObj->prevObj = item->prevObj;
    // The same links carry the world list, so they must be empty before the item is placed
    // anywhere else.
    item->nextObj = item->prevObj = nullptr;
}

// Puts the item in front of the given one, or at the end when that is null. The item must already
// be out of its former list, because its links are overwritten without being followed.
void insertIntoContents(CContainerObj* container, CObj* before, CObj* item)
{
    item->nextObj = before;
    if (!before) { // at the end
        CObj* last = container->contents;
        while (last && last->nextObj)
            last = last->nextObj;
        // In an empty container there is no last item: the item's back link is null and it becomes
        // the head.
        item->prevObj = last;
        (last ? last->nextObj : container->contents) = item;
        return;
    }
    item->prevObj = before->prevObj;
    (before->prevObj ? before->prevObj->nextObj : container->contents) = item;
    before->prevObj = item;
}

} // namespace

void ObjectPainter::Install(ObjectPainter* painter)
{
    // The pointer is stored, not owned. Null brings back the built-in behaviour: the cell's
    // diamond as rectangle, the plain hit test of CDrawItem, and no drawing.
    objs::state().painter = painter;
}

ObjectPainter* ObjectPainter::Installed()
{
    return objs::state().painter;
}

// ---------------------------------------------------------------------------------------------
// CObj

CObj::CObj()
{
    if (!VALIDATE_RAW_POINTER(this))
        VTReport::error(
            "CObj::CObj: either pointer 'this' is not valid, or the data it points to is not valid. the "
            "program may crash!\n");
    locX = -1;
    locY = -1;
    locZ = 0;
}

CObj::~CObj()
{
    // During teardown the neighbours in the lists may already be destroyed, so no link may be
    // followed.
    if (CObjectManager::state().lists.tearingDown)
        return;
    // For a dynamic object this finds detached already set, because the derived destructor runs
    // first and does its own removal.
    if (!detached)
        CObj::RemoveFromWorld();
    if (barks.held())
        ObjectLabels::Services().DeleteAll(this);
    if (IsMultiComponent())
        RemoveMultiComp(this);
}

void CObj::Release()
{
    ReleaseStaticObj(this);
}

void CObj::UpdateRect()
{
    objs::State& st = objs::state();
    if (st.painter) {
        st.painter->UpdateRect(*this);
        return;
    }
    // The cell's diamond, its top vertex at the cell's projected point.
    int left = (locX - locY + DrawManager::FacetWidth()) * 22 - 22;
    // A step in x or y lowers the rectangle by 22 pixels and a unit of z lifts it by 4: at x 10, y
    // 5, z 5 the top is 330 - 20 = 310.
    int top = (locX + locY) * 22 - locZ * 4;
    SetDrawRect(render::Rect{left, top, left + 44, top + 44});
}

bool CObj::HitTest(int dx, int dy) const
{
    objs::State& s = objs::state();
    // Objects in these two design states cannot be hit, and this is decided before the painter is
    // asked.
    if (designState == 4 || designState == 8)
        return false;
    if (s.painter)
        return s.painter->HitTest(*this, dx, dy);
    return CDrawItem::HitTest(dx, dy);
}

void CObj::AddToDrawList()
{
    // At z 0 a background tile without height gets key -1, another flat tile 0 and a tile with
    // height 1. A background tile with height comes back to 0.
    int key = locZ;
    if (GetTileFlags() & TILE_BACKGROUND)
        --key;
    int height = GetHeight();
    if (height > 0)
        ++key;
    // A flat multi component (floors, rugs) goes in front of what shares its key.
    InsertSorted(key, IsMultiComponent() && height <= 1);
}

void CObj::DrawClip(const render::Rect& clip)
{
    objs::State& s = objs::state();
    if (s.painter)
        s.painter->DrawClip(*this, clip);
}

uint32_t CObj::GetTileFlags() const
{
    return TileData::ItemFlags(TileGraphic());
}

int CObj::GetTopZ() const
{
    int height = GetHeight();
    // A bridge counts with half its height, rounded down: at z 10 with height 15 the top is 17.
    if (GetTileFlags() & TILE_BRIDGE)
        height /= 2;
    return static_cast<int16_t>(locZ + height);
}

int CObj::GetHeight() const
{
    return TileData::Item(TileGraphic()).height;
}

int CObj::GetTileValue() const
{
    return TileData::Item(TileGraphic()).value;
}

bool CObj::IsCoins() const
{
    return IsCoinsGraphic(TileGraphic());
}

void CObj::DropOnMobile(uint32_t mobileSerial)
{
    const HeldObject& held = CObjectManager::state().held;
    CDynamicObj* target = CObjectManager::GetObjBySerial(mobileSerial);
    WorldServices& services = CObjectManager::Services();
    if (!held.lifted || !target || !target->IsContainer() || !services.dragPictureShown())
        return;
    services.sendDrop(held.serial, 0xFFFF, 0xFFFF, 0xFF, mobileSerial);
    services.removeDragPicture();
}

bool CObj::IsFleshGraphic() const
{
    return IsFleshGraphicId(TileGraphic());
}

bool CObj::IsBloodGraphic() const
{
    return IsBloodGraphicId(TileGraphic());
}

bool CObj::IsPile() const
{
    // Coins are left out because GetArt already gives them a different picture by amount.
    return (GetTileFlags() & TILE_STACKABLE) && !IsCoins() && amount > 1;
}

int CObj::GetArt() const
{
    if (displayGraphic > 0x4000)
        return -1;
    // Coins have three consecutive pictures, for one coin, two to five, and more: graphic 3821
    // with amount 5 gives 3821 + 16384 + 1 = 20206.
    if (IsCoins())
        return displayGraphic + 0x4000 + (amount < 2 ? 0 : amount <= 5 ? 1 : 2);
    return ((displayGraphic + graphicInc) & 0x3FFF) + 0x4000;
}

bool CObj::EmitsLight() const
{
    return (GetTileFlags() & TILE_LIGHTSOURCE) || IsLightGraphic(graphic);
}

void CObj::SetGraphic(int newGraphic)
{
    // Only the low 14 bits are kept, so 0x4001 is stored as 1. The draw hue is not refreshed here;
    // that takes a call of UpdateDrawHue.
    graphic = static_cast<uint16_t>(newGraphic & 0x3FFF);
    UpdateDisplayGraphic();
}

void CObj::UpdateDisplayGraphic()
{
    // The remap changes only what is drawn; graphic keeps the real id, which later remaps and the
    // light test start from.
    const ArtTableEntry* entry = artRemapEntry(graphic);
    displayGraphic = graphic;
    if (entry)
        displayGraphic =
            DefTables::Get(DefTables::Art)->GetAlternative(static_cast<uint16_t>(graphic + 0x4000), 0) &
            0x3FFF;
}

void CObj::UpdateDrawHue()
{
    const ArtTableEntry* entry = artRemapEntry(graphic);
    // The object's own hue wins; the remap's hue is used only where the object has none.
    drawHue = (entry && hue == 0) ? static_cast<uint16_t>(entry->hue) : hue;
}

void CObj::LinkWorldLists()
{
    WorldLists& w = CObjectManager::state().lists;
    if (TileData::ItemFlags(graphic) & TILE_ANIMATED)
        ListPushHead(w.animatedObjects, this, &CObj::nextAnimated, &CObj::prevAnimated);
    if (GetTileFlags() & TILE_FOLIAGE) {
        ListPushHead(w.foliageObjects, this, &CObj::nextFoliage, &CObj::prevFoliage);
        bool bare = SeasonArtTable::GetSeason() == 3 || SeasonArtTable::GetSeason() == 4;
        bool keptDrawn = graphic == 1 || (graphic >= 15935 && graphic <= 16108);
        // The tree leaves only the draw list. It stays in foliageObjects, so it can still be
        // reached there although it is not drawn.
        if (bare && !Options::state().TreeCanopies && !keptDrawn && IsListed())
            RemoveFromDrawList();
    }
    // EquipOn links lights as well; the flag keeps an object from being linked twice, which would
    // break the list.
    if (EmitsLight() && !inLightList) {
        inLightList = 1;
        ListPushHead(w.lightSources, this, &CObj::nextLight, &CObj::prevLight);
        CObjectManager::DirtyLightSource(this);
    }
}

void CObj::UnlinkWorldLists()
{
    WorldLists& w = CObjectManager::state().lists;
    ListUnlink(w.animatedObjects, this, &CObj::nextAnimated, &CObj::prevAnimated);
    if (inLightList) {
        ListUnlink(w.lightSources, this, &CObj::nextLight, &CObj::prevLight);
        inLightList = 0;
        CObjectManager::DirtyLightSource(this);
    }
    ListUnlink(w.foliageObjects, this, &CObj::nextFoliage, &CObj::prevFoliage);
}

void CObj::PlaceInWorld(int x, int y, int z)
{
    // The links may still belong to the world list or to a container, and pushing the object again
    // would leave its old neighbours pointing at it.
    if (!detached)
        RemoveFromWorld();
    WorldLists& w = CObjectManager::state().lists;
    ListPushTail(w.worldObjects, this, &CObj::nextObj, &CObj::prevObj);
    locX = static_cast<int16_t>(x);
    locY = static_cast<int16_t>(y);
    locZ = static_cast<int16_t>(z);
    detached = 0;
    // The position must be set before this, since the sort key comes from locZ. LinkWorldLists has
    // to follow, because it may take foliage out of the draw list again.
    AddToDrawList();
    LinkWorldLists();
    if (IsPlayer()) {
        auto* self = static_cast<CDynamicObj*>(this);
        if (self->personalLight != 0)
            CObjectManager::AddGlobalLight(self->personalLight);
    }
    CObjectManager::Services().radarChanged();
}

void CObj::MoveTo(int x, int y, int z)
{
    if (!detached)
        RemoveFromWorld();
    PlaceInWorld(x, y, z);
}

void CObj::RemoveFromWorld()
{
    if (IsListed())
        RemoveFromDrawList();
    UnlinkWorldLists();
    // The links belong to the world list only while the object is placed. Containers are not
    // considered here; CDynamicObj has its own version for them.
    if (!detached)
        ListUnlink(CObjectManager::state().lists.worldObjects, this, &CObj::nextObj, &CObj::prevObj);
    detached = 1;
}

const CObj* CObj::Outermost() const
{
    const CObj* top = this;
    // Containment is acyclic (AddToContainer refuses cycles); the bound guards against corruption.
    for (int depth = 0; depth < 1000 && top->GetContainer(); ++depth)
        top = top->GetContainer();
    return top;
}

// Gives the place of the outermost holder, so an item in a bag on the ground is where the bag is.
// A mobile with queued steps counts as standing at the last of them, where it will end up.
void CObj::GetEffectivePosition(int& x, int& y, int& z) const
{
    const CObj* top = Outermost();
    x = top->locX;
    y = top->locY;
    z = top->locZ;
    if (top->IsMobile()) {
        auto* mobile = static_cast<const CMobile*>(top);
        // A count outside 1 to 4 falls back to the current position, which keeps the index between
        // 0 and 3.
        if (mobile->stepCount > 0 && mobile->stepCount <= 4) {
            const QueuedStep& last = mobile->steps[mobile->stepCount - 1];
            x = last.x;
            y = last.y;
            z = last.z;
        }
    }
}

bool CObj::IsInRange(int range, int x, int y) const
{
    int ex, ey, ez;
    GetEffectivePosition(ex, ey, ez);
    // Distance is the larger of the two axis differences, so the range is a square and height
    // plays no part: with range 3, an offset of 3 and 3 is still inside.
    return std::abs(ex - x) <= range && std::abs(ey - y) <= range;
}

// The walk starts at the holder, so a container is not inside itself; WouldCycle tests that case
// separately. The depth bound ends the walk even if the chain were damaged.
bool CObj::IsInside(const CContainerObj* container) const
{
    const CObj* p = this;
    for (int depth = 0; depth < 1000 && p->GetContainer(); ++depth) {
        p = p->GetContainer();
        if (p == container)
            return true;
    }
    return false;
}

// Needs the object within 3 cells of the player and a free line from its outermost holder to a
// point 12 above the player's z. Without a player or an object the answer is false.
bool CObj::CanReach(const CObj* obj)
{
    CPlayerMobile* player = CObjectManager::state().lists.player;
    if (!obj || !player)
        return false;
    int x, y, z;
    const CObj* top = obj->Outermost();
    x = top->locX;
    y = top->locY;
    z = top->locZ;
    if (!obj->IsInRange(3, player->locX, player->locY))
        return false;
    return MapManager::LineOfSight(x, y, z, player->locX, player->locY, player->locZ + 12, TILE_IMPASSABLE);
}

std::string CObj::GetName() const
{
    bool plural = (GetTileFlags() & TILE_STACKABLE) && amount > 1;
    return GetTileNameByGraphic(TileGraphic(), plural);
}

bool CObj::WouldCycle(const CDynamicObj* item, const CContainerObj* holder)
{
    if (static_cast<const CObj*>(item) == holder)
        return true;
    // Only a container can hold anything, so for other items the identity test above is enough.
    return item->IsContainer() &&
           holder->IsInside(static_cast<const CContainerObj*>(static_cast<const CObj*>(item)));
}

bool CObj::AddToContainer(CDynamicObj* item, CContainerObj* container, int x, int y, int z)
{
    if (!item || !container)
        return false;
    // An item cannot hold itself, directly or through what it contains.
    if (WouldCycle(item, container)) {
        VTReport::warning(
            "CObj::AddToContainer: refused to put 0x%08X into 0x%08X, which it contains or is.\n",
            item->serial, container->serial);
        return false;
    }
    // Must come before the search for the insertion point: if the item is already in this
    // container, the search could otherwise stop at the item itself.
    if (!item->detached)
        item->RemoveFromWorld();

    CObj* before = container->contents;
    bool sorted = true;
    if (container->graphic == 11000) { // vendor stock: by x ascending
        // The item goes before the first one that is not smaller: with stock at 1, 3 and 5, a new
        // 3 lands in front of the old 3. If the walk runs off the end, the null makes it the last.
        while (before && before->locX < x)
            before = before->nextObj;
    } else if (container->graphic == 4006) { // game board: by y descending
        while (before && before->locY > y)
            before = before->nextObj;
    } else if (container->IsSpellbookGraphic()) { // by amount ascending
        while (before && before->amount < item->amount)
            before = before->nextObj;
    } else {
        sorted = false;
    }
    if (!sorted)
        before = container->contents;
    insertIntoContents(container, before, item);
    item->container = container;
    item->locX = static_cast<int16_t>(x);
    item->locY = static_cast<int16_t>(y);
    item->locZ = static_cast<int16_t>(z);
    item->detached = 0;
    CObjectManager::Services().containerChanged(container, item);

    // A corpse lying in the world is taken out and entered again, so that its draw-list entry is
    // made anew with the changed contents.
    if (container->IsCorpse() && !container->detached && !container->GetContainer() &&
        container->IsListed()) {
        container->RemoveFromDrawList();
        container->AddToDrawList();
    }
    return true;
}

bool CObj::EquipOn(CDynamicObj* item, CMobile* mobile, int layer)
{
    if (!item || !mobile || layer < 0 || layer >= CMobile::LAYER_COUNT || WouldCycle(item, mobile)) {
        VTReport::warning("CObj::EquipOn: refused to equip an item on layer %d.\n", layer);
        return false;
    }
    // If the item was already worn on this layer, this empties the slot, and no old item is found
    // below.
    if (!item->detached)
        item->RemoveFromWorld();
    if (CObj* old = mobile->layers[layer]; old && old != item) {
        // The server's new item takes the layer. The old one is no longer anywhere the server
        // could move it from, and detached nothing but a range purge would ever find it again.
        old->RemoveFromWorld();
        // The held record names the item by serial; once the item is released that serial must no
        // longer count as lifted.
        HeldObject& held = CObjectManager::state().held;
        if (old->IsDynamic() && held.lifted && held.serial == static_cast<CDynamicObj*>(old)->serial)
            held.lifted = false;
        old->Release();
    }
    item->layer = static_cast<uint8_t>(layer);
    mobile->layers[layer] = item;
    item->container = mobile;
    // Worn items are reached through layers and not through the contents chain, so the links stay
    // empty.
    item->nextObj = item->prevObj = nullptr;
    item->detached = 0;
    if (layer == 1 || layer == 2)
        mobile->handsBusy = 1;
    if (layer == CMobile::LAYER_MOUNT)
        mobile->mounted = 1;
    // Layer 0 stops here: the item is stored, but it is neither entered as a light nor reported to
    // the paperdoll.
    if (layer == 0)
        return true;
    if (item->EmitsLight() && !item->inLightList) {
        item->inLightList = 1;
        ListPushHead(CObjectManager::state().lists.lightSources, static_cast<CObj*>(item), &CObj::nextLight,
                     &CObj::prevLight);
        CObjectManager::DirtyLightSource(item);
    }
    CObjectManager::Services().paperdollChanged(mobile);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CDynamicObj

CDynamicObj::CDynamicObj(uint32_t serialIn, int graphicIn, int increment) : serial(serialIn)
{
    graphicInc = static_cast<int8_t>(increment);
    SetGraphic(graphicIn);
    // An object stays in dynamicObjects from construction to destruction, whether or not it is
    // placed.
    ListPushHead(CObjectManager::state().lists.dynamicObjects, this, &CDynamicObj::nextDynamic,
                 &CDynamicObj::prevDynamic);
}

CDynamicObj::~CDynamicObj()
{
    if (multiComponents) {
        // While the world is torn down the components may already be gone: only the entries go.
        if (CObjectManager::state().lists.tearingDown)
            multiComponents->SetKeep(true);
        // Done before the object leaves the world; the list frees its components unless keep is
        // set.
        delete multiComponents;
        multiComponents = nullptr;
    }
    if (CObjectManager::state().lists.tearingDown)
        return;
    if (!detached)
        CDynamicObj::RemoveFromWorld();
    ListUnlink(CObjectManager::state().lists.dynamicObjects, this, &CDynamicObj::nextDynamic,
               &CDynamicObj::prevDynamic);
    CObjectManager::Services().objectGone(this);
}

void CDynamicObj::Release()
{
    ReleaseDynamicObj(this);
}

bool CDynamicObj::IsEquipped() const
{
    // Being held by a mobile is not enough: the item must occupy one of its layers, otherwise it
    // is ordinary contents.
    if (!container || !container->IsMobile())
        return false;
    auto* mobile = static_cast<const CMobile*>(static_cast<const CObj*>(container));
    for (CObj* worn : mobile->layers)
        if (worn == this)
            return true;
    return false;
}

bool CDynamicObj::IsMovable() const
{
    // The flag makes any weight movable; without it a weight of 90 can still be moved and 91
    // cannot.
    return (statusFlags & 0x20) || TileData::Item(TileGraphic()).weight <= 90;
}

// With an extent of 7, a range of 18 becomes 25, so a house counts as near while its farthest
// component may be.
bool CDynamicObj::IsInRange(int range, int x, int y) const
{
    // A multi reaches as far as its components.
    return CObj::IsInRange(multiComponents ? range + multiComponents->extent : range, x, y);
}

bool CDynamicObj::CanReleaseOnPurge() const
{
    // CanRelease of the list is false, so an object with components survives a draw-list purge.
    return multiComponents ? multiComponents->CanRelease() : CObj::CanReleaseOnPurge();
}

bool CDynamicObj::EnsureMultiComponents(int multiId)
{
    // An existing list is kept whatever multi id is asked for. When the data has no record nothing
    // is built, and the result is false.
    if (!multiComponents)
        BuildMultiFromData(multiId, this);
    return multiComponents != nullptr;
}

void CDynamicObj::PlaceMultiComponents(int x, int y, int z)
{
    if (multiComponents)
        multiComponents->PlaceAll(x, y, z);
}

// Takes the item out of its holder, worn or contained, and tells the services. It leaves detached
// alone, which RemoveFromWorld sets afterwards.
void CDynamicObj::LeaveContainer()
{
    CContainerObj* parent = container;
    if (!parent)
        return;
    if (parent->IsCorpse())
        DirtyRect_DrawItem(parent);
    // This test reads container and the layers, so container may be cleared only after the branch;
    // the local parent then serves the notification.
    if (IsEquipped()) {
        auto* mobile = static_cast<CMobile*>(static_cast<CObj*>(parent));
        mobile->layers[layer] = nullptr;
        CObjectManager::Services().paperdollChanged(mobile);
    } else {
        unlinkFromContents(parent, this);
    }
    container = nullptr;
    CObjectManager::Services().containerChanged(parent, this);
}

void CDynamicObj::RemoveFromWorld()
{
    // The wearer's area is marked while the item is still on it, since afterwards the link to the
    // mobile is gone.
    if (container && IsEquipped())
        static_cast<CMobile*>(static_cast<CObj*>(container))->DirtyRect();
    else if (!container && IsListed())
        RemoveFromDrawList();
    UnlinkWorldLists();
    // Taken before LeaveContainer clears container. Computed later, a contained item would pass
    // for one in the world list and be unlinked from a list it is not in.
    bool inWorld = !detached && !container;
    if (container) {
        LeaveContainer();
    } else if (personalLight != 0 && !detached) {
        CObjectManager::AddGlobalLight(-personalLight);
    }
    if (inWorld)
        ListUnlink(CObjectManager::state().lists.worldObjects, static_cast<CObj*>(this), &CObj::nextObj,
                   &CObj::prevObj);
    detached = 1;
    CObjectManager::Services().objectRemoved(this);
}

// ---------------------------------------------------------------------------------------------
// Free functions

uint16_t ClampHue(uint16_t h)
{
    // Only the low 14 bits hold the hue number. 0 keeps at most the top bit, and 3000 or more
    // becomes hue 1 with both high bits kept: 0x8BB8, which is 3000 plus the top bit, gives
    // 0x8001.
    if ((h & 0x3FFF) == 0)
        return h & 0x8000;
    if ((h & 0x3FFF) >= 3000)
        return static_cast<uint16_t>((h & 0xC000) | 1);
    return h;
}

// Stores the flags of a dynamic object and, for a mobile, derives its war mode from them. Null and
// static objects are ignored.
void SetStatusFlags(CObj* obj, uint8_t flags)
{
    if (!obj || !obj->IsDynamic())
        return;
    auto* dyn = static_cast<CDynamicObj*>(obj);
    if (obj->IsMobile()) {
        auto* mobile = static_cast<CMobile*>(obj);
        // Windows close only when 0x80 goes from clear to set, and not for the player. The
        // comparison needs the old flags, which is why the new ones are stored last.
        if (!obj->IsPlayer() && (flags & 0x80) && !(dyn->statusFlags & 0x80))
            CObjectManager::Services().closeOwnedWindows(mobile);
        mobile->warMode = (flags & 0x40) ? 1 : 0;
        // A ghost's body counts as much as the ghost flag: the dead do not fight.
        if (mobile->IsGhost())
            mobile->warMode = 0;
        // The toggle, Tab and the cursor go by the player's flag, which this sets as well as the
        // server's war-mode answer does.
        if (obj->IsPlayer())
            CObjectManager::Services().playerWarFlagSet(mobile->warMode != 0);
    }
    dyn->statusFlags = flags;
}

void AddMultiComp(CObj* obj)
{
    if (!VALIDATE_RAW_POINTER(obj)) {
        VTReport::error(
            "AddMultiComp: either pointer 'pObj' is not valid, or the data it points to is not valid. the "
            "program may crash!\n");
        return;
    }
    ListPushHead(CObjectManager::state().lists.multiComponentObjects, obj, &CObj::nextMultiComp,
                 &CObj::prevMultiComp);
}

void RemoveMultiComp(CObj* obj)
{
    ListUnlink(CObjectManager::state().lists.multiComponentObjects, obj, &CObj::nextMultiComp,
               &CObj::prevMultiComp);
}

bool IsCoinsGraphic(int g)
{
    return g == 654 || g == 3821 || g == 3824;
}

bool IsFleshGraphicId(int g)
{
    return inRanges(g, {{6941, 6942}, {7389, 7408}, {7583, 7588}, {7597, 7602}});
}

bool IsBloodGraphicId(int g)
{
    return inRanges(g, {{3616, 3616},
                        {3618, 3619},
                        {4379, 4385},
                        {4622, 4630},
                        {4650, 4656},
                        {4677, 4685},
                        {4702, 4705},
                        {4719, 4722},
                        {4728, 4731},
                        {7367, 7388},
                        {7409, 7442},
                        {7570, 7582}});
}

bool IsSpellScrollGraphic(int g)
{
    return inRanges(g, {{3827, 3833}, {7981, 8044}});
}

bool IsLightGraphic(int g)
{
    return inRanges(g, {{15874, 15883}, {14612, 14633}});
}

std::string GetTileNameByGraphic(int graphic, bool plural)
{
    const ItemTileRow& row = TileData::Item(graphic);
    std::string out;
    if (!plural) {
        // The two article bits together select a third article: both set gives "the", none gives
        // no article. Plural names get none.
        switch (row.flags & (TILE_ARTICLE_A | TILE_ARTICLE_AN)) {
        case TILE_ARTICLE_A:
            out = "a ";
            break;
        case TILE_ARTICLE_AN:
            out = "an ";
            break;
        case TILE_ARTICLE_A | TILE_ARTICLE_AN:
            out = "the ";
            break;
        default:
            break;
        }
    }
    // "%plural/singular%": the plural text, a slash and the singular text inside two percent signs.
    enum { OUTSIDE, PLURAL_PART, SINGULAR_PART } state = OUTSIDE;
    // The name ends at the first zero or at the full field length, so a name that fills the field
    // needs no terminator.
    for (size_t i = 0; i < TileData::NAME_LENGTH && row.name[i]; ++i) {
        char c = row.name[i];
        if (c == '%') {
            // A second percent sign closes the group from either part. "loa%ves/f%" gives "loaves"
            // or "loaf"; "coin%s%", without a slash, gives "coins" or "coin".
            state = state == OUTSIDE ? PLURAL_PART : OUTSIDE;
            continue;
        }
        // Outside a group a slash is an ordinary character and is copied.
        if (c == '/' && state == PLURAL_PART) {
            state = SINGULAR_PART;
            continue;
        }
        if (state == OUTSIDE || (state == PLURAL_PART && plural) || (state == SINGULAR_PART && !plural))
            out += c;
    }
    return out;
}
