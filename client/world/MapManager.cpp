#include "world/MapManager.h"

#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "render/DrawManager.h"
#include "render/SeasonArt.h"
#include "world/Facets.h"
#include "world/LandPools.h"
#include "world/MapBlockCheck.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/ObjectPools.h"
#include "world/TileData.h"
#include "world/UpdateRange.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

namespace mapmanager {

// A loaded block of the statics window: the block its statics stand on now, and how far a wrap of
// the centre has carried them from the block they were read from.
struct WindowSlot {
    bool used = false;
    int bx = 0, by = 0;
    int carriedX = 0, carriedY = 0;
};

struct State {
    int centreX = 0, centreY = 0, centreZ = 0;
    int width = 0, height = 0, blocksX = 0, blocksY = 0, rwrap = 0, bwrap = 0;
    int facet = 0;
    WindowSlot slots[MapManager::WINDOW_BLOCKS * MapManager::WINDOW_BLOCKS];
    int baseX = MapManager::FORGOTTEN, baseY = MapManager::FORGOTTEN;
    int blocksRead = 0;
    LandTileMaker landMaker = NewLandCellItem;
    MapManager::Rectangle rectangle, rectangleBlocks;
    int32_t rectangleKey = -1;
    // Switched on by the server; nothing switches it off.
    bool blockCheck = false;
    // The blocks of the check's table it has looked at, each once.
    std::set<int32_t> checkedBlocks;
    // Where the pages of the facet's files were last released (cells).
    int releasedX = MapManager::FORGOTTEN, releasedY = MapManager::FORGOTTEN;
};

State& state()
{
    static State s;
    return s;
}

} // namespace mapmanager

void copyFacet(int id)
{
    mapmanager::State& s = mapmanager::state();
    const FacetInfo& f = GetFacetInfo(id);
    s.width = f.width;
    s.height = f.height;
    s.blocksX = f.width / 8;
    s.blocksY = f.height / 8;
    s.rwrap = f.RWRAP;
    s.bwrap = f.BWRAP;
    // The draw grid follows the centre across the wrap edges, so it is told the wrap area.
    DrawManager::SetFacetSize(f.RWRAP, f.BWRAP);
}

void forgetWindow()
{
    mapmanager::State& s = mapmanager::state();
    std::fill(std::begin(s.slots), std::end(s.slots), mapmanager::WindowSlot{});
    s.baseX = s.baseY = MapManager::FORGOTTEN;
}

int floorDiv8(int v)
{
    return v >> 3; // arithmetic shift: floor division for negative cells too
}

bool insideMap(int x, int y)
{
    mapmanager::State& s = mapmanager::state();
    return x >= 0 && y >= 0 && x < s.width && y < s.height;
}

int32_t blockOf(int x, int y)
{
    return (x / 8) * mapmanager::state().blocksY + (y / 8);
}

// The bytes of a map block where the data-file cache holds them (the facet's difference first),
// null when the block is missing. They stay valid only until the next record is read.
const uint8_t* mapBlockBytes(int32_t block)
{
    mapmanager::State& s = mapmanager::state();
    if (block < 0 || block >= s.blocksX * s.blocksY)
        return nullptr;
    const FacetInfo& f = GetFacetInfo(s.facet);
    int diff = CDHDCache::ChunkUsesMapDiff(block, s.facet);
    if (diff >= 0)
        return CDHDCache::GetFixedRecord(f.mapDiffFile, diff);
    return CDHDCache::GetFixedRecord(f.mapFile, block);
}

// The 3-byte cell (x, y) of a block's bytes.
const uint8_t* cellOf(const uint8_t* block, int x, int y)
{
    return block + 4 + ((y % 8) * 8 + (x % 8)) * 3;
}

// The 3-byte cell of a block read from the map: false when the block is missing. Heights and
// tiles are read for every corner of every cell drawn, so the cell is read where the cache holds
// it rather than from a copy of its whole block.
bool readCell(int x, int y, uint16_t& tile, int8_t& z)
{
    if (!insideMap(x, y))
        return false;
    const uint8_t* block = mapBlockBytes(blockOf(x, y));
    if (!block)
        return false;
    const uint8_t* cell = cellOf(block, x, y);
    tile = static_cast<uint16_t>(cell[0] | (cell[1] << 8));
    z = static_cast<int8_t>(cell[2]);
    return true;
}

