// The chat window: the server's chat service of conferences and users over the game connection.
// The server drives it with 0xB2 (chat command) and 0xB3 (chat text); what the player types goes
// back as 0xB3 with a one-letter command code in front; 0xB5 asks to enter the chat. Its texts
// come from the "chat" language section by number.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/ChatWidget.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CButtonGump;
class ChatDialog;
class PacketBuffer;
class PacketReader;

// A 0xB2 string or 0xB3 text keeps at most this many units.
inline constexpr size_t CHAT_TEXT_UNITS = 1023;
// 0xB5 carries at most this many units of the name.
inline constexpr size_t CHAT_NAME_UNITS = 30;

// The "chat" text of a number in the user's language; empty when the section lacks it.
std::u16string GetChatText(int number);
// "%1" becomes `first`, '%' with any other unit `second`; a trailing '%' ends the text. The range
// `first` took in the result (first and last unit) is written when asked for, -1 for none.
std::u16string ExpandChatText(const std::u16string& text, const std::u16string& first,
                              const std::u16string& second, int* nameStart = nullptr, int* nameEnd = nullptr);
// The name and text colours (5-5-5 options) of a sender mode.
std::pair<int, int> ChatModeColours(int mode);
// The user list's name colour from an entry's first unit.
int ChatUserColour(char16_t first);

void BuildOpenChatRequest(PacketBuffer& buffer, const std::u16string& name);
// 0xB3 with the client's language code; nothing without a game connection.
void SendChatText(const std::u16string& text);

// The handlers of 0xB2 and 0xB3.
void HandleChatMessage(PacketReader& message);
void HandleChatText(PacketReader& message);
void RegisterChatHandlers();

struct ChatMenuRow {
    std::u16string display;
    std::u16string command;
};

class ChatGump : public ChatWidget {
public:
    static constexpr int BORDER_H_ART = 2700, BORDER_V_ART = 2701, MENU_BUTTON_ART = 252,
                         MENU_BORDER_ART = 256;
    static constexpr int RESIZE_ART = 2703, CLOSE_ART = 2708, MINIMISE_ART = 2710;
    static constexpr int MINIMISED_ART = 2642, MARK_ART = 2643;
    static constexpr int MAX_USERS = 3000, MAX_TEXT_LINES = 256, MAX_INPUT_LINES = 12;

    ChatGump(int x, int y, int width, int height, const std::u16string& ownName);
    ~ChatGump() override;

    // The newest chat window, or null.
    static ChatGump* Current();

    int GetMainPaneWidth() const;
    int GetMainPaneHeight() const;
    void LayoutBorders();
    void LayoutControls();
    void OnResize(int w, int h, int paneMode) override;

    void AddConference(const std::u16string& name, bool hasPassword);
    void RemoveConference(const std::u16string& name);
    void AddSystemLine(int number, const std::u16string& first, const std::u16string& second);
    void AddMessageLine(int number, int mode, const std::u16string& sender, const std::u16string& text,
                        const char* language);
    void AddUser(int mode, const std::u16string& name);
    void RemoveUser(const std::u16string& name);
    void ClearUsers();
    void SetConferenceHeader(const std::u16string& text);
    void ToggleConferenceMenu();
    void ToggleCommandMenu();
    // A prompt window's answer; request -1 made a conference, any other a command's argument.
    void OnDialogConfirmed(ChatDialog* dialog, const std::u16string& first, const std::u16string& second);
    void OnDialogCancelled(ChatDialog*) {}

    void OnChildEvent(const std::u16string& value, CGump* child) override;
    int OnTextEntered(const std::u16string& text, CGump* source) override;
    void OnChildDeleted(CGump* child) override;
    void OnScrollBar(int position, int range, int tag) override;
    void ScrollTo(int position, int range, CGump* child) override;
    void ScrollStep(int down, CGump* child) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnKey(int key) override;
    void OnButton(int id) override;
    void OnHoverTick() override;
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    // Minimised, the window takes the pointer itself: its controls are not on the screen.
    CGump* GetGumpAt(int x, int y, CGump* excluded) override;
    bool IsChatGump() override { return true; }

    std::u16string ownName;
    int userListWidth = 200;
    int inputHeight = 120;
    std::vector<ChatMenuRow> conferenceMenu;
    std::vector<ChatMenuRow> commandMenu;
    KeptPtr<ChatDropList> conferenceList;
    KeptPtr<ChatDropList> commandList;
    std::vector<KeptPtr<ChatBorder>> borders;
    KeptPtr<CButtonGump> minimiseButton;
    KeptPtr<CButtonGump> closeButton;
    KeptPtr<CButtonGump> conferenceButton;
    KeptPtr<CButtonGump> commandButton;
    KeptPtr<CButtonGump> windowResize;
    KeptPtr<CButtonGump> paneResize;
    KeptPtr<ChatScrollBar> textScroll;
    KeptPtr<ChatScrollBar> userScroll;
    KeptPtr<ChatTextBox> conferenceHeader;
    KeptPtr<ChatTextBox> commandHeader;
    KeptPtr<ChatTextBox> chatText;
    KeptPtr<ChatTextBox> input;
    KeptPtr<ChatTextBox> userList;
    bool pressed = false;
    bool marked = false;
    int pressX = 0, pressY = 0;
    // The minimised window's double click: 0 none, 1 first press at clickTime, 2 second press.
    int clickState = 0;
    uint32_t clickTime = 0;

    // A chat line came in while minimised: the mark over the minimised picture, once.
    void Mark();

private:
    ChatDropList* OpenMenu(const std::vector<ChatMenuRow>& rows, int background, int atX);
    void FocusInput();
    // Art 2642 alone into the minimised picture.
    void PaintMinimised();
    // The saved layout keeps the panes as they are now.
    void KeepPanes();
};
