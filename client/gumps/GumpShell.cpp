#include "gumps/GumpShell.h"

namespace {

struct ShellState {
    GumpShell fallback;
    GumpShell* installed = nullptr;
};

ShellState& state()
{
    static ShellState s;
    return s;
}

} // namespace

GumpShell& Shell()
{
    ShellState& s = state();
    return s.installed ? *s.installed : s.fallback;
}

void InstallGumpShell(GumpShell* shell)
{
    state().installed = shell;
}
