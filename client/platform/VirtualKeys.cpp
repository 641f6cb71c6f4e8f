/*
 * Answers key look-ups from a single table and works out what a key press means. The look-ups scan
 * the table from the top and take the first match, so row order decides between keys that share a
 * code. The table is built at the first look-up and is constant afterwards. The last three
 * functions do not use it: they derive the control character, the flag word and the event kind
 * from the key and the modifier state passed in.
 */
#include "platform/VirtualKeys.h"

#include "platform/Events.h"

#include <array>
#include <cctype>

namespace platform {

namespace {

// Fixed rows; letters, digits and function keys are added by BuildTable.
constexpr KeyInfo FIXED_KEYS[] = {
    {40, VK_RETURN, 0x1C, false, "Enter"},
    {41, VK_ESCAPE, 0x01, false, "Escape"},
    {42, VK_BACK, 0x0E, false, "Backspace"},
    {43, VK_TAB, 0x0F, false, "Tab"},
    {44, VK_SPACE, 0x39, false, "Space"},
    {45, VK_OEM_MINUS, 0x0C, false, "Minus"},
    {46, VK_OEM_PLUS, 0x0D, false, "Equals"},
    {47, VK_OEM_4, 0x1A, false, "LeftBracket"},
    {48, VK_OEM_6, 0x1B, false, "RightBracket"},
    {49, VK_OEM_5, 0x2B, false, "Backslash"},
    {50, VK_OEM_5, 0x2B, false, "NonUSHash"},
    {51, VK_OEM_1, 0x27, false, "Semicolon"},
    {52, VK_OEM_7, 0x28, false, "Apostrophe"},
    {53, VK_OEM_3, 0x29, false, "Grave"},
    {54, VK_OEM_COMMA, 0x33, false, "Comma"},
    {55, VK_OEM_PERIOD, 0x34, false, "Period"},
    {56, VK_OEM_2, 0x35, false, "Slash"},
    {57, VK_CAPITAL, 0x3A, false, "CapsLock"},
    {70, VK_SNAPSHOT, 0x37, true, "PrintScreen"},
    {71, VK_SCROLL, 0x46, false, "ScrollLock"},
    {72, VK_PAUSE, 0x45, false, "Pause"},
    {73, VK_INSERT, 0x52, true, "Insert"},
    {74, VK_HOME, 0x47, true, "Home"},
    {75, VK_PRIOR, 0x49, true, "PageUp"},
    {76, VK_DELETE, 0x53, true, "Delete"},
    {77, VK_END, 0x4F, true, "End"},
    {78, VK_NEXT, 0x51, true, "PageDown"},
    {79, VK_RIGHT, 0x4D, true, "Right"},
    {80, VK_LEFT, 0x4B, true, "Left"},
    {81, VK_DOWN, 0x50, true, "Down"},
    {82, VK_UP, 0x48, true, "Up"},
    {83, VK_NUMLOCK, 0x45, true, "NumLock"},
    {84, VK_DIVIDE, 0x35, true, "KeypadDivide"},
    {85, VK_MULTIPLY, 0x37, false, "KeypadMultiply"},
    {86, VK_SUBTRACT, 0x4A, false, "KeypadMinus"},
    {87, VK_ADD, 0x4E, false, "KeypadPlus"},
    {88, VK_RETURN, 0x1C, true, "KeypadEnter"},
    {89, VK_NUMPAD0 + 1, 0x4F, false, "Keypad1"},
    {90, VK_NUMPAD0 + 2, 0x50, false, "Keypad2"},
    {91, VK_NUMPAD0 + 3, 0x51, false, "Keypad3"},
    {92, VK_NUMPAD0 + 4, 0x4B, false, "Keypad4"},
    {93, VK_NUMPAD0 + 5, 0x4C, false, "Keypad5"},
    {94, VK_NUMPAD0 + 6, 0x4D, false, "Keypad6"},
    {95, VK_NUMPAD0 + 7, 0x47, false, "Keypad7"},
    {96, VK_NUMPAD0 + 8, 0x48, false, "Keypad8"},
    {97, VK_NUMPAD0 + 9, 0x49, false, "Keypad9"},
    {98, VK_NUMPAD0, 0x52, false, "Keypad0"},
    {99, VK_DECIMAL, 0x53, false, "KeypadPeriod"},
    {100, VK_OEM_102, 0x56, false, "NonUSBackslash"},
    {101, VK_APPS, 0x5D, true, "Application"},
    {224, VK_CONTROL, 0x1D, false, "Ctrl"},
    {225, VK_SHIFT, 0x2A, false, "Shift"},
    {226, VK_MENU, 0x38, false, "Alt"},
    {227, VK_LWIN, 0x5B, true, "LeftWin"},
    {228, VK_CONTROL, 0x1D, true, "RightCtrl"},
    {229, VK_SHIFT, 0x36, false, "RightShift"},
    {230, VK_MENU, 0x38, true, "RightAlt"},
    {231, VK_RWIN, 0x5C, true, "RightWin"},
};

constexpr size_t LETTERS = 26, DIGITS = 10, FKEYS = 12;
// Counted from the parts, so a row added to FIXED_KEYS makes room for itself; Table() must fill
// exactly this many.
constexpr size_t TABLE_SIZE = LETTERS + DIGITS + FKEYS + std::size(FIXED_KEYS);

// Set-1 scan codes of A-Z and of the function keys.
constexpr uint8_t LETTER_SCAN[LETTERS] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Listed one by one because the codes do not run on: F10 is 0x44 but F11 is 0x57.
constexpr uint8_t FKEY_SCAN[FKEYS] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
constexpr const char* LETTER_NAMES[LETTERS] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                               "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                               "S", "T", "U", "V", "W", "X", "Y", "Z"};
// In usage order, with 0 last, unlike the virtual keys, where '0' comes first.
constexpr const char* DIGIT_NAMES[DIGITS] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr const char* FKEY_NAMES[FKEYS] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                           "F7", "F8", "F9", "F10", "F11", "F12"};

const std::array<KeyInfo, TABLE_SIZE>& Table()
{
    // A function-local static is initialised once, even when several threads arrive together. It
    // lives until the process ends, so the look-ups can hand out pointers to its rows.
    static const std::array<KeyInfo, TABLE_SIZE> table = [] {
        std::array<KeyInfo, TABLE_SIZE> t{};
        size_t n = 0;
        // Usages start at 4 for A, so C (i = 2) becomes usage 6, virtual key 0x43, scan code 0x2E.
        for (size_t i = 0; i < LETTERS; ++i)
            t[n++] = {uint16_t(4 + i), uint8_t(VK_A + i), LETTER_SCAN[i], false, LETTER_NAMES[i]};
        // Usages run 1-9 then 0; scan codes 0x02-0x0B in the same order.
        for (size_t i = 0; i < DIGITS; ++i)
            t[n++] = {uint16_t(30 + i), uint8_t(VK_0 + (i + 1) % 10), uint8_t(0x02 + i), false,
                      DIGIT_NAMES[i]};
        // Usages 58 to 69 fill the gap the fixed rows leave between CapsLock (57) and PrintScreen
        // (70).
        for (size_t i = 0; i < FKEYS; ++i)
            t[n++] = {uint16_t(58 + i), uint8_t(VK_F1 + i), FKEY_SCAN[i], false, FKEY_NAMES[i]};
        // Copied in their listed order, which must keep the preferred key of a shared code first:
        // Enter before KeypadEnter, Ctrl before RightCtrl.
        for (const KeyInfo& k : FIXED_KEYS)
            t[n++] = k;
        return t;
    }();
    return table;
}

bool SameNameIgnoringCase(std::string_view a, const char* b)
{
    size_t i = 0;
    // `a` is bounded by its size because a string_view need not end in a zero; `b` is bounded by
    // its terminator.
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both must end together: "F1" against "F10" leaves a '0' over and does not match.
    return i == a.size() && b[i] == 0;
}

} // namespace

