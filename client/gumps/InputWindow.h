// CInputWindow: the chat input line at the bottom of the game area. It takes the characters typed
// while no gump has the focus, turns the movement keys into walking codes, and answers a pending
// server prompt.
#pragma once

#include <cstdint>
#include <string>

class CInputWindow {
public:
    static constexpr size_t MAX_LINE = 240;

    CInputWindow();
    ~CInputWindow();
    CInputWindow(const CInputWindow&) = delete;
    CInputWindow& operator=(const CInputWindow&) = delete;

    // The chat input line of the running client, or null.
    static CInputWindow* Current();

    // True when the key was taken. Movement keys become the walking codes -1 to -8 handed to
    // the shell's character dispatch.
    bool OnKeyDown(uint32_t vk, uint32_t flags);
    void OnChar(int code);
    bool HasPrompt() const { return m_promptPending; }
    void SetPrompt(bool pending) { m_promptPending = pending; }
    // Answers the pending prompt with the text (empty: cancelled).
    void ReplyToPrompt(bool flag, const std::u16string& text);
    void RedrawLine() { m_needsRedraw = false; }

    const std::u16string& Text() const { return m_text; }
    // The lines sent with Enter, newest last (the speech sender takes them from here).
    const std::u16string& LastSent() const { return m_lastSent; }

private:
    struct State;
    static State& state();

    std::u16string m_text;
    std::u16string m_lastSent;
    bool m_promptPending = false;
    bool m_needsRedraw = false;
};
