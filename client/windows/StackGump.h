// CStackGump: asks how many to take when the player lifts a pile of two or more. The amount is
// set with the slider or typed; OK or Enter lifts that many and closes the window.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class CButtonGump;
class CThumbGump;

class CStackGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2140;
    static constexpr int THUMB_ART = 2117;
    static constexpr int THUMB_PRESSED_ART = 2118;
    static constexpr int OK_ART = 2141; // pressed 2142
    static constexpr int OK_HOVER_ART = 2076;
    static constexpr int TEXT_FONT = 1;
    static constexpr int TEXT_HUE = 902;

    // The item may be null (a bare window: maximum 1, amount 0).
    CStackGump(int x, int y, CObj* item);
    ~CStackGump() override;

    void Redraw();
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnScroll(int position, int range, CGump* thumb) override;
    void OnKey(int key) override;
    void OnFocusCommitted() override { Redraw(); }
    bool IsStackGump() override { return true; }

    // Closes the window and lifts the chosen amount (nothing for 0).
    void Confirm();
    // Opened by a lift that is still under way: the window rides on the pointer by its centre until
    // the button comes up.
    void HoldAtCentre();

    bool typed = false;
    uint32_t amount = 0;
    uint32_t maximum = 1;
    std::string text;
    KeptPtr<CThumbGump> slider;
    KeptPtr<CButtonGump> okButton;

private:
    void PlaceSlider();
    bool dragging = false;
};
