// CBBMsgGump: the scroll-shaped window of one bulletin board message, or the composer of a new
// post or a reply. A view shows the author, time, subject and body and offers Reply; a composer
// edits the subject and the body (wrapped to the text area, at most 79 lines) and posts it.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "net/BoardMessages.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonGump;
class CThumbGump;
class CUnicodeInputControlGump;

class CBBMsgGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2080;
    static constexpr int RESIZE_ART = 2094, RESIZE_HOVER_ART = 2095;
    static constexpr int ORNAMENT_ART = 2091;
    static constexpr int DIVIDER_ART = 2101;
    static constexpr int COMPOSE_TITLE_ART = 2179;
    static constexpr int REPLY_ART = 2180, POST_ART = 2182;
    static constexpr int UP_ART = 2084, DOWN_ART = 2085;
    static constexpr int THUMB_ART = 2088;
    static constexpr int HEIGHT = 300, MIN_HEIGHT = 260;
    static constexpr int TEXT_LEFT = 30, TEXT_RIGHT = 245, TEXT_TOP = 120;
    static constexpr int FONT = 1;
    static constexpr int MEASURE_FONT = 9;
    static constexpr render::Pixel TEXT_COLOUR = 0x8842;
    static constexpr size_t VIEW_LINES = 80, COMPOSE_LINES = 79, LINE_CHARS = 80;
    static constexpr int WRAP_TYPING = 213, WRAP_JOINING = 215;
    static constexpr int SUBJECT_CHARS = 60;
    static constexpr const char16_t* COMPOSE_TIME = u"-/-";
    static constexpr const char16_t* REPLY_PREFIX = u"RE: ";

    // A view of a message item, or (compose) a composer whose item is the board.
    CBBMsgGump(int x, int y, CDynamicObj* item, bool compose, uint32_t replyTo, const BoardPostTexts& texts);
    ~CBBMsgGump() override;

    // A composer on a board: a new thread (replyTo 0) or a reply with its subject.
    static CBBMsgGump* OpenComposer(CDynamicObj* board, uint32_t replyTo, const std::u16string& subject);

    void AppendLine(const std::u16string& line);
    void RedrawText();
    // Sends the post and closes (composer only).
    void Post();
    // Opens the composer of a reply to this message (view only); nothing when the message's
    // board has no open window.
    void Reply();
    void ScrollLines(int delta);

    // The subject as the composer holds it.
    std::u16string Subject() const;
    int TextBottom() const;
    int LineSpacing() const;
    int VisibleLines() const;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnKey(int key) override;
    void OnScroll(int position, int range, CGump* thumb) override;
    void OnResize(int width, int height, int tag) override;
    // The caret is drawn only while the composer holds the focus.
    void OnFocusCommitted() override { RedrawText(); }
    bool IsBBMsgGump() override { return true; }

    KeptPtr<CDynamicObj> item;
    bool compose = false;
    uint32_t replyTo = 0;
    BoardPostTexts texts;
    std::vector<std::u16string> body;
    int firstLine = 0;
    int caretLine = 0;
    int caretColumn = 0;
    KeptPtr<CUnicodeInputControlGump> subjectField;
    KeptPtr<CThumbGump> thumb;
    KeptPtr<CButtonGump> actionButton;
    KeptPtr<CButtonGump> downButton;
    KeptPtr<CButtonGump> resizeButton;
    bool dragging = false;

private:
    render::Bitmap16 background;
    void InsertChar(char16_t unit);
    void SplitLine();
    void Backspace();
    void Layout();
    void MakeChildren();
    void PlaceThumb();
    void KeepCaretInView();
    // Moves text past the wrap width forward, line by line, from `line`.
    void WrapFrom(int line, int width);
    size_t MaxLines() const { return compose ? COMPOSE_LINES : VIEW_LINES; }
};
