// HTMLBox: the framed, scrollable rich-text control windows embed (mail, help pages, page calls,
// tooltips). It keeps one HTMLDocument and draws it over a nine-piece frame into its own bitmap,
// scrolls it with a chat-style scroll bar, selects with the mouse and keys, edits the document's
// first run when the owner allows it, and acts on link clicks: anchors scroll the box, internal
// links go to the messenger, help links to the help viewer, and web addresses to the browser.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ChatWidget.h"
#include "gumps/HTMLDocument.h"

#include <memory>
#include <string>

// The box's own bits of the flag word it shares with its document.
enum HTMLBoxFlag : uint32_t {
    HTMLBOX_SINGLE_LINE = 0x0001,
    HTMLBOX_READ_ONLY = 0x0002,
    HTMLBOX_NO_SCROLL_BAR = 0x0004,
    HTMLBOX_NO_LINK_CLICKS = 0x0060,
    HTMLBOX_NO_FRAME = 0x0080,
    HTMLBOX_PRESS_REPORTS = 0x0200,
    HTMLBOX_PLAIN_FRAME = 0x2000,
};

class HTMLBox : public ChatWidget {
public:
    static constexpr int SINGLE_LINE_LIMIT = 100;
    static constexpr int TEXT_LIMIT = 30000;
    static constexpr int MIN_DRAG_SIZE = 30;

    HTMLBox(CGump* parent, int boxId, uint32_t flags, int tabHandsFocus, bool registerUnderParent);

    void SetRect(int x, int y, int w, int h);
    void SetText(const std::u16string& text, int colour);
    void Redraw();
    void InvertRect(const render::Rect& r);
    void TakeFocus();
    void ScrollTo(int position, int range, CGump* child) override;
    void ScrollStep(int down, CGump* child) override;
    void ScrollToCaret();
    void InsertText(const std::u16string& text);
    void DeleteSelection(bool copy);
    void DeleteChar();

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnKey(int key) override;
    bool IsDisposable() override { return true; }
    // Unlike the rest of its family the box lets colour 0 through: a box without a frame and with
    // the document's background 0 shows the window behind it (the tooltip's stipple, the notice
    // box's frame), where an opaque copy would put its dark text on black.
    bool IsTransparent() override { return true; }

    // The first run's text, empty without a document.
    std::u16string Text() const;

    int boxId = 0;
    int tabHandsFocus = 0;
    bool highlight = false;
    bool placeholder = true;
    bool movable = false;
    bool resizable = false;
    bool resizing = false;
    bool moving = false;
    uint8_t ownerByte = 0;
    int scrollRange = 0;
    int scrollPos = 0;
    int selAnchor = -1;
    int selEnd = -1;
    int frameArt[9] = {};
    uint32_t flags = 0;
    render::Rect textRect{0, 0, 1, 1};
    std::unique_ptr<HTMLDocument> document;
    KeptPtr<ChatScrollBar> scrollBar;

private:
    bool HasFrame() const { return !(flags & HTMLBOX_NO_FRAME); }
    bool InText(int x, int y) const;
    void ClearPlaceholder();
    void TakeKeyboardFocus();
    int TextLength() const;
    void ToldScrollBar();
    // The index 18 pixels above or below a selection point, -1 for none.
    int VerticalNeighbour(int index, bool down);
    void OpenLink(int result, const std::u16string& address);
};

// The last size a resize drag left and the last place a move drag left (300 x 170 and 10, 10
// until the first drag).
void HTMLBoxLastSize(int& w, int& h);
void HTMLBoxLastPosition(int& x, int& y);
// The text the last Shift+Delete cut, shared by every box.
const std::u16string& HTMLBoxCutBuffer();
