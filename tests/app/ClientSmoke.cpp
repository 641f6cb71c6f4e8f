// Smoke test of the whole client on the real backend under an X server: starts the client
// against the data kit's installation, moves the X pointer into its window, reads the window back
// and checks that a frame was presented with the software cursor drawn from the cursor art at
// the pointer; then asks the client to quit and expects a clean exit. Writes a screenshot of the
// window to the path given as the first argument. Exit code 0 on success, 1 on failure.
#include "app/WinMain.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "datakit/CursorArt.h"
#include "datakit/DemoCopy.h"
#include "platform/PngFile.h"
#include "platform/sdl/SdlBackend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr int POINTER_X = 200, POINTER_Y = 150;

::Window FindClientWindow(::Display* dpy, ::Window parent)
{
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &children, &count))
        return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name) {
            if (std::strcmp(name, platform::WINDOW_TITLE) == 0)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = FindClientWindow(dpy, children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

unsigned Channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask && !((mask >> shift) & 1))
        ++shift;
    const unsigned long bits = mask >> shift;
    return bits ? unsigned(((pixel >> shift) & bits) * 255 / bits) : 0;
}

bool ReadClientWindow(::Display* dpy, platform::Rgb8Image& shot);
long CursorMismatches(const platform::Rgb8Image& shot);

// Reads the client window until the cursor shows at the pointer, writes the screenshot.
bool CheckWindow(const std::string& screenshot)
{
    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "client smoke: no X display\n");
        return false;
    }
    // The renderer may replace the first window it was given: each attempt looks the window up
    // afresh, and an X error about a vanished window fails that attempt, not the process.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    platform::Rgb8Image shot;
    long bad = -1;
    // On a loaded machine the first reads may come before the moved cursor was presented.
    for (int attempt = 0; attempt < 25 && bad != 0; ++attempt) {
        if (ReadClientWindow(dpy, shot))
            bad = CursorMismatches(shot);
    }
    XCloseDisplay(dpy);
    std::string error;
    if (!screenshot.empty() && !shot.rgb.empty() && !platform::WriteRgbPng(screenshot, shot, &error))
        std::fprintf(stderr, "client smoke: screenshot not written: %s\n", error.c_str());
    if (bad < 0)
        std::fprintf(stderr, "client smoke: the client window could not be read\n");
    else if (bad > 0)
        std::fprintf(stderr, "client smoke: %ld cursor pixels differ\n", bad);
    return bad == 0;
}

// Finds the client window, moves the pointer into it, waits for a few frames and reads it.
bool ReadClientWindow(::Display* dpy, platform::Rgb8Image& shot)
{
    ::Window win = 0;
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        win = FindClientWindow(dpy, DefaultRootWindow(dpy));
        if (!win)
            return false;
        XWarpPointer(dpy, None, win, 0, 0, 0, 0, POINTER_X, POINTER_Y);
        XSync(dpy, False);
        // A few world steps present the picture with the cursor at its new place.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!XGetWindowAttributes(dpy, win, &attributes) || attributes.map_state != IsViewable)
            return false;
        image = XGetImage(dpy, win, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                          ZPixmap);
    }
    if (!image)
        return false;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgb.resize(size_t(shot.width) * shot.height * 3);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* out = &shot.rgb[(size_t(y) * shot.width + x) * 3];
            out[0] = uint8_t(Channel(p, image->red_mask));
            out[1] = uint8_t(Channel(p, image->green_mask));
            out[2] = uint8_t(Channel(p, image->blue_mask));
        }
    XDestroyImage(image);
    return true;
}

// The pixels of the peace pointer's picture from the kit, its tip (the hot spot) at the
// pointer, that the window does not show.
long CursorMismatches(const platform::Rgb8Image& shot)
{
    const datakit::Image cursor = datakit::CursorImage(0x6073);
    long bad = 0;
    for (int y = 0; y < cursor.height; ++y)
        for (int x = 0; x < (cursor.width & ~1); ++x) {
            const uint16_t p = cursor.at(x, y);
            const int sx = POINTER_X + x, sy = POINTER_Y + y;
            // Colour 0 is see-through: there the main menu shows, whatever it draws.
            if (!p || sx >= shot.width || sy >= shot.height)
                continue;
            const uint8_t* got = &shot.rgb[(size_t(sy) * shot.width + sx) * 3];
            const int want[3] = {int(((p >> 10) & 31) * 255 / 31), int(((p >> 5) & 31) * 255 / 31),
                                 int((p & 31) * 255 / 31)};
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(got[c]) - want[c]) > 8) {
                    ++bad;
                    break;
                }
        }
    return bad;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string screenshot = argc > 1 ? argv[1] : "";
    char tmpl[] = "/tmp/vtclientsmokeXXXXXX";
    const std::string root = mkdtemp(tmpl);
    const std::string home = root + "/home", install = root + "/install/";
    std::filesystem::create_directories(home);
    std::string error;
    if (!datakit::WriteDemoInstallation(install, &error)) {
        std::fprintf(stderr, "client smoke: %s\n", error.c_str());
        return 1;
    }
    VTReport::setEchoToStderr(std::getenv("VT_SMOKE_VERBOSE") != nullptr);
    platform::SdlBackend backend;
    if (!backend.initialized()) {
        std::fprintf(stderr, "client smoke: SDL video did not start: %s\n", backend.initError().c_str());
        return 1;
    }
    WinMainSettings settings;
    settings.userFolder = home;
    settings.env = [install](const char* name) -> const char* {
        return std::strcmp(name, "VT_INSTALL_DIR") == 0 ? install.c_str() : nullptr;
    };
    std::atomic<bool> ok{false};
    std::thread checker([&] {
        ok = CheckWindow(screenshot);
        backend.quit(0);
    });
    const int code = WinMain(backend, settings);
    checker.join();
    ExitHandlers::RunAll();
    std::filesystem::remove_all(root);
    if (code != 0)
        std::fprintf(stderr, "client smoke: exit code %d\n", code);
    std::printf("client smoke: %s\n", ok && code == 0 ? "ok" : "FAILED");
    return ok && code == 0 ? 0 : 1;
}
