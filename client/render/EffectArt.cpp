#include "render/EffectArt.h"

#include "render/ArtLookup.h"
#include "render/BlendTables.h"
#include "render/Rotated.h"
#include "render/Spans.h"

namespace render {

namespace {

// Hue numbers past the table are drawn without a hue rather than read out of it.
constexpr int EFFECT_MAX_HUE = 3000;

bool EffectHued(int hue)
{
    return hue > 0 && hue <= EFFECT_MAX_HUE;
}

} // namespace

bool EffectArtRect(int graphic, int angle, int x, int y, Rect& out)
{
    const ArtImage* art = GetArtItem(LAND_ART_IDS + (graphic & 0x3FFF));
    if (!art)
        return false;
    const int w = art->width(), h = art->height();
    out.left = x - w / 2;
    out.right = out.left + w;
    out.top = y - h;
    out.bottom = y;
    if ((angle & 0xFF) != 0 && w > 0)
        RotateRectBounds(angle & 0xFF, out);
    return true;
}

void DrawEffectArt(int graphic, int angle, int x, int y, const Rect& clip, int hue, int renderMode)
{
    const ArtImage* art = GetArtItem(LAND_ART_IDS + (graphic & 0x3FFF));
    if (!art)
        return;
    const int left = x - art->width() / 2;
    const int top = y - art->height();
    const bool hued = EffectHued(hue);
    const bool opaque = IsOpaqueBlendMode(renderMode);
    if (!opaque)
        SelectBlendTable(renderMode);
    if ((angle & 0xFF) != 0) {
        const int a = angle & 0xFF;
        if (opaque && hued)
            DrawRotatedArtRunsGreyHue(art, clip, left, top, a, hue);
        else if (opaque)
            DrawRotatedArtRuns(art, clip, left, top, a);
        else if (hued)
            DrawRotatedArtRunsHueBlend(art, clip, left, top, a, hue);
        else
            DrawRotatedArtRunsBlend(art, clip, left, top, a);
        return;
    }
    if (hued)
        SetCurrentHue(hue - 1);
    // A blended hue goes through the mode's table like the turned drawers' hue-then-blend, with
    // the hue's colour at the green level; the 75 percent blend of item art knows no mode.
    const SpanFunc span =
        opaque ? (hued ? RunHue : SpanCopy) : (hued ? RunHueGreenTranslucent : RunTranslucent);
    DrawArtRuns(span, art, clip, left, top);
}

void DrawAttachedEffectArt(int graphic, int angle, const Rect& objectRect, const Rect& clip, int hue,
                           int renderMode)
{
    const ArtImage* art = GetArtItem(LAND_ART_IDS + (graphic & 0x3FFF));
    if (!art)
        return;
    const int cx = (objectRect.left + objectRect.right) / 2;
    const int cy = (objectRect.top + objectRect.bottom) / 2;
    DrawEffectArt(graphic, angle, cx, cy + art->height() / 2, clip, hue, renderMode);
}

void DrawAttachedEffects(const AttachedEffectArt* chain, const Rect& objectRect, const Rect& clip)
{
    // The chain is short and each link is unlinked by its effect before the effect goes.
    for (const AttachedEffectArt* e = chain; e; e = e->next)
        DrawAttachedEffectArt(e->graphic, e->angle, objectRect, clip, e->hue, e->renderMode);
}

} // namespace render