bool isStatic(const CObj* obj)
{
    return !obj->IsDynamic() && !obj->IsMultiComponent() && !obj->IsPreview();
}

// The statics went with the draw items across the wrap edge. Those now beyond the block grid are
// the far side seen across the edge and stay while the window holds them; those carried onto
// another block of the grid would lie over that block's own statics, which the window reads in
// their place, so they go. Kept, the window would read their own block again when the centre
// crosses back, and every crossing would add a copy of each block.
void carryStaticsWindow(int dbx, int dby)
{
    mapmanager::State& s = mapmanager::state();
    for (mapmanager::WindowSlot& slot : s.slots) {
        if (!slot.used)
            continue;
        slot.bx += dbx;
        slot.by += dby;
        slot.carriedX += dbx;
        slot.carriedY += dby;
        const bool home = slot.carriedX == 0 && slot.carriedY == 0;
        const bool inGrid = slot.bx >= 0 && slot.by >= 0 && slot.bx < s.blocksX && slot.by < s.blocksY;
        if (home || !inGrid)
            continue;
        std::vector<KeptPtr<CObj>> statics;
        for (CObj* obj = CObjectManager::state().lists.worldObjects.head; obj; obj = obj->nextObj)
            if (isStatic(obj) && floorDiv8(obj->locX) == slot.bx && floorDiv8(obj->locY) == slot.by)
                statics.emplace_back(obj);
        for (const KeptPtr<CObj>& obj : statics)
            if (CObj* live = obj.get())
                live->Release();
        slot = mapmanager::WindowSlot{};
    }
}

// Height and stretch of the cell read at (cx, cy), the map cell that stands for (x, y).
LandCell finishLandCell(int x, int y, int cx, int cy, uint16_t id)
{
    LandCell cell;
    cell.x = x;
    cell.y = y;
    cell.tileIndex = id & 0x7FFF & TileData::ID_MASK;
    if (insideMap(cx, cy)) {
        cell.corners[0] = static_cast<int8_t>(MapManager::GetLandZ(cx, cy));
        cell.corners[1] = static_cast<int8_t>(MapManager::GetLandZ(cx + 1, cy));
        cell.corners[2] = static_cast<int8_t>(MapManager::GetLandZ(cx + 1, cy + 1));
        cell.corners[3] = static_cast<int8_t>(MapManager::GetLandZ(cx, cy + 1));
    }
    bool stretched = false;
    if (TileData::Land(cell.tileIndex).texture != 0) {
        const int8_t* c = cell.corners;
        if (c[0] != c[1] || c[0] != c[2] || c[0] != c[3]) {
            stretched = true;
        } else {
            // Equal corners still stretch when the terrain around bends (the shading follows it).
            for (int nx = cx - 1; nx <= cx + 2 && !stretched; ++nx) {
                for (int ny = cy - 1; ny <= cy + 2; ++ny) {
                    if (!insideMap(nx, ny)) {
                        nx = cx + 3; // a cell outside the map: flat
                        break;
                    }
                    uint16_t tile;
                    int8_t z;
                    if (!readCell(nx, ny, tile, z))
                        continue;
                    if (z != c[0]) {
                        stretched = true;
                        break;
                    }
                }
            }
        }
    }
    cell.stretched = stretched;
    if (stretched)
        cell.z = (cell.corners[0] + cell.corners[1] + cell.corners[2] + cell.corners[3]) >> 2;
    else
        cell.z = cell.corners[0];
    return cell;
}

uint16_t landIdAt(int x, int y)
{
    uint16_t tile;
    int8_t z;
    if (!readCell(x, y, tile, z))
        return MapManager::MISSING_LAND;
    return static_cast<uint16_t>(SeasonArtTable::RemapLand(tile));
}

