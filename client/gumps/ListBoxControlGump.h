// Short-lived drop-down lists that fill a drop-down input field with one of up to 100 labelled
// values. The opener fills the list, shows it at the top level under the mouse capture and sets
// its owner field; the list writes the choice into the field and closes itself. CListBoxControlGump
// has a vertical three-piece frame, may scroll a window of rows and picks on release;
// CPickListGump has a nine-piece frame and picks on press.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <string>

class CInputControlGump;

class CListBoxControlGump : public CGump {
public:
    static constexpr int MAX_ITEMS = 100;
    static constexpr int MAX_TEXT = 40;
    static constexpr int ROW_HEIGHT = 14;
    static constexpr int MIDDLE_PIECES = 3;
    static constexpr int HIGHLIGHT_ART = 5109;
    static constexpr int UP_ARROW_ART = 2435;
    static constexpr int DOWN_ARROW_ART = 2437;

    // Sized by the frame art; scrolling when `visibleRows` is above 0. Starts hidden.
    CListBoxControlGump(int x, int y, int frameArt, int ignored1, int ignored2, int font, int hue,
                        int visibleRows);

    // Appends an item (text cut to 40 characters); a list grows and stays centred on wide texts.
    void AddItem(int value, const char* text);
    // One step of the first visible item (the test hook's scrolling).
    void Scroll(int direction);
    // Renders row `row`, or everything for -1.
    virtual void Redraw(int row);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    bool IsListBox() override { return true; }

    KeptPtr<CInputControlGump> ownerField;
    bool scrolling = false;
    int itemCount = 0;
    int highlighted = -1;
    int visibleRows = 0;
    int firstVisible = 0;
    int values[MAX_ITEMS] = {};
    std::string texts[MAX_ITEMS];
    int font = 0;
    int hue = 0;

protected:
    // The row under a point in list coordinates, -1 outside.
    virtual int RowAt(int x, int y);
    // Writes the highlighted item into the owner field (unless `skipSame` and it already holds
    // that value) and tells the field's parent.
    void Pick(bool skipSame);
    render::Bitmap16* EnsureBitmap();
    void DrawRowText(render::Bitmap16& bitmap, int item, int rowTop, int x, int textHue);
    int TopHeight() const;
    int BottomHeight() const;
    int FrameX() const;
};

class CPickListGump : public CListBoxControlGump {
public:
    static constexpr int HIGHLIGHT_HUE = 33;

    // The given size; the owner argument is not kept (the opener sets the owner field).
    CPickListGump(int x, int y, int frameArt, int width, int height, CGump* owner, int font, int hue,
                  int visibleRows);

    void Redraw(int row) override;
    void OnLButtonDown(int x, int y) override;
    // The release that follows the opening press must leave the capture with the list.
    void OnLButtonUp(int, int) override {}

protected:
    int RowAt(int x, int y) override;
};
