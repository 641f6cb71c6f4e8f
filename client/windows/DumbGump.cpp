/*
 * Holds one picture frame, filled from copied pixels, gump art or both, and draws either that
 * frame or an item art at the window's screen position.
 */
#include "windows/DumbGump.h"

#include "gumps/GumpDraw.h"
#include "render/ArtImage.h"
#include "render/ArtLookup.h"
#include "render/Spans.h"

#include <algorithm>

CDumbGump::CDumbGump(int x, int y, int, int w, int h, int itemArtIn, const render::Pixel* pixels, int gumpArt)
    : CGump(x, y, nullptr, nullptr, 1, w, h), itemArt(itemArtIn)
{
    name = "dumb gump";
    noHitTest = true;
    render::Bitmap16* frame = MakeFrame(0, std::max(w, 0), std::max(h, 0));
    if (!frame)
        return;
    // Reads width x height pixels, so the caller's buffer must hold at least that many.
    if (pixels)
        std::copy(pixels, pixels + frame->pixels.size(), frame->pixels.begin());
    if (gumpArt != -1 && !frame->pixels.empty())
        render::GumpArt::Draw(render::SpanCopy, gumpArt, 0, 0, frame->pixels.data(), frame->width,
                              frame->height);
}

void CDumbGump::Draw(const render::Rect& dirty)
{
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    // Returns even if the item art is not found: the frame is not drawn in its place.
    if (itemArt != 0) {
        if (const render::ArtImage* art = render::GetArtItem(itemArt))
            render::DrawArtRuns(render::SpanCopy, art, dirty, sx, sy);
        return;
    }
    if (const render::Bitmap16* frame = CurrentBitmap())
        GumpDraw::BitmapToScreen(blend ? render::SpanBlendHalf : render::SpanCopyTransparent, *frame, sx, sy,
                                 dirty);
}