// Blocks far behind the player are not read again until the player comes back: the pages of the
// facet's files they were read from leave the process's memory, so that the memory held stays
// that of a few windows however far the player walks. Mapping pages back costs more than keeping
// them, so they go only once the player is this far from where they went last.
constexpr int RELEASE_DISTANCE = 64;

void releaseFacetPages(int facet)
{
    mapmanager::State& s = mapmanager::state();
    const FacetInfo& f = GetFacetInfo(facet);
    for (int file : {f.mapFile, f.staticsIndexFile, f.staticsFile})
        CDHDCache::ReleaseMappedPages(file);
    s.releasedX = s.centreX;
    s.releasedY = s.centreY;
}

void releaseFacetPagesBehind()
{
    mapmanager::State& s = mapmanager::state();
    if (std::abs(s.centreX - s.releasedX) >= RELEASE_DISTANCE ||
        std::abs(s.centreY - s.releasedY) >= RELEASE_DISTANCE)
        releaseFacetPages(s.facet);
}

bool hasLandAt(int x, int y)
{
    for (CDrawItem* item = DrawManager::Head(x, y); item; item = item->nextDraw)
        if (item->IsLand() && item->locX == x && item->locY == y)
            return true;
    return false;
}

} // namespace

void MapManager::startup()
{
    mapmanager::State& s = mapmanager::state();
    VTReport::message("MapManager::startup: begin.\n");
    s.centreX = s.centreY = s.centreZ = 0;
    s.rectangle = s.rectangleBlocks = MapManager::Rectangle{};
    s.rectangleKey = -1;
    s.blockCheck = false;
    s.checkedBlocks.clear();
    copyFacet(s.facet);
    forgetWindow();
}

void MapManager::Reset()
{
    forgetWindow();
    DrawManager::PurgeDrawTable();
}

void MapManager::SetFacet(int id)
{
    mapmanager::State& s = mapmanager::state();
    if (!IsValidFacetId(id)) {
        VTReport::error("MapManager::SetFacet: Unknown facet %d; the facet stays %d.\n", id, s.facet);
        return;
    }
    // The facet's own rules (whether its notoriety is queried) follow the facet the map shows.
    SetCurrentFacet(id);
    if (id == s.facet)
        return;
    releaseFacetPages(s.facet);
    s.facet = id;
    copyFacet(id);
    forgetWindow();
    DrawManager::PurgeDrawTable();
    ResetWorldView();
}

int MapManager::Facet()
{
    return mapmanager::state().facet;
}

int MapManager::CentreX()
{
    return mapmanager::state().centreX;
}

int MapManager::CentreY()
{
    return mapmanager::state().centreY;
}

int MapManager::CentreZ()
{
    return mapmanager::state().centreZ;
}

void MapManager::SetPosition(int x, int y, int z)
{
    mapmanager::State& s = mapmanager::state();
    DrawManager::RedrawAll();
    if (x == -1)
        return;
    s.centreX = x;
    s.centreY = y;
    s.centreZ = z;
    CPlayerMobile* player = CObjectManager::state().lists.player;
    if (player && !player->detached) {
        Refresh();
        CObjectManager::Services().mapCentreSet();
    }
}

void MapManager::SetPosition(int x, int y, int z, int32_t rectangleKey)
{
    mapmanager::State& s = mapmanager::state();
    if (rectangleKey != s.rectangleKey) {
        s.rectangleKey = rectangleKey;
        const Rectangle& r = s.rectangle;
        s.rectangleBlocks = Rectangle{r.x / 8, r.y / 8, r.width / 8, r.height / 8};
    }
    SetPosition(x, y, z);
}

void MapManager::SetMapRectangle(const Rectangle& cells)
{
    mapmanager::state().rectangle = cells;
}

MapManager::Rectangle MapManager::MapRectangle()
{
    return mapmanager::state().rectangle;
}

MapManager::Rectangle MapManager::MapRectangleBlocks()
{
    return mapmanager::state().rectangleBlocks;
}

int32_t MapManager::MapRectangleKey()
{
    return mapmanager::state().rectangleKey;
}

