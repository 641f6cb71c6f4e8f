/*
 * Puts free functions in front of two block pools, so callers obtain and release world objects
 * without touching the pools. Statics and multi components share one pool and both go back through
 * ReleaseStaticObj; dynamic items have their own, and an object must return to the pool it came
 * from.
 */
#include "world/ObjectPools.h"

#include "datafiles/DefTables.h"
#include "render/SeasonArt.h"
#include "world/Obj.h"
#include "world/TileData.h"

namespace {

using StaticPool = ObjectPool<CObj, STATIC_POOL_BLOCK>;
using DynamicPool = ObjectPool<CDynamicObj, DYNAMIC_POOL_BLOCK>;

} // namespace

CObj* NewStaticObj(int graphic)
{
    CObj* obj = StaticPool::state().New();
    obj->graphic = static_cast<uint16_t>(SeasonArtTable::RemapStatic(graphic & 0x3FFF) & 0x3FFF);
    const ItemTileRow& row = TileData::Item(obj->graphic);
    obj->amount = row.miscValue();
    obj->hue = row.hueValue;
    obj->UpdateDisplayGraphic();
    obj->drawHue = obj->hue;
    if (ArtTable* table = DefTables::Get(DefTables::Art)) {
        // Static art ids start at 0x4000, so graphic 0x10 looks up entry 0x4010. The entry's hue
        // applies only when the tile data gave none.
        uint16_t id = static_cast<uint16_t>(obj->graphic + 0x4000);
        if (table->HasEntry(id) && obj->hue == 0)
            obj->drawHue = static_cast<uint16_t>(table->FindEntry(id)->hue);
    }
    return obj;
}

CDynamicObj* NewDynamicObj(uint32_t serial, int graphic, int increment)
{
    return DynamicPool::state().New(serial, graphic, increment);
}

CObj* NewMultiComponentObj()
{
    return StaticPool::state().New();
}

void ReleaseStaticObj(CObj* obj)
{
    StaticPool::state().Delete(obj);
}

void ReleaseDynamicObj(CDynamicObj* obj)
{
    DynamicPool::state().Delete(obj);
}

PoolStats StaticPoolStats()
{
    return {StaticPool::state().BlockCount(), StaticPool::state().FreeCount()};
}

PoolStats DynamicPoolStats()
{
    return {DynamicPool::state().BlockCount(), DynamicPool::state().FreeCount()};
}
