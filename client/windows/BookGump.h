// CBookGump: a readable or writable book as an open two-page spread. The cover spread holds the
// title and author fields on the left and page 1 on the right; then the numbered pages two at a
// time. A writable book keeps its pages in the window (each made when first used), lets the player
// type with word wrap at 156 pixels and lines flowing on across pages, and sends the changed
// header and pages when a page turns or the window closes. A read-only book holds only the shown
// spread and asks the server for each spread as it comes into view.
//
// The spellbook and the combat ability book derive from it for the page turning, the click
// counting (single and double click by the system double-click time) and the dragging.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDynamicObj;
class CUnicodeInputControlGump;

class CBookGump : public CGump {
public:
    static constexpr int MESSAGE_ART = 510;
    static constexpr int PAGE_LINES = 20;
    static constexpr size_t LINE_CHARS = 79;
    static constexpr int WRAP_WIDTH = 156;
    static constexpr int PAGE_HEIGHT = 178;
    static constexpr int LINE_FONT = 4;
    static constexpr int LEFT_TEXT_X = 38;
    static constexpr int RIGHT_TEXT_X = 224;
    static constexpr int TEXT_TOP = 32;
    static constexpr int TEXT_BOTTOM = 210;
    static constexpr int TEXT_LINE_HEIGHT = 18;
    static constexpr int BOOK_SOUND = 85;
    static constexpr render::Pixel TEXT_COLOUR = 0xC8C6;
    static constexpr render::Pixel LABEL_COLOUR = 0xA106;
    static constexpr render::Pixel CARET_COLOUR = 0x9821;
    static constexpr size_t TITLE_CHARS = 59;
    static constexpr size_t AUTHOR_CHARS = 29;

    struct PageRecord {
        std::vector<std::u16string> lines;
        bool dirty = false;
    };

    // `headerKind` 1 answers with 0x93, 2 with 0xD4.
    CBookGump(int x, int y, int art, CDynamicObj* item, const std::u16string& title,
              const std::u16string& author, uint16_t pageCount, bool writable, bool editable, int headerKind);
    // The derived windows (spellbook, ability book): no fields, no pages, no messages.
    CBookGump(int x, int y, int art, CDynamicObj* item);
    ~CBookGump() override;

    // The five operations the derived windows replace.
    virtual void Redraw();
    virtual void NextSpread();
    virtual void PreviousSpread();
    virtual void SingleClickAction(int x, int y);
    virtual void DoubleClickAction(int x, int y);

    // The server's header for an open window: the texts are replaced, the pages stay.
    void SetHeader(const std::u16string& title, const std::u16string& author);
    // Page text from the server; pages the window does not hold are passed over.
    void StorePage(uint16_t page, const std::vector<std::u16string>& lines);
    // A writable book's changed header and pages go to the server.
    void SendChanges();
    // Shows the spread whose left page is `leftPage` (made even), asking for read-only pages.
    void ShowSpread(int leftPage);
    // Lines a page holds with the kit's line height.
    int LinesPerPage() const;
    // The page record of a page number, made for a writable book on first use; null where none.
    PageRecord* Record(int page);
    bool CanEdit() const { return writable && editable; }
    // The open book window of an item, null for none.
    static CBookGump* FindFor(CDynamicObj* item);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnControl(CGump* child) override;
    void OnKey(int key) override;
    // The focus went elsewhere: the caret goes from the picture.
    void OnFocusCommitted() override { Redraw(); }
    void Update() override;
    bool IsBookGump() override { return true; }

    KeptPtr<CDynamicObj> item;
    int art = MESSAGE_ART;
    int headerKind = 1;
    bool writable = false;
    bool editable = false;
    uint16_t pageCount = 0;
    int leftPage = 0;
    std::u16string titleCopy, authorCopy;
    bool headerChanged = false;
    KeptPtr<CUnicodeInputControlGump> titleField;
    KeptPtr<CUnicodeInputControlGump> authorField;
    // The caret: the page it is on, its line and its column.
    int caretPage = 1, caretLine = 0, caretColumn = 0;
    int lineHeight = 1;
    bool buttonDown = false;
    int clickState = 0;
    uint32_t clickTime = 0;
    bool suppressClick = false;
    bool dragging = false;
    // The window sends no more once it is being closed.
    bool closingBook = false;

protected:
    // Plays the page sound through the shell.
    static void PageSound();
    // Whether a point lies inside the corner arts: `right` false for the left corner.
    bool OnCorner(int x, int y, bool right) const;

private:
    // A writable book's pages by number, each made when first used; a read-only book's two shown
    // pages.
    std::map<int, PageRecord> m_pages;
    PageRecord m_shown[2];

    // The caret's page with the caret on one of its lines; null where none can be had.
    PageRecord* CaretLineRecord();
    void InsertCharacter(char16_t c);
    void SplitLine();
    void Backspace();
    // Wraps the caret's line and those after it; a page past its lines pushes its last line on.
    void Reflow(int page, int line);
    // Where a line ended up; page -1 when it was lost past the last page.
    struct LinePlace {
        int page, line;
    };
    // Makes room for a line at (page, line), pushing the page's last line to the next page.
    LinePlace InsertLine(int page, int line, const std::u16string& text);
    void PullBack(int page);
    void MoveCaretTo(int page, int line, int column);
    void FollowCaret();
    int TextWidth(const std::u16string& text) const;
};
