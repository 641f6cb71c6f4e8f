// CResizeGump: the white outline the player drags to give a scroll-shaped window a new size. It
// starts over the owner, takes the mouse capture, follows the pointer from where it was pressed on
// the owner (each side clamped to its bounds, the width kept even) and on release hands the size
// to the owner's OnResize and goes away.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <vector>

class CThumbGump;

// The text windows' resize moves their children with the right and bottom edges: those in the
// right or bottom half (and `alsoMoved`) by dw and dh, the scroll thumb along the right edge with
// its track dh longer.
void MoveChildrenWithEdges(CGump& window, CThumbGump* thumb, CGump* alsoMoved, int dw, int dh);

class CResizeGump : public CGump {
public:
    static constexpr int EDGE = 2;

    CResizeGump(int x, int y, int width, int height, int minWidth, int minHeight, int maxWidth, int maxHeight,
                CGump* owner, int tag);

    // The outline over `owner` at its size, registered topmost with the capture; null without an
    // owner.
    static CResizeGump* Open(CGump* owner, int minWidth, int minHeight, int maxWidth, int maxHeight,
                             int tag = 0);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int, int) override {}
    // It goes when the drag that made it ends.
    bool IsDisposable() override { return false; }

    int outlineWidth = 0, outlineHeight = 0;
    int minimumWidth = 0, minimumHeight = 0, maximumWidth = 0, maximumHeight = 0;
    // The pointer (in the outline's coordinates) and the owner's size when the outline was made:
    // the pointer's offset from that point is the change of size.
    int startX = 0, startY = 0, startWidth = 0, startHeight = 0;
    KeptPtr<CGump> ownerWindow;
    int tag = 0;

private:
    std::vector<render::Pixel> m_white;
};
