// The chat-style controls: ChatWidget, the base that adds child-to-parent reports and scrolling to
// CGump, and the family built on it: ChatBorder (a tiled strip), ChatScrollBar (arrows, track and
// thumb), ChatTextBox (bottom-aligned UTF-16 lines that can also be a one-line editor or a hover
// pick list) and ChatDropList (a bordered pop-up list made of the other three). The chat windows,
// the messenger panes, the popup help window and the HTML box build their frames from them.
//
// Unlike the plain controls they copy their own bitmap opaquely: colour 0 is drawn as black.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CButtonGump;
class CThumbGump;

// Every text box measurement and drawing uses the chat font settings; while the popup help window
// fills or scrolls its pane the help font is used instead. The previous font, space width and gap
// switch come back when the scope ends.
class ChatFontScope {
public:
    ChatFontScope();
    ~ChatFontScope();
    ChatFontScope(const ChatFontScope&) = delete;
    ChatFontScope& operator=(const ChatFontScope&) = delete;

private:
    int m_font;
    int m_spaceWidth;
    bool m_noGap;
};

// The help-text font switch (on only while the popup help window works on its pane).
void ChatSetHelpTextFont(bool on);
bool ChatGetHelpTextFont();

class ChatWidget : public CGump {
public:
    ChatWidget();

    // A child reports an event (a picked line's text); the base passes it up as its own.
    virtual void OnChildEvent(const std::u16string& value, CGump* child);
    // A text pane reports its scroll position and range.
    virtual void OnScrollBar(int, int, int) {}
    // Enter was typed in a child text box; non-zero accepts the line.
    virtual int OnTextEntered(const std::u16string&, CGump*) { return 1; }
    // A scroll bar moved its thumb.
    virtual void ScrollTo(int, int, CGump*) {}
    // An arrow of a scroll bar fired: 0 up, 1 down.
    virtual void ScrollStep(int, CGump*) {}
    // End of editing: the focus left the control.
    virtual void CommitText() {}
    // The last line's height (text boxes).
    virtual int GetItemValue() { return 0; }
    // A drop list fits itself into its parent window again.
    virtual void FitHeightToParent() {}
    // A chat window hears that a pop-up child of it is going away.
    virtual void OnChildDeleted(CGump*) {}

    void OnFocusCommitted() override { CommitText(); }
    bool IsTransparent() override { return false; }
    bool IsChatWidget() override { return true; }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void GetTooltip(std::u16string& out, int x, int y) override;

protected:
    // The parent when it is one of this family, else null.
    ChatWidget* ChatParent();
    // For a control made only of children (no bitmap of its own): drawing and hit testing.
    void DrawChildrenOnly(const render::Rect& dirty);
    bool HitsAChild(int x, int y);
};

class ChatBorder : public ChatWidget {
public:
    explicit ChatBorder(CGump* parent);
    // Sizes the strip from the art, `length` replacing its height (vertical) or width, and tiles
    // the art along it.
    void Place(bool vertical, int art, int x, int y, int length);
};

class ChatScrollBar : public ChatWidget {
public:
    static constexpr int UP_ART = 250;
    static constexpr int DOWN_ART = 252;
    static constexpr int THUMB_ART = 254;
    static constexpr int TRACK_ART = 256;

    explicit ChatScrollBar(CGump* parent);
    void Place(int x, int y, int height);
    void SetScrollPos(int position, int range);

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnHoverTick() override;
    void OnButton(int id) override;
    void OnScroll(int position, int range, CGump* child) override;
    void OnScrollEnd(int, int, CGump*) override {}

    KeptPtr<CButtonGump> upButton;
    KeptPtr<CButtonGump> downButton;
    KeptPtr<CThumbGump> thumb;
    KeptPtr<CGump> pressedChild;
    bool trackPressed = false;
};

// One line of a text box.
struct ChatLine {
    std::u16string text;
    int colour = 0;
    int selColour = 0;
    int selStart = -1;
    int selEnd = -1;
    int height = 18;
    char tag[4] = {};
};

class ChatTextBox : public ChatWidget {
public:
    static constexpr int MIN_LINE_HEIGHT = 18;
    static constexpr int MAX_EDIT_UNITS = 1022;

    // `background`: a colour when >= 0, the negated gump art id to tile when < 0.
    ChatTextBox(CGump* parent, bool wordWrap, bool hoverPick, int maxLines, int scrollTag, int background);

    void Place(int x, int y, int w, int h);
    void AddLine(const std::u16string& text, int colour, int selColour, int selStart, int selEnd,
                 const char* tag);
    void SetEntryInfo(const std::u16string& text, int colour, int selColour, int selStart, int selEnd,
                      const char* tag);
    void RemoveEntry(const std::u16string& text);
    void ClearEntries();
    void SetScrollPos(int position);
    void ScrollTo(int position, int range, CGump* child) override;
    void ScrollLine(bool down);
    // The line under the pointer and its top, null when none.
    const ChatLine* GetEntryAtPointer(int* top);
    void UpdateLength();
    void SetText(const std::u16string& text);
    void AppendText(const std::u16string& text);
    std::u16string GetText() const;
    int GetItemValue() override;
    int MeasureText();
    void Redraw();

    void OnKey(int key) override;
    void CommitText() override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int x, int y) override;

    const std::list<ChatLine>& Lines() const { return lines; }

    int scrollTag = 0;
    bool wordWrap = false;
    bool hoverPick = false;
    int maxLines = 0;
    int lineCount = 0;
    int scrollRange = 0;
    int scrollPos = 0;
    int caret = -1;
    int background = 0;

private:
    int MeasureHeight(const std::u16string& text);
    void RemeasureLast();
    void ReportScroll();
    void Enter();

    std::list<ChatLine> lines;
};

// The chat message line: "name: text" (or the one part present) in the chat text colour, tagged
// with the client's language code.
void ChatLineCallback(ChatTextBox* box, int ignored, const char16_t* name, const char16_t* text);

struct ChatDropItem {
    std::u16string text;
    int value = 0;
};

class ChatDropList : public ChatWidget {
public:
    static constexpr int BORDER_H_ART = 2700;
    static constexpr int BORDER_V_ART = 2701;
    static constexpr int MAX_LINES = 2048;

    ChatDropList(CGump* parent, const std::vector<ChatDropItem>& items, int background);
    ~ChatDropList() override;

    void FitHeightToParent() override;
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnScrollBar(int position, int range, int tag) override;
    void ScrollTo(int position, int range, CGump* child) override;
    void ScrollStep(int direction, CGump* child) override;

    KeptPtr<ChatBorder> top;
    KeptPtr<ChatBorder> bottom;
    KeptPtr<ChatBorder> left;
    KeptPtr<ChatBorder> right;
    KeptPtr<ChatTextBox> textBox;
    KeptPtr<ChatScrollBar> scrollBar;

private:
    void Layout();
};
