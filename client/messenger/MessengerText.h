// The messenger windows draw their own texts in the Unicode font 0 with a style of their choice;
// the drawer's text state is shared, so every such drawing leaves it as it found it.
#pragma once

#include "render/UnicodeFont.h"

#include <cstdint>

class MessengerTextScope {
public:
    explicit MessengerTextScope(uint32_t style) : m_saved(render::UnicodeGetTextState())
    {
        render::UnicodeSetFont(0);
        render::UnicodeSetStyle(style);
    }
    ~MessengerTextScope() { render::UnicodeSetTextState(m_saved); }
    MessengerTextScope(const MessengerTextScope&) = delete;
    MessengerTextScope& operator=(const MessengerTextScope&) = delete;

private:
    render::UnicodeTextState m_saved;
};
