#include "gumps/GumpShell.h"

namespace {

namespace gumpshell {

struct State {
    GumpShell fallback;
    GumpShell* installed = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace gumpshell

} // namespace

GumpShell& Shell()
{
    gumpshell::State& s = gumpshell::state();
    return s.installed ? *s.installed : s.fallback;
}

void InstallGumpShell(GumpShell* shell)
{
    gumpshell::state().installed = shell;
}
