// What the mailbox's message list and the address windows' address list share: a framed pane
// inside its messenger window with a scroll bar on its right, 18-pixel rows made fresh on every
// rebuild from the mailbox store, and scrolling in whole rows.
#pragma once

#include "core/KeptPtr.h"
#include "messenger/HTMLGump.h"
#include "render/Pixel.h"

#include <cstdint>
#include <string>

class HTMLBox;
class MailListPane;

// One 18-pixel row of a list pane. A press goes up to the window first (it comes forward and can
// be dragged by its rows), then to the pane as a press on this row.
class MailRowGump : public ChatWidget {
public:
    MailRowGump(MailListPane* pane, const char* kind, int x, int y, int w);
    void OnLButtonDown(int px, int py) override;
    bool IsMessengerListBox() override { return true; }

protected:
    // The pane's answer may rebuild it: this row then goes at the next safe point.
    virtual void Pressed(MailListPane& pane) = 0;
};

class MailListPane : public MessengerPane {
public:
    static constexpr int ROW_HEIGHT = 18;
    // Each row table of a pane holds at most this many rows.
    static constexpr int MAX_ROWS = 500;
    static constexpr int FRAME_ART = 3500;
    static constexpr int SCROLL_TRACK_ART = 252;
    // Row boxes: plain single-line text without frame or scroll bar; unread mail adds emphasis.
    static constexpr uint32_t ROW_BOX_FLAGS = 0x1B7;
    static constexpr uint32_t UNREAD_ROW_BOX_FLAGS = 0x11B7;

    MailListPane(CGump* parentWindow, int id);

    void LayoutPane(int px, int py, int w, int h) override;
    // Background, rows and scroll bar from the store as it is now.
    virtual void Rebuild() = 0;

    // The scroll bar's thumb at `position` of a track `length` long.
    void ScrollTo(int position, int length, CGump* child) override;
    // One row up (0) or down.
    void ScrollStep(int down, CGump* child) override;
    void OnKey(int key) override;

    // The window this pane belongs to, null when it is not a messenger window.
    HTMLGump* Window();

    // The range for `rows` rows of content in the inner height: at least 1, else whole rows.
    static int ScrollRangeFor(int rows, int innerHeight);

    int paneId = 0;
    render::Rect inner{0, 0, 0, 0};
    int scrollRange = 1;
    int scrollOffset = 0;
    int frameArt[9] = {};
    KeptPtr<ChatScrollBar> scrollBar;

protected:
    // Takes the rectangle, makes the picture, computes the inner rectangle and places the bar.
    void PlaceInParent(int px, int py, int w, int h);
    void DrawBackground();
    // Deletes a row at the next safe point: a rebuild may run inside the row's own press.
    static void DropRow(CGump* row);
    // A plain row text box at (bx, 0) of the row, `w` wide.
    static HTMLBox* MakeRowBox(CGump* row, uint32_t flags, const std::u16string& text, bool selected, int bx,
                               int w);
    void TellScrollBar();
};
