// CGump: the base of every window, control and overlay on the screen. This holds what the
// application shell routes input to and draws: position, size, visibility, the parent link of a
// child control, the input operations and the kind predicates. The window classes add to it.
#pragma once

#include "core/PointerRegistry.h"

#include <cstdint>

// Key codes above this one carry a virtual key (0xE000 + key) instead of a character.
constexpr int GUMP_KEY_VIRTUAL_BASE = 0xE000;

class CGump : public ValidatedObject {
public:
    CGump(int x, int y, int width, int height);
    // Leaves the manager's list and every role it held (focus, capture, mouse-over ...).
    virtual ~CGump();
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;

    virtual void BringToFront();
    // The child control under a point in this gump's coordinates; this gump when none.
    virtual CGump* GetChildAt(int x, int y);
    // Draws into the back buffer; the base class has no picture.
    virtual void Draw() {}
    // Whether a screen point lies on the gump.
    virtual bool HitTest(int screenX, int screenY) const;

    // Mouse input in gump coordinates. The base releases the mouse capture on a button release.
    virtual void OnLButtonDown(int x, int y);
    virtual void OnLButtonUp(int x, int y);
    virtual void OnRButtonDown(int x, int y);
    virtual void OnRButtonUp(int x, int y);
    virtual void OnMouseOver(int x, int y);
    virtual void OnMouseLeave();
    virtual void OnMouseDrag(int x, int y);
    virtual void OnHoverTick();
    // A character, or GUMP_KEY_VIRTUAL_BASE plus a virtual key.
    virtual void OnKey(int code);
    // A child control reports a change.
    virtual void OnControl(CGump* child);
    // Per fast step.
    virtual void Update() {}
    // The serial of the item under a point (container windows), 0 when none.
    virtual uint32_t GetItemSerialAt(int x, int y);

    // Kind predicates (no run-time type information).
    virtual bool IsGenericGump() const { return false; } // server-defined
    virtual bool IsContainerGump() const { return false; }
    virtual bool IsBarkGump() const { return false; } // speech label
    virtual bool IsItemPropGump() const { return false; }
    virtual bool IsOptionsGump() const { return false; }
    virtual bool IsHotKeyField() const { return false; }    // the options window's key field
    virtual bool IsTextInputField() const { return false; } // 8-bit or UTF-16 single-line field
    virtual bool IsContextHelpGump() const { return false; }

    void ScreenToGumpCoords(int screenX, int screenY, int& x, int& y) const;
    // Screen position of the gump's top-left corner (children are placed inside their parent).
    int ScreenX() const;
    int ScreenY() const;
    // Moves the gump so that it lies inside the game area.
    void ClampToScreen();

    int x, y, width, height;
    bool visible = true;
    CGump* parent = nullptr;
};