void MapManager::MoveCentre(int dx, int dy, int z)
{
    mapmanager::State& s = mapmanager::state();
    if (s.centreX < s.rwrap) {
        const int x = s.centreX + dx, y = s.centreY + dy;
        s.centreX = WrapFacetCoordinate(x, s.rwrap);
        if (s.centreX != x)
            ShiftDrawItems(s.centreX - x, 0);
        s.centreY = WrapFacetCoordinate(y, s.bwrap);
        if (s.centreY != y)
            ShiftDrawItems(0, s.centreY - y);
    } else {
        s.centreX += dx;
        s.centreY += dy;
    }
    s.centreZ = z;
    CPlayerMobile* player = CObjectManager::state().lists.player;
    if (player && !player->detached)
        Refresh();
    UpdateRange::FollowCentre();
}

void MapManager::ShiftDrawItems(int dx, int dy)
{
    DrawManager::RedrawAll();
    // The view goes with the world it looks at: left where it was, it would show the far side of
    // the facet until the next step of the player set it again, and that step would report the
    // whole facet as one scroll to the effects and the weather that follow the view.
    DrawManager::State& view = DrawManager::state();
    view.viewOffsetX += (dx - dy) * 22;
    view.viewOffsetY += (dx + dy) * 22;
    // Listing a tall mobile or corpse again makes its bands anew, so the cell is taken as handles.
    std::vector<KeptPtr<CDrawItem>> items;
    for (int cy = 0; cy < DrawMapThingie::SIZE; ++cy) {
        for (int cx = 0; cx < DrawMapThingie::SIZE; ++cx) {
            items.clear();
            for (CDrawItem* item = DrawMapThingie::state().table[cy][cx]; item; item = item->nextDraw) {
                item->ShiftCell(dx, dy);
                items.emplace_back(item);
            }
            for (const KeptPtr<CDrawItem>& handle : items) {
                if (CDrawItem* item = handle.get()) {
                    item->RemoveFromDrawList();
                    item->AddToDrawList();
                }
            }
        }
    }
    // Placed objects out of the lists for now (bare trees in winter) move with the rest.
    for (CObj* obj = CObjectManager::state().lists.worldObjects.head; obj; obj = obj->nextObj) {
        if (obj->IsListed())
            continue;
        obj->locX = static_cast<int16_t>(obj->locX + dx);
        obj->locY = static_cast<int16_t>(obj->locY + dy);
    }
    // A mobile's queued steps and the cell it steps from are where the server put it: they go
    // with it, or its next step would take it back across the edge.
    for (CMobile* m = CObjectManager::state().lists.mobileList.head; m; m = m->nextMobile) {
        if (m->detached)
            continue;
        m->prevX = static_cast<int16_t>(m->prevX + dx);
        m->prevY = static_cast<int16_t>(m->prevY + dy);
        for (int i = 0; i < m->stepCount && i < CMobile::MAX_STEPS; ++i) {
            m->steps[i].x = static_cast<int16_t>(m->steps[i].x + dx);
            m->steps[i].y = static_cast<int16_t>(m->steps[i].y + dy);
        }
    }
    // Wrap limits are multiples of 64, so the shift is whole blocks.
    carryStaticsWindow(dx / 8, dy / 8);
}

void MapManager::Refresh()
{
    mapmanager::State& s = mapmanager::state();
    DrawManager::ScrollDrawTable(s.centreX, s.centreY);
    UpdateStaticsWindow();
    bool wrapped = s.centreX < s.rwrap;
    if (s.landMaker) {
        for (int y = s.centreY - VIEW_RADIUS; y <= s.centreY + VIEW_RADIUS; ++y) {
            for (int x = s.centreX - VIEW_RADIUS; x <= s.centreX + VIEW_RADIUS; ++x) {
                if (hasLandAt(x, y))
                    continue;
                LandCell cell = wrapped ? ComputeLandCellWrapped(x, y) : ComputeLandCell(x, y);
                if (CDrawItem* item = s.landMaker(cell))
                    item->AddToDrawList();
            }
        }
    }
    CObjectManager::Services().radarChanged();
    int landZ = 0;
    for (CDrawItem* item = DrawManager::Head(s.centreX, s.centreY); item; item = item->nextDraw) {
        if (item->IsLand()) {
            landZ = item->locZ;
            break;
        }
    }
    // The full redraw that comes with the switch is held back during the dead screen's fade; the
    // game view goes black all the same. Cleared after the redraw's own fill, it is the same
    // picture either way.
    if (DrawManager::UpdateLandAbove(landZ, s.centreZ))
        CObjectManager::Services().clearGameView();
}

