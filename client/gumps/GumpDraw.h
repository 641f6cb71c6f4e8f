// Drawing into the back buffer during a draw pass of the gump manager, and the window framework's
// one hue look-up. Every screen write is clipped to the dirty rectangle, to the screen and to the
// pass's piece of the ring, so a gump partly off the screen never writes outside the buffer.
#pragma once

#include "render/Bitmap16.h"
#include "render/Pixel.h"
#include "render/Spans.h"

#include <cstdint>
#include <optional>

namespace GumpDraw {

// Whether a draw pass runs (outside one, screen drawing does nothing).
bool PassActive();
// Copies a w x h picture (row stride srcPitch) placed at screen (sx, sy) through the span.
void BlitToScreen(render::SpanFunc span, const render::Pixel* src, int srcPitch, int w, int h, int sx, int sy,
                  const render::Rect& dirty);
void BitmapToScreen(render::SpanFunc span, const render::Bitmap16& bitmap, int sx, int sy,
                    const render::Rect& dirty);
// Gump art at screen (sx, sy).
void ArtToScreen(render::SpanFunc span, int artId, int sx, int sy, const render::Rect& dirty);
// Keeps what lies under a screen rectangle of the pass's piece (cut to the screen) so that the
// pass can put it back once the frame is presented. A pixel is kept only the first time, before
// anything of this pass covered it.
void SaveUnder(const render::Rect& screenRect);
// Starts a draw pass over the back buffer `pixels` whose change count is `changes` (empty when
// the shell keeps none): what earlier passes kept is trusted only if that count has not moved
// since their restore.
void BeginPass(const render::Pixel* pixels, std::optional<uint64_t> changes);
// Starts a piece of a draw pass: rectangles kept for another piece say nothing of this one.
void BeginPiece();
// Puts back every pixel written since the last restore into the back buffer `pixels` of `size`.
// With `changes`, the buffer's count at the pass's start and still the same, what was kept stays
// for the next pass; without, it is let go.
void RestoreSaved(render::Pixel* pixels, ptrdiff_t size, std::optional<uint64_t> changes);
// Lets go of everything kept (the save buffer was made anew).
void ForgetSaved();
// For a window that writes the whole back buffer itself, in place of the world (a movie's
// picture): what the pass drew so far is put back first and nothing kept before is trusted
// after, for the picture that follows is the world the next windows cover.
void ReleaseScreen();

} // namespace GumpDraw

// The hue-table row (0-based) of a hue number: numbers 1 to the table size name row number - 1;
// 0 and numbers outside the table give row 0, the table's default row.
int GumpHueRow(int hue);
// Colour `index` (0-31) of a hue number's row.
render::Pixel GumpHueColour(int hue, int index);

// A picture inside a control's own bitmap: gump art at (x, y) with colour 0 transparent, cut to
// the bitmap (and to `clip` for the clipped form).
void ArtToBitmap(int artId, int x, int y, render::Bitmap16& bitmap, render::SpanFunc span = nullptr);
void ArtToBitmapClipped(int artId, const render::Rect& clip, int x, int y, render::Bitmap16& bitmap,
                        render::SpanFunc span = nullptr);
void ClearBitmap(render::Bitmap16& bitmap);