// The pointer leads into the static table, so the caller does not free it.
const KeyInfo* KeyFromUsage(uint32_t usage)
{
    for (const KeyInfo& k : Table()) {
        if (k.usage == usage)
            return &k;
    }
    return nullptr;
}

// VK_RETURN finds usage 40, not the keypad's 88, and VK_OEM_5 finds Backslash, not NonUSHash.
const KeyInfo* KeyFromVirtualKey(uint32_t vk)
{
    for (const KeyInfo& k : Table()) {
        if (k.vk == vk)
            return &k;
    }
    return nullptr;
}

// An empty name matches no row, since each key has a name of at least one character.
const KeyInfo* KeyFromName(std::string_view name)
{
    for (const KeyInfo& k : Table()) {
        if (SameNameIgnoringCase(name, k.name))
            return &k;
    }
    return nullptr;
}

// The extended flag is part of the key: 0x47 with it is VK_HOME, without it the keypad 7.
uint32_t VirtualKeyFromScanCode(uint8_t scanCode, bool extended)
{
    for (const KeyInfo& k : Table()) {
        if (k.scanCode == scanCode && k.extended == extended)
            return k.vk;
    }
    return 0;
}

// Backslash and NonUSHash share scan code 0x2B, so that code is named "Backslash".
const char* KeyNameOfScanCode(uint8_t scanCode, bool extended)
{
    for (const KeyInfo& k : Table()) {
        if (k.scanCode == scanCode && k.extended == extended)
            return k.name;
    }
    return nullptr;
}

uint16_t ControlCharForKey(uint32_t vk, bool ctrlDown, bool altDown)
{
    // With Alt alone held the character is a system character, which the client never sees.
    if (altDown && !ctrlDown)
        return 0;
    // These codes equal their control characters, so they pass through unchanged, also with Ctrl
    // held.
    switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        return static_cast<uint16_t>(vk);
    default:
        break;
    }
    // Ctrl+C: 0x43 - 0x41 + 1 = 3. Ctrl together with Alt types no control letter.
    if (ctrlDown && !altDown && vk >= VK_A && vk < VK_A + 26)
        return static_cast<uint16_t>(vk - VK_A + 1);
    return 0;
}

uint32_t MakeKeyFlags(uint8_t scanCode, bool extended, bool altDown, bool wasDown, bool release)
{
    // The scan code goes into bits 16 to 23: Enter's 0x1C adds 0x1C0000.
    uint32_t f = KEYF_REPEAT_COUNT_ONE | (uint32_t(scanCode) << 16);
    if (extended)
        f |= KEYF_EXTENDED;
    if (altDown)
        f |= KEYF_ALT_DOWN;
    // A release sets the repeat flag whatever `wasDown` says, since a key being released was down
    // before.
    if (wasDown || release)
        f |= KEYF_REPEAT;
    if (release)
        f |= KEYF_RELEASE;
    return f;
}

EventKind KeyEventKind(uint32_t vk, bool down, bool altDown, bool ctrlDown)
{
    // Alt makes a key a system key unless Ctrl is held too, but F10 and Alt itself are system keys
    // whatever else is held. Thus Ctrl+Alt+A is an ordinary key, and Ctrl+F10 is not.
    const bool system = (altDown && !ctrlDown) || vk == VK_F10 || vk == VK_MENU;
    if (down)
        return system ? EventKind::SysKeyDown : EventKind::KeyDown;
    return system ? EventKind::SysKeyUp : EventKind::KeyUp;
}

} // namespace platform
