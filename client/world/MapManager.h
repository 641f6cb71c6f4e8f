// The terrain around the player: map blocks and statics of the current facet (difference lists
// first), the 6 x 6 window of static blocks loaded as world objects, the land draw items of every
// cell within 18 cells of the centre, the centre's movement with the wrap of the facet, heights,
// distances and line of sight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDrawItem;

// What a land cell is made of; the renderer's land tiles are built from it.
struct LandCell {
    int tileIndex = 0; // row of the land tile data
    int x = 0, y = 0;  // the cell as asked for (unwrapped)
    int z = 0;         // corner 0 for a flat tile, the corners' mean for a stretched one
    int8_t corners[4] = {};
    bool stretched = false;
};

// Makes a land draw item for a cell (flat or stretched); installed by the renderer.
using LandTileMaker = CDrawItem* (*)(const LandCell& cell);

class MapManager {
public:
    static constexpr int VIEW_RADIUS = 18;
    static constexpr int WINDOW_BLOCKS = 6;
    static constexpr int FORGOTTEN = -9999;
    static constexpr size_t MAP_BLOCK_SIZE = 196;
    static constexpr size_t STATIC_RECORD_SIZE = 7;
    static constexpr uint16_t MISSING_LAND = 32769;
    static constexpr uint16_t OUTSIDE_WRAP_LAND = 580;

    static void startup();
    static void Reset();
    // An id outside 0-3 is logged and ignored.
    static void SetFacet(int id);
    static int Facet();
    static void SetPosition(int x, int y, int z);
    // As above, with the key of the map rectangle the server placed the client in: the
    // rectangle's block bounds follow only a key that differs from the one held.
    static void SetPosition(int x, int y, int z, int32_t rectangleKey);
    static void MoveCentre(int dx, int dy, int z);
    static void Refresh();
    static void ShiftDrawItems(int dx, int dy);
    // Light back to 0, the player out of the world, statics and land released, the walk queue
    // emptied: what a facet change and a new season start from.
    static void ResetWorldView();
    // A new season: the land and statics are built again with its art around the player, whose
    // walk queue starts empty.
    static void ChangeSeason(int season);
    // The land and statics around the player are built again from the data files (after the
    // server named new difference lists), with the walk queue emptied.
    static void ReloadTerrain();
    static int Season();
    // The server's switch for the map-block check; it stays on for the rest of the run.
    static void EnableBlockCheck();
    static bool BlockCheckEnabled();
    // The blocks the check has looked at (each is looked at once).
    static size_t CheckedBlocks();
    static void UpdateStaticsWindow();

    static int CentreX();
    static int CentreY();
    static int CentreZ();

    // The larger of the x and y distances, the short way round inside the wrap area; 9999 when
    // the x wrap line lies between the points.
    static int GetDistance(int x1, int y1, int x2, int y2);
    // The same from a position record (anything with x and y: a sound's position, a cell).
    template <class Position> static int GetDistanceTo(const Position& from, int x, int y)
    {
        return GetDistance(from.x, from.y, x, y);
    }
    static int GetLandZ(int x, int y);
    // Heights of (x, y), (x+1, y), (x+1, y+1), (x, y+1); all 0 outside the map.
    static void GetLandCornerZ(int x, int y, int8_t corners[4]);
    static int GetLandTileId(int x, int y);
    // A copy of a block's 196 bytes (map difference first); false when the block is missing.
    static bool GetMapBlock(int32_t block, uint8_t out[MAP_BLOCK_SIZE]);
    // A copy of a block's statics run (statics difference first); empty when missing.
    static std::vector<uint8_t> GetStaticsBlock(int32_t block);
    static bool LineOfSight(int x1, int y1, int z1, int x2, int y2, int z2, uint32_t flagMask);

    // Land cells. Wrapped: the centre is inside the wrap area; plain: it is east of it.
    static LandCell ComputeLandCellWrapped(int x, int y);
    static LandCell ComputeLandCell(int x, int y);
    // Null restores the pooled flat and stretched land tiles.
    static void SetLandTileMaker(LandTileMaker maker);
    // Land whose tile data changed is drawn again.
    static void RedrawLand(const std::vector<int>& landIds);

    // The map rectangle of the last login confirmation or rectangle change: in cells, and in
    // blocks as of the last key change.
    struct Rectangle {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rectangle&) const = default;
    };
    static void SetMapRectangle(const Rectangle& cells);
    static Rectangle MapRectangle();
    static Rectangle MapRectangleBlocks();
    // -1 until a key is held.
    static int32_t MapRectangleKey();

    // Blocks the statics window has read since start-up.
    static int StaticsBlocksRead();
};
