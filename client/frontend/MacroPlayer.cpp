#include "frontend/MacroPlayer.h"

#include "core/VTReport.h"

namespace {
struct State {
    std::vector<MacroPlayer::Macro> macros;
    int running = -1;
};

State& state()
{
    static State s;
    return s;
}
} // namespace

void MacroPlayer::LoadMacros()
{
    State& st = state();
    // The macro file's reader comes with the options window; until then the list stays empty.
    st.macros.clear();
    st.running = -1;
}

void MacroPlayer::FreeAll()
{
    State& s = state();
    s.macros.clear();
    s.running = -1;
}

std::vector<MacroPlayer::Macro>& MacroPlayer::Macros()
{
    return state().macros;
}

int MacroPlayer::FindHotKey(uint32_t key, bool ctrl, bool alt, bool shift)
{
    State& s = state();
    for (size_t i = 0; i < s.macros.size(); ++i) {
        const Macro& m = s.macros[i];
        if (m.key == key && m.ctrl == ctrl && m.alt == alt && m.shift == shift)
            return static_cast<int>(i);
    }
    return -1;
}

void MacroPlayer::RunMacro(int index)
{
    State& s = state();
    if (index < 0 || static_cast<size_t>(index) >= s.macros.size()) {
        VTReport::warning("MacroPlayer::RunMacro: no macro %d.\n", index);
        return;
    }
    s.running = index;
}

int MacroPlayer::RunningMacro()
{
    return state().running;
}

void MacroPlayer::Update()
{
    // A macro's actions run here once they exist; a started macro has nothing left to do.
    state().running = -1;
}
