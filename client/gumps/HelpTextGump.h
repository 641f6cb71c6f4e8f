// HelpTextGump: the small movable window with a server's help text for an object (message 0xB7):
// a border, a scroll bar on its left and a word-wrapped pane in the popup help font. Whether such
// texts show at all follows the player's language unless the configuration decided it; at most
// one window is open, kept by the gump manager.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ChatWidget.h"

#include <string>

class HelpTextGump : public ChatWidget {
public:
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 100;

    HelpTextGump(int x, int y, int w, int h, const std::u16string& text);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnScrollBar(int position, int range, int tag) override;
    void ScrollTo(int position, int range, CGump* child) override;
    void ScrollStep(int direction, CGump* child) override;

    KeptPtr<ChatTextBox> pane;
    KeptPtr<ChatScrollBar> scrollBar;
    KeptPtr<ChatBorder> top;
    KeptPtr<ChatBorder> bottom;
    KeptPtr<ChatBorder> left;
    KeptPtr<ChatBorder> right;
    bool dragging = false;
};

// Turns popup help off by default for English and on for every other language, unless the
// configuration decided it; runs its check once.
void SetDefaultServerHelp();
// Test support: the check runs again at its next call, and the remembered place (the layout's help
// position) is forgotten.
void ResetServerHelp();
// A server's help text for an object that exists: opens the window at the pointer (or where the
// last one was dragged, when sticky), unless popup help is off or a window is open and persistent.
void ShowServerHelpText(const std::u16string& text);
