// CDragGump: the picture of the held item that follows the pointer while the player holds it. It
// keeps the mouse capture, marks the layer a worn item would take on a paperdoll under it, passes
// the right button on to the world view (walking while holding), and on the left release decides
// what the drop means: into a container, onto a mobile, onto a pile of the same kind, onto a
// paperdoll layer or to the ground. A drop that is not allowed plays the refusal sound and leaves
// the item on the pointer.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>

class CObj;

class CDragGump : public CGump {
public:
    static constexpr int REFUSAL_SOUND = 81;
    // Gump art stands for the display graphics from here on (graphic - GUMP_ART_OFFSET).
    static constexpr int FIRST_GUMP_GRAPHIC = 13700;
    static constexpr int LAST_GUMP_GRAPHIC = 13729;
    static constexpr int GUMP_ART_OFFSET = 11369;
    static constexpr int PILE_OFFSET = 5;
    // The foot of an item stands this far in from the picture's lower right corner.
    static constexpr int FOOT_INSET = 22;
    static constexpr int DROP_RANGE = 3;

    // Everything comes from the object manager's held object.
    CDragGump();
    ~CDragGump() override;

    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    bool IsTransparent() override { return true; }
    bool IsDisposable() override { return false; }
    bool IsDragGump() override { return true; }

    // The layer the held item is worn on.
    static int TargetLayer();
    // The holding ended without a drop (a refused lift, death, a lost connection): the picture
    // leaves the pointer, and the pointer is free at once.
    static void DeleteCurrent();
    // The picture on the pointer, null when none (or it is closing).
    static CDragGump* Current();

    KeptPtr<CGump> paperdollTarget;
    bool rightHeld = false;

private:
    void BuildPicture();
    void SetPaperdollTarget(CGump* target, int layer);
    // The world view's drop at a screen point: the object there, or the ground.
    void DropOnWorld(int screenX, int screenY);
    void DropOnGround(int screenX, int screenY);
    void Refuse();
    void Finish();
};
