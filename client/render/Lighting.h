// Lighting of the world view. After a dirty rectangle is drawn it is darkened by the ambient
// light level and brightened around light sources, in blocks of at most 64 x 48 pixels: a
// darkness buffer per block (three channels for coloured light, one for plain), light shapes from
// "lightidx.ksd" and "light.ksd" subtracted from it, then every pixel scaled by its darkness.
#pragma once

#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>

class CObj;

// One light shape: width x height light values, row by row; each the darkness it removes.
struct LightShape {
    int width = 0;
    int height = 0;
    const int8_t* values = nullptr;
};

// The light files, mapped from start-up to shutdown.
class thelightthingie {
public:
    static constexpr int MAX_LIGHT_ID = 99;
    static constexpr size_t INDEX_ENTRY_SIZE = 12;

    static void startup();
    static void shutdown();
    // The shape of a light id; false for an id past 99, an id the index lacks, and an entry whose
    // shape does not fit its own length or the data file.
    static bool GetShape(int id, LightShape& out);
    // Shapes from bytes in memory instead of the files (tests, tools); the bytes must outlive
    // their use. Null index drops them.
    static void SetShapeData(const uint8_t* index, size_t indexSize, const uint8_t* data, size_t dataSize);
    // The shape of `id` in an index and data file held in memory, checked as GetShape checks.
    static bool FindShape(const uint8_t* index, size_t indexSize, const uint8_t* data, size_t dataSize,
                          int id, LightShape& out);
};

// Marks the screen rectangle of a light node's shape dirty (its light changed, moved or went).
void DirtyRect_LightSource(const CObj* node);

namespace lighting {

constexpr int BLOCK_WIDTH = 32;
constexpr int BAND_HEIGHT = 48;
constexpr int GROUP_ROWS = 4;

// The darkness a block starts with, 0-31, from the overall light level (the object manager's global
// light) and the player's personal light level.
int AmbientDarkness(bool coloured, int overall, int personal, bool darkNights, bool ghost);
// The colour code of a light node's graphic in the coloured pass.
int ColourCode(int graphic);
// What a light value (clamped to 0-31) removes from each channel under a colour code.
void ColourAmounts(int colourCode, int value, int& red, int& green, int& blue);

} // namespace lighting
