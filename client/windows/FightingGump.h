// CFightingGump: the fighting style window. Two modes as a pair of radio buttons; in mode 1 two
// sliders set two values from 0 to 100. Apply (or OK) remembers the choice and sends it with the
// war-mode message; reopening shows the remembered choice. It can be minimised to a small picture.
//
// WindowPixelHitTest, DrawWindowFrame and WindowButtonUp are the hit test, drawing and button release the
// book-like and scroll-shaped windows share with it.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>

class CButtonGump;
class CThumbGump;

// The frame the window shows: frame 1 while minimised (when it has one), else frame 0.
const render::Bitmap16* ShownWindowFrame(const CGump* window);
// A point hits where the current frame (frame 1 while minimised) has an opaque pixel.
bool WindowPixelHitTest(CGump* window, int x, int y);
// A point hits one of the window's visible children.
bool ChildrenHitTest(CGump* window, int x, int y);
// Draws the current frame (frame 1 while minimised) and, unless minimised, the children over it.
void DrawWindowFrame(CGump* window, const render::Rect& dirty);
// The release of the family: the button-down and drag states end, a double click restores a
// minimised window, and the capture goes.
struct WindowClickState {
    bool buttonDown = false;
    bool dragStarted = false;
    int clickState = 0;
    uint32_t clickTime = 0;
};
void WindowButtonUp(CGump* window, WindowClickState& state);
// A pending first click ends: its double-click time ran out, or the pointer left the window (no
// hover tick would end it then, and a press on coming back would pair with it as a double click).
// A button still held turns it into a drag.
void ResolvePendingClick(WindowClickState& state);

class CFightingGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2110;
    static constexpr int MINIMISED_ART = 2131;
    static constexpr int SLIDER_ART = 2117;
    static constexpr int SLIDER_PRESSED_ART = 2118;
    static constexpr int TRACK_START = 92, TRACK_END = 197;

    // The remembered choice: mode 0 or 1 and the two values.
    struct Choice {
        uint8_t mode = 0, value1 = 0, value2 = 0;
    };
    struct State {
        Choice remembered;
        KeptPtr<CFightingGump> open;
    };
    static State& state();

    CFightingGump(int x, int y);
    ~CFightingGump() override;

    // Remembers and sends the choice the controls show.
    void Apply();
    // The value a slider shows (0-100).
    int SliderValue(const CThumbGump* slider) const;
    // Moves a slider's thumb one pixel along its track while the sliders are shown.
    void Nudge(CThumbGump* slider, int step);
    bool ModeOne() const;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnControl(CGump* child) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnMouseLeave() override;
    bool IsFightingGump() override { return true; }

    KeptPtr<CThumbGump> slider1;
    KeptPtr<CThumbGump> slider2;
    KeptPtr<CButtonGump> modeOne;
    KeptPtr<CButtonGump> modeZero;
    WindowClickState click;
};
