/*
 * Decides where a piece may lie by comparing its rectangle with a fixed, ordered region table and
 * with the tiles already on the board. A dropped tile is first snapped to the grid, then checked
 * against the strips, moved out of a foreign strip if need be, and last given its stack level,
 * since that level depends on the final x and y. The mahjong table is only read here; results go
 * back as return values or through reference parameters.
 */
#include "mahjong/MahjongGeometry.h"

#include "mahjong/MahjongTable.h"

#include <algorithm>
#include <cstdlib>

namespace mjgeometry {

// Order matters, because lookups stop at the first match and the regions overlap. Strip 0 (x 0 to
// 34) lies within area 8 (x 0 to 144), so strips must come before areas, and the board entry,
// which contains all the others, must stay last.
constexpr MahjongRect REGIONS[MAHJONG_REGION_COUNT] = {
    {0, 150, 34, 519},    {150, 635, 519, 669}, {635, 150, 669, 519}, {150, 0, 519, 34},
    {145, 180, 179, 489}, {180, 490, 489, 524}, {490, 180, 524, 489}, {180, 145, 489, 179},
    {0, 150, 144, 519},   {150, 525, 519, 669}, {525, 150, 669, 519}, {150, 0, 519, 144},
    {170, 170, 499, 499}, {0, 0, 669, 669},
};

// Regions up to this index are strips, and a strip's index equals the seat that owns it; the
// comparisons of region with seat rely on that.
constexpr int LAST_STRIP = 3;

MahjongRect TileRect(int orientation, const MahjongPosition& pos)
{
    int w = 0, h = 0;
    MahjongPieceSize(orientation, MAHJONG_TILE_W, MAHJONG_TILE_H, w, h);
    return {pos.x, pos.y, pos.x + w - 1, pos.y + h - 1};
}

bool Overlap(const MahjongRect& a, const MahjongRect& b)
{
    return std::min(a.right, b.right) >= std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) >= std::max(a.top, b.top);
}

bool Inside(const MahjongRect& inner, const MahjongRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool OnGrid(const MahjongPosition& pos)
{
    return pos.x % MAHJONG_GRID == 0 && pos.y % MAHJONG_GRID == 0;
}

// The tile lies where it may be taken from or put: not in another seat's strip, and on exactly
// the level the tiles under it give.
bool RestsFreely(const MahjongTable& table, int seat, int orientation, const MahjongPosition& pos, int id)
{
    // The equality rejects a covered tile as well as a floating one: with another tile at z 1 on
    // top of it, a tile at z 0 gets level 2.
    return MahjongRegionCode(seat, orientation, pos) != MAHJONG_CODE_FOREIGN_STRIP &&
           pos.z == MahjongStackLevel(table, id, orientation, pos);
}

} // namespace mjgeometry

const MahjongRect& MahjongRegionRect(int region)
{
    return mjgeometry::REGIONS[std::clamp(region, 0, MAHJONG_REGION_COUNT - 1)];
}

void MahjongPieceSize(int orientation, int w, int h, int& width, int& height)
{
    if (orientation < 0 || orientation >= MAHJONG_ORIENTATIONS) {
        width = height = -1;
    } else if (orientation == 1 || orientation == 3) {
        width = w;
        height = h;
    } else {
        width = h;
        height = w;
    }
}

int MahjongRegionAt(int x, int y)
{
    for (int i = 0; i < MAHJONG_REGION_COUNT; ++i)
        if (mjgeometry::Inside({x, y, x, y}, mjgeometry::REGIONS[i]))
            return i;
    return MAHJONG_NO_REGION;
}

int MahjongSeatAt(int x, int y)
{
    switch (MahjongRegionAt(x, y)) {
    case 4:
    case 8:
        return 0;
    case 6:
    case 10:
        return 2;
    case 7:
    case 11:
        return 3;
    default:
        return -1;
    }
}

int MahjongTileRegion(int orientation, const MahjongPosition& pos)
{
    // One shared pixel is enough, and strips are tested first: in orientation 1 a tile at (30,
    // 200) covers x 30 to 49 and gives region 0, not area 8.
    const MahjongRect tile = mjgeometry::TileRect(orientation, pos);
    for (int i = 0; i < MAHJONG_REGION_COUNT; ++i)
        if (mjgeometry::Overlap(tile, mjgeometry::REGIONS[i]))
            return i;
    return MAHJONG_NO_REGION;
}

int MahjongRegionCode(int seat, int orientation, const MahjongPosition& pos)
{
    const int region = MahjongTileRegion(orientation, pos);
    // MAHJONG_NO_REGION is 255, so a tile wholly off the board also counts as open; the board
    // bounds need their own test.
    if (region > mjgeometry::LAST_STRIP)
        return MAHJONG_CODE_OPEN;
    return region == seat ? MAHJONG_CODE_OWN_STRIP : MAHJONG_CODE_FOREIGN_STRIP;
}

