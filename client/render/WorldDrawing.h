// Start-up of world drawing: the draw order and table, the shade table, the circle of
// transparency, and the links through which the world model and the data files reach the
// renderer (object painter, land tile maker, art source over the data-file cache and tile data).
#pragma once

#include "render/WorldArt.h"

struct LandCell;
class CDrawItem;

// Called once at start-up, after the data-file cache and the tile data, with the screen size.
void StartWorldDrawing(int screenWidth, int screenHeight);

// A flat or stretched land tile for a map cell (the map manager lists it).
CDrawItem* MakeLandTile(const LandCell& cell);

namespace render {

// Art and land images through the art look-up, textures of the data files (kept, since the
// cache's buffer lives only until its next request), tile data of "tiledata.ksd".
WorldArtSource& DataFileWorldArt();

} // namespace render
