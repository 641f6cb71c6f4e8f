// The platform services the application shell works through. The start-up receives them from the
// process wiring and hands them over here; nothing in the shell knows which backend runs.
#pragma once

#include "platform/Display.h"
#include "platform/Shell.h"
#include "platform/Window.h"

namespace AppPlatform {

void Set(platform::Window* window, platform::Display* display, platform::Shell* shell);
void Clear();
// Null until Set.
platform::Window* GetWindow();
platform::Display* GetDisplay();
platform::Shell* GetShell();

} // namespace AppPlatform
