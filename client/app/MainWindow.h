// The client's one top-level window and its window procedure: input events go to the mouse
// manager, the war-mode key, the macro hot keys, the context help, the focused gump or the chat
// input line; the four accelerators and the command table; the size rules of the game area;
// and the small window services (title, position, focus, message box, clipboard paste).
#pragma once

#include "platform/Events.h"

#include <cstdint>
#include <string>

// Window commands.
enum MainWindowCommand : uint16_t {
    CMD_CLOSE = 40001,
    CMD_OPTIONS = 40004,
    CMD_FULLSCREEN_MENU = 40043,
    CMD_MUSIC = 40073,
    CMD_SOUND = 40074,
    CMD_FULLSCREEN = 40089,
    CMD_UNDO = 40114,
    CMD_WARMODE = 40115,
    CMD_SPELLBOOK = 40116,
    CMD_ALT_Z = 40117,
    CMD_RADAR = 40120,
    CMD_OBSCENITY_FILTER = 40124,
    CMD_OPTIONS_MENU = 40125,
    CMD_HELP_REQUEST = 40140,
    CMD_FOOTSTEPS = 40143,
};

constexpr int OPTIONS_GUMP_ID = 5000;
constexpr int RADAR_GUMP_ID = 5010;

// The game-area size for a client area of the given size: with resizing allowed the client size
// raised to the base size, then to the next multiple of 4; otherwise the base size.
struct AreaSize {
    int width, height;
};
AreaSize GameAreaForClient(int clientWidth, int clientHeight, bool resizeAllowed, int baseWidth,
                           int baseHeight);
// The game area a saved layout's game-window record asks for: the stored size lowered to the
// desktop's, then held to the rules of a resized window. A layout saved on a larger display, or a
// damaged one, never sizes the back buffer past what the display can show; with the desktop not
// known (0 x 0) nothing larger than the base size is taken.
AreaSize GameAreaForLayout(int storedWidth, int storedHeight, bool resizeAllowed, int baseWidth,
                           int baseHeight, int desktopWidth, int desktopHeight);

// The command of an accelerator key (Ctrl+Shift+F, Alt+Enter, Ctrl+Z, Alt+Z), or 0.
uint16_t TranslateAccelerator(const platform::Event& event, const platform::Modifiers& modifiers);

// Creates and shows the window; the cursor timer starts with it when "MouseThread" is on.
bool CreateMainWindow();
// Handles one event; returns false for the quit message.
bool MainWndProc(const platform::Event& event);
// A key press was taken by a loop of its own (the credits), which types nothing: the character
// event the platform made for that press, when it is the next event, is dropped too.
void DropCharacterOfTakenKey();

// "Veltora Online", or that followed by " - " and the formatted text.
void SetWindowTitle(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetMainWindowPos(int x, int y, int clientWidth, int clientHeight);
void GetMainWindowPos(int& x, int& y);
void FocusMainWindow();
void RequestFullScreenToggle();
bool LeaveFullScreen();
void SetFullScreen(bool on);
// An OK box; with the exit flag the process ends with code 1 afterwards.
void ShowMessageBox(const char* text, const char* caption, bool exitAfter);
void SetPointerCursor(int kind);
// Feeds the clipboard's text into CApp::HandleKey within the focused field's limits.
void PasteFromClipboard();
// The key-down the options window's hot-key field took last: its virtual key and its key-message
// flags (scan code, extended bit).
void LastHotKey(uint32_t& virtualKey, uint32_t& flags);
// The most characters a paste gives the focused field, and whether it stops at a line break.
struct PasteLimit {
    size_t count;
    bool stopAtReturn;
};
PasteLimit CurrentPasteLimit();

// Whether the system cursor is currently hidden over the game area.
bool SystemCursorHidden();
