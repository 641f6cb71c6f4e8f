// The editing keys of the windows that take typed text (the book, the board's composer) as their
// OnKey receives them: a character code, or GUMP_KEY_VIRTUAL_BASE plus a virtual key.
#pragma once

#include "gumps/Gump.h"

namespace editkeys {

constexpr int KEY_ENTER = 13;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_PAGE_UP = GUMP_KEY_VIRTUAL_BASE + 0x21;
constexpr int KEY_PAGE_DOWN = GUMP_KEY_VIRTUAL_BASE + 0x22;
constexpr int KEY_END = GUMP_KEY_VIRTUAL_BASE + 0x23;
constexpr int KEY_HOME = GUMP_KEY_VIRTUAL_BASE + 0x24;
constexpr int KEY_LEFT = GUMP_KEY_VIRTUAL_BASE + 0x25;
constexpr int KEY_UP = GUMP_KEY_VIRTUAL_BASE + 0x26;
constexpr int KEY_RIGHT = GUMP_KEY_VIRTUAL_BASE + 0x27;
constexpr int KEY_DOWN = GUMP_KEY_VIRTUAL_BASE + 0x28;
constexpr int KEY_DELETE = GUMP_KEY_VIRTUAL_BASE + 0x2E;

} // namespace editkeys
