// CContainerGump: the window of one container item (a backpack, a chest, a corpse, a game board):
// the container's background art with the items drawn over it at the window pixels the server
// gave them. Items are lifted by a press and a move of more than 4 pixels (or a press held past
// the double-click time), used by a double click, looked at by a single click; a held item dropped
// on the window goes into the container, onto a container item in it or onto a pile of its kind.
// The trade window embeds two of these as its panes.
//
// The window owns its frames; the container keeps a pointer to it, cleared when the window goes.
// Closing the window of anything but a corpse releases the items: the client forgets them until
// the container is opened again.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>

class CContainerObj;
class CDynamicObj;

namespace render {
class ArtImage;
}

class CContainerGump : public CGump {
public:
    // Gump-art items: in these two backgrounds items are drawn from gump art, graphic - offset.
    static constexpr int GUMP_ITEMS_ART = 2330;
    static constexpr int GUMP_ITEMS_ART_SHORT = 2350;
    static constexpr int GUMP_ITEM_OFFSET = 11369;
    static constexpr int TOP_BAND = 20; // above art 2330
    static constexpr int PILE_OFFSET = 5;
    static constexpr int LIFT_SLOP = 4;
    static constexpr int HIGHLIGHT_HUE_ROW = 53;
    static constexpr int FLESH_ART = 0x6127;
    // Gump art 60 minimises to art 80 through an invisible button.
    static constexpr int MINIMISABLE_ART = 60;
    static constexpr int MINIMISED_ART = 80;
    // Gump art 9 animates art 69 and 70 at (45, 30).
    static constexpr int ANIMATED_ART = 9;
    static constexpr int ANIMATION_ART = 69;
    static constexpr int BANK_LAYER = 29;

    CContainerGump(int x, int y, CGump* parent, CObj* container, int frameCount, int width, int height,
                   int gumpArt);
    ~CContainerGump() override;

    // Repaints the part of frame 0 inside a window-local rectangle (right and bottom inclusive).
    void RedrawContents(const render::Rect& rect);
    void RedrawAll();
    // The item under a window-local point, null for none.
    CDynamicObj* GetItemAt(int x, int y);
    // Drops the held item at a window-local point; true when a drop message went out.
    bool DropItem(int x, int y) override;
    // Moves an item just put into the container inside the item area and repaints it.
    void ClampItemPosition(CDynamicObj* item);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void Update() override;
    bool AcceptsDrop() override { return true; }
    bool IsContainerGump() override { return true; }
    uint32_t GetItemSerialAt(int x, int y) override;

    // The container object, null when it is gone.
    CContainerObj* Container() const;
    // The window of the container the player wears on the bank layer, null when none is open.
    static CContainerGump* BankWindow();
    // The bank box's window closes once the player moves: it is open only beside the banker.
    static void CloseBankWindow();
    // After the player's step: the bank box's window, and every container window whose
    // container the player can no longer reach.
    static void CloseOutOfReach();

    int gumpArt = 0;
    int topBand = 0;
    KeptPtr<CDynamicObj> hovered;
    // Set by the trade window for its two panes; only its own pane takes drops and lifts.
    KeptPtr<CGump> tradeWindow;
    bool ownTradePane = false;
    bool dragging = false;
    bool buttonDown = false;
    int clickState = 0;
    uint32_t pressTime = 0;
    int pressPointX = 0, pressPointY = 0;
    int animCounter = 0, animStep = 0;

    struct State {
        KeptPtr<CContainerGump> bankWindow;
        // Shared by every animated window; changes at random after each step.
        int animPeriod = 20;
    };
    static State& state();

private:
    bool GumpItems() const { return gumpArt == GUMP_ITEMS_ART || gumpArt == GUMP_ITEMS_ART_SHORT; }
    // The item's picture rectangle in window pixels (right and bottom exclusive), false without art.
    bool ItemRect(const CDynamicObj* item, render::Rect& out);
    void RepaintItem(const CDynamicObj* item);
    void DrawItems(const render::Rect& clip);
    bool ItemHit(CDynamicObj* item, int x, int y);
    CDynamicObj* PressedObject();
    void Lift();
    void SingleClick();
    void ResolvePress();
    bool ForeignTradePane() const;
};

// The item image a container window draws for an item, flesh replaced when censored; null when
// the item has none.
const render::ArtImage* ContainerItemArt(const CObj* item);
// The hue-table row an item hue draws in: above 60000 row 1, else the framework's bounded look-up.
int ItemHueRow(int hue);
