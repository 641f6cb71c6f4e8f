// CPopupListGump: a command menu that opens at the pointer over a window: rows of commands, rows
// that open a submenu beside them, and separators. A command's text marks its key with "&" (the
// letter after it is underlined, typing it picks the row; "&&" is a plain "&"). Picking a command
// hands its id to the owner window (its OnCommand) and closes the menu; a click outside, the right
// button outside or Escape closes it with nothing picked (the owner's OnPopupClosed). The menu
// holds the mouse capture and the keyboard focus while it is open.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <string>
#include <vector>

struct PopupListItem {
    std::string text;
    int id = 0;
    bool separator = false;
    std::vector<PopupListItem> submenu;

    static PopupListItem Command(std::string text, int id) { return {std::move(text), id, false, {}}; }
    static PopupListItem Submenu(std::string text, std::vector<PopupListItem> items)
    {
        return {std::move(text), 0, false, std::move(items)};
    }
    static PopupListItem Separator() { return {{}, 0, true, {}}; }
};

class CPopupListGump : public CGump {
public:
    static constexpr int UNICODE_FONT = 1;
    static constexpr int MARGIN_X = 16, MARGIN_Y = 3;
    static constexpr int SEPARATOR_HEIGHT = 7;
    static constexpr int BORDER_WIDTH = 2;
    static constexpr render::Pixel FILL = 0x6318, BORDER = 0x2108, TEXT = 0x0421;
    static constexpr render::Pixel HIGHLIGHT = 0x114F, HIGHLIGHT_TEXT = 0x7FFF;

    // Opens the menu with its top-left corner at a screen point (kept on the screen) for the owner.
    static CPopupListGump* Open(std::vector<PopupListItem> items, int screenX, int screenY, CGump* owner);
    // The open menu, null when none.
    static CPopupListGump* Current();

    ~CPopupListGump() override;

    // The text without its "&" marks, and the letter after the mark (lower case), 0 for none.
    static std::string ShownText(const std::string& text);
    static char Mnemonic(const std::string& text);

    // The row under a point in menu coordinates: the level (0 the menu, 1 the open submenu) and
    // the row index; false when the point is on neither.
    bool RowAt(int x, int y, int& level, int& row) const;
    // A row's rectangle in menu coordinates.
    render::Rect RowRect(int level, int row) const;
    // The open submenu's row in the menu, -1 for none.
    int OpenSubmenu() const { return openRow; }

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnKey(int key) override;
    bool IsDisposable() override { return true; }

private:
    struct Panel {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<int> rowTops;
    };
    CPopupListGump(std::vector<PopupListItem> items, CGump* owner);
    const std::vector<PopupListItem>& Items(int level) const;
    Panel Layout(const std::vector<PopupListItem>& items, int px, int py) const;
    void Relayout();
    void Repaint();
    void Highlight(int level, int row);
    // A command row picks, a submenu row opens its submenu.
    void Activate(int level, int row);
    void Finish(int id);

    std::vector<PopupListItem> items;
    KeptPtr<CGump> ownerWindow;
    Panel panels[2];
    int openRow = -1;
    int highlightLevel = -1, highlightRow = -1;
    int rowHeight = 1;
};
