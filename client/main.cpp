// Wires the platform backend and starts the client.
#include "app/ScriptConditions.h"
#include "app/ShellReportServices.h"
#include "app/WinMain.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "platform/Clock.h"
#include "platform/UserFolder.h"
#include "platform/headless/HeadlessBackend.h"
#ifdef VT_HAVE_SDL
#include "platform/sdl/SdlBackend.h"
#endif

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<platform::Backend> CreateBackend(const platform::EnvLookup& env, const char** name)
{
    const char* choice = env("VT_PLATFORM");
    bool headless = choice && std::strcmp(choice, "headless") == 0;
    if (choice && *choice && !headless && std::strcmp(choice, "sdl") != 0)
        VTReport::warning("VT_PLATFORM='%s' is unknown; using 'sdl'.\n", choice);
    if (!headless && !env("DISPLAY") && !env("WAYLAND_DISPLAY")) {
        VTReport::message("No display (DISPLAY and WAYLAND_DISPLAY unset): running headless.\n");
        headless = true;
    }
#ifdef VT_HAVE_SDL
    if (!headless) {
        auto sdl = std::make_unique<platform::SdlBackend>();
        if (sdl->initialized()) {
            *name = "sdl";
            return sdl;
        }
        VTReport::warning("SDL video did not start (%s): running headless.\n", sdl->initError().c_str());
    }
#endif
    auto backend =
        std::make_unique<platform::HeadlessBackend>(platform::HeadlessOptions::fromEnvironment(env));
    backend->setPerformExit(true);
    InstallScriptConditions(*backend);
    *name = "headless";
    return backend;
}

// Reached with shutdowns left only when something outside the client ends the process with
// exit() (the display library when its server goes away): the client's own exits run them first
// and main runs them before it returns. By now the run time has destroyed the module states made
// since this was registered, so the shutdowns would work on freed objects: they are left undone.
void LeaveExitHandlers()
{
    if (ExitHandlers::Names().empty())
        return;
    std::fputs("vtclient: the process is being ended from outside; its shutdowns are skipped.\n", stderr);
    ExitHandlers::Discard();
}

// The terminal shows warnings and errors; VT_TERMINAL_LOG asks for more ("messages", "all") or
// less ("errors", "none"). The log file in the user folder keeps every report either way.
void ChooseTerminalLevel(const platform::EnvLookup& env)
{
    const char* asked = env("VT_TERMINAL_LOG");
    VTReport::TerminalLevel level = VTReport::TERMINAL_WARNINGS;
    const bool known = !asked || VTReport::ParseTerminalLevel(asked, level);
    VTReport::setTerminalLevel(level);
    // Said straight to the terminal: a report now would start the log before its folder is known.
    if (!known)
        std::fprintf(stderr,
                     "vtclient: VT_TERMINAL_LOG='%s' is unknown (none, errors, warnings, messages, all); "
                     "showing warnings and errors.\n",
                     asked);
}

} // namespace

int main()
{
    const platform::EnvLookup env = platform::ProcessEnvironment();
    ChooseTerminalLevel(env);
    const std::string home = platform::ResolveUserFolder(env);
    std::string error;
    if (home.empty() || !platform::EnsureFolder(home, &error) || chdir(home.c_str()) != 0) {
        std::fprintf(stderr, "vtclient: cannot use the user folder '%s': %s\n", home.c_str(),
                     error.empty() ? std::strerror(errno) : error.c_str());
        return 1;
    }
    const char* backendName = "";
    std::unique_ptr<platform::Backend> backend = CreateBackend(env, &backendName);
    // Reports after WinMain returns (from the shutdowns below) still reach the user; the
    // services are taken down again before the backend they use.
    ShellReportServices reportServices(backend->shell());
    ScopedReportServices installReportServices(reportServices);
    std::atexit(LeaveExitHandlers);

    WinMainSettings settings;
    settings.userFolder = home;
    settings.env = env;
    settings.performExit = true;
    settings.backendName = backendName;
    const int code = WinMain(*backend, settings);
    // The shutdowns run while the backend they may still use is alive.
    ExitHandlers::RunAll();
    return code;
}
