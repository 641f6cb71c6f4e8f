// GumpShell: what the window framework asks of the application shell above it (the back buffer and
// its presentation, the pointer and its cursor, targeting, message boxes). The shell installs its
// implementation at start-up; until then, and in tests that install none, every call is a
// harmless default: no screen, no pointer movement, nothing presented.
#pragma once

#include "platform/Events.h"
#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class CGump;
class CObj;

// The back buffer as the gumps see it: a ring of width x height pixels whose picture starts at
// `ringStart` (screen pixel (x, y) lives at index (ringStart + y * width + x) modulo the size), and
// the offset of the game area inside the client area.
struct GumpScreen {
    render::Pixel* pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t ringStart = 0;
    int areaX = 0;
    int areaY = 0;
    // The buffer's change count, for a shell that keeps one: it must move with every write into
    // the buffer other than a window pass's own. While it stands still between passes, the pass
    // trusts what it kept under the windows last time instead of copying it again. Empty for a
    // shell that keeps none: every pass then keeps anew what it covers.
    std::optional<uint64_t> changes;
};

// Called by the world view with the object the player clicked while a client-side target was
// pending, or null.
using GumpTargetCallback = void (*)(CObj* object);

class GumpShell {
public:
    virtual ~GumpShell() = default;

    virtual GumpScreen Screen() = 0;
    virtual void PresentFrame() = 0;
    // The picture the screen shows, as last presented (without the cursor), for reading it back:
    // between frames the back buffer no longer holds the windows.
    virtual GumpScreen PresentedScreen() = 0;
    // Makes the back buffer anew (after a display change), or lets it go at shutdown.
    virtual void RecreateBackBuffer() = 0;
    virtual void ReleaseBackBuffer() = 0;
    virtual void SetGameAreaOffset(int, int) = 0;

    virtual void GetPointerPos(int& x, int& y) = 0;
    virtual void GetCursorSize(int& width, int& height) = 0;
    // A cursor kind of the mouse manager (17 the arrow, 0 the direction cursor).
    virtual void SetCursor(int) = 0;
    // The window kinds' cursor request: 1-8 and 31-38 give the direction cursor, the rest the arrow.
    virtual void SetPointerCursor(int) = 0;
    // The pointer keeps a second window pointer of its own (the dragged status window).
    virtual void ForgetGump(const CGump*) = 0;
    virtual uint32_t DoubleClickTime() = 0;

    virtual bool InWorld() = 0;
    virtual void BeginTargeting(GumpTargetCallback) = 0;
    virtual void EndTargeting() = 0;
    virtual bool IsTargeting() = 0;
    // The name request for a serial (message 0x98).
    virtual void SendNameRequest(uint32_t) = 0;
    virtual void ShowMessageBox(const char*, const char*, bool) = 0;
    // The wait cursor shows while at least one wait is open.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // Leaves the world or the login road for the main menu (a dismissed box with its logout flag).
    virtual void LogoutToMainMenu() = 0;
    // Shift, Ctrl and Alt as they are held now.
    virtual platform::Modifiers KeyModifiers() = 0;
    // Leaves full-screen mode and opens an address in the browser (an http or https address of
    // printable ASCII; the shell refuses anything else).
    virtual void OpenWebPage(const std::string&) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullGumpShell : public GumpShell {
public:
    GumpScreen Screen() override { return {}; }
    void PresentFrame() override {}
    GumpScreen PresentedScreen() override { return {}; }
    void RecreateBackBuffer() override {}
    void ReleaseBackBuffer() override {}
    void SetGameAreaOffset(int, int) override {}
    void GetPointerPos(int& x, int& y) override { x = y = 0; }
    void GetCursorSize(int& width, int& height) override { width = height = 0; }
    void SetCursor(int) override {}
    void SetPointerCursor(int) override {}
    void ForgetGump(const CGump*) override {}
    uint32_t DoubleClickTime() override { return 500; }
    bool InWorld() override { return false; }
    void BeginTargeting(GumpTargetCallback) override {}
    void EndTargeting() override {}
    bool IsTargeting() override { return false; }
    void SendNameRequest(uint32_t) override {}
    void ShowMessageBox(const char*, const char*, bool) override {}
    void BeginWait() override {}
    void EndWait() override {}
    void LogoutToMainMenu() override {}
    platform::Modifiers KeyModifiers() override { return {}; }
    void OpenWebPage(const std::string&) override {}
};

// The installed shell; the null one while none is installed. Installing null puts it back.
GumpShell& Shell();
// The cursor a window shows under the pointer: the target cursor while a target is up (asked for as
// itself, since the window kinds' pointer request turns it into the arrow), else the arrow.
constexpr int TARGET_CURSOR = 19;
void ShowWindowCursor(bool targetCursor);
void InstallGumpShell(GumpShell* shell);