int MahjongStackLevel(const MahjongTable& table, int excludedId, int orientation, const MahjongPosition& pos)
{
    const MahjongRect piece = mjgeometry::TileRect(orientation, pos);
    int level = 0;
    for (const MahjongTile& tile : table.Tiles()) {
        if (tile.id == excludedId)
            continue;
        // Only a tile at or above the level found so far can raise it, so the order of the tiles
        // does not matter: overlapping tiles at z 2 and z 0 give 3 either way.
        if (tile.pos.z >= level &&
            mjgeometry::Overlap(piece, mjgeometry::TileRect(tile.orientation, tile.pos)))
            level = tile.pos.z + 1;
    }
    return level;
}

bool MahjongCanTakeTile(const MahjongTable& table, int seat, int orientation, const MahjongPosition& pos,
                        int id)
{
    return mjgeometry::RestsFreely(table, seat, orientation, pos, id);
}

bool MahjongIsValidTilePosition(int seat, int orientation, const MahjongPosition& pos)
{
    if (!mjgeometry::OnGrid(pos) || !mjgeometry::Inside(mjgeometry::TileRect(orientation, pos),
                                                        mjgeometry::REGIONS[MAHJONG_REGION_BOARD]))
        return false;
    const int region = MahjongTileRegion(orientation, pos);
    return region > mjgeometry::LAST_STRIP || region == seat;
}

bool MahjongCanMoveTile(const MahjongTable& table, int seat, int oldOrientation,
                        const MahjongPosition& oldPos, int newOrientation, const MahjongPosition& newPos,
                        int id)
{
    // The moved tile is left out at both ends, so it may shift to a place that overlaps its old
    // one. newPos.z must already hold the level found there.
    return mjgeometry::RestsFreely(table, seat, oldOrientation, oldPos, id) && mjgeometry::OnGrid(newPos) &&
           mjgeometry::Inside(mjgeometry::TileRect(newOrientation, newPos),
                              mjgeometry::REGIONS[MAHJONG_REGION_BOARD]) &&
           mjgeometry::RestsFreely(table, seat, newOrientation, newPos, id);
}

bool MahjongFindFreeSpot(const MahjongTable& table, int seat, int orientation, MahjongPosition& pos, int id)
{
    const int region = MahjongTileRegion(orientation, pos);
    if (region == MAHJONG_NO_REGION)
        return false;
    if (region > mjgeometry::LAST_STRIP || region == seat)
        return true;
    // Each candidate lies flush against one side of the strip and keeps its other coordinate. For
    // a tile in orientation 1 at (20, 200) on strip 0 the distances are left 39, below 319, right
    // 14 and above 79, so (35, 200) is tried first.
    const MahjongRect& strip = mjgeometry::REGIONS[region];
    int tw = 0, th = 0;
    MahjongPieceSize(orientation, MAHJONG_TILE_W, MAHJONG_TILE_H, tw, th);
    struct Candidate {
        MahjongPosition pos;
        uint16_t distance;
    };
    // Distances compare as 16-bit values; a stable sort keeps the lower candidate first on ties.
    Candidate candidates[4] = {
        {{strip.left - tw, pos.y, 0}, static_cast<uint16_t>(std::abs(pos.x + tw - strip.left - 1))},
        {{pos.x, strip.bottom + 1, 0}, static_cast<uint16_t>(std::abs(pos.y - strip.bottom))},
        {{strip.right + 1, pos.y, 0}, static_cast<uint16_t>(std::abs(pos.x - strip.right))},
        {{pos.x, strip.top - th, 0}, static_cast<uint16_t>(std::abs(pos.y + th - strip.top - 1))},
    };
    std::stable_sort(std::begin(candidates), std::end(candidates),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (Candidate& c : candidates) {
        // This drops spots off the board or in another foreign strip. Tiles already lying there do
        // not rule a spot out; the piece is stacked on them.
        if (!MahjongIsValidTilePosition(seat, orientation, c.pos))
            continue;
        c.pos.z = MahjongStackLevel(table, id, orientation, c.pos);
        pos = c.pos;
        return true;
    }
    return false;
}

void MahjongSnapToBoard(int orientation, int w, int h, int gridX, int gridY, MahjongPosition& pos)
{
    int width = 0, height = 0;
    MahjongPieceSize(orientation, w, h, width, height);
    if (gridX > 0)
        pos.x -= pos.x % gridX;
    if (gridY > 0)
        pos.y -= pos.y % gridY;
    // Clamping after the cut keeps tiles on the grid, since their limits 650 and 640 are multiples
    // of 5: for a tile 20 wide, x 668 becomes 665 and then 650.
    pos.x = std::max(0, std::min(pos.x, MAHJONG_BOARD_SIZE - width));
    pos.y = std::max(0, std::min(pos.y, MAHJONG_BOARD_SIZE - height));
    pos.z = 0;
}

bool MahjongPlaceTile(const MahjongTable& table, int seat, int orientation, const MahjongPosition& /*from*/,
                      MahjongPosition& target, int id)
{
    // target changes even when the result is false; it then holds the snapped position.
    MahjongSnapToBoard(orientation, MAHJONG_TILE_W, MAHJONG_TILE_H, MAHJONG_GRID, MAHJONG_GRID, target);
    if (MahjongRegionCode(seat, orientation, target) == MAHJONG_CODE_FOREIGN_STRIP &&
        !MahjongFindFreeSpot(table, seat, orientation, target, id))
        return false;
    target.z = MahjongStackLevel(table, id, orientation, target);
    return true;
}
