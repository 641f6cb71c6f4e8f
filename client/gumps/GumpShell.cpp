/*
 * Keeps the one installed shell and hands it out through Shell(), which the window cursor choice
 * also goes through. The holder is built on first use, so installing works at any point of
 * start-up.
 */
#include "gumps/GumpShell.h"

#include "core/ServiceSlot.h"

namespace {

namespace gumpshell {

struct State {
    ServiceSlot<GumpShell, NullGumpShell> installed;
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
    return gumpshell::state().installed.get();
}

void InstallGumpShell(GumpShell* shell)
{
    gumpshell::state().installed.install(shell);
}

void ShowWindowCursor(bool targetCursor)
{
    if (targetCursor)
        Shell().SetCursor(TARGET_CURSOR);
    else
        Shell().SetPointerCursor(0);
}
