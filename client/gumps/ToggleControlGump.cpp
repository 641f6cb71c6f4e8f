/*
 * Keeps the box and its label in one bitmap and repaints only the box when the state changes. The
 * constructor draws the label once, then calls Redraw, which picks the art from the hover,
 * disabled and checked flags. A release flips the check, redraws and then tells the parent, so the
 * parent finds the new state already in place.
 */
#include "gumps/ToggleControlGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"

CToggleControlGump::CToggleControlGump(int x_, int y_, int, int uncheckedArt, int checkedArt_, int font,
                                       int hue, const char* label, bool checked_, int disabledUncheckedArt_,
                                       int disabledCheckedArt_)
    : checkedArt(checkedArt_), disabledUncheckedArt(disabledUncheckedArt_),
      disabledCheckedArt(disabledCheckedArt_), checked(checked_)
{
    name = "ToggleControl gump";
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    // The base class's art field holds the unchecked art, which Redraw also uses to size the box
    // area.
    artId = uncheckedArt;
    int artW = 0, artH = 0;
    render::GumpArt::GetSize(uncheckedArt, artW, artH);
    int labelW = 0, labelH = 0, baseline = 0;
    if (label)
        render::FontManager::CalcInfo(font, label, &labelW, &labelH, &baseline);
    // The label stands 4 pixels to the right of the box, and the total is rounded up to an even
    // width: 19 + 40 + 4 = 63 becomes 64.
    width = artW + labelW + 4;
    if (width & 1)
        ++width;
    height = artH;
    pitch = width;
    render::Bitmap16* bitmap = MakeFrame(0, width, height);
    // The label is centred on the box by its height, then moved down to its baseline: art 20 high,
    // label 12 and baseline 9 give 4 + 9 + 2 = 15.
    if (label && bitmap && !bitmap->pixels.empty())
        render::FontManager::Drawstring(artW + 4, (artH - labelH) / 2 + baseline + 2, font, hue, label,
                                        bitmap->pixels.data(), bitmap->width,
                                        render::Rect{0, 0, bitmap->width, bitmap->height});
    Redraw();
}

void CToggleControlGump::Redraw()
{
    render::Bitmap16* bitmap = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!bitmap || bitmap->pixels.empty())
        return;
    int artW = 0, artH = 0;
    render::GumpArt::GetSize(artId, artW, artH);
    // Rounded up to even, 19 to 20. The cleared area ends before the label, which starts at artW +
    // 4. Clearing comes first so that no pixel of the former art is left where the new one draws
    // nothing.
    const int boxW = (artW + 1) & ~1;
    for (int r = 0; r < artH && r < bitmap->height; ++r)
        for (int c = 0; c < boxW && c < bitmap->width; ++c)
            bitmap->at(c, r) = 0;
    int art;
    // Hover art wins even over the disabled look, but only if an unchecked hover art was set;
    // otherwise hovering changes nothing in the box.
    if (hover && hoverUncheckedArt != 0)
        art = checked ? hoverCheckedArt : hoverUncheckedArt;
    else if (disabled)
        art = checked ? disabledCheckedArt : disabledUncheckedArt;
    else
        art = checked ? checkedArt : artId;
    ArtToBitmap(art, 0, 0, *bitmap);
}

void CToggleControlGump::Draw(const render::Rect& dirty)
{
    if (visible && !closing)
        BlitCurrentBitmap(dirty);
}

bool CToggleControlGump::HitTest(int px, int py)
{
    return InsideCurrentBitmap(px, py);
}

void CToggleControlGump::OnLButtonDown(int px, int py)
{
    if (parent)
        parent->BringToFront(false);
    pressed = true;
    pressX = px;
    pressY = py;
}

void CToggleControlGump::OnLButtonUp(int, int)
{
    pressed = false;
    // The capture is given up before the disabled test, or a disabled box would hold on to the
    // mouse after a click.
    CGumpManager::SetCapture(nullptr);
    if (disabled)
        return;
    checked = !checked;
    Redraw();
    if (parent)
        parent->OnControl(this);
}

void CToggleControlGump::OnRButtonUp(int px, int py)
{
    CGumpManager::SetCapture(nullptr);
    if (parent)
        parent->OnRButtonUp(px, py);
}

void CToggleControlGump::OnMouseOver(int, int)
{
    // Only the first move onto the box can redraw it; further moves find hover already set.
    if (!hover) {
        hover = true;
        if (hoverUncheckedArt != 0)
            Redraw();
    }
    if (!disabled)
        Shell().SetPointerCursor(0);
}

void CToggleControlGump::OnMouseLeave()
{
    if (hover) {
        hover = false;
        if (hoverUncheckedArt != 0)
            Redraw();
    }
}
