// The land of one map cell. A cell whose four corners lie at one height is a flat tile: the 44 x 44
// diamond of its land graphic copied row by row. A cell with differing corners is a stretched
// tile: the land graphic's texture mapped onto the two triangles of the quad its corners span,
// shaded per corner from the surface normals of the neighbouring cells.
#pragma once

#include "render/DrawItem.h"

#include <cstdint>

// Heights of corners (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1) of a cell.
using LandCornerLookup = void (*)(int x, int y, int8_t corners[4]);

class CLandTile : public CDrawItem {
public:
    void Set(int graphic, int x, int y, int z);

    void DrawClip(const render::Rect& clip) override;
    void UpdateRect() override;
    void AddToDrawList() override;
    bool IsLand() const override { return true; }
    bool IsHiddenByRoof() const override;

    int32_t landGraphic = 0;
};

class CStretchedLandTile : public CDrawItem {
public:
    // Stores the tile and computes shading (from the nine cells around it), triangles and the
    // back-facing flag.
    void Set(int graphic, int x, int y, int z, const int8_t corners[4], LandCornerLookup lookup);

    void DrawClip(const render::Rect& clip) override;
    void UpdateRect() override;
    void AddToDrawList() override;
    bool IsLand() const override { return true; }
    bool IsStretchedLand() const override { return true; }
    bool IsHiddenByRoof() const override;
    // The mean of the two corners on the split diagonal.
    int GetTopZ() const override;
    int GetBaseZ() const override;
    int GetZAt(int point) const override;

    int32_t landGraphic = 0;
    int32_t shade[4] = {};
    int32_t triangle[2][3] = {};
    int32_t highest[2] = {};
    int8_t corner[4] = {};
    int32_t backFacing = 0;
};

// True when the quad is split along the 0-2 diagonal.
bool CompareCornerDiagonals(const int8_t corners[4]);

namespace render {

// Flat diamond rows: start column, width and the first image pixel of each of the 44 rows.
struct LandRow {
    int start;
    int width;
    int firstPixel;
};
const LandRow* LandRows();

// The flat land image with its top-left at (x, y) of the draw target, cut to `clip`.
void DrawFlatLand(const Pixel* image, int x, int y, const Rect& clip, bool grey);

// A vertex of a textured triangle: screen position, texel coordinates and shade (0-15).
struct TexVertex {
    int x, y;
    int u, v;
    int shade;
};
// A textured triangle into the draw target, cut to `clip`. `sizeCode` 0: 64 x 64 texels,
// 1: 128 x 128.
void DrawTexturedTriangle(const Pixel* texture, int sizeCode, TexVertex a, TexVertex b, TexVertex c,
                          const Rect& clip, bool grey);

} // namespace render
