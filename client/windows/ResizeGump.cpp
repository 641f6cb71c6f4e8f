/*
 * Draws a hollow white rectangle whose size follows the pointer, and passes that size on at
 * release. Open lays it over the owner and gives it the mouse capture, so the drag and the release
 * come here. Each drag step measures from the press point and the starting size, not from the step
 * before, so clamping and rounding don't add up.
 */
#include "windows/ResizeGump.h"

#include "core/MemoryManager.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/ThumbGump.h"
#include "render/GraphicManager.h"

#include <algorithm>

// The thumb is left out of the loop and moved last, sideways only, while its track takes the extra
// height. The halves are judged by the window's size at the time of the call: at width 200 a child
// at 100 stays and one at 101 moves by dw.
void MoveChildrenWithEdges(CGump& window, CThumbGump* thumb, CGump* alsoMoved, int dw, int dh)
{
    for (CGump* child = window.firstChild; child; child = child->next) {
        if (child == thumb)
            continue;
        const int mx = child == alsoMoved || child->x > window.width / 2 ? dw : 0;
        const int my = child == alsoMoved || child->y > window.height / 2 ? dh : 0;
        if (mx || my)
            child->MoveBy(mx, my, true, nullptr, false);
    }
    if (thumb && VALIDATE_RAW_POINTER(thumb)) {
        thumb->MoveBy(dw, 0, true, nullptr, false);
        thumb->maxY += dh;
    }
}

// Each maximum is raised to at least its minimum, because std::clamp in the drag needs ordered
// bounds.
CResizeGump::CResizeGump(int ix, int iy, int w, int h, int minW, int minH, int maxW, int maxH,
                         CGump* ownerGump, int tagValue)
    : outlineWidth(w), outlineHeight(h), minimumWidth(minW), minimumHeight(minH),
      maximumWidth(std::max(minW, maxW)), maximumHeight(std::max(minH, maxH)), startWidth(w), startHeight(h),
      ownerWindow(ownerGump), tag(tagValue)
{
    name = "resize gump";
    x = ix;
    y = iy;
    width = pitch = w;
    height = h;
    // The press that opened the outline was on the owner's handle, a control of its own: the
    // owner never saw it, so its own press point is an old one. The outline grows from where the
    // pointer is now, in its own coordinates.
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    startX = px - ix;
    startY = py - iy;
}

CResizeGump* CResizeGump::Open(CGump* owner, int minWidth, int minHeight, int maxWidth, int maxHeight,
                               int tag)
{
    if (!owner || !VALIDATE_RAW_POINTER(owner))
        return nullptr;
    auto* outline = new CResizeGump(owner->x, owner->y, owner->width, owner->height, minWidth, minHeight,
                                    maxWidth, maxHeight, owner, tag);
    CGumpManager::AddGump(outline, nullptr);
    CGumpManager::SetCapture(outline);
    return outline;
}

void CResizeGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing || outlineWidth <= 0 || outlineHeight <= 0)
        return;
    // One white buffer serves the four strips. For an outline of 300 by 200 it holds 600 pixels: a
    // horizontal strip uses 600, a vertical one 400.
    const size_t longest = static_cast<size_t>(std::max(outlineWidth, outlineHeight)) * EDGE;
    if (m_white.size() < longest)
        m_white.assign(longest, render::GraphicManager::RGBToPixel(255, 255, 255));
    const int w = outlineWidth, h = outlineHeight;
    const int e = std::min({EDGE, w, h});
    const render::Pixel* white = m_white.data();
    GumpDraw::BlitToScreen(render::SpanCopy, white, w, w, e, x, y, dirty);
    GumpDraw::BlitToScreen(render::SpanCopy, white, w, w, e, x, y + h - e, dirty);
    GumpDraw::BlitToScreen(render::SpanCopy, white, e, e, h, x, y, dirty);
    GumpDraw::BlitToScreen(render::SpanCopy, white, e, e, h, x + w - e, y, dirty);
}

bool CResizeGump::HitTest(int px, int py)
{
    return px >= 0 && py >= 0 && px < outlineWidth && py < outlineHeight;
}

void CResizeGump::OnMouseDrag(int px, int py)
{
    // A start width of 300, pressed at 290 and dragged to 311, gives 321 and becomes 320 below.
    // With a minimum of 321 it becomes 322, if the maximum allows.
    int w = std::clamp(startWidth + (px - startX), minimumWidth, maximumWidth);
    const int h = std::clamp(startHeight + (py - startY), minimumHeight, maximumHeight);
    // An odd width rounds to an even one inside the bounds; a fixed width stays as it is.
    if (w % 2 != 0 && minimumWidth != maximumWidth)
        w = w - 1 >= minimumWidth ? w - 1 : std::min(w + 1, maximumWidth);
    outlineWidth = width = pitch = w;
    outlineHeight = height = h;
}

void CResizeGump::OnLButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // The size is handed over before the outline is queued for deletion; with no owner held, the
    // outline just goes.
    if (ownerWindow)
        ownerWindow->OnResize(outlineWidth, outlineHeight, tag);
    CGumpManager::DeleteLater(this);
}
