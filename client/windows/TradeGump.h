// CTradeGump: the secure-trade window between the player and one other mobile. The server opens
// it with two trade containers it made for the occasion, shown as two container panes (the
// player's offer on the left takes drops and lifts, the other party's only shows), and two accept
// boxes. Everything here follows the server: a click on the player's box only asks for the new
// state, a right click only asks to cancel, and the boxes change and the window closes when the
// server says so.
//
// The panes are children of the window; each trade container points at its pane and each pane
// back at the window, and the partner mobile points at the window while it is open. The window
// releases both trade containers when it goes.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class CContainerGump;
class CContainerObj;
class CMobile;
class CToggleControlGump;

class CTradeGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2150;
    static constexpr int BOX_ART = 2151;         // clear; +1 under the pointer
    static constexpr int BOX_CHECKED_ART = 2153; // set; +1 under the pointer
    static constexpr int PANE_ART = 82;
    static constexpr int NAME_FONT = 1;
    static constexpr int NAME_HUE = 902;
    static constexpr size_t NAME_CHARS = 30;

    // Opens the window for `partner` with the two trade containers; a serial that names no
    // container leaves its pane out.
    CTradeGump(CMobile* partner, uint32_t ownContainer, uint32_t otherContainer, const std::string& name);
    ~CTradeGump() override;

    // The trade window a trade container's pane belongs to, null for none.
    static CTradeGump* Of(CContainerObj* container);

    // The server's accept states (action 2).
    void SetAcceptStates(bool own, bool other);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnControl(CGump* child) override;
    void OnLButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    bool IsTradeGump() override { return true; }
    // Closing every window leaves a trade open: only the server ends it.
    bool IsDisposable() override { return false; }

    // The panes and boxes, null when absent or gone.
    CContainerGump* OwnPane() const;
    CContainerGump* OtherPane() const;

    KeptPtr<CMobile> partner;
    std::string partnerName;
    uint32_t ownContainerSerial = 0;
    KeptPtr<CContainerGump> ownPane;
    KeptPtr<CContainerGump> otherPane;
    KeptPtr<CToggleControlGump> ownBox;
    KeptPtr<CToggleControlGump> otherBox;

private:
    CContainerGump* MakePane(uint32_t serial, int x, int y, bool own);
    void DrawNames();
};
