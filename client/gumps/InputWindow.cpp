#include "gumps/InputWindow.h"

#include "gumps/GumpShell.h"
#include "platform/VirtualKeys.h"

struct CInputWindow::State {
    CInputWindow* current = nullptr;
};

CInputWindow::State& CInputWindow::state()
{
    static State s;
    return s;
}

namespace {

// The movement keys in the order of the walking codes -1 to -8 (the numeric pad's layout).
constexpr uint32_t WALK_KEYS[8] = {platform::VK_HOME, platform::VK_UP,    platform::VK_PRIOR,
                                   platform::VK_LEFT, platform::VK_RIGHT, platform::VK_END,
                                   platform::VK_DOWN, platform::VK_NEXT};
} // namespace

CInputWindow::CInputWindow()
{
    state().current = this;
}

CInputWindow::~CInputWindow()
{
    if (state().current == this)
        state().current = nullptr;
}

CInputWindow* CInputWindow::Current()
{
    return state().current;
}

bool CInputWindow::OnKeyDown(uint32_t vk, uint32_t)
{
    for (int i = 0; i < 8; ++i) {
        if (WALK_KEYS[i] == vk) {
            Shell().HandleKey(-(i + 1));
            return true;
        }
    }
    return false;
}

void CInputWindow::OnChar(int code)
{
    if (code == '\b') {
        if (!m_text.empty())
            m_text.pop_back();
    } else if (code == '\r') {
        m_lastSent = m_text;
        m_text.clear();
    } else if (code >= 0x20 && code <= 0xFFFF && m_text.size() < MAX_LINE) {
        m_text.push_back(static_cast<char16_t>(code));
    } else {
        return;
    }
    m_needsRedraw = true;
}

void CInputWindow::ReplyToPrompt(bool, const std::u16string& text)
{
    m_promptPending = false;
    m_lastSent = text;
}