void MapManager::ResetWorldView()
{
    WorldLists& w = CObjectManager::state().lists;
    CObjectManager::AddGlobalLight(-CObjectManager::GlobalLight(), false);
    if (CPlayerMobile* player = w.player) {
        player->personalLight = 0;
        if (!player->detached)
            player->RemoveFromWorld();
    }
    // Released as handles: the pools put the next object in the slot a release frees.
    std::vector<KeptPtr<CObj>> statics;
    for (CObj* obj = w.worldObjects.head; obj; obj = obj->nextObj)
        if (obj != w.player && isStatic(obj))
            statics.emplace_back(obj);
    for (const KeptPtr<CObj>& obj : statics)
        if (CObj* live = obj.get())
            live->Release();
    forgetWindow();
    std::vector<KeptPtr<CDrawItem>> land;
    for (auto& row : DrawMapThingie::state().table)
        for (CDrawItem* head : row)
            for (CDrawItem* item = head; item; item = item->nextDraw)
                if (item->IsLand())
                    land.emplace_back(item);
    for (const KeptPtr<CDrawItem>& item : land)
        if (CDrawItem* live = item.get())
            live->Release();
    // Steps asked for in the old view have no cells to land on in the new one.
    WalkQueue::Clear();
}

int MapManager::Season()
{
    return SeasonArtTable::GetSeason();
}

void MapManager::EnableBlockCheck()
{
    mapmanager::state().blockCheck = true;
}

bool MapManager::BlockCheckEnabled()
{
    return mapmanager::state().blockCheck;
}

size_t MapManager::CheckedBlocks()
{
    return mapmanager::state().checkedBlocks.size();
}

void MapManager::ChangeSeason(int season)
{
    SeasonArtTable::SetSeason(season);
    ReloadTerrain();
}

void MapManager::ReloadTerrain()
{
    // Taken before the rebuild: the map value in force when the change arrived.
    const int32_t key = mapmanager::state().rectangleKey;
    DrawManager::state().viewOffsetX = 0;
    DrawManager::state().viewOffsetY = 0;
    CPlayerMobile* player = CObjectManager::state().lists.player;
    const bool placed = player && !player->detached;
    const int16_t x = placed ? player->locX : 0, y = placed ? player->locY : 0, z = placed ? player->locZ : 0;
    ResetWorldView();
    if (placed) {
        player->PlaceInWorld(x, y, z);
        // The view offsets were cleared with the rest; the player's draw height puts the view
        // back on the player, or the world view would show the facet's corner until a step.
        GetPlayerDrawZ(*player);
        SetPosition(x, y, z, key);
    }
    DrawManager::UpdateMaxDrawZ();
    DrawManager::RedrawAll();
}

