// Start-up of world drawing: the draw order and table, the shade table, the circle of
// transparency, and the links through which the world model and the data files reach the
// renderer (object painter, land tile maker, art source over the data-file cache and tile data).
#pragma once

#include "render/WorldArt.h"
#include "world/MapManager.h"

struct LandCell;
class CDrawItem;

// The draw manager's own start, early in start-up: the draw table reset, the manager's start and
// the back-to-front cell order.
void StartDrawManager();
// The rest, once the data-file cache and the tile data are loaded: the shade, grey, blend and sine
// tables, the dirty list's screen size, the circle of transparency, the object painter, the art
// source and the map manager's land tile maker.
void InstallWorldDrawing(int screenWidth, int screenHeight, LandTileMaker landMaker);
// Both at once with heap-made land tiles (the renderer started on its own).
void StartWorldDrawing(int screenWidth, int screenHeight);

// A flat or stretched land tile for a map cell (the map manager lists it).
CDrawItem* MakeLandTile(const LandCell& cell);

namespace render {

// Art and land images through the art look-up, textures of the data files (kept, since the
// cache's buffer lives only until its next request), tile data of "tiledata.ksd".
WorldArtSource& DataFileWorldArt();

} // namespace render
