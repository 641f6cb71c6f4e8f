// CNewItemPropGump: the one tooltip-like window that shows an object's properties from the
// item-property cache, when the server has the item-properties feature. Its mode ("ItemPropsMode")
// decides what opens and closes it:
//   0 "At Icon"      hover for 400 ms opens it at the saved place; leaving the object closes it
//   1 "Always Up"    it stays open at the saved place and follows whatever the pointer rests on
//   2 "Follow Mouse" hover for 400 ms opens it beside the pointer; leaving closes it
//   3 "Single Click" a click opens it beside the click for 3 s plus 0.5 s a property line
// Closed, it shows as a small icon (and in modes 2 and 3 with "ItemPropsIcon" on, as a separate
// CItemPropertiesIconGump); a double click on either steps the mode. Open in modes other than 1
// it never takes the mouse, so it cannot get in the way of the clicks it describes.
#pragma once

#include "core/KeptPtr.h"
#include "core/ServiceSlot.h"
#include "windows/IconGump.h"

#include <cstdint>
#include <string>

class HTMLBox;
class CButtonGump;
class CItemPropertiesIconGump;

// What the window asks of the world view and the test hook.
class ItemPropWindowServices {
public:
    virtual ~ItemPropWindowServices() = default;
    // The serial under the last left press in the world (0: none) and that press's screen point.
    virtual uint32_t lastPressSerial() = 0;
    virtual void lastPressPoint(int& x, int& y) = 0;
    // A mouse button is held down.
    virtual bool mouseButtonHeld() = 0;
    virtual void automationEvent(int /*code*/, const std::string& /*first*/,
                                 const std::string& /*second*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullItemPropWindowServices : public ItemPropWindowServices {
public:
    // Where the gumps' shell has the pointer.
    void lastPressPoint(int& x, int& y) override;
    uint32_t lastPressSerial() override { return 0; }
    bool mouseButtonHeld() override { return false; }
    void automationEvent(int /*code*/, const std::string& /*first*/, const std::string& /*second*/) override
    {
    }
};

class CNewItemPropGump : public CGump {
public:
    enum Mode { AT_ICON = 0, ALWAYS_UP = 1, FOLLOW_MOUSE = 2, SINGLE_CLICK = 3, MODES = 4 };
    static constexpr uint32_t HOVER_DELAY_MS = 400;
    static constexpr uint32_t SINGLE_CLICK_MS = 3000;
    static constexpr uint32_t PER_LINE_MS = 500;
    static constexpr int OPEN_WIDTH = 270;
    static constexpr int OPEN_HEIGHT = 120;
    static constexpr int MEASURE_WIDTH = 640;
    static constexpr int CLOSE_ART = 2710;
    static constexpr int BACKGROUND_ART = 9274;
    static constexpr int EDGE_ART = 9203;
    static constexpr int STRIP_ART = 9204;
    static constexpr int ICON_ART_FOLLOW = 225;
    static constexpr int ICON_ART_AT_ICON = 227;
    static constexpr int ICON_ART_SINGLE = 236;
    static constexpr int DRAG_THRESHOLD = 4;
    static constexpr int KEEP_ON_SCREEN = 50;
    static constexpr size_t EVENT_TEXT_LIMIT = 4095;

    struct State {
        int mode = FOLLOW_MOUSE;
        int savedX = 2000, savedY = 2000;
        uint32_t current = 0;
        uint32_t pending = 0;
        bool pendingSet = false;
        uint32_t pendingTick = 0;
        uint32_t displayUntil = 0;
        bool fullName = true;
        ServiceSlot<ItemPropWindowServices, NullItemPropWindowServices> services;
    };
    static State& state();
    // Back to the state before the configuration and the desktop are read (the services stay).
    static void Reset();
    static void SetServices(ItemPropWindowServices* services);
    static ItemPropWindowServices& Services();

    // The window, null while none exists.
    static CNewItemPropGump* Find();
    static void ShowFor(uint32_t serial, bool fromSingleClick, bool fullName);
    static void Hide();
    static void Refresh(bool keepPosition);
    static void SetMode(int mode, bool save);
    static void GetSavedPosition(int& x, int& y);
    static const char* ModeText(int mode);
    static int IconArt(int mode);

    CNewItemPropGump(int x, int y);
    ~CNewItemPropGump() override;

    // To the icon: the open window closes, mode 1 becomes mode 2.
    void MinimizeToIcon();
    void Redraw();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRestoreFromMinimized() override { MinimizeToIcon(); }
    void Update() override;
    bool IsNewItemPropGump() override { return true; }

    std::u16string title = u" ";
    std::u16string body = u" ";
    KeptPtr<HTMLBox> titleBox;
    KeptPtr<HTMLBox> bodyBox;
    KeptPtr<CButtonGump> closeButton;
    bool minimised = false;
    bool hasBody = false;
    KeptPtr<CItemPropertiesIconGump> icon;
    bool buttonDown = false;
    bool dragged = false;
    int clickState = 0;
    uint32_t clickTime = 0;

private:
    void TakeIconSize();
    void Open(bool keepPosition);
};

class CItemPropertiesIconGump : public CIconGump {
public:
    CItemPropertiesIconGump(int x, int y, CNewItemPropGump* owner);
    ~CItemPropertiesIconGump() override;

    void Action() override;
    void OnLButtonDown(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

    KeptPtr<CNewItemPropGump> ownerWindow;
    // The press went past the drag distance, as the window's does before it moves.
    bool dragged = false;
};
