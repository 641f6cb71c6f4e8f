// Wires the platform backend and starts the client. Until the client's own start-up and main
// loop exist, it opens the window and presents a test picture every 50 ms tick.
#include "app/VTReport.h"
#include "platform/Clock.h"
#include "platform/InstallInfo.h"
#include "platform/InstanceLock.h"
#include "platform/UserFolder.h"
#include "platform/headless/HeadlessBackend.h"
#ifdef VT_HAVE_SDL
#include "platform/sdl/SdlBackend.h"
#endif

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t TICK_MS = 50;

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
    auto backend = std::make_unique<platform::HeadlessBackend>(platform::HeadlessOptions::fromEnvironment(env));
    backend->setPerformExit(true);
    *name = "headless";
    return backend;
}

// The test picture: eight colour bars darkening towards the bottom. Each tick moves the ring
// start one row on, so the picture scrolls and every presentation crosses the ring's seam.
void DrawTestPicture(std::vector<uint16_t>& ring, int width, int height)
{
    static const uint16_t BARS[8] = {0x7FFF, 0x7FE0, 0x03FF, 0x03E0, 0x7C1F, 0x7C00, 0x001F, 0x4210};
    for (int y = 0; y < height; ++y) {
        const unsigned level = 31 - unsigned(y) * 24 / unsigned(height);
        for (int x = 0; x < width; ++x) {
            const uint16_t c = BARS[x * 8 / width];
            const unsigned r = ((c >> 10) & 31) * level / 31, g = ((c >> 5) & 31) * level / 31, b = (c & 31) * level / 31;
            ring[size_t(y) * width + x] = uint16_t(r << 10 | g << 5 | b);
        }
    }
}

} // namespace

int main()
{
    const platform::EnvLookup env = platform::ProcessEnvironment();
    const std::string home = platform::ResolveUserFolder(env);
    std::string error;
    if (!platform::EnsureFolder(home, &error) || chdir(home.c_str()) != 0) {
        std::fprintf(stderr, "vtclient: cannot use the user folder '%s': %s\n", home.c_str(),
                     error.empty() ? std::strerror(errno) : error.c_str());
        return 1;
    }

    platform::InstanceLock instance;
    const bool gotSlot = instance.acquire(home);
    VTReport::setLogDirectory(home);
    VTReport::setInstanceIndex(gotSlot ? instance.index() : 0);
    VTReport::start();

    const char* backendName = "";
    std::unique_ptr<platform::Backend> backend = CreateBackend(env, &backendName);
    platform::Window& window = backend->window();
    platform::Shell& shell = backend->shell();
    VTReport::setMessageBoxFunction([&shell](const std::string& text, const std::string& caption) {
        shell.messageBox(text, caption);
    });
    VTReport::setExitFunction([&shell](int code) { shell.exitProcess(code); });

    if (!gotSlot) {
        shell.messageBox(instance.slotsFull() ? "Another instance of VT is already running."
                                              : "Another instance of VT may already be running.",
                         "ERROR");
        VTReport::error("Single instance: %s\n", instance.lastError().c_str());
        VTReport::stop();
        return 1;
    }
    VTReport::message("vtclient: %s backend, instance %d, user folder '%s'.\n", backendName, instance.index(),
                      home.c_str());
    const platform::InstallInfo install = platform::LoadInstallInfo(home, env);
    if (install.exePath.empty())
        VTReport::warning("No installation folder: set VT_INSTALL_DIR or ExePath= in '%s/%s'.\n", home.c_str(),
                          platform::INSTALL_INFO_FILE);
    else
        VTReport::message("Installation folder '%s'.\n", install.exePath.c_str());

    const platform::DesktopMode desktop = window.desktopMode();
    const int width = desktop.width > 0 && desktop.width < 640 ? desktop.width : 640;
    const int height = desktop.height > 0 && desktop.height < 480 ? desktop.height : 480;
    if (!window.create(platform::WINDOW_TITLE, width, height)) {
        shell.messageBox("The client window could not be created.", "ERROR");
        VTReport::stop();
        return 1;
    }

    std::vector<uint16_t> ring(size_t(width) * size_t(height));
    DrawTestPicture(ring, width, height);
    size_t ringStart = 0;
    int exitCode = 0;
    bool running = true;
    const auto handle = [&](const platform::Event& e) {
        if (e.kind == platform::EventKind::Close)
            window.quit(0);
        else if (e.kind == platform::EventKind::Quit)
            running = false, exitCode = e.code;
    };

    uint32_t base = GetTime();
    while (running) {
        platform::Event e;
        while (running && window.pollEvent(e))
            handle(e);
        if (!running)
            break;
        const uint32_t elapsed = TickDiff(GetTime(), base);
        if (elapsed < TICK_MS) {
            if (window.waitEvent(e, int(TICK_MS - elapsed)))
                handle(e);
            continue;
        }
        // A late tick is not made up: after a stall the schedule restarts from now.
        base = elapsed >= 2 * TICK_MS ? GetTime() : base + TICK_MS;
        ringStart = (ringStart + size_t(width)) % ring.size();
        backend->display().present({ring.data(), width, height, ringStart, platform::PixelLayout::RGB555});
    }
    VTReport::message("vtclient: quitting with code %d.\n", exitCode);
    VTReport::stop();
    return exitCode;
}
