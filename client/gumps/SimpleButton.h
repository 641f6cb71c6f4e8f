// SimpleButton: a three-state image button (normal, hover, pressed) that tells a listener object,
// not its parent, when it is released. The skill-lock button builds on it.
#pragma once

#include "gumps/Gump.h"

// What child controls report to when their owner is not their parent window: a numeric id.
class ControlListener {
public:
    virtual ~ControlListener() = default;
    virtual void Notify(uint32_t id) = 0;
};

class SimpleButton : public CGump {
public:
    // The art is drawn this far into the button's own bitmap.
    static constexpr int ART_X = 10;
    static constexpr int ART_Y = 7;

    // Every field cleared; the deriving class sets size, arts and listener, then MakeFrame.
    SimpleButton();

    // The bitmap from the current state.
    void RenderState();
    int CurrentArt() const;

    void Draw(const render::Rect& dirty) override;
    // Column 0 and row 0 miss.
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    bool IsDisposable() override { return false; }

    ControlListener* listener = nullptr;
    uint32_t listenerId = 0;
    bool pressed = false;
    bool hover = false;
    int pressedArt = 0;
    int hoverArt = 0;
    int normalArt = 0;
};
