/*
 * Translates between a scroll position and the thumb's pixel coordinate. The two SetPosition
 * methods go from position to pixels; a drag goes the other way, moving the thumb and reporting
 * its offset from the start of the track to the parent. Both directions are bounded by the limits
 * the constructor works out. A press stores the grab point that the drag steps measure from until
 * the release.
 */
#include "gumps/ThumbGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"

#include <algorithm>
#include <cstdint>

CThumbGump::CThumbGump(int x_, int y_, bool vertical_, int trackEnd, CGump*, int art) : vertical(vertical_)
{
    name = "Thumb gump";
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    artId = art;
    render::GumpArt::GetSize(art, width, height);
    pitch = width;
    frames.resize(1);
    minX = x_;
    minY = y_;
    // The far limit leaves room for the thumb: a track ending at 200 with a thumb 20 high gives
    // maxY 180. On the other axis both limits are equal, which keeps a drag from moving the thumb
    // sideways.
    if (vertical) {
        maxX = x_;
        maxY = trackEnd - height;
    } else {
        maxX = trackEnd - width;
        maxY = y_;
    }
}

// With limits 10 and 109, position 5 of 10 gives 10 + 100 * 5 / 10 = 60. Position 10 of 10 gives
// 110, which the clamp brings back to 109. The product is formed in 64 bits so that a large
// position can't overflow it.
void CThumbGump::SetPosition(int position, int range)
{
    int& coord = vertical ? y : x;
    const int lo = vertical ? minY : minX, hi = vertical ? maxY : maxX;
    int64_t c = lo;
    if (range != 0)
        c = lo + (int64_t(hi) - lo + 1) * position / range;
    // When the track is shorter than the thumb, hi is below lo, and std::clamp needs ordered
    // bounds; the thumb then stays at lo.
    coord = static_cast<int>(std::clamp<int64_t>(c, lo, std::max(lo, hi)));
}

void CThumbGump::SetPositionByText(const std::vector<std::string>& lines, int textLeft, int textRight,
                                   int currentLine, int pixelOffset)
{
    const int wrapWidth = textRight - textLeft + 1;
    int64_t above = 0, total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        int widest = 0, lineHeight = 0, ascent = 0;
        render::FontManager::CalcInfoWrap(0, lines[i].c_str(), wrapWidth, &widest, &lineHeight, &ascent, 2);
        if (static_cast<int>(i) < currentLine)
            above += lineHeight;
        total += lineHeight;
    }
    // An empty journal has no text to share out.
    if (total <= 0) {
        y = minY;
        return;
    }
    const int64_t c = minY + (int64_t(maxY) - minY + 1) * (above + pixelOffset) / total;
    y = static_cast<int>(std::clamp<int64_t>(c, minY, std::max(minY, maxY)));
}

void CThumbGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    GumpDraw::ArtToScreen(render::SpanCopyTransparent, hover && hoverArt != 0 ? hoverArt : artId, sx, sy,
                          dirty);
}

bool CThumbGump::HitTest(int px, int py)
{
    return px >= 0 && px < width && py >= 0 && py < height;
}

void CThumbGump::OnLButtonDown(int px, int py)
{
    dragging = true;
    pressX = px;
    pressY = py;
}

void CThumbGump::Report(bool end)
{
    if (!parent)
        return;
    const int position = vertical ? y - minY : x - minX;
    const int range = vertical ? maxY - minY : maxX - minX;
    if (end)
        parent->OnScrollEnd(position, range, this);
    else
        parent->OnScroll(position, range, this);
}

void CThumbGump::OnMouseDrag(int px, int py)
{
    if (!dragging)
        return;
    // The pointer is given relative to the thumb, so the distance from the grab point is the
    // distance to move: y 40, pressed at 5 and now at 12, gives 47.
    const int newY = std::clamp(py + y - pressY, minY, std::max(minY, maxY));
    const int newX = std::clamp(px + x - pressX, minX, std::max(minX, maxX));
    MoveBy(newX - x, newY - y, true, nullptr, true);
    Report(false);
}

void CThumbGump::OnLButtonUp(int, int)
{
    // Cleared before the report, so a drag step that arrives after the release is ignored.
    dragging = false;
    CGumpManager::SetCapture(nullptr);
    Report(true);
}

void CThumbGump::OnRButtonDown(int px, int py)
{
    if (parent)
        parent->OnRButtonDown(px, py);
}

void CThumbGump::OnRButtonUp(int px, int py)
{
    // Left as the capture after a right click, the thumb would take the next left press anywhere
    // and scroll its window with every move of the pointer until the release.
    CGump::OnRButtonUp(px, py); // the base releases the capture
    if (parent)
        parent->OnRButtonUp(px, py);
}

void CThumbGump::OnMouseOver(int, int)
{
    Shell().SetPointerCursor(0);
    hover = true;
}

void CThumbGump::OnMouseLeave()
{
    hover = false;
}
