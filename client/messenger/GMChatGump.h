// The GM chat window: a one-to-one chat with a member of the game's staff over the messenger
// connection. One chat text, one input line and a title bar; no user list and no menus. What the
// player types goes to the service, which echoes it back as a chat line.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ChatWidget.h"
#include "messenger/MinimisedClicks.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonGump;

class GMChatBorder : public ChatBorder {
public:
    explicit GMChatBorder(CGump* parent) : ChatBorder(parent) { name = "GMChatBorder"; }
    bool IsGMChatPart() override { return true; }
};

// As the chat scroll bar, two pixels wider than its track art.
class GMChatScrollBar : public ChatScrollBar {
public:
    explicit GMChatScrollBar(CGump* parent) : ChatScrollBar(parent) { name = "GMChatScrollBar"; }
    void Place(int x, int y, int height);
    bool IsGMChatPart() override { return true; }
};

class GMChatTextBox : public ChatTextBox {
public:
    GMChatTextBox(CGump* parent, bool wordWrap, int maxLines, int role, int background)
        : ChatTextBox(parent, wordWrap, false, maxLines, role, background)
    {
        name = "GMChatTextBox";
    }
    bool IsGMChatPart() override { return true; }
};

class GMChatGump : public ChatWidget {
public:
    static constexpr int INPUT_HEIGHT = 120;
    static constexpr size_t NAME_UNITS = 255;
    static constexpr int BORDER_H_ART = 2700, BORDER_V_ART = 2701, TITLE_ART = 252, TITLE_BORDER_ART = 256;
    static constexpr int RESIZE_ART = 2703, CLOSE_ART = 2708, MINIMISE_ART = 2710, MINIMISED_ART = 2642;
    static constexpr int MAX_TEXT_LINES = 256, MAX_INPUT_LINES = 12;
    enum Button { CLOSE = 0, MINIMISE = 1, RESIZE = 2 };

    // Sends the join line.
    GMChatGump(int x, int y, int width, int height, int32_t chatId, const std::u16string& gmName);
    // Sends the leave line.
    ~GMChatGump() override;

    static GMChatGump* Current();

    void LayoutBorders();
    void LayoutControls();
    void OnResize(int w, int h, int tag) override;
    // A line of the service, in the colours of a sender mode.
    void AddMessage(const std::u16string& text, int mode, int nameStart, int nameEnd, const char* language);
    // "id name" as every line of this chat carries it.
    std::u16string ChatArgument() const;

    int OnTextEntered(const std::u16string& text, CGump* source) override;
    void OnChildEvent(const std::u16string& value, CGump* child) override;
    void CommitText() override;
    void OnKey(int key) override;
    void OnButton(int id) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int, int) override {}
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    CGump* GetGumpAt(int x, int y, CGump* excluded) override;
    bool IsGMChatGump() override { return true; }

    int32_t chatId = 0;
    std::u16string gmName;
    std::vector<KeptPtr<GMChatBorder>> borders;
    KeptPtr<CButtonGump> minimiseButton;
    KeptPtr<CButtonGump> closeButton;
    KeptPtr<CButtonGump> resizeButton;
    KeptPtr<GMChatScrollBar> scrollBar;
    KeptPtr<GMChatTextBox> titleBox;
    KeptPtr<GMChatTextBox> chatText;
    KeptPtr<GMChatTextBox> input;
    bool pressed = false;
    MinimisedClicks clicks;
    bool dragging = false;

private:
    void FocusInput();
};

// Brings the open GM chat window to the front, or opens one for the requested chat and joins it;
// nothing without an open messenger connection.
void OpenGMChatWindow();
