// MacroPlayer: the player's macros, each bound to a key with its Ctrl, Alt and Shift state, and
// the per-world-step execution of the running one.
#pragma once

#include <cstdint>
#include <vector>

class MacroPlayer {
public:
    struct Macro {
        uint32_t key = 0; // virtual key
        bool ctrl = false, alt = false, shift = false;
    };

    // The key names and macros of the player (per character when one is chosen).
    static void LoadMacros();
    static void FreeAll();
    static std::vector<Macro>& Macros();
    // The index in the list of the first macro bound to the key and modifier state, or -1.
    static int FindHotKey(uint32_t key, bool ctrl, bool alt, bool shift);
    // Starts the macro of that index.
    static void RunMacro(int index);
    static int RunningMacro();
    static void Update();
};
