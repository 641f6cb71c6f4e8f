// CToggleControlGump: a check box with an 8-bit label beside it. A release flips it and tells the
// parent through OnControl; the owner sets the disabled flag and the hover arts and calls Redraw.
#pragma once

#include "gumps/Gump.h"

#include <string>

class CToggleControlGump : public CGump {
public:
    CToggleControlGump(int x, int y, int ignored, int uncheckedArt, int checkedArt, int font, int hue,
                       const char* label, bool checked, int disabledUncheckedArt, int disabledCheckedArt);

    // Renders the box from the checked, disabled and hover state (the label stays).
    void Redraw();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    bool IsToggleControl() override { return true; }

    int checkedArt = 0;
    int disabledUncheckedArt = 0;
    int disabledCheckedArt = 0;
    int hoverUncheckedArt = 0;
    int hoverCheckedArt = 0;
    bool pressed = false;
    bool hover = false;
    bool checked = false;
    bool disabled = false;
};
