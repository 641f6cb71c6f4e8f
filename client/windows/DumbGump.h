// The picture window: a fixed picture (copied pixels, a gump art, or an item art drawn in its
// place) that never takes the mouse. The options window, the resize frame and the weather's
// particles use it as a plain picture holder.
#pragma once

#include "gumps/Gump.h"

class CDumbGump : public CGump {
public:
    // `pixels` (width x height, row by row) are copied when given; the gump art is drawn over
    // them with a plain copy unless it is -1. A non-zero item art is drawn instead of the frame.
    CDumbGump(int x, int y, int unused, int width, int height, int itemArt, const render::Pixel* pixels,
              int gumpArt);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int, int) override { return false; }
    CGump* GetGumpAt(int, int, CGump*) override { return nullptr; }
    // A picture belongs to whoever shows it (the weather's particles among them), not to the
    // player's close-all commands.
    bool IsDisposable() override { return false; }

    // The picture's pixels, to draw into.
    render::Bitmap16* Picture() { return CurrentBitmap(); }

    int itemArt = 0;
    // Mixed half and half with what lies under it.
    bool blend = false;
};