void MapManager::UpdateStaticsWindow()
{
    mapmanager::State& s = mapmanager::state();
    int baseX = floorDiv8(s.centreX - VIEW_RADIUS);
    int baseY = floorDiv8(s.centreY - VIEW_RADIUS);
    if (baseX == s.baseX && baseY == s.baseY)
        return;
    auto inWindow = [&](int bx, int by) {
        return bx >= baseX && bx < baseX + WINDOW_BLOCKS && by >= baseY && by < baseY + WINDOW_BLOCKS;
    };

    std::vector<KeptPtr<CObj>> leaving;
    for (CObj* obj = CObjectManager::state().lists.worldObjects.head; obj; obj = obj->nextObj)
        if (isStatic(obj) && !inWindow(floorDiv8(obj->locX), floorDiv8(obj->locY)))
            leaving.emplace_back(obj);
    for (const KeptPtr<CObj>& obj : leaving)
        if (CObj* live = obj.get())
            live->Release();
    for (mapmanager::WindowSlot& slot : s.slots)
        if (slot.used && !inWindow(slot.bx, slot.by))
            slot = mapmanager::WindowSlot{};
    auto loaded = [&](int bx, int by) {
        return std::any_of(std::begin(s.slots), std::end(s.slots), [&](const mapmanager::WindowSlot& slot) {
            return slot.used && slot.bx == bx && slot.by == by;
        });
    };
    releaseFacetPagesBehind();

    for (int by = baseY; by < baseY + WINDOW_BLOCKS; ++by) {
        for (int bx = baseX; bx < baseX + WINDOW_BLOCKS; ++bx) {
            if (bx < 0 || by < 0 || bx >= s.blocksX || by >= s.blocksY)
                continue;
            int32_t block = by + s.blocksY * bx;
            if (loaded(bx, by))
                continue;
            std::vector<uint8_t> run = GetStaticsBlock(block);
            ++s.blocksRead;
            for (size_t at = 0; at + STATIC_RECORD_SIZE <= run.size(); at += STATIC_RECORD_SIZE) {
                const uint8_t* r = run.data() + at;
                uint16_t graphic = static_cast<uint16_t>(r[0] | (r[1] << 8));
                if (graphic >= 0x4000)
                    graphic = 1;
                uint16_t hue = static_cast<uint16_t>(r[5] | (r[6] << 8));
                CObj* obj = NewStaticObj(graphic);
                if (TileData::ItemFlags(graphic) & TILE_LIGHTSOURCE)
                    obj->lightId = TileData::Item(graphic).quality;
                obj->hue = hue;
                const ArtTableEntry* entry = nullptr;
                if (ArtTable* table = DefTables::Get(DefTables::Art))
                    if (table->HasEntry(static_cast<uint16_t>(0x4000 + graphic)))
                        entry = table->FindEntry(static_cast<uint16_t>(0x4000 + graphic));
                obj->drawHue = (hue == 0 && entry) ? static_cast<uint16_t>(entry->hue) : ClampHue(hue);
                obj->PlaceInWorld(bx * 8 + (r[2] & 7), by * 8 + (r[3] & 7), static_cast<int8_t>(r[4]));
            }
            for (mapmanager::WindowSlot& slot : s.slots) {
                if (!slot.used) {
                    slot = mapmanager::WindowSlot{true, bx, by, 0, 0};
                    break;
                }
            }
        }
    }
    s.baseX = baseX;
    s.baseY = baseY;
}

int MapManager::StaticsBlocksRead()
{
    return mapmanager::state().blocksRead;
}

int MapManager::GetDistance(int x1, int y1, int x2, int y2)
{
    mapmanager::State& s = mapmanager::state();
    if ((x1 >= s.rwrap) != (x2 >= s.rwrap))
        return 9999;
    int dx = std::abs(x1 - x2);
    int dy = std::abs(y1 - y2);
    if (x1 < s.rwrap) {
        dx = std::min(dx, s.rwrap - dx);
        dy = std::min(dy, s.bwrap - dy);
    }
    return std::max(dx, dy);
}

int MapManager::GetLandZ(int x, int y)
{
    mapmanager::State& s = mapmanager::state();
    x = WrapFacetCoordinate(x, s.width);
    y = WrapFacetCoordinate(y, s.height);
    if (!insideMap(x, y))
        return 0;
    const int32_t block = blockOf(x, y);
    const uint8_t* bytes = mapBlockBytes(block);
    if (!bytes)
        return 0;
    const int z = static_cast<int8_t>(cellOf(bytes, x, y)[2]);
    // Only blocks the table knows are remembered: a player who walks the whole facet would
    // otherwise leave a note for each of its blocks.
    int expected = 0;
    if (s.blockCheck && mapblockcheck::ExpectedValue(block, expected) &&
        s.checkedBlocks.insert(block).second && mapblockcheck::CheckValue(bytes) != expected) {
        // The report may read other records, which can move the cache's copy of this block.
        uint8_t data[MAP_BLOCK_SIZE];
        std::memcpy(data, bytes, MAP_BLOCK_SIZE);
        CObjectManager::Services().reportMapBlock(block, data);
    }
    return z;
}

