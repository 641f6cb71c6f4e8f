/*
 * Tracks pressed and hover from mouse events and picks the art from them, pressed winning over
 * hover. Draw paints that art straight to the screen, while RenderState refreshes the button's own
 * bitmap after a press or release.
 */
#include "gumps/SimpleButton.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"

SimpleButton::SimpleButton()
{
    name = "Simple button";
}

int SimpleButton::CurrentArt() const
{
    return pressed ? pressedArt : hover ? hoverArt : normalArt;
}

void SimpleButton::RenderState()
{
    render::Bitmap16* bitmap = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    ArtToBitmap(CurrentArt(), ART_X, ART_Y, *bitmap);
}

void SimpleButton::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    if (RectsIntersect(render::Rect{sx, sy, sx + width, sy + height}, dirty))
        GumpDraw::ArtToScreen(render::SpanCopyTransparent, CurrentArt(), sx, sy, dirty);
}

bool SimpleButton::HitTest(int px, int py)
{
    return px > 0 && px < width && py > 0 && py < height;
}

void SimpleButton::OnLButtonDown(int, int)
{
    pressed = true;
    RenderState();
}

void SimpleButton::OnLButtonUp(int, int)
{
    pressed = false;
    CGumpManager::SetCapture(nullptr);
    RenderState();
    // Notified last, when the button is already up and the mouse capture released, so the listener
    // finds it at rest.
    if (listener)
        listener->Notify(listenerId);
}

void SimpleButton::OnMouseOver(int, int)
{
    hover = true;
}

void SimpleButton::OnMouseLeave()
{
    hover = false;
}
