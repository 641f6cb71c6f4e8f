#include "frontend/MacroPlayer.h"

#include "core/VTReport.h"

namespace {
namespace macroplayer {

struct State {
    std::vector<MacroPlayer::Macro> macros;
    int running = -1;
};

State& state()
{
    static State s;
    return s;
}

} // namespace macroplayer
} // namespace

void MacroPlayer::LoadMacros()
{
    macroplayer::State& st = macroplayer::state();
    // The macro file's reader comes with the options window; until then the list stays empty.
    st.macros.clear();
    st.running = -1;
}

void MacroPlayer::FreeAll()
{
    macroplayer::State& s = macroplayer::state();
    s.macros.clear();
    s.running = -1;
}

std::vector<MacroPlayer::Macro>& MacroPlayer::Macros()
{
    return macroplayer::state().macros;
}

int MacroPlayer::FindHotKey(uint32_t key, bool ctrl, bool alt, bool shift)
{
    macroplayer::State& s = macroplayer::state();
    for (size_t i = 0; i < s.macros.size(); ++i) {
        const Macro& m = s.macros[i];
        if (m.key == key && m.ctrl == ctrl && m.alt == alt && m.shift == shift)
            return static_cast<int>(i);
    }
    return -1;
}

void MacroPlayer::RunMacro(int index)
{
    macroplayer::State& s = macroplayer::state();
    if (index < 0 || static_cast<size_t>(index) >= s.macros.size()) {
        VTReport::warning("MacroPlayer::RunMacro: no macro %d.\n", index);
        return;
    }
    s.running = index;
}

int MacroPlayer::RunningMacro()
{
    return macroplayer::state().running;
}

void MacroPlayer::Update()
{
    // A macro's actions run here once they exist; a started macro has nothing left to do.
    macroplayer::state().running = -1;
}
