// The four thin gumps that frame the game area from outside (top, bottom, left, right). Dragging
// one moves the game area inside the main window; it never leaves the window. They exist while
// the setting "AllowWindowResize" was on when the world view was made, and are rebuilt whenever
// the game view's size changes.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

class GameAreaEdgeGump : public CGump {
public:
    enum Which { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3, COUNT = 4 };
    static constexpr int HORIZONTAL_ART = 2700;
    static constexpr int VERTICAL_ART = 2701;

    explicit GameAreaEdgeGump(int which);
    ~GameAreaEdgeGump() override;

    // Makes the four edges (the world view's constructor) and lays them out again (world entry,
    // a new game-view size).
    static void CreateAll();
    static void RelayoutAll();
    // The edge of a side, null when there is none.
    static GameAreaEdgeGump* Edge(int which);

    // Size, place and picture for the side from the current game-view size.
    void Build(int which);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

    bool IsGameAreaRelative() override { return true; }
    bool IsGameAreaEdge() override { return true; }
    bool IsTransparent() override { return false; }
    bool IsDisposable() override { return false; }

    int which = TOP;
    bool dragging = false;
    int32_t anchorX = 0, anchorY = 0;

private:
    struct State {
        KeptPtr<GameAreaEdgeGump> edges[COUNT];
    };
    static State& state();
    // The press point relative to the game area's corner.
    void Anchor(int x, int y);
};
