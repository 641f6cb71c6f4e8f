// CSpellbookGump: a spellbook as a two-page book. Index pages list the book's spells by circle;
// after them comes one page per spell with its icon, name, words or runes, and reagents or costs.
// A single click turns pages, follows a circle tab or opens a spell's page from the index; a
// double click on a spell casts it (remembered) and minimises the book; dragging a spell's icon
// out makes a spell icon. The window keeps no copy of the spells: each redraw reads the book.
#pragma once

#include "core/KeptPtr.h"
#include "windows/BookGump.h"

class CSpellbookObj;

class CSpellbookGump : public CBookGump {
public:
    static constexpr int LEFT_CORNER_ART = 2235;
    static constexpr int RIGHT_CORNER_ART = 2236;
    static constexpr int LEFT_CORNER_X = 50, RIGHT_CORNER_X = 321, CORNER_Y = 8;
    static constexpr int FIRST_TAB_ART = 2225;
    static constexpr int TAB_Y = 175;
    static constexpr int DIVIDER_ART = 2101;
    static constexpr int SIZE_ICON_ART = 2240;
    static constexpr int TITLE_FONT = 6;
    // The pages' rows stand on the ascent this font gives "Aq", whichever font draws them.
    static constexpr int ROW_FONT = 7;
    static constexpr int LIST_FONT = 9;
    static constexpr int RUNE_FONT = 8;
    // A spell's name on its page wraps at this pitch, not its glyphs' height.
    static constexpr int NAME_LINE_HEIGHT = 14;
    static constexpr int LIST_HUE = 648;
    // The book whose first page shows the player's tithing points.
    static constexpr int TITHING_BOOK = 3;

    // x -1 centres the window on the screen.
    CSpellbookGump(int x, int y, CSpellbookObj* book);
    ~CSpellbookGump() override;

    static int OpenArt(int kind);
    static int MinimisedArt(int kind);

    int GetBookType() const { return kind; }
    int PageCount() const;
    // The opening page from the remembered spell: its circle when the book holds it, else 1.
    void ChooseOpeningPage();
    // The book's contents changed.
    void Refresh();
    // The spell under a point: an icon on a spell spread, or (unless `iconsOnly`) an index line;
    // -1 for none.
    int SpellAt(int x, int y, bool iconsOnly) const;
    // The spells of a circle in book order.
    std::vector<int32_t> SpellsOfCircle(int circle) const;

    void Redraw() override;
    void NextSpread() override;
    void PreviousSpread() override;
    void SingleClickAction(int x, int y) override;
    void DoubleClickAction(int x, int y) override;
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void GetTooltip(std::u16string& out, int x, int y) override;
    // A spell scroll dropped on the window goes into the book.
    bool AcceptsDrop() override { return true; }
    bool IsSpellbookGump() override { return true; }
    bool IsBookGump() override { return false; }

    KeptPtr<CSpellbookObj> book;
    int kind = 1;
    int indexPages = 8;
    int pressedSpell = -1;

private:
    // The book while it exists; the window outlives a book the server deletes until it closes.
    const CSpellbookObj* LiveBook() const;
    bool OnArt(int art, int ax, int ay, int x, int y) const;
    void DrawSpellPage(render::Bitmap16& frame, int32_t spell, bool left);
    void DrawIndexPage(render::Bitmap16& frame, int circle, bool left);
};

// The spellbook window of an item (0x24 with gump id 0xFFFF): an open one redraws, else one opens
// at the screen's centre. Null for anything that is no spellbook.
CGump* OpenSpellbookWindow(CDynamicObj* item);
