// The input and window events the platform delivers to the client, in the shape the window
// procedure expects: virtual-key codes with key-message flags, UTF-16 character units, button
// presses in client coordinates, and the few window notifications the client acts on.
#pragma once

#include <cstdint>

namespace platform {

enum class EventKind : uint8_t {
    KeyDown,
    KeyUp,
    SysKeyDown, // a key pressed while Alt is held (and F10, Alt itself)
    SysKeyUp,
    Char,        // one UTF-16 unit in `unit`
    LButtonDown, // client coordinates in x, y
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MouseMove,
    Activate, // `active` tells gained (true) or lost (false)
    Size,     // new client size in width, height
    Close,    // the user asked to close the window
    Command,  // a command id posted to the window
    MusicFinished,
    Quit, // the end of the message stream; `code` is the exit code
};

// Key-message flag bits: repeat count 1 in the low word, the scan code in bits 16-23.
constexpr uint32_t KEYF_REPEAT_COUNT_ONE = 0x00000001;
constexpr uint32_t KEYF_EXTENDED = 0x01000000;
constexpr uint32_t KEYF_ALT_DOWN = 0x20000000;
constexpr uint32_t KEYF_REPEAT = 0x40000000; // the key was already down
constexpr uint32_t KEYF_RELEASE = 0x80000000;

struct Event {
    EventKind kind = EventKind::Quit;
    uint32_t vk = 0;           // virtual-key code (key events)
    uint32_t flags = 0;        // key-message flags (key events)
    uint16_t unit = 0;         // UTF-16 unit (Char)
    int x = 0, y = 0;          // pointer in client coordinates (buttons, moves)
    int width = 0, height = 0; // client size (Size)
    uint16_t command = 0;      // command id (Command)
    bool active = false;       // Activate
    int code = 0;              // exit code (Quit)
};

struct Modifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

struct Point {
    int x = 0, y = 0;
};

// The flags word of a key message: scan code, extended bit, Alt context, previous state, release.
uint32_t MakeKeyFlags(uint8_t scanCode, bool extended, bool altDown, bool wasDown, bool release);

inline EventKind ButtonKind(bool right, bool down)
{
    if (right)
        return down ? EventKind::RButtonDown : EventKind::RButtonUp;
    return down ? EventKind::LButtonDown : EventKind::LButtonUp;
}

// Key messages become system-key messages while Alt is held without Ctrl, and for F10 and Alt.
EventKind KeyEventKind(uint32_t vk, bool down, bool altDown, bool ctrlDown);

} // namespace platform
