#include "app/AppPlatform.h"

namespace {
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
} // namespace

void AppPlatform::Set(platform::Window* window, platform::Display* display, platform::Shell* shell)
{
    State& s = state();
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
    return state().window;
}

platform::Display* AppPlatform::GetDisplay()
{
    return state().display;
}

platform::Shell* AppPlatform::GetShell()
{
    return state().shell;
}
