// The messenger's small windows on the HTML window base: the two-button confirmation box (every
// confirmation of the mail windows, the GM chat request, the mahjong table), the one-button notice
// box, and the one-line editor of an address-book description. Each reports to its owner's key
// command handler; an owner that deletes itself there takes the box with it.
#pragma once

#include "core/KeptPtr.h"
#include "messenger/HTMLGump.h"

class HTMLMessageBox : public HTMLGump {
public:
    // Confirming a box without owner with this command opens the GM chat window.
    static constexpr int GM_CHAT_COMMAND = 51;

    // With an owner the box is its child and (x, y) are in the owner's coordinates. `html` shows
    // the text as an HTML document.
    HTMLMessageBox(CGump* owner, int x, int y, int width, int height, int command, const std::u16string& text,
                   bool html);
    ~HTMLMessageBox() override;

    void OnWindowButton(int kind) override;

    KeptPtr<CGump> ownerWindow;
    int command = 0;
    bool html = false;
};

class HTMLNoticeBox : public HTMLGump {
public:
    HTMLNoticeBox(CGump* owner, int x, int y, int width, int height, int command, const std::u16string& text);

    void OnWindowButton(int kind) override;

    KeptPtr<CGump> ownerWindow;
    int command = 0;
};

class EditDescriptionGump : public HTMLGump {
public:
    EditDescriptionGump(CGump* owner, int x, int y, int width, int height, int command,
                        const std::u16string& name, const std::u16string& description);

    void OnWindowButton(int kind) override;

    KeptPtr<CGump> ownerWindow;
    int command = 0;
};

// The owner's answer to a confirmed command: false when the owner deleted itself. A window that is
// gone, or none, answers true.
bool ReportKeyCommand(CGump* owner, int command, const std::u16string& text, int index);
