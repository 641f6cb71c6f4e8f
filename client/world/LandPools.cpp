/*
 * Hands out land tiles from two object pools, one for flat and one for stretched tiles, as the
 * cell asks. Release returns a tile to the pool of its own class, so a tile must be released, not
 * deleted.
 */
#include "world/LandPools.h"

#include "render/LandTile.h"
#include "world/MapManager.h"
#include "world/ObjectPools.h"

namespace {

// Declared ahead because the pool types name these classes, whose Release in turn names the pools.
class CPooledLandTile;
class CPooledStretchedLandTile;

using FlatPool = ObjectPool<CPooledLandTile, LAND_POOL_BLOCK>;
using StretchedPool = ObjectPool<CPooledStretchedLandTile, LAND_POOL_BLOCK>;

class CPooledLandTile : public CLandTile {
public:
    void Release() override { FlatPool::state().Delete(this); }
};

class CPooledStretchedLandTile : public CStretchedLandTile {
public:
    void Release() override { StretchedPool::state().Delete(this); }
};

} // namespace

CDrawItem* NewLandTile(const LandCell& cell)
{
    CPooledLandTile* tile = FlatPool::state().New();
    tile->Set(cell.tileIndex, cell.x, cell.y, cell.z);
    return tile;
}

CDrawItem* NewStretchedLandTile(const LandCell& cell)
{
    CPooledStretchedLandTile* tile = StretchedPool::state().New();
    // Unlike a flat tile, a stretched one also takes the cell's corner heights and a function that
    // reads them from the map.
    tile->Set(cell.tileIndex, cell.x, cell.y, cell.z, cell.corners, &MapManager::GetLandCornerZ);
    return tile;
}

CDrawItem* NewLandCellItem(const LandCell& cell)
{
    return cell.stretched ? NewStretchedLandTile(cell) : NewLandTile(cell);
}

LandPoolStats GetLandPoolStats()
{
    return {FlatPool::state().BlockCount(), FlatPool::state().FreeCount(),
            StretchedPool::state().BlockCount(), StretchedPool::state().FreeCount()};
}
