// CPaperdollGump: one mobile dressed in its equipment: the body picture, each worn item's gump
// picture in a fixed layer order, the title, the profile and party scrolls, the badge and, on the
// player's own paperdoll, a column of command buttons. Items are lifted off it, dropped on it to
// be worn (the drag gump asks LayerAt and the preview layer), clicked and double-clicked. While a
// wearable item is dragged over a free layer, it shows translucent where it would be worn.
#pragma once

#include "core/KeptPtr.h"
#include "core/ServiceSlot.h"
#include "gumps/Gump.h"

#include <cstdint>

class CButtonGump;
class CMobile;

// What the paperdoll asks of windows and modes that are not its own: the war mode, the status
// window, the profile and the party manifest, the chat window. The defaults do nothing.
class PaperdollServices {
public:
    virtual ~PaperdollServices() = default;
    virtual void toggleWarMode() = 0;
    // The mobile's status window raised or made (the small form for another mobile).
    virtual void showStatusWindow(CMobile* /*mobile*/, bool /*smallForm*/) = 0;
    // The profile request for a serial (sent while a game connection is up).
    virtual void requestProfile(uint32_t /*serial*/) = 0;
    virtual void openPartyManifest() = 0;
    // The chat window raised when open, else the server asked to open it.
    virtual void openChatWindow() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullPaperdollServices : public PaperdollServices {
public:
    void toggleWarMode() override {}
    void showStatusWindow(CMobile* /*mobile*/, bool /*smallForm*/) override {}
    void requestProfile(uint32_t /*serial*/) override {}
    void openPartyManifest() override {}
    void openChatWindow() override {}
};

class CPaperdollGump : public CGump {
public:
    static constexpr int ART = 2000;
    static constexpr int ART_OTHER = 2001;
    static constexpr int MINIMISED_ART = 2030;
    static constexpr int SCROLL_ART = 2002;
    static constexpr int BADGE_ART = 113;
    static constexpr int ABILITY_ICON_ART = 11060;
    static constexpr int BADGE_GUMP_ID = 461;
    static constexpr int MALE_ITEM_BASE = 50000;
    static constexpr int FEMALE_ITEM_BASE = 60000;
    static constexpr int ITEM_X = 8, ITEM_Y = 19, BACKPACK_X = 3;
    static constexpr int TITLE_FONT = 1, TITLE_HUE = 902;
    static constexpr int LABEL_HUE = 995, LABEL_FONT = 3;
    static constexpr int LIFT_SLOP = 4;
    static constexpr int LAYERS = 25;
    static constexpr int STANDARD_ORDER[LAYERS] = {20, 5,  4,  3,  24, 19, 13, 17, 8, 9, 14, 15, 7,
                                                   23, 22, 12, 10, 11, 16, 18, 6,  1, 2, 21, 25};
    static constexpr int ORDER_A[LAYERS] = {20, 5,  4,  3,  24, 13, 17, 8, 9, 14, 15, 19, 7,
                                            23, 22, 12, 10, 11, 16, 18, 6, 1, 2,  21, 25};
    static constexpr int ORDER_B[LAYERS] = {20, 13, 5,  4,  3,  24, 17, 8, 9, 14, 15, 19, 7,
                                            23, 22, 12, 10, 11, 16, 18, 6, 1, 2,  21, 25};

    CPaperdollGump(int x, int y, CMobile* mobile, const char* title, bool war);
    ~CPaperdollGump() override;

    void SetItemsMovable(bool movable) { itemsMovable = movable; }
    void SetNeedsRedraw() { needsRedraw = true; }
    // The peace or war look of the war button.
    void SetWarLook(bool war);
    // The worn layer whose picture covers a window point, -1 for none.
    int LayerAt(int x, int y, int includeBackpack) override;
    CMobile* PaperdollMobile() override;
    void SetHighlightedLayer(int layer) override;
    // Rebuilds frame 0 now.
    void Repaint();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    bool AcceptsDrop() override { return true; }
    bool IsPaperdoll() override { return true; }

    // The hue-table row of a worn item's or a body's hue.
    static int WornHueRow(int hue);
    // The gump picture of an animation id for a body picture (401 the female one); 0 when none.
    static int ItemArt(int animation, int bodyPicture, bool femaleVariant);

    KeptPtr<CButtonGump> warButton;
    int previewLayer = -1;
    bool ownPaperdoll = false;
    char title[60] = {};
    bool dragStarted = false;
    bool buttonDown = false;
    int clickState = 0;
    bool needsRedraw = true;
    int pressPointX = 0, pressPointY = 0;
    uint32_t firstClickTime = 0;
    bool itemsMovable = false;
    // The item whose properties the pointer last asked for; none once the pointer left (which
    // hides the property window).
    uint32_t shownItem = 0;

    static void SetServices(PaperdollServices* services);
    static PaperdollServices& Services();
    struct State {
        ServiceSlot<PaperdollServices, NullPaperdollServices> services;
    };
    static State& state();

private:
    void AddButtons(bool war);
    void Lift();
    void SingleClick(int x, int y);
    void DoubleClick(int x, int y);
    void ResolvePress();
    CObj* WornAt(int layer) const;
    bool AbilityIconShown() const;
    bool InProfileScroll(int x, int y) const;
    bool InPartyScroll(int x, int y) const;
};
