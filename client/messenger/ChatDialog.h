// The chat's prompt window: a title and one or two labelled inputs with OK and cancel, asking for
// a chat name, a conference's name and password, or a command's argument. With an owner the answer
// goes back to the chat window; without one a confirmed name asks the server to enter the chat.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ChatWidget.h"

#include <string>

class CButtonGump;
class ChatGump;

class ChatDialog : public ChatWidget {
public:
    static constexpr int WIDTH = 200;
    static constexpr int CANCEL_ART = 2708, OK_ART = 2714;
    static constexpr int TITLE_COLOUR = 0x7C1F, LABEL_COLOUR = 0x7FE0, INPUT_COLOUR = 0x7FFF;
    enum { CANCEL = 0, OK = 1 };

    // `owner` may be null; `secondLabel` null means one input.
    ChatDialog(ChatGump* owner, int request, const std::u16string& title, const std::u16string& firstLabel,
               const std::u16string* secondLabel);
    ~ChatDialog() override;

    void Layout();
    void OnButton(int id) override;
    int OnTextEntered(const std::u16string& text, CGump* source) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnKey(int key) override;

    KeptPtr<ChatGump> owner;
    int request = -1;
    bool cancelled = true;
    KeptPtr<ChatTextBox> title;
    KeptPtr<ChatTextBox> firstLabel;
    KeptPtr<ChatTextBox> firstInput;
    KeptPtr<ChatTextBox> secondLabel;
    KeptPtr<ChatTextBox> secondInput;
    KeptPtr<ChatBorder> borders[7];
    KeptPtr<CButtonGump> cancelButton;
    KeptPtr<CButtonGump> okButton;
    KeptPtr<ChatTextBox> focused;
};
