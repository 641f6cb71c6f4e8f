// Pooled land tiles for the map manager: flat and stretched land items from blocks of 128, each
// handed out freshly constructed and destroyed on Release.
#pragma once

#include <cstddef>

class CDrawItem;
struct LandCell;

CDrawItem* NewLandTile(const LandCell& cell);
CDrawItem* NewStretchedLandTile(const LandCell& cell);
// The map manager's land maker: a flat or a stretched tile as the cell says.
CDrawItem* NewLandCellItem(const LandCell& cell);

struct LandPoolStats {
    size_t flatBlocks, flatFree, stretchedBlocks, stretchedFree;
};
LandPoolStats GetLandPoolStats();
