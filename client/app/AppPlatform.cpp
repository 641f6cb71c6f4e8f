/*
 * Keeps the shell's window, display and shell service pointers in one place, set together, cleared
 * together and read through the getters.
 */
#include "app/AppPlatform.h"

namespace {
namespace appplatform {

struct State {
    platform::Window* window = nullptr;
    platform::Display* display = nullptr;
    platform::Shell* shell = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace appplatform
} // namespace

// Stores borrowed pointers: nothing here deletes them, so they must outlive their use or be
// cleared first.
void AppPlatform::Set(platform::Window* window, platform::Display* display, platform::Shell* shell)
{
    appplatform::State& s = appplatform::state();
    s.window = window;
    s.display = display;
    s.shell = shell;
}

void AppPlatform::Clear()
{
    Set(nullptr, nullptr, nullptr);
}

platform::Window* AppPlatform::GetWindow()
{
    return appplatform::state().window;
}

platform::Display* AppPlatform::GetDisplay()
{
    return appplatform::state().display;
}

platform::Shell* AppPlatform::GetShell()
{
    return appplatform::state().shell;
}
