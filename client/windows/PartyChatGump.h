// PartyChatGump ("Party Chat"): a small resizable text window that collects the party's messages.
// One at most; it opens only while the player is in the party.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ChatWidget.h"

#include <string>

class CButtonGump;

class PartyChatGump : public ChatWidget {
public:
    static constexpr int MAX_LINES = 128;
    static constexpr int BORDER_H_ART = 2700;
    static constexpr int BORDER_V_ART = 2701;
    static constexpr int RESIZE_ART = 2703;
    static constexpr int MIN_WIDTH = 93;
    static constexpr int MIN_HEIGHT = 98;

    PartyChatGump(int x, int y, int width, int height);
    ~PartyChatGump() override;

    // The open window, or null.
    static PartyChatGump* Current();

    // A line in the party message colour.
    void AddMessage(const std::u16string& text);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnResize(int width, int height, int) override;
    void OnScrollBar(int position, int range, int tag) override;
    void ScrollTo(int position, int range, CGump* child) override;
    void ScrollStep(int direction, CGump* child) override;

    KeptPtr<ChatTextBox> textBox;
    KeptPtr<ChatScrollBar> scrollBar;
    KeptPtr<ChatBorder> top;
    KeptPtr<ChatBorder> bottom;
    KeptPtr<ChatBorder> left;
    KeptPtr<ChatBorder> right;
    KeptPtr<CButtonGump> resizeButton;
    bool dragging = false;

private:
    void Layout();
};

// Raises the party chat window, or opens it at (1, 1) when the player is in the party.
void OpenPartyChatGump();
// A party text for the party chat window, when it is open.
void PartyChatMessage(const std::u16string& line);
