#include "app/AppPlatform.h"

namespace {
platform::Window* g_window = nullptr;
platform::Display* g_display = nullptr;
platform::Shell* g_shell = nullptr;
} // namespace

void AppPlatform::Set(platform::Window* window, platform::Display* display, platform::Shell* shell)
{
    g_window = window;
    g_display = display;
    g_shell = shell;
}

void AppPlatform::Clear()
{
    Set(nullptr, nullptr, nullptr);
}

platform::Window* AppPlatform::GetWindow()
{
    return g_window;
}

platform::Display* AppPlatform::GetDisplay()
{
    return g_display;
}

platform::Shell* AppPlatform::GetShell()
{
    return g_shell;
}
