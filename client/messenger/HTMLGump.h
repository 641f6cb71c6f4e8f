// HTMLGump: the base of the messenger's windows (page window, mail windows, message boxes). It
// draws a resizable nine-piece frame with a title, an optional body text and the mail header lines,
// places up to fifteen standard window buttons by placement code, lays out the panes the derived
// window made, and handles dragging, minimising (to a picture that shows unread mail) and resizing.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ChatWidget.h"
#include "messenger/MinimisedClicks.h"

#include <cstdint>
#include <string>

class CButtonGump;
class HTMLBox;

// The window buttons; a button's id is its kind.
enum HTMLWindowButton {
    HTMLBUTTON_RESIZE = 0,
    HTMLBUTTON_MINIMISE = 1,
    HTMLBUTTON_CLOSE = 2,
    HTMLBUTTON_CONFIRM = 3,
    HTMLBUTTON_CANCEL = 4,
    HTMLBUTTON_5 = 5,
    HTMLBUTTON_SEND = 6,
    HTMLBUTTON_REPLY = 7,
    HTMLBUTTON_DELETE = 8,
    HTMLBUTTON_DELETE_CARD = 9,
    HTMLBUTTON_FORWARD = 10,
    HTMLBUTTON_EDIT_DESCRIPTION = 11,
    HTMLBUTTON_NEW_MESSAGE = 12,
    HTMLBUTTON_ADDRESS_BOOK = 13,
    HTMLBUTTON_TOGGLE = 14,
    HTMLBUTTON_KINDS = 15,
};

enum HTMLHeaderLine { HTMLHEADER_TO = 0, HTMLHEADER_FROM = 1, HTMLHEADER_DATE = 2, HTMLHEADER_SUBJECT = 3 };

// A list pane of a messenger window (the message and address lists), placed by the window.
class MessengerPane : public ChatWidget {
public:
    virtual void LayoutPane(int x, int y, int w, int h) = 0;
    bool IsMessengerListBox() override { return true; }
};

class HTMLGump : public ChatWidget {
public:
    // Each field of the window (title, body, header values, status) keeps at most this many units.
    static constexpr size_t TEXT_UNITS = 255;
    static constexpr int MINIMISED_ART = 4001, MINIMISED_UNREAD_ART = 4000;
    static constexpr int BOX_BORDER_ART = 2700, CONFIRM_ART = 249;
    static constexpr int RESIZE_MIN_W = 93, RESIZE_MIN_H = 98;
    static constexpr int RESTORE_SOUND = 81;
    static constexpr int DISABLED_HUE = 960;

    // `style` 0-3 chooses the frame art.
    explicit HTMLGump(int style);
    ~HTMLGump() override;

    static int FrameBaseArt(int style);
    // The arts of a button kind in a frame style: normal, pressed and under the mouse (0 none).
    static void ButtonArts(int kind, int style, int& normal, int& pressed, int& hover);

    // Makes the kind's button once and stores its placement code; kinds outside 0-14 are ignored.
    void AddWindowButton(int kind, int placement);
    CButtonGump* WindowButton(int kind) const;
    void EnableWindowButton(int kind, bool enabled);

    // Values of 0 or less keep the current size.
    void Relayout(int w, int h);
    // A resize outline's result, held at the window's minimum size.
    void OnResize(int w, int h, int tag) override;
    void RebuildFrame();
    void LayoutChildren();
    // The place of a button of this size under a placement code, in the current size.
    void PlaceFor(int kind, int placement, int bw, int bh, int& px, int& py) const;

    void SetTitle(const std::u16string& text, bool centred);
    void SetBodyText(const std::u16string& text, bool labelLine);
    void SetHeader(int line, bool shown, const std::u16string& value);
    void SetStatusText(const std::u16string& text);

    // The derived window's button kinds 3-14 (and its own box ids).
    virtual void OnWindowButton(int) {}
    // A confirmed command of a box this window owns; false when the window deleted itself.
    virtual bool OnKeyCommand(int, const std::u16string&, int) { return true; }
    // Enables and disables the window's buttons before each draw.
    virtual void RefreshButtons() {}
    // A press anywhere on the window, after it came to the front.
    virtual void OnWindowPressed() {}

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    CGump* GetGumpAt(int x, int y, CGump* excluded) override;
    void OnButton(int id) override;
    void OnKey(int key) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    bool IsMessengerWindow() override { return true; }

    KeptPtr<CButtonGump> buttons[HTMLBUTTON_KINDS];
    int placements[HTMLBUTTON_KINDS] = {};
    bool titleCentred = false;
    bool bodyLabel = false;
    std::u16string title, body;
    bool headerShown[4] = {};
    std::u16string headerValue[4];
    std::u16string statusText;
    KeptPtr<MessengerPane> addressPane;
    KeptPtr<MessengerPane> messagePane;
    KeptPtr<HTMLBox> recipientBox;
    KeptPtr<HTMLBox> subjectBox;
    KeptPtr<HTMLBox> bodyBox;
    KeptPtr<HTMLBox> textBox;
    int minimumWidth = 320, minimumHeight = 160;
    bool pressed = false;
    MinimisedClicks clicks;
    bool dragging = false;
    int frameStyle = 0;

protected:
    // The derived constructor's first step: place, size and the manager (as a child of `owner`
    // when given). Its children follow, then Relayout.
    void Place(int px, int py, int w, int h, CGump* owner);
    void DrawMinimisedPicture(int art);
    // The box's own answer to a body text that wraps to more lines than its size holds: raises
    // the minimum height so that the text, wrapped at the width the box will have, ends above the
    // buttons along its bottom, though never beyond the screen's height. A box that says one thing
    // grows rather than draw its button over what it says.
    void HoldBodyAboveButtons();

private:
    int CornerWidth() const;
    int CornerHeight() const;
};
