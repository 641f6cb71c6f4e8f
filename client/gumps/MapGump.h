// CMapGump, the world view: the one gump over the game area that turns mouse input on the world into
// the player's actions. A single click looks at an object (or asks for its context menu), a double
// click uses it (attacks in war mode), pressing and moving lifts an item or pulls a status window
// off a mobile, the right button walks toward the pointer and a right double click walks there by
// pathfinding, Alt-click follows a mobile, and while a target cursor is up a click answers it,
// after a confirmation where the answer may flag the player criminal. It draws nothing: the
// renderer reads the mobile it highlights and the object under the pointer.
//
// A single click waits for the double-click time to pass before it is resolved (by the hover
// tick), so that the first press of a double click never looks at the object.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>

class CMobile;

class CMapGump : public CGump {
public:
    static constexpr int DRAG_DISTANCE = 4;

    // Made once at start-up, hidden until the player is in the world.
    CMapGump();
    ~CMapGump() override;
    // The world view, null before it is made and after it is gone.
    static CMapGump* Current();

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override { HandleMouseMove(x, y); }
    void OnMouseLeave() override { HandleMouseMoveAway(); }
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnHelpRequest(int x, int y) override;
    bool AcceptsDrop() override { return true; }
    bool IsGameAreaRelative() override { return true; }
    bool IsMapGump() override { return true; }
    bool IsDisposable() override { return false; }

    void HandleMouseMove(int x, int y);
    void HandleMouseMoveAway();
    // The single click at a point of the view.
    void ClickAt(int x, int y);
    // The start of a drag at the press point.
    void DragFrom(int x, int y);
    void PathfindTo(int x, int y);

    // The references the renderer marks, checked for life first (null when gone).
    CMobile* HighlightedMobile();
    CObj* HoveredObject();
    // Marks another mobile (null: none); both the old and the new one are redrawn.
    void SetHighlightedMobile(CObj* mobile);

    uint32_t pressedSerial = 0;
    bool gestureCancelled = false;
    bool leftDown = false;
    bool dragStarted = false;
    uint32_t leftPressTime = 0;
    int leftClickState = 0;
    bool rightDown = false;
    bool walkPending = false;
    uint32_t rightPressTime = 0;
    int rightClickState = 0;
    int rightPressX = 0, rightPressY = 0;
    KeptPtr<CObj> highlightedMobile;
    KeptPtr<CObj> hoveredObject;

private:
    void ResolvePendingClick();
    void SetHoveredObject(CObj* object);
};

// The look request, or the object's property window where the server offers properties.
void SingleClickObject(CObj* object);
// Use, open, attack or the own paperdoll, by what the object is and the player's mode.
void DoubleClickObject(CObj* object);
// The yes/no questions before a target answer or an attack that may flag the player criminal.
void ConfirmCriminalAction(uint32_t serial);
void ConfirmAttack(uint32_t serial);
