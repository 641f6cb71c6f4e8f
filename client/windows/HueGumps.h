// The two ways to choose a hue:
//
// CHueControl: the palette of swatches under the character creation's colour panels. Moving over
// it chooses the swatch under the pointer and tells the owner (its OnControl); a click chooses
// and hides the palette.
//
// CHueGump: the hue picker window, 200 swatches of the hues 2-1001 with a brightness slider and
// a preview of the object being dyed. The server opens it (0x95) and hears the choice when it
// closes, however it closes; a colour setting opens it and hears the hue, or -1 when cancelled.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonGump;
class CThumbGump;
class HuePickTarget;

class CHueControl : public CGump {
public:
    enum Kind { SKIN = 0, HAIR = 1, FACIAL_HAIR = 2, GENERAL = 3, GENERAL_B = 4, GENERAL_C = 5 };
    static constexpr int MAX_ROWS = 50;
    static constexpr int MAX_COLUMNS = 20;
    static constexpr render::Pixel MARK_COLOUR = 0x7FFF;

    // A kind outside 0-5 is taken as 0. With `randomFirst` the first choice is a random cell,
    // else the top-left one.
    CHueControl(int x, int y, int width, int height, int kind, CGump* owner, int backgroundArt,
                bool randomFirst);

    // The hue-table entry (0-based) of a cell; the cell must be inside the grid.
    int CellValue(int row, int column) const { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
    int SelectedHue() const { return selectedHue; }
    // Chooses the cell under a point of the control (clamped into the grid) and tells the owner.
    void SelectAt(int x, int y);

    void Redraw();
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnLButtonDown(int x, int y) override;

    int kind = 0;
    int backgroundArt = 0;
    KeptPtr<CGump> ownerWindow;
    int rows = 0, columns = 0;
    int cellWidth = 0, cellHeight = 0;
    int marginX = 0, marginY = 0;
    int selectedRow = 0, selectedColumn = 0;
    int selectedHue = 0;

private:
    std::vector<uint16_t> cells;
};

class CHueGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2310;
    static constexpr int OK_ART = 2311; // pressed 2312, hover 2313
    static constexpr int THUMB_ART = 2117;
    static constexpr int THUMB_HOVER_ART = 2118;
    static constexpr int SWATCH_LEFT = 34, SWATCH_TOP = 34, SWATCH_RIGHT = 193, SWATCH_BOTTOM = 113;
    static constexpr int SWATCH_SIZE = 8;
    static constexpr int COLUMNS = 20, ROWS = 10;
    static constexpr int MAX_BRIGHTNESS = 4;
    static constexpr int FIRST_HUE = 2, LAST_HUE = 1001;
    static constexpr int SLIDER_X = 38, SLIDER_Y = 142, SLIDER_END = 186;
    static constexpr int OK_X = 208, OK_Y = 138;
    static constexpr render::Rect DARKER{26, 142, 39, 158};     // inclusive
    static constexpr render::Rect BRIGHTER{184, 142, 197, 158}; // inclusive
    static constexpr render::Rect PREVIEW{200, 50, 255, 101};   // exclusive right and bottom
    static constexpr int ITEM_ART_BASE = 0x4000;
    // The object picture of a colour setting: the dye tub.
    static constexpr int SETTING_PREVIEW = 4011;
    // The preview id a colour setting opens its picker with.
    static constexpr int SETTING_PREVIEW_ID = 120;
    static constexpr render::Pixel CROSS_COLOUR = 0x7FFF;

    // A picker for a colour setting: the initial hue sets the brightness ((hue - 2) mod 5).
    CHueGump(int x, int y, int previewArt, CGump* owner, const std::string& title, int initialHue);
    ~CHueGump() override;

    // The server's picker for an object (0x95): centred, hue 3, the object's picture, answered
    // when it closes. An open picker of the same serial is only kept on the screen.
    static CHueGump* CHueGump_Server(uint32_t serial, uint16_t value, uint16_t graphic);
    // A colour setting's picker (the options window's colour rows): the result goes to `target`
    // while `row`, the gump that carries it, is still there.
    static CHueGump* OpenForSetting(CGump* row, HuePickTarget* target, int initialHue);

    // The hue of a swatch (column, row) at a brightness, and the hue-table entry it shows.
    static int SwatchHue(int column, int row, int brightness)
    {
        return 5 * (20 * row + column) + brightness + 2;
    }

    int SelectedHue() const { return selectedHue; }
    int Brightness() const { return brightness; }
    void SelectSwatchAt(int x, int y);
    void SetBrightness(int value);
    void Darker();
    void Brighter();

    void Redraw();
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnScroll(int position, int range, CGump* thumb) override;
    bool IsHueGump() override { return true; }

    // Mode flags: the 0x95 answer, the colour setting's result, the object preview.
    bool replyToServer = false;
    bool resultToSetting = false;
    bool showPreview = false;
    bool cancelled = false;
    uint32_t serial = 0;
    uint16_t value = 0;
    // The constructor's preview id (120 from a colour setting): no drawing mode of either caller
    // reads it, but it stays with the window as it was given rather than being overwritten by the
    // object picture.
    int previewArt = 0;
    // The graphic of the object picture drawn while showPreview is on.
    int previewGraphic = 0;
    std::string title;
    KeptPtr<CGump> ownerWindow;
    HuePickTarget* target = nullptr;
    KeptPtr<CThumbGump> slider;
    KeptPtr<CButtonGump> okButton;

private:
    void PlaceSlider();
    void DrawPreview(render::Bitmap16& frame);
    int brightness = 0;
    int selectedHue = FIRST_HUE;
    bool picking = false;
    bool dragging = false;
};
