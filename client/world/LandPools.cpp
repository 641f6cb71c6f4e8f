#include "world/LandPools.h"

#include "render/LandTile.h"
#include "world/MapManager.h"
#include "world/ObjectPools.h"

namespace {

class CPooledLandTile;
class CPooledStretchedLandTile;

ObjectPool<CPooledLandTile, LAND_POOL_BLOCK>& flatPool();
ObjectPool<CPooledStretchedLandTile, LAND_POOL_BLOCK>& stretchedPool();

class CPooledLandTile : public CLandTile {
public:
    void Release() override { flatPool().Delete(this); }
};

class CPooledStretchedLandTile : public CStretchedLandTile {
public:
    void Release() override { stretchedPool().Delete(this); }
};

ObjectPool<CPooledLandTile, LAND_POOL_BLOCK>& flatPool()
{
    static ObjectPool<CPooledLandTile, LAND_POOL_BLOCK> pool;
    return pool;
}

ObjectPool<CPooledStretchedLandTile, LAND_POOL_BLOCK>& stretchedPool()
{
    static ObjectPool<CPooledStretchedLandTile, LAND_POOL_BLOCK> pool;
    return pool;
}

} // namespace

CDrawItem* NewLandTile(const LandCell& cell)
{
    CPooledLandTile* tile = flatPool().New();
    tile->Set(cell.tileIndex, cell.x, cell.y, cell.z);
    return tile;
}

CDrawItem* NewStretchedLandTile(const LandCell& cell)
{
    CPooledStretchedLandTile* tile = stretchedPool().New();
    tile->Set(cell.tileIndex, cell.x, cell.y, cell.z, cell.corners, &MapManager::GetLandCornerZ);
    return tile;
}

CDrawItem* NewLandCellItem(const LandCell& cell)
{
    return cell.stretched ? NewStretchedLandTile(cell) : NewLandTile(cell);
}

LandPoolStats GetLandPoolStats()
{
    return {flatPool().BlockCount(), flatPool().FreeCount(), stretchedPool().BlockCount(),
            stretchedPool().FreeCount()};
}
