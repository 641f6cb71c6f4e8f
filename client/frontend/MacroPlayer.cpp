#include "frontend/MacroPlayer.h"

#include "core/VTReport.h"

namespace {
std::vector<MacroPlayer::Macro> g_macros;
int g_running = -1;
} // namespace

void MacroPlayer::LoadMacros()
{
    // The macro file's reader comes with the options window; until then the list stays empty.
    g_macros.clear();
    g_running = -1;
}

void MacroPlayer::FreeAll()
{
    g_macros.clear();
    g_running = -1;
}

std::vector<MacroPlayer::Macro>& MacroPlayer::Macros()
{
    return g_macros;
}

int MacroPlayer::FindHotKey(uint32_t key, bool ctrl, bool alt, bool shift)
{
    for (size_t i = 0; i < g_macros.size(); ++i) {
        const Macro& m = g_macros[i];
        if (m.key == key && m.ctrl == ctrl && m.alt == alt && m.shift == shift)
            return static_cast<int>(i);
    }
    return -1;
}

void MacroPlayer::RunMacro(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_macros.size()) {
        VTReport::warning("MacroPlayer::RunMacro: no macro %d.\n", index);
        return;
    }
    g_running = index;
}

int MacroPlayer::RunningMacro()
{
    return g_running;
}

void MacroPlayer::Update()
{
    // A macro's actions run here once they exist; a started macro has nothing left to do.
    g_running = -1;
}
