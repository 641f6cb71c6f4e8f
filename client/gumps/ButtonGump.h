// Push buttons: CButtonGump (art or a plain rectangle; push, toggle and auto-repeat modes, hover and
// flashing art, a disabled look, a page of its parent) and its labelled form CTextButtonGump.
// Buttons report through a callback called with their parent window; CallOnButton passes the id a
// button stored in its parent on to the parent's OnButton.
#pragma once

#include "gumps/Gump.h"

#include <string>

// A button's callback: called with the button's parent window (null when it has none).
using ButtonCallback = void (*)(CGump* parent);

// The parent's OnButton with the id the button stored into it.
void CallOnButton(CGump* owner);

class CButtonGump : public CGump {
public:
    enum Mode { PUSH = 0, TOGGLE = 1, REPEAT = 2 };
    static constexpr int REPEAT_DELAY = 5;
    // Disabled buttons draw through this row of the hue table, taken as it stands (not as a hue
    // number, which would name the row before it).
    static constexpr int DISABLED_HUE_ROW = 960;

    // Sized from the normal art (the pressed art when there is none).
    CButtonGump(int x, int y, int ignored, int mode, int initialFrame, ButtonCallback callback, int normalArt,
                int pressedArt, int page);
    // A plain rectangle without art; bounds inclusive, the width raised to even.
    CButtonGump(int left, int top, int right, int bottom, int ignored, int mode, int initialFrame,
                ButtonCallback callback, int page);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnHoverTick() override;
    void Update() override;
    bool IsButton() override { return true; }
    int GetButtonPage() override { return page; }

    int mode = PUSH;
    int repeatCountdown = 0;
    int buttonId = 0;
    int pressedArt = 0;
    int hoverArt = 0;
    int flashOffPeriod = 10;
    int flashOnPeriod = 1;
    int flashArt = 0;
    bool storeId = false;
    bool disabled = false;
    int page = 0;
    bool ownFrames = false;
    bool hover = false;
    bool pixelHitTest = true;
    ButtonCallback callback = nullptr;
    bool held = false;
    bool flashState = false;
    int flashCounter = 0;

protected:
    // Copies the id into the parent when asked to and calls the callback.
    void Fire();
};

class CTextButtonGump : public CButtonGump {
public:
    enum RenderState { NONE = 0, NORMAL = 1, HOVER = 2, PRESSED = 3 };
    static constexpr render::Pixel HIGHLIGHT_COLOUR = 0x7FE0;
    static constexpr int LABEL_FONT = 1;

    CTextButtonGump(int x, int y, int ignored, int mode, int initialFrame, ButtonCallback callback,
                    int normalArt, int pressedArt, int page);

    void SetText(const std::u16string& text);
    // The localized text of a text id.
    void SetTextId(uint32_t textId);
    void SetTextColor(render::Pixel colour);

    void Draw(const render::Rect& dirty) override;
    void Update() override;

    uint8_t cachedState = NONE;
    std::u16string label;
    int labelX = 0, labelY = 0;
    render::Pixel labelColour = 1;

private:
    void Render(uint8_t state);
};
