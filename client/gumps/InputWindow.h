// CInputWindow: the one-line text entry at the bottom of the game window through which the
// player talks. It collects typed characters (8-bit, or UTF-16 while "UnicodeSpeech" is on),
// switches the speech mode from a leading prefix character, sends the line with Enter as speech
// (through the spam limiter), answers a pending server prompt, runs the party slash commands and
// the client commands, recalls the last line with Ctrl+Q, and walks the player with the
// navigation keys while no line is being typed. Its picture is a CInputGump.
#pragma once

#include "core/KeptPtr.h"

#include <cstdint>
#include <string>

class CInputGump;

class CInputWindow {
public:
    static constexpr size_t MAX_LINE = 128;
    static constexpr size_t MAX_PARTY_LINE = 116;
    static constexpr int MAX_LINE_WIDTH = 600;
    static constexpr int LINE_FONT = 3;
    static constexpr uint16_t COMMAND_BODY = 987;

    enum Mode { SAY = 0, EMOTE = 2, COMMAND = 5, WHISPER = 8, YELL = 9, PARTY = 11 };

    CInputWindow();
    ~CInputWindow();
    CInputWindow(const CInputWindow&) = delete;
    CInputWindow& operator=(const CInputWindow&) = delete;

    // The chat input line of the running client, or null.
    static CInputWindow* Current();
    // The position of a word in the text-command table (case-insensitive), -1 when it has none.
    static int FindCommandWord(const char* word);

    // True when the key was taken.
    bool OnKeyDown(uint32_t vk, uint32_t keyData, bool ctrlDown = false);
    void OnChar(int code);
    void Redraw();
    // Called by the frame drawing and on focus changes: the picture follows the line.
    void RedrawLine();
    void SetMode(int newMode);
    int GetMode() const { return mode; }
    // Replaces the line (the party window starts a party command in it), cut to MAX_LINE.
    void SetText(const std::u16string& text);

    // The switch that lets the line take input (on while the player is in the world).
    static void SetEnabled(bool on);
    static bool IsEnabled();

    // The server's prompt waiting for the next line; a UTF-16 prompt keeps its flag until it
    // is answered.
    static void SetPromptPending(uint32_t serial, uint32_t promptId, bool unicode);
    // Drops an unanswered prompt without a reply: the world that asked is gone.
    static void ForgetPrompt();
    bool HasPrompt() const;
    // Answers the pending prompt (type 0 and the empty text: cancelled with Esc).
    void ReplyToPrompt(uint32_t type, const std::string& text);
    void ReplyToPromptUnicode(uint32_t type, const std::u16string& text);

    bool RunPartyCommand();
    bool RunClientCommand();

    const std::u16string& Text() const { return line; }
    const std::u16string& LastSent() const { return lastLine; }
    CInputGump* Picture() const;

private:
    struct State;
    static State& state();

    bool Unicode() const;
    bool PlayerIsCommandBody() const;
    bool CanAdd(char16_t c) const;
    void Enter();
    void Clear();
    std::string AsciiLine() const;

    int ignoreCount = 0;
    std::u16string line;
    int mode = SAY;
    bool echo = false;
    KeptPtr<CInputGump> inputGump;
    std::u16string lastLine;
    int lastMode = SAY;
    bool skipNext = false;
};

// The help request 0x9B with type 0 and the empty text.
void SendHelpRequest();
// The first word of `source` after leading blanks, A-Z lower-cased, up to the next blank; the
// result is the position after that blank (or the end).
size_t ReadLowerWord(const std::string& source, std::string& word);