void MapManager::GetLandCornerZ(int x, int y, int8_t corners[4])
{
    if (!insideMap(x, y)) {
        std::memset(corners, 0, 4);
        return;
    }
    corners[0] = static_cast<int8_t>(GetLandZ(x, y));
    corners[1] = static_cast<int8_t>(GetLandZ(x + 1, y));
    corners[2] = static_cast<int8_t>(GetLandZ(x + 1, y + 1));
    corners[3] = static_cast<int8_t>(GetLandZ(x, y + 1));
}

int MapManager::GetLandTileId(int x, int y)
{
    return landIdAt(x, y);
}

bool MapManager::GetMapBlock(int32_t block, uint8_t out[MAP_BLOCK_SIZE])
{
    const uint8_t* data = mapBlockBytes(block);
    if (!data)
        return false;
    std::memcpy(out, data, MAP_BLOCK_SIZE);
    return true;
}

std::vector<uint8_t> MapManager::GetStaticsBlock(int32_t block)
{
    mapmanager::State& s = mapmanager::state();
    if (block < 0 || block >= s.blocksX * s.blocksY)
        return {};
    const FacetInfo& f = GetFacetInfo(s.facet);
    int32_t length = 0, extra = 0;
    const uint8_t* data = nullptr;
    int diff = CDHDCache::ChunkUsesStaticDiff(block, s.facet);
    if (diff >= 0)
        data = CDHDCache::GetCacheItem(f.staticsDiffIndexFile, f.staticsDiffFile, diff, &length, &extra);
    else
        data = CDHDCache::GetCacheItem(f.staticsIndexFile, f.staticsFile, block, &length, &extra);
    if (!data || length <= 0)
        return {};
    return std::vector<uint8_t>(data, data + length);
}

bool MapManager::LineOfSight(int x1, int y1, int z1, int x2, int y2, int z2, uint32_t flagMask)
{
    if (x1 == x2 && y1 == y2 && z1 == z2)
        return true;
    int64_t dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    int64_t count = std::max(std::llabs(dx), std::llabs(dy));
    if (count == 0)
        return true;
    int64_t stepX = dx * 65536 / count, stepY = dy * 65536 / count, stepZ = dz * 65536 / count;
    int64_t px = static_cast<int64_t>(x1) * 65536, py = static_cast<int64_t>(y1) * 65536,
            pz = static_cast<int64_t>(z1) * 65536;
    for (int64_t i = 1; i < count; ++i) {
        px += stepX;
        py += stepY;
        pz += stepZ;
        CObj* obj = CObjectManager::FindObjectAt(static_cast<int>(px >> 16), static_cast<int>(py >> 16),
                                                 static_cast<int>(pz >> 16));
        if (obj && (obj->GetTileFlags() & flagMask))
            return false;
    }
    return true;
}

LandCell MapManager::ComputeLandCellWrapped(int x, int y)
{
    mapmanager::State& s = mapmanager::state();
    const int cx = WrapFacetCoordinate(x, s.rwrap), cy = WrapFacetCoordinate(y, s.bwrap);
    return finishLandCell(x, y, cx, cy, landIdAt(cx, cy));
}

LandCell MapManager::ComputeLandCell(int x, int y)
{
    mapmanager::State& s = mapmanager::state();
    uint16_t id = (x < s.rwrap || x >= s.width || y < 0 || y >= s.bwrap) ? OUTSIDE_WRAP_LAND : landIdAt(x, y);
    return finishLandCell(x, y, x, y, id);
}

void MapManager::SetLandTileMaker(LandTileMaker maker)
{
    mapmanager::state().landMaker = maker ? maker : NewLandCellItem;
}

void MapManager::RedrawLand(const std::vector<int>& landIds)
{
    if (!landIds.empty())
        DrawManager::RedrawAll();
}
