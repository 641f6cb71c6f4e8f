// The front end's choice lists. CScrollChoiceGump is a framed list of up to 100 rows with a
// vertical scroll bar and either one text column or three columns with three marker icons and
// three sort buttons (the server list); a press held until the next hover tick chooses the row
// under it. CPanelChoiceGump keeps the same rows without scroll bar and reports every press to its
// owner at once (captioned colour panels). Neither talks to the server: a chosen row fills a
// target field and tells the owner, or, without a target, chooses a server.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonGump;
class CThumbGump;
class CInputControlGump;

// The lists test their rectangles with right and bottom inclusive.
using ChoiceEdges = render::Rect;

// The rows both lists keep, and the hover and press timing they share.
struct ChoiceRows {
    static constexpr int MAX_ROWS = 100;
    static constexpr int TEXT_SIZE = 80;

    int hoverRow = -1;
    bool longPress = false;
    bool buttonDown = false;
    uint32_t pressTime = 0;
    int clickState = 0;
    ChoiceEdges list; // in the list's own coordinates
    int firstVisible = 0;
    int count = 0;
    int hoverTicks = 0;
    int timeZoneMarker = -1, fullnessMarker = -1, pingMarker = -1;
    int ids[MAX_ROWS] = {};
    uint16_t hues[MAX_ROWS] = {};
    std::string first[MAX_ROWS];
    std::u16string wide[MAX_ROWS];
    std::string caption;
    KeptPtr<CGump> owner;
    KeptPtr<CInputControlGump> target;
    bool cancelled = true;
    bool wideRows = false;

    // The row under a y of the list's coordinates, or -1.
    int RowAt(int y, int lineHeight) const;
    // The row a press at (x, y) chooses: inside the list rectangle and below the count; else -1.
    int ChosenRow(int x, int y, int lineHeight) const;
    // The target field takes the row's id and first text, and the owner hears of it. False
    // without a target.
    bool FillTarget(int row);
};

class CScrollChoiceGump : public CGump {
public:
    static constexpr int FONT = 5;
    static constexpr int HOVER_HUE_ONE_COLUMN = 53;
    static constexpr int HOVER_HUE_THREE_COLUMNS = 33;
    static constexpr int ROW_HUE = 902;

    CScrollChoiceGump(CGump* owner, int frameArt, int x, int y, int width, int height,
                      CInputControlGump* target, bool threeColumns, bool wideRows);
    ~CScrollChoiceGump() override;

    // Stores a row at the end; null texts leave that column as it was. Rows past 100 are dropped.
    void AddRow(int id, const char* first, uint16_t hue, const char* second, const char* third);
    void ClearRowTexts();
    void PaintRows();
    // The activation: the row under (x, y) is chosen.
    virtual void ChooseAt(int x, int y);

    // The sorts of the server list: the best server by each key first; servers whose time-zone
    // byte is 50 never move ahead of the others.
    static void SortByTimeZone(CGump* list);
    static void SortByFullness(CGump* list);
    static void SortByPing(CGump* list);

    void Draw(const render::Rect& dirty) override;
    // Anywhere inside the list: its rows, scroll bar and sort buttons.
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnHoverTick() override;
    void OnScroll(int position, int range, CGump* thumb) override;
    bool IsGameAreaRelative() override { return true; }

    ChoiceRows rows;
    KeptPtr<CThumbGump> thumb;
    KeptPtr<CButtonGump> upArrow;
    KeptPtr<CButtonGump> downArrow;
    int scrollX = 0, scrollTop = 0, scrollBottom = 0;
    int font = FONT;
    bool threeColumns = false;
    // Server indexes in the order the rows are shown; empty until a sort made it.
    std::vector<uint8_t> sortOrder;
    std::string second[ChoiceRows::MAX_ROWS];
    std::string third[ChoiceRows::MAX_ROWS];
    ChoiceEdges secondColumn;
    ChoiceEdges thirdColumn;
    bool closeOnRightClick = true;
    // Set by an owner that goes away for a reason of its own: the list then neither reports the
    // choice nor the cancel when it closes.
    bool silentClose = false;

    // The arrows' actions: one entry up or down; at either end nothing changes.
    static void ScrollUp(CGump* list);
    static void ScrollDown(CGump* list);

protected:
    // The scroll bar between other ends than the list's own: the arrows at them, a new thumb
    // between them. The track is painted with the rows (PaintRows).
    void PlaceScrollBar(int top, int bottom);

private:
    enum class SortKey { TimeZone, Fullness, Ping };
    static void Sort(CGump* list, SortKey key);
    void SetThumb();
};

class CPanelChoiceGump : public CGump {
public:
    static constexpr int FONT = 9;
    static constexpr int HOVER_HUE = 33;

    CPanelChoiceGump(int x, int y, int width, int height, CGump* owner, CInputControlGump* target,
                     int frameArt, bool wideRows);
    ~CPanelChoiceGump() override;

    void AddRow(int id, const char* first, uint16_t hue);
    void PaintRows();
    void ChooseAt(int x, int y);

    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnHoverTick() override;
    void OnScroll(int position, int range, CGump* thumb) override;
    bool IsGameAreaRelative() override { return true; }
    bool IsDisposable() override { return false; }

    ChoiceRows rows;
    bool mouseInside = false;
};
