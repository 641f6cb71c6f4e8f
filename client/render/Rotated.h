// Item art drawn rotated by an angle of 256 steps a turn, for the graphic effects: a plain copy,
// a blend through the current translucency table, a hue then blend, and a grey then hue. The
// run variants rotate a whole image placed at (x, y); the pixel variants rotate a source
// rectangle of it. Parts of the rotated image outside the unrotated box are not drawn. All draw
// into the draw target.
#pragma once

#include "render/ArtImage.h"
#include "render/Pixel.h"

namespace render {

void DrawRotatedArtRuns(const ArtImage* image, const Rect& clip, int x, int y, int angle);
void DrawRotatedArtRunsBlend(const ArtImage* image, const Rect& clip, int x, int y, int angle);
// `hue` is a hue number (row hue - 1).
void DrawRotatedArtRunsHueBlend(const ArtImage* image, const Rect& clip, int x, int y, int angle, int hue);
void DrawRotatedArtRunsGreyHue(const ArtImage* image, const Rect& clip, int x, int y, int angle, int hue);

void DrawRotatedArt(const ArtImage* image, const Rect& source, int x, int y, int angle, const Rect& clip);
void DrawRotatedArtBlend(const ArtImage* image, const Rect& source, int x, int y, int angle,
                         const Rect& clip);
void DrawRotatedArtHueBlend(const ArtImage* image, const Rect& source, int x, int y, int angle,
                            const Rect& clip, int hue);
void DrawRotatedArtGreyHue(const ArtImage* image, const Rect& source, int x, int y, int angle,
                           const Rect& clip, int hue);

// Replaces the rectangle by the bounding box of its corners turned about its centre. The box is
// computed in the same orientation as the drawing, so at angle 0 it is the rectangle itself and
// it always covers the image's last row.
void RotateRectBounds(int angle, Rect& rect);

} // namespace render
