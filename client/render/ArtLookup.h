// Art and gump art by id, read through the data-file cache (art pair 3/4, gump-art pair 11/12).
// Each record is checked once, the first time it is asked for, and kept as a checked copy: the
// cache's own buffer only lives until its next request, and drawing walks the record freely.
#pragma once

#include "render/ArtImage.h"
#include "render/GumpArt.h"
#include "render/Pixel.h"

#include <cstdint>
#include <vector>

namespace render {

constexpr int ART_INDEX_FILE = 3;
constexpr int ART_DATA_FILE = 4;
constexpr int GUMP_INDEX_FILE = 11;
constexpr int GUMP_DATA_FILE = 12;
constexpr int LAND_ART_IDS = 0x4000;
constexpr int LAND_PIXELS = 1012;

// The item image of an art id (0x4000 + graphic), null when missing or damaged.
const ArtImage* GetArtItem(int artId);

// A land tile: the 1012 pixels of the 44 x 44 diamond's rows.
struct LandImage {
    std::vector<Pixel> pixels;
};
// The land image of an art id below 0x4000, null when missing or shorter than a tile.
const LandImage* GetLandImage(int artId);

// The gump image of a gump id, null when missing or damaged.
const GumpImage* GetGumpArt(int gumpId);

// Drops what is kept for an id (the server sent new art); the next request reads it again.
void ForgetArtItem(int artId);
void ForgetAllArt();

namespace GumpArt {

// The same operations by gump id.
void GetSize(int gumpId, int& width, int& height);
// One side of the size; 0 for missing art.
int GetWidth(int gumpId);
int GetHeight(int gumpId);
void Draw(SpanFunc span, int gumpId, int x, int y, Pixel* dst, int pitch, int dstHeight);
void DrawClipped(SpanFunc span, int gumpId, const Rect& clip, int x, int y, Pixel* dst, int pitch,
                 int dstHeight);
void DrawOriented(SpanFunc span, int gumpId, const Rect& clip, int x, int y, Pixel* dst, int pitch,
                  int dstHeight, int orientation);
Pixel GetPixel(int gumpId, int x, int y);

} // namespace GumpArt

} // namespace render
