// Dirty rectangles and the back-buffer ring of the world view.
//
// Nothing in the world view is redrawn unless code declares the screen area it changed. The
// declared areas are kept as a list of disjoint rectangles, so no pixel is drawn twice in a frame.
// The back buffer is a ring: screen pixel (x, y) lives at (start + y * pitch + x) modulo the
// buffer size, so scrolling the view moves the start instead of copying pixels; a rectangle that
// would straddle the wrap is split where the buffer wraps. While the dead-screen effect runs
// (the graphic manager's counter is non-zero) requests and full redraws are ignored.
#pragma once

#include "render/Pixel.h"

#include <cstdint>

// Declare a screen rectangle changed. Null is logged and ignored.
void DirtyRect(const render::Rect* rect);
// Add one rectangle that does not cross the ring wrap.
void DirtyRect_Internal(const render::Rect* rect);

class DirtyRects {
public:
    static constexpr int MAX_RECTS = 1024;
    static constexpr int NORMAL_LIMIT = 256;
    static constexpr int PREVIEW_LIMIT = 1024;

    // The back buffer the world is drawn into (owned by the display), pitch x rows pixels, and
    // the screen size used for clamping. Setting a buffer resets the ring and the list.
    static void SetBackBuffer(render::Pixel* pixels, int pitch, int rows);
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();
    // The buffer for writing into: taking it counts as a change.
    static render::Pixel* Buffer();
    // Moves with every write of the world into the buffer (a drawn rectangle, a clear, a scroll, a
    // darkening, a new buffer); a copy of what lay there is current while it stands still.
    static uint64_t Changes();
    static int Pitch();
    static int Rows();

    // Ring start in pixels, and its split into column and row offsets.
    static int32_t Start();
    static int ColumnOffset();
    static int RowOffset();

    static int Count();
    static const render::Rect& At(int i);
    static bool FullRedraw();
    static void SetLimit(int limit);
    static int Limit();

    // Empty list, no pending full redraw, ring at 0.
    static void Reset();
};
