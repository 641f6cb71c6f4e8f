// GumpShell: what the window framework asks of the application shell above it (the back buffer and
// its presentation, the pointer and its cursor, targeting, message boxes). The shell installs its
// implementation at start-up; until then, and in tests that install none, every call is a
// harmless default: no screen, no pointer movement, nothing presented.
#pragma once

#include "platform/Events.h"
#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>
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
};

// Called by the world view with the object the player clicked while a client-side target was
// pending, or null.
using GumpTargetCallback = void (*)(CObj* object);

class GumpShell {
public:
    virtual ~GumpShell() = default;

    virtual GumpScreen Screen() { return {}; }
    virtual void PresentFrame() {}
    // Makes the back buffer anew (after a display change), or lets it go at shutdown.
    virtual void RecreateBackBuffer() {}
    virtual void ReleaseBackBuffer() {}
    virtual void SetGameAreaOffset(int, int) {}

    virtual void GetPointerPos(int& x, int& y) { x = y = 0; }
    virtual void GetCursorSize(int& width, int& height) { width = height = 0; }
    // A cursor kind of the mouse manager (17 the arrow, 0 the direction cursor).
    virtual void SetCursor(int) {}
    // The window kinds' cursor request: 1-8 and 31-38 give the direction cursor, the rest the arrow.
    virtual void SetPointerCursor(int) {}
    // The pointer keeps a second window pointer of its own (the dragged status window).
    virtual void ForgetGump(const CGump*) {}
    virtual uint32_t DoubleClickTime() { return 500; }

    virtual bool InWorld() { return false; }
    // The shell's character dispatch (typed characters and the input line's walking codes).
    virtual void HandleKey(int32_t) {}
    virtual void BeginTargeting(GumpTargetCallback) {}
    virtual void EndTargeting() {}
    virtual bool IsTargeting() { return false; }
    // The name request for a serial (message 0x98).
    virtual void SendNameRequest(uint32_t) {}
    virtual void ShowMessageBox(const char*, const char*, bool) {}
    // The wait cursor shows while at least one wait is open.
    virtual void BeginWait() {}
    virtual void EndWait() {}
    // Leaves the world or the login road for the main menu (a dismissed box with its logout flag).
    virtual void LogoutToMainMenu() {}
    // Shift, Ctrl and Alt as they are held now.
    virtual platform::Modifiers KeyModifiers() { return {}; }
    // Leaves full-screen mode and opens an address in the browser (an http or https address of
    // printable ASCII; the shell refuses anything else).
    virtual void OpenWebPage(const std::string&) {}
};

// The installed shell; a do-nothing one while none is installed. Installing null restores it.
GumpShell& Shell();
void InstallGumpShell(GumpShell* shell);
