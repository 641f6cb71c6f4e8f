// Context popup menus: the server's list of commands for one object, asked for by a click on it,
// shown at the click as a small see-through menu and answered with the chosen entry's tag. The
// menu opens in a short form that hides the entries marked extended; an arrow below the rows
// reopens it with every entry. Any click outside closes it (the mouse manager asks MenuHitTest).
//
// CPopupMenuMgr is both the menu gump and the module that keeps the one current menu.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PopupMenuEntry {
    static constexpr uint16_t DISABLED = 0x01;
    static constexpr uint16_t EXTENDED = 0x02;
    static constexpr uint16_t COLOURED = 0x20;
    static constexpr uint32_t TEXT_ID_BASE = 3000000;

    uint32_t textId = 0;
    uint16_t tag = 0;
    uint16_t colour = 0;
    uint16_t flags = 0;
};

class CPopupMenuMgr : public CGump {
public:
    enum Kind { SHORT_FORM = 1, FULL_FORM = 2 };
    static constexpr int MARGIN = 12;
    static constexpr int ARROW_ART = 5602;
    static constexpr int ARROW_PRESSED_ART = 5606;
    static constexpr int FRAME_ART = 2620;
    static constexpr render::Pixel DISABLED_COLOUR = 0xCA52;
    static constexpr render::Pixel TEXT_COLOUR = 0xFFFF;
    static constexpr render::Pixel HIGHLIGHT_FILL = 0xB18C;

    struct State {
        std::vector<PopupMenuEntry> entries;
        int pressX = 0, pressY = 0;
        uint32_t requestedSerial = 0;
        KeptPtr<CPopupMenuMgr> current;
        bool open = false;
    };
    static State& state();

    // Asks the server for the object's menu; nothing without the context-menu feature or a direct
    // server address.
    static void Request(uint32_t serial);
    // The menu message: the bytes after the extended command's sub-command. A message for another
    // serial than the one asked for, for an object that is gone, or cut short is ignored.
    static void HandleMenuMessage(const uint8_t* data, size_t size);
    static void ShowShort();
    static void ShowFull();
    static void Close();
    static bool IsOpen();
    // Whether objects offer menus at all: the server's feature, or a direct server address.
    static bool Enabled();
    // Whether a screen point lies on the current menu.
    static bool MenuHitTest(int screenX, int screenY);

    CPopupMenuMgr(int kind);
    ~CPopupMenuMgr() override;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    bool IsTransparent() override { return false; }

    // The shown row under a point in menu coordinates, -1 for none.
    int RowAt(int x, int y) const;

    int kind = SHORT_FORM;
    std::vector<uint16_t> tags;
    uint32_t objectSerial = 0;
    render::Bitmap16 normal;
    render::Bitmap16 highlight;
    int textWidth = 0;
    int rowsHeight = 0;
    int rowHeight = 0;
    int highlightedRow = -1;

private:
    static void Show(int kind);
    void SetHighlightedRow(int row);
    void DirtyObject() const;
};
