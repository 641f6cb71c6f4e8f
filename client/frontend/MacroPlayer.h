// MacroPlayer: the player's macros, each bound to a key with its Ctrl, Alt and Shift state, the
// per-world-step execution of the running one, and the two text files behind them: the key-name
// table "keynames.txt" and the macro list "macros.txt".
#pragma once

#include "frontend/MacroServices.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MacroAction {
    int kind = 0;     // 1-47, a row of the action table; 0 none
    int argument = 0; // direction, window kind, skill number, spell id or hand by kind
    // Say, Emote, Whisper, Yell, Delay and the two update-range actions with a number.
    std::u16string text;
    bool hasText = false;
    int reserved[2] = {0, 0};
};

struct Macro {
    uint32_t virtualKey = 0;
    // The key data of the key press (scan code in bits 16-23, extended flag in bit 24); the key
    // name written to the file comes from it.
    uint32_t keyCode = 0;
    bool ctrl = false, alt = false, shift = false;
    std::vector<MacroAction> actions; // at most MAX_MACRO_ACTIONS
};

class MacroPlayer {
public:
    static constexpr int ACTION_KINDS = 47;
    static constexpr size_t MAX_MACRO_ACTIONS = 10;
    static constexpr int KEY_NAME_COUNT = 89;
    static constexpr int ARM_COOLDOWN = 22;
    static constexpr int TARGET_WAIT_STEPS = 100;
    static constexpr int MAX_FAILURES = 10;

    // Names of the action kinds (row 0 "NULL" is never matched), walk directions, window kinds and
    // hands, as the macros file and the macro editor show them.
    static const char* ActionName(int kind);
    static const char* DirectionName(int direction); // 0-7
    static const char* WindowKindName(int kind);     // 0-14
    static const char* HandName(int hand);           // 1 left, else right
    static constexpr int DIRECTION_COUNT = 8;
    static constexpr int WINDOW_KIND_COUNT = 15;
    // Which argument an action kind takes.
    enum class ArgumentKind { None, Text, OptionalText, Direction, WindowKind, Skill, Spell, Hand };
    static ArgumentKind ArgumentOf(int kind);

    // Null restores the do-nothing defaults.
    static void SetServices(MacroServices* services);
    static MacroServices& Services();

    // The key names and macros of the player: the per-character file when one is chosen and it
    // exists, else the plain "macros.txt".
    static void LoadMacros();
    static void FreeAll();
    static std::vector<Macro>& Macros();
    // Installs a new list (the options window's Apply); a macro running on the old one stops.
    static void ReplaceMacros(std::vector<Macro> macros);

    // The key-name table, line n of "keynames.txt" naming scan code n.
    static void SetKeyNames(const std::vector<std::string>& names);
    static const std::string& KeyName(int scanCode);
    // The name written for a macro's key: the platform's name of its key data.
    static std::string KeyNameOf(const Macro& macro);

    // The macros file's text: reads records (appending to `out`) and writes them. The reader
    // never fails as a whole: a bad record is skipped up to its end line.
    static void ReadMacrosText(std::string_view text, std::vector<Macro>& out);
    static std::string FormatMacrosText(const std::vector<Macro>& macros);
    // "Desktop/<account>/<shard>/<character>/macros.txt" while a character is chosen, else "".
    static std::string CharacterMacrosPath();

    // One action line (the bytes after the line end is cut) and the text form of an action.
    static bool ParseAction(std::string_view line, MacroAction& out);
    static std::u16string FormatAction(const MacroAction& action);

    // The index in the list of the first macro bound to the key and modifier state, or -1.
    static int FindHotKey(uint32_t key, bool ctrl, bool alt, bool shift);
    // The hot key of the index-th macro was pressed.
    static void RunMacro(int index);
    static int RunningMacro(); // -1 when none runs
    // One macro step; once per world step of the frame update.
    static void Update();
    static bool ExecuteAction(const Macro& macro, size_t step);
    static void ArmDisarm(int hand);
    static void TargetNext();
    // Counts the Arm/Disarm cool-down down (once per world step).
    static void TickCooldown();
    // The whole list for the test automation hook, as XDR bytes (also handed to the hook).
    static std::string SerializeMacros();

    // Counters the tests and the options window look at.
    static int FailureCount();
    static bool DelayActive();
    static int TargetWait();
};
