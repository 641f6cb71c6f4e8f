// Virtual-key codes with the numeric values the client's macro and key-name files store, and
// the one table that ties each physical key (its USB HID usage, which is also the SDL scancode)
// to its virtual key and its PC set-1 scan code.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12; // Alt
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21; // Page Up
constexpr uint32_t VK_NEXT = 0x22;  // Page Down
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_0 = 0x30; // '0'-'9' follow in order
constexpr uint32_t VK_A = 0x41; // 'A'-'Z' follow in order
constexpr uint32_t VK_LWIN = 0x5B;
constexpr uint32_t VK_RWIN = 0x5C;
constexpr uint32_t VK_APPS = 0x5D;
constexpr uint32_t VK_NUMPAD0 = 0x60; // NUMPAD0-9 follow in order
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70; // F1-F24 follow in order
constexpr uint32_t VK_F10 = 0x79;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;
constexpr uint32_t VK_OEM_1 = 0xBA; // ;:
constexpr uint32_t VK_OEM_PLUS = 0xBB;
constexpr uint32_t VK_OEM_COMMA = 0xBC;
constexpr uint32_t VK_OEM_MINUS = 0xBD;
constexpr uint32_t VK_OEM_PERIOD = 0xBE;
constexpr uint32_t VK_OEM_2 = 0xBF; // /?
constexpr uint32_t VK_OEM_3 = 0xC0; // `~
constexpr uint32_t VK_OEM_4 = 0xDB; // [{
constexpr uint32_t VK_OEM_5 = 0xDC; // \|
constexpr uint32_t VK_OEM_6 = 0xDD; // ]}
constexpr uint32_t VK_OEM_7 = 0xDE; // '"
constexpr uint32_t VK_OEM_102 = 0xE2;

struct KeyInfo {
    uint16_t usage;   // USB HID keyboard usage (equal to the SDL scancode)
    uint8_t vk;       // virtual-key code
    uint8_t scanCode; // PC set-1 scan code
    bool extended;    // the scan code carries the E0 prefix
    const char* name; // name used by test scripts
};

// Look-ups in the key table; each returns null for a key the table does not know.
const KeyInfo* KeyFromUsage(uint32_t usage);
const KeyInfo* KeyFromVirtualKey(uint32_t vk);     // the left key where two keys share a code
const KeyInfo* KeyFromName(std::string_view name); // ignores case

// The character a key press types besides its key message, as the client's text handling
// expects: Backspace 8, Tab 9, Enter 13, Escape 27, and Ctrl+A to Ctrl+Z 1 to 26 (without Alt).
// 0 for every other key and for any key with Alt alone held (that character is a system one);
// printable text arrives from the keyboard layout as Char events.
uint16_t ControlCharForKey(uint32_t vk, bool ctrlDown, bool altDown);

// The virtual key of a scan code (macro files store scan codes); 0 when unknown.
uint32_t VirtualKeyFromScanCode(uint8_t scanCode, bool extended);
// The platform's name of a key by its scan code, as the key-name table "keynames.txt" lists it and
// the macros file writes it; null when unknown.
const char* KeyNameOfScanCode(uint8_t scanCode, bool extended);

} // namespace platform
