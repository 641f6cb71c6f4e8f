// The bulletin board window and its subject lines.
//
// CBBGump: a board item's window with its title and a scrolling list of subject lines, arranged
// as threads one level deep (every reply hangs under its top-level message, indented 20). A line
// is shown when its thread shows it and it lies wholly inside the list area.
//
// CBBLineGump: one subject line. A click on its box opens or folds its thread; a double click
// asks the server for the message's text, one request at a time across every board.
//
// BoardWindows: the windows' side of the board messages (net/BoardMessages.h) and of the world's
// changes to a board's contents.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "net/BoardMessages.h"

#include <cstdint>
#include <string>
#include <vector>

class CContainerObj;
class CDynamicObj;
class CThumbGump;
class CBBLineGump;

class CBBGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2170;
    static constexpr int THUMB_ART = 2088;
    static constexpr int LIST_LEFT = 109, LIST_TOP = 159, LIST_RIGHT = 354, LIST_BOTTOM = 324;
    static constexpr int LINE_HEIGHT = 18;
    static constexpr int REPLY_INDENT = 20;
    static constexpr int TITLE_FONT = 1;
    static constexpr render::Pixel TEXT_COLOUR = 0x8842;
    static constexpr render::Rect NEW_POST{21, 171, 92, 250};    // inclusive
    static constexpr render::Rect SCROLL_UP{356, 144, 374, 156}; // inclusive
    static constexpr render::Rect SCROLL_DOWN{356, 320, 374, 334};
    static constexpr int THUMB_X = 356, THUMB_TOP = 162, THUMB_END = 316;

    CBBGump(CContainerObj* board, const std::u16string& title);
    ~CBBGump() override;

    // The board window of a board item, null when none is open.
    static CBBGump* Of(CContainerObj* board);

    // A subject line for a message; `parent` null (or without a line of its own) makes a thread.
    CBBLineGump* AddMessage(CDynamicObj* message, CDynamicObj* parent, const BoardPostTexts& texts);
    void RemoveMessage(CBBLineGump* line);
    CBBLineGump* LineOf(const CDynamicObj* message) const;
    // A thread's replies appear or disappear; nothing for a line without replies.
    void Toggle(CBBLineGump* line);
    void ScrollUp();
    void ScrollDown();
    // The compose view of a new thread, with the player's name as poster.
    void NewPost();

    // Whether a line's thread lets it show (a thread start, or a reply under an open thread).
    bool InTree(const CBBLineGump* line) const;
    // The lines the threads show, in order.
    std::vector<CBBLineGump*> TreeLines() const;

    CContainerObj* Board() const;
    void Redraw();
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnScroll(int position, int range, CGump* thumb) override;
    bool IsBBGump() override { return true; }

    std::u16string title;
    std::vector<KeptPtr<CBBLineGump>> lines; // display order
    KeptPtr<CBBLineGump> topLine;
    KeptPtr<CThumbGump> thumb;
    bool boardClosing = false;
    bool dragging = false;

private:
    // Places every line from the top line down and applies the list-area rule.
    void Relayout();
    void PlaceThumb();
};

class CBBLineGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 5411;
    static constexpr int BOX_SIZE_ART = 5401;
    static constexpr int COLLAPSED_ART = 55, EXPANDED_ART = 56;
    static constexpr int TOP_WIDTH = 246, REPLY_WIDTH = 226;
    static constexpr int TOGGLE_X = 22;
    enum Thread { NO_REPLIES = -1, COLLAPSED = 0, EXPANDED = 1 };

    CBBLineGump(CBBGump* board, CDynamicObj* message, CDynamicObj* parent, const std::u16string& text);

    void Redraw();
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnHoverTick() override;
    bool IsBBLineGump() override { return true; }

    KeptPtr<CBBGump> board;
    KeptPtr<CDynamicObj> message;
    KeptPtr<CDynamicObj> parentMessage;
    uint32_t messageSerial = 0;
    uint32_t parentSerial = 0;
    std::u16string text;
    int thread = NO_REPLIES;
    int lineY = 0;
    bool shown = false;
    int clickState = 0;
    uint32_t clickTime = 0;
    bool buttonDown = false;
    bool pressOnBox = false;
    // The press became a drag of the board: past 4 pixels, or held past the double-click time.
    bool dragStarted = false;
};

class BoardWindowMessages : public BoardMessageServices {
public:
    void openBoard(CDynamicObj* board, const std::u16string& title) override;
    void boardSummary(CContainerObj* board, CDynamicObj* message, CDynamicObj* parent,
                      const BoardPostTexts& texts) override;
    void boardMessage(CDynamicObj* message, const BoardPostTexts& texts,
                      const std::vector<std::u16string>& lines) override;
};

namespace BoardWindows {

struct State {
    BoardWindowMessages messages;
    // One body request at a time, across every board.
    bool bodyPending = false;
    // The reply-to serial of the view the pending request will open.
    uint32_t pendingReplyTo = 0;
};
State& state();

// Asks for a line's message text unless a request is pending.
void RequestBody(CBBLineGump* line);
// Ends the wait for a body that will never come: the connection that would carry it is gone.
void ForgetBodyRequest();
// A message item entered or left a board's container: a summary is asked for the new one, a
// leaving one's line goes. False when the container shows no board.
bool ContainerChanged(CContainerObj* container, CDynamicObj* item);

} // namespace BoardWindows
