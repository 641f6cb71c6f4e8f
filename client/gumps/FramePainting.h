// Resizable window decoration painted from gump art into a window's or control's own bitmap: the
// nine-piece frame with its optional ornaments, tiled fills, the three-piece bar and the
// translucent highlight bar. Missing art measures 0 x 0 and draws nothing.
#pragma once

#include "render/Bitmap16.h"

// How often an ornament's second position is drawn again before the pair is left out: for some
// art sizes no position keeps the pair apart.
constexpr int ORNAMENT_PLACEMENT_TRIES = 64;

// Two positions along a side of length `length` for ornaments of extents a and b: at least 10 from
// each end and at least a + 10 apart. False when the side is too short, or when no second position
// was found within ORNAMENT_PLACEMENT_TRIES draws (the pair is then left out).
bool PlaceOrnamentPair(int length, int a, int b, int& p1, int& p2);

// Nine arts from `baseArt`: corners, edges tiled between them and the centre tiled inside. Unless
// `noOrnaments`, the ornament pairs baseArt + 11 .. + 18 are placed at random along each side.
void DrawNinePieceFrame(int baseArt, render::Bitmap16& bitmap, bool noOrnaments);
void DrawNinePieceFrameRect(int x, int y, int w, int h, int baseArt, render::Bitmap16& bitmap,
                            bool noOrnaments);
void TileGumpArt(int art, render::Bitmap16& bitmap);
// With `checker` every second opaque pixel is copied, the pattern shifting by one on each row.
void TileGumpArtRect(int x, int y, int w, int h, int art, render::Bitmap16& bitmap, bool checker);
// Left cap, tiled middle and right cap across the whole bitmap; nothing unless all three exist.
void DrawThreePieceBar(int baseArt, render::Bitmap16& bitmap);
// Blends the shape of two cap arts and the band between them half way toward white.
void DrawHighlightBar(int x, int y, int width, int baseArt, render::Bitmap16& bitmap);
