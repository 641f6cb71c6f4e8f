// CThumbGump: the draggable scroll thumb. It moves along its track inside the parent (vertical or
// horizontal) and reports every drag step through the parent's OnScroll and the release through
// OnScrollEnd, with its position and the track's length.
#pragma once

#include "gumps/Gump.h"

#include <string>
#include <vector>

class CThumbGump : public CGump {
public:
    // Sized from the art; the track runs from (x, y) to `trackEnd` minus the thumb's size.
    CThumbGump(int x, int y, bool vertical, int trackEnd, CGump* parent, int art);

    // Position in 0 .. range along the track; a range of 0 puts the thumb at its start.
    void SetPosition(int position, int range);
    // A journal-style window's thumb: the share of the laid-out text above the window's current
    // line (plus its pixel offset into it), each line wrapped with bitmap font 0 to the text width
    // with a continuation indent of 2.
    void SetPositionByText(const std::vector<std::string>& lines, int textLeft, int textRight,
                           int currentLine, int pixelOffset);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int x, int y) override;
    bool IsThumb() override { return true; }

    bool vertical = true;
    bool hover = false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int hoverArt = 0;
    bool dragging = false;

private:
    void Report(bool end);
};
