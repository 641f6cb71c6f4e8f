// The input script of a headless run: one event a line, played in order; "wait N" lets N ticks
// of 50 ms pass before the next line. Lines:
//   key down|up <name or code>      a key by its name ("A", "9", "F1", "Enter") or its
//                                   virtual-key code in hexadecimal ("0x0D")
//   char <text> | char U+<hex>      typed text, sent as UTF-16 units
//   button left|right down|up <x> <y>
//   move <x> <y>
//   wait <ticks>
//   await <name>                    holds the script until the client's condition of that name
//                                   holds (a screen in front, see setScriptCondition); the waits
//                                   after it count from then. A script played against a loaded
//                                   machine stays in step with the client this way, where a wait
//                                   alone may fire before the screen it is for has come.
//   close                           the user closes the window
// Blank lines and lines starting with '#' are skipped; a line that does not parse is logged
// with its number and skipped.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t MAX_SCRIPT_WAIT_TICKS = 24 * 60 * 60 * 20; // a day of ticks

struct ScriptAction {
    enum class Type : uint8_t { Key, Char, Button, Move, Wait, Await, Close };
    Type type = Type::Close;
    bool down = false;   // Key, Button
    bool right = false;  // Button
    uint32_t vk = 0;     // Key
    std::u16string text; // Char
    int x = 0, y = 0;    // Button, Move
    uint32_t ticks = 0;  // Wait
    std::string name;    // Await

    bool operator==(const ScriptAction&) const = default;
};

// Parses one line. Returns false with a reason for a line that is not an action (blank and
// comment lines give false with an empty reason).
bool ParseScriptLine(const std::string& line, ScriptAction& action, std::string* reason);

std::vector<ScriptAction> ParseHeadlessScript(std::istream& in, const std::string& source);

} // namespace platform
