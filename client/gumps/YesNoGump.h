// CYesNoGump: a small confirmation window centred on the screen with a short question and YES and
// NO buttons. The box decides nothing: the buttons call the caller's callbacks with the box, and
// the callbacks close it (CloseGumpCallback). Enter, Esc, a right click and the close-all
// operations leave it open.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ButtonGump.h"

#include <string>

class CYesNoGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2070;
    static constexpr int YES_ART = 2074; // pressed 2075, hover 2076
    static constexpr int NO_ART = 2071;  // pressed 2072, hover 2073
    static constexpr int TEXT_FONT = 1;
    static constexpr int TEXT_HUE = 902;

    CYesNoGump(const char* text, ButtonCallback yes, ButtonCallback no, CGump* owner);
    ~CYesNoGump() override;

    // The last box made that is still open, or null.
    static CYesNoGump* Current();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnEnter() override {}
    void OnEscape() override {}
    bool IsDisposable() override { return false; }

    bool dragging = false;
    // The window that opened the box, for the callbacks (they check it before use).
    KeptPtr<CGump> ownerWindow;
    KeptPtr<CButtonGump> yesButton;
    KeptPtr<CButtonGump> noButton;

protected:
    // For a box that lays itself out: the name, the owner and the exclusive input; it does not
    // become the current box.
    explicit CYesNoGump(CGump* owner);
    // A push button of three arts (normal, pressed, hover) under the box.
    static CButtonGump* AddArtButton(CGump* box, int x, int y, int art, ButtonCallback callback);
};
