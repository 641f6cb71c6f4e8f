// The client's one top-level window and its event stream. Events are polled without blocking;
// a short bounded wait is offered for a loop that has nothing to do until its next tick.
#pragma once

#include "platform/Events.h"

#include <cstdint>
#include <string>

namespace platform {

constexpr const char* WINDOW_TITLE = "Veltora Online";
// Title texts are cut to this many characters.
constexpr size_t MAX_TITLE_TEXT = 500;
// The wait of a loop that has work paced by its passes (a conversation with the server, a fade):
// short, so that work keeps its pace.
constexpr int MAX_EVENT_WAIT_MS = 10;
// The longest wait waitEvent grants: one tick of the main loop, which an idle client sleeps
// through in one wait instead of waking every few milliseconds for nothing.
constexpr int MAX_IDLE_WAIT_MS = 50;

// "Veltora Online" followed by " - " and the text, the empty text too; the bare title is
// WINDOW_TITLE itself.
std::string WindowTitleWith(const std::string& text);

struct DesktopMode {
    int width = 0, height = 0;
    int bitsPerPixel = 0;
};

enum class FullScreenKind {
    Exclusive, // the display switches to the requested mode
    Desktop,   // the desktop mode stays; the picture is scaled to fill it
};

class Window {
public:
    virtual ~Window() = default;

    // Creates and shows the window with the given client size.
    virtual bool create(const std::string& title, int clientWidth, int clientHeight) = 0;
    virtual void setTitle(const std::string& title) = 0; // UTF-8
    virtual std::string title() const = 0;

    // Places the window and gives its client area the given size.
    virtual void setClientRect(int x, int y, int clientWidth, int clientHeight) = 0;
    // Left and top of the window's outer rectangle.
    virtual Point position() const = 0;
    virtual Point clientSize() const = 0;
    // Shows the window maximised: it covers the work area, and the new client size arrives as a
    // Size event. The player may maximise the window too.
    virtual void maximise() = 0;
    virtual bool isMaximised() const = 0;

    virtual void focus() = 0;
    virtual bool hasFocus() const = 0;
    virtual void showSystemCursor(bool show) = 0;
    // While captured, button releases and moves outside the window still reach it.
    virtual void setCapture(bool on) = 0;

    // Switches to full screen with the given mode size; a mode the display refuses falls back to
    // 640 x 480, and when that fails too the window stays windowed. Returns whether full screen
    // is on; the new client size arrives as a Size event.
    virtual bool enterFullScreen(int width, int height, FullScreenKind kind) = 0;
    // Back to a window of the given client size.
    virtual void leaveFullScreen(int clientWidth, int clientHeight) = 0;
    virtual bool isFullScreen() const = 0;
    virtual DesktopMode desktopMode() const = 0;
    // The part of the desktop a window may cover: the desktop less the panels it keeps for itself.
    virtual Point workAreaSize() const = 0;

    // These three may be called from any thread.
    virtual void postCommand(uint16_t id) = 0;
    virtual void postMusicFinished() = 0;
    virtual void quit(int exitCode) = 0;

    virtual bool pollEvent(Event& event) = 0;
    // Waits up to maxMillis (at most MAX_IDLE_WAIT_MS) for an event.
    virtual bool waitEvent(Event& event, int maxMillis) = 0;

    // The pointer in client coordinates and the modifier keys, as they are now.
    virtual Point pointerPos() const = 0;
    virtual Modifiers modifiers() const = 0;
};

} // namespace platform
