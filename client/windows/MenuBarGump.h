// MenuBarGump: the strip of command buttons at the top left while the player is in the world
// (radar, own paperdoll, backpack, journal, skills, help request, context help) with a toggle that
// folds it to a 30-pixel stub. The gump manager makes it when it draws and finds none.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

class CTextButtonGump;
class CToggleControlGump;

class MenuBarGump : public CGump {
public:
    static constexpr int WIDTH = 610;
    static constexpr int HEIGHT = 27;
    static constexpr int FOLDED_WIDTH = 30;
    static constexpr int FRAME_ART = 5054;
    static constexpr int TOGGLE_OFF_ART = 5537;
    static constexpr int TOGGLE_ON_ART = 5540;
    static constexpr int WIDE_BUTTON_ART = 2443;
    static constexpr int NARROW_BUTTON_ART = 2445;

    MenuBarGump();
    ~MenuBarGump() override;

    // The context-help button, whose hint flag the help manager sets; null without a bar.
    static CTextButtonGump* ContextHelpButton();

    bool Folded() const;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;

    KeptPtr<CToggleControlGump> toggle;
};

// The use request 0x06 for the player's own serial with the top bit set: the server answers with
// the player's paperdoll.
void RequestOwnPaperdoll();
