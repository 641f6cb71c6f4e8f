/*
 * Turns the main window's events into client actions and keeps the game area, the system cursor
 * and the window's size in step. MainWndProc takes one event at a time and hands it to the size,
 * key, pointer or command handling below. Menu choices, accelerators and posted requests meet in
 * HandleCommand, so a full-screen switch takes the same path whoever asks for it. One shared state
 * carries facts from one event to the next, such as the cursor last asked for and a character
 * still to be dropped. Game area writes hold the ScreenLock, because the cursor timer reads the
 * area too.
 */
#include "app/MainWindow.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/LoginControl.h"
#include "app/MouseManager.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/VTReport.h"
#include "frontend/MacroPlayer.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "messenger/ContextHelp.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "windows/SpellTable.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

using platform::EventKind;

// The limits count the UTF-16 units PasteFromClipboard passes on, line ends included.
// CurrentPasteLimit picks one by what has the focus.
constexpr size_t PASTE_FIELD_LIMIT = 80;
constexpr size_t PASTE_GUMP_LIMIT = 1000;
constexpr size_t PASTE_LINE_LIMIT = 240;

namespace mainwindow {

struct State {
    // What the window was last asked to show, so that UpdateSystemCursor calls it on a change
    // only. CreateMainWindow sets it back to true for the new window.
    bool cursorShown = true;
    bool active = false;
    // Set for the length of ToggleFullScreen. Destroy does nothing while it is set, so a close
    // that comes out of the mode switch cannot end the program.
    bool toggling = false;
    platform::Modifiers lastModifiers;
    // Written only while a hot key field has the focus; both stay 0 until the first such press.
    uint32_t lastHotKey = 0, lastHotKeyFlags = 0;
    // The character event that may come right after a key press no one types (an Alt hot key, a
    // press the credits took) is dropped.
    bool dropNextChar = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace mainwindow

// Null when there is no window, so callers test the result before use.
platform::Window* Win()
{
    return AppPlatform::GetWindow();
}

// Adding 3 and clearing the two low bits gives the next multiple of 4: 641 becomes 644, while 640
// stays as it is.
int RoundUp4(int v)
{
    return (v + 3) & ~3;
}

// Hides the system cursor while the window has the focus and is either full screen or has the
// pointer over the game area. Without the focus the cursor is shown, even over the game area. The
// right and bottom edges are outside: at a width of 640 the last inside x is 639.
void UpdateSystemCursor()
{
    mainwindow::State& s = mainwindow::state();
    platform::Window* window = Win();
    if (!window)
        return;
    const platform::Point p = window->pointerPos();
    const bool inside = p.x >= 0 && p.x < DisplaySurfaces::state().gameArea.width && p.y >= 0 &&
                        p.y < DisplaySurfaces::state().gameArea.height;
    const bool show = !(window->hasFocus() && (IsFullScreen() || inside));
    if (show != s.cursorShown) {
        window->showSystemCursor(show);
        s.cursorShown = show;
    }
}

void ApplyClientSize(int width, int height)
{
    // A size with a zero side has no usable area; going on would set the game area to the base
    // size and resize the window to it.
    if (width == 0 || height == 0)
        return;
    {
        // The lock covers only the game area fields; the block ends before the gump surface is
        // reset and the window is resized.
        std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
        DisplaySurfaces::state().windowedSizePending = false;
        if (Options::state().AllowWindowResize) {
            const AreaSize area =
                GameAreaForClient(width, height, true, GetBaseScreenWidth(), GetBaseScreenHeight());
            DisplaySurfaces::state().gameArea.width = area.width;
            DisplaySurfaces::state().gameArea.height = area.height;
            DisplaySurfaces::state().gameArea.offsetX =
                std::max(0, DisplaySurfaces::state().gameArea.offsetX);
            DisplaySurfaces::state().gameArea.offsetY =
                std::max(0, DisplaySurfaces::state().gameArea.offsetY);
        } else {
            DisplaySurfaces::state().gameArea.offsetX = DisplaySurfaces::state().gameArea.offsetY = 0;
            DisplaySurfaces::state().gameArea.width = GetBaseScreenWidth();
            DisplaySurfaces::state().gameArea.height = GetBaseScreenHeight();
        }
    }
    CGumpManager::ResetGumpDC();
    // The window keeps its client area at the game-area size (multiples of 4, not below the base).
    platform::Window* window = Win();
    // With a base of 640x480 and resizing allowed, a client of 801x600 gives a game area of
    // 804x600, and the window is set to that. A Size event that reports 804x600 gives the same
    // area again, so the exchange settles there.
    if (window && !window->isFullScreen() &&
        (width != DisplaySurfaces::state().gameArea.width ||
         height != DisplaySurfaces::state().gameArea.height)) {
        const platform::Point pos = window->position();
        window->setClientRect(pos.x, pos.y, DisplaySurfaces::state().gameArea.width,
                              DisplaySurfaces::state().gameArea.height);
    }
}

// The cursor timer reads the offset: it changes under the ScreenLock.
void ResetGameAreaOffset()
{
    std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
    DisplaySurfaces::state().gameArea.offsetX = DisplaySurfaces::state().gameArea.offsetY = 0;
}

void Destroy()
{
    if (mainwindow::state().toggling)
        return;
    // Only the world's windows are the player's layout. Outside it the front end is open, and a
    // character already chosen has not had its own macros, skill groups and hues read yet: a
    // save would write the front end and the shared settings over that character's files.
    if (CApp::InWorld())
        CGumpManager::SaveDesktop();
    AppFlags::state().quitting = true;
    if (platform::Window* window = Win())
        window->quit(0);
}

// In the world the orderly way out through QuitClient is taken; elsewhere there is no world to
// leave and Destroy ends the program directly.
void Close()
{
    if (CApp::InWorld()) {
        LoginControl::QuitClient();
        return;
    }
    Destroy();
}

void ToggleFullScreen()
{
    mainwindow::State& s = mainwindow::state();
    s.toggling = true;
    if (IsFullScreen())
        SwitchToWindowed();
    else
        SwitchToFullScreen();
    s.toggling = false;
}

// Runs a command from an accelerator, a posted request or a direct call. Unknown ids are ignored,
// and the commands that need a player do nothing outside the world.
void HandleCommand(uint16_t id)
{
    switch (id) {
    case CMD_CLOSE:
        Close();
        break;
    case CMD_OPTIONS:
    case CMD_OPTIONS_MENU:
        if (CApp::InWorld())
            CGumpManager::OpenGump(nullptr, OPTIONS_GUMP_ID, nullptr, false, false);
        break;
    case CMD_FULLSCREEN_MENU:
    case CMD_FULLSCREEN:
        ToggleFullScreen();
        break;
    case CMD_MUSIC:
        // The option is flipped first and the manager is then told its new value, so the stored
        // setting and the playing state agree. The sound command does the same.
        Options::state().Music = !Options::state().Music;
        MusicManager::EnableMusic(Options::state().Music != 0);
        break;
    case CMD_SOUND:
        Options::state().Sound = !Options::state().Sound;
        SoundManager::EnableSound(Options::state().Sound != 0);
        break;
    case CMD_UNDO:
    case CMD_ALT_Z:
        break;
    case CMD_WARMODE:
        if (CApp::InWorld())
            CApp::SetWarMode(-1);
        break;
    case CMD_SPELLBOOK:
        if (CApp::InWorld())
            RequestOpenSpellbook(1);
        break;
    case CMD_RADAR:
        if (CApp::InWorld())
            CGumpManager::OpenGump(nullptr, RADAR_GUMP_ID, nullptr, false, false);
        break;
    case CMD_OBSCENITY_FILTER:
        Options::state().ObscenityFilter = !Options::state().ObscenityFilter;
        break;
    case CMD_HELP_REQUEST:
        SendHelpRequest();
        break;
    case CMD_FOOTSTEPS:
        Options::state().Footsteps = !Options::state().Footsteps;
        break;
    case MouseManager::CURSOR_REDRAW_COMMAND:
        // The request stays taken while the picture goes out: a present slower than the cursor
        // timer would otherwise always have the next redraw waiting, and the loop would do nothing
        // else.
        PresentAgain();
        MouseManager::CursorRedrawDone();
        break;
    default:
        break;
    }
}

void OpenContextHelp()
{
    ContextHelp::Open();
}

// Names the navigation and editing keys, which produce no character event. A focused gump can
// learn of them only from the key press; typed text reaches it by the Char event.
bool IsFocusKey(uint32_t vk)
{
    using namespace platform;
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
        return true;
    default:
        return false;
    }
}

// Offers a key press to its takers in a fixed order: war mode on Tab, a focused hot key field,
// macros, context help, the focused gump and last the input window. Tab does not end the chain
// after its war mode request; a hot key field or a macro does.
void KeyDown(const platform::Event& e)
{
    mainwindow::State& s = mainwindow::state();
    const uint32_t vk = e.vk;
    if (vk == platform::VK_TAB && CApp::InWorld()) {
        if (Options::state().HoldTabForCombat) {
            const int pending = CApp::PendingWarMode();
            // Asks for war mode only when it is neither on nor already requested. The first press
            // finds -1 pending and war mode off, and asks; once 1 is pending, the repeats of the
            // held key ask for nothing.
            if ((pending == -1 && !CApp::IsWarMode()) || pending == 0)
                CApp::SetWarMode(1);
        } else if (!(e.flags & platform::KEYF_REPEAT)) {
            CApp::SetWarMode(-1);
        }
    }
    CGump* focus = CGumpManager::GetFocus();
    // The field comes before the macro search, so a key already bound to a macro can be captured
    // instead of running it. The key is stored before the parent is told, so the parent can read
    // it through LastHotKey.
    if (focus && focus->IsHotKeyField()) {
        s.lastHotKey = vk;
        s.lastHotKeyFlags = e.flags;
        if (focus->parent)
            focus->parent->OnControl(focus);
        return;
    }
    platform::Window* window = Win();
    s.lastModifiers = window ? window->modifiers() : platform::Modifiers{};
    // A direction key runs while Ctrl is held at the key's press.
    WalkQueue::SetCtrlHeld(s.lastModifiers.ctrl);
    // A key typed into a focused field is the player's text, never a macro's hot key.
    const int macro =
        focus ? -1
              : MacroPlayer::FindHotKey(vk, s.lastModifiers.ctrl, s.lastModifiers.alt, s.lastModifiers.shift);
    // A macro ends the press here: F1 bound to one does not open the context help.
    if (macro >= 0) {
        MacroPlayer::RunMacro(macro);
        // The system character that follows an Alt key is not typed.
        s.dropNextChar = s.lastModifiers.alt;
        return;
    }
    if (vk == platform::VK_F1 && !s.lastModifiers.ctrl && !s.lastModifiers.shift && !s.lastModifiers.alt)
        OpenContextHelp();
    if (focus) {
        // The base keeps key codes apart from characters of the same number: the left arrow's code
        // is 37, which is also the percent sign.
        if (IsFocusKey(vk))
            focus->OnKey(GUMP_KEY_VIRTUAL_BASE + int(vk));
        return;
    }
    if (CInputWindow* input = CInputWindow::Current())
        input->OnKeyDown(vk, e.flags, s.lastModifiers.ctrl);
}

// Ends the war mode that holding Tab began. A pending 1 counts as well: on a quick tap the release
// can come before war mode is on, and must still ask for 0.
void KeyUp(const platform::Event& e)
{
    if (e.vk != platform::VK_TAB || !Options::state().HoldTabForCombat || !CApp::InWorld())
        return;
    const int pending = CApp::PendingWarMode();
    if ((pending == -1 && CApp::IsWarMode()) || pending == 1)
        CApp::SetWarMode(0);
}

} // namespace

// The base size is a minimum for each side on its own, applied before rounding: a client of
// 1001x470 over a base of 640x480 gives 1004x480. Without resizing the base is returned unrounded.
AreaSize GameAreaForClient(int clientWidth, int clientHeight, bool resizeAllowed, int baseWidth,
                           int baseHeight)
{
    if (!resizeAllowed)
        return {baseWidth, baseHeight};
    return {RoundUp4(std::max(clientWidth, baseWidth)), RoundUp4(std::max(clientHeight, baseHeight))};
}

// Caps a stored size at the desktop before the base minimum applies, so the base wins on a smaller
// desktop: stored 800, desktop 600 and base 640 give 640. An unknown desktop side (0 or less) caps
// at the base. Rounding comes last and may pass the desktop slightly: 1366 becomes 1368.
AreaSize GameAreaForLayout(int storedWidth, int storedHeight, bool resizeAllowed, int baseWidth,
                           int baseHeight, int desktopWidth, int desktopHeight)
{
    const int mostWidth = desktopWidth > 0 ? desktopWidth : baseWidth;
    const int mostHeight = desktopHeight > 0 ? desktopHeight : baseHeight;
    return GameAreaForClient(std::min(storedWidth, mostWidth), std::min(storedHeight, mostHeight),
                             resizeAllowed, baseWidth, baseHeight);
}

// Returns the command for a key press, or 0. Modifiers must match exactly, so Ctrl+Alt+Z is
// neither command. The caller still hands the key event itself to MainWndProc after the command.
uint16_t TranslateAccelerator(const platform::Event& e, const platform::Modifiers& modifiers)
{
    if (e.kind != EventKind::KeyDown && e.kind != EventKind::SysKeyDown)
        return 0;
    // Alt comes with the key message itself; Ctrl and Shift are read as they are now.
    platform::Modifiers m = modifiers;
    m.alt = (e.flags & platform::KEYF_ALT_DOWN) != 0 || e.kind == EventKind::SysKeyDown;
    // Letter keys carry the code of their capital letter whether or not Shift is held.
    if (e.vk == 'F' && m.ctrl && m.shift && !m.alt)
        return CMD_FOOTSTEPS;
    if (e.vk == platform::VK_RETURN && m.alt && !m.ctrl && !m.shift)
        return CMD_FULLSCREEN;
    if (e.vk == 'Z' && m.ctrl && !m.alt && !m.shift)
        return CMD_UNDO;
    if (e.vk == 'Z' && m.alt && !m.ctrl && !m.shift)
        return CMD_ALT_Z;
    return 0;
}

// Starts at 640x480, each side cut to a smaller desktop. False when there is no window object or
// its creation fails; the cursor timer and the full-screen request follow only a successful
// creation.
bool CreateMainWindow()
{
    platform::Window* window = Win();
    if (!window)
        return false;
    const platform::DesktopMode desktop = window->desktopMode();
    int width = 640, height = 480;
    if (desktop.width > 0 && desktop.width < width)
        width = desktop.width;
    if (desktop.height > 0 && desktop.height < height)
        height = desktop.height;
    std::string title = platform::WINDOW_TITLE;
    if (!LoginConfig::state().AccountName.empty() && !LoginConfig::state().AccountLastName.empty())
        title = platform::WindowTitleWith(LoginConfig::state().AccountName + " " +
                                          LoginConfig::state().AccountLastName);
    if (!window->create(title, width, height))
        return false;
    mainwindow::state().cursorShown = true;
    if (Options::state().MouseThread)
        MouseManager::StartCursorTimer();
    // Posted rather than called, so the switch runs as a command event through MainWndProc.
    if (Options::state().FullScreen)
        window->postCommand(CMD_FULLSCREEN);
    return true;
}

// Holds for the next event given to MainWndProc only, whatever its kind, so call it while the key
// press is being handled.
void DropCharacterOfTakenKey()
{
    mainwindow::state().dropNextChar = true;
}

void LastHotKey(uint32_t& virtualKey, uint32_t& flags)
{
    virtualKey = mainwindow::state().lastHotKey;
    flags = mainwindow::state().lastHotKeyFlags;
}

// Handles one event; false for Quit alone. The drop flag is taken and cleared before the handlers
// run, so a handler can set it anew for the following event.
bool MainWndProc(const platform::Event& e)
{
    mainwindow::State& s = mainwindow::state();
    // Only the event right after such a key press can be its character: a platform that hands in
    // none must not cost the player the next character typed.
    const bool dropChar = std::exchange(s.dropNextChar, false);
    UpdateSystemCursor();
    switch (e.kind) {
    case EventKind::Quit:
        return false;
    case EventKind::Size:
        ApplyClientSize(e.width, e.height);
        break;
    case EventKind::Activate:
        s.active = e.active;
        if (e.active && CApp::IsTargeting())
            MouseManager::SetCursor(MouseManager::KIND_NORMAL);
        break;
    case EventKind::Close:
        Close();
        break;
    case EventKind::KeyDown:
    case EventKind::SysKeyDown:
        KeyDown(e);
        break;
    case EventKind::KeyUp:
    case EventKind::SysKeyUp:
        KeyUp(e);
        break;
    case EventKind::Char:
        if (dropChar)
            break;
        CApp::HandleKey(e.unit);
        break;
    case EventKind::Command:
        HandleCommand(e.command);
        break;
    case EventKind::LButtonDown:
    case EventKind::RButtonDown:
        if (platform::Window* window = Win()) {
            // Capture keeps the pointer's events coming when it is dragged out of the window, so
            // the button's release still arrives here.
            window->setCapture(true);
            window->focus();
        }
        // The position is noted before the button handler runs, so the handler does not work from
        // an older one.
        MouseManager::NoteSystemPointer(e.x, e.y);
        if (e.kind == EventKind::LButtonDown)
            MouseManager::OnLButtonDown(int16_t(e.x), int16_t(e.y));
        else
            MouseManager::OnRButtonDown(int16_t(e.x), int16_t(e.y));
        break;
    case EventKind::LButtonUp:
    case EventKind::RButtonUp:
        if (platform::Window* window = Win())
            window->setCapture(false);
        MouseManager::NoteSystemPointer(e.x, e.y);
        if (e.kind == EventKind::LButtonUp)
            MouseManager::OnLButtonUp(int16_t(e.x), int16_t(e.y));
        else
            MouseManager::OnRButtonUp(int16_t(e.x), int16_t(e.y));
        break;
    case EventKind::MouseMove:
        MouseManager::NoteSystemPointer(e.x, e.y);
        break;
    case EventKind::MusicFinished:
        MusicManager::OnMusicFinished();
        break;
    }
    return true;
}

// The format follows printf rules: text from elsewhere belongs in an argument for %s, since a
// percent sign in the format itself would be read as a conversion. A null format restores the
// plain title, and text beyond 1023 bytes is cut.
void SetWindowTitle(const char* format, ...)
{
    platform::Window* window = Win();
    if (!window)
        return;
    if (!format) {
        window->setTitle(platform::WINDOW_TITLE);
        return;
    }
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    window->setTitle(platform::WindowTitleWith(text));
}

void SetMainWindowPos(int x, int y, int clientWidth, int clientHeight)
{
    if (platform::Window* window = Win())
        window->setClientRect(x, y, clientWidth, clientHeight);
}

void GetMainWindowPos(int& x, int& y)
{
    // Both are set first, so a caller gets 0, 0 when there is no window.
    x = y = 0;
    if (platform::Window* window = Win()) {
        const platform::Point p = window->position();
        x = p.x;
        y = p.y;
    }
}

void FocusMainWindow()
{
    if (platform::Window* window = Win())
        window->focus();
}

// Only queues the command; the mode is unchanged until the event is handled. LeaveFullScreen and
// SetFullScreen switch before they return.
void RequestFullScreenToggle()
{
    if (platform::Window* window = Win())
        window->postCommand(CMD_FULLSCREEN);
}

// True only when full screen was on and the switch was run. The offset is cleared after the
// switch, as the toggle command does not do so itself.
bool LeaveFullScreen()
{
    if (!IsFullScreen())
        return false;
    HandleCommand(CMD_FULLSCREEN);
    ResetGameAreaOffset();
    return true;
}

void SetFullScreen(bool on)
{
    if (on == IsFullScreen())
        return;
    HandleCommand(CMD_FULLSCREEN);
    ResetGameAreaOffset();
}

// Null strings are shown as empty ones. Without a shell there is neither a box nor an exit, so the
// call returns even when exitAfter is set.
void ShowMessageBox(const char* text, const char* caption, bool exitAfter)
{
    platform::Shell* shell = AppPlatform::GetShell();
    if (shell)
        shell->messageBox(text ? text : "", caption ? caption : "");
    if (exitAfter && shell)
        shell->exitProcess(1);
}

void SetPointerCursor(int kind)
{
    // Both direction ranges map to the one cursor 0, so the direction itself is not passed on: 3
    // and 35 give 0, while 9 gives KIND_NORMAL.
    const bool direction = (kind >= 1 && kind <= 8) || (kind >= 31 && kind <= 38);
    MouseManager::SetCursor(direction ? 0 : MouseManager::KIND_NORMAL);
}

// With no focus or a text field focused, a paste stops at the first line end; any other focused
// gump takes several lines.
PasteLimit CurrentPasteLimit()
{
    CGump* focus = CGumpManager::GetFocus();
    if (!focus)
        return {PASTE_LINE_LIMIT, true};
    if (focus->IsInputControl() || focus->IsUnicodeInputControl())
        return {PASTE_FIELD_LIMIT, true};
    return {PASTE_GUMP_LIMIT, false};
}

// Feeds the clipboard to HandleKey as if it were typed, unit by unit. It does not pass through
// MainWndProc, so the dropped-character rule does not touch it.
void PasteFromClipboard()
{
    platform::Shell* shell = AppPlatform::GetShell();
    if (!shell)
        return;
    const std::u16string text = shell->clipboardText();
    // Read once before the loop: the limit stays the same even if the fed text moves the focus.
    const PasteLimit limit = CurrentPasteLimit();
    size_t fed = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (fed >= limit.count)
            break;
        // Text copied on this desktop ends its lines with a line feed alone: it counts as the
        // carriage return a field stops at or a text box takes as Enter.
        const bool lineEnd = unit == u'\r' || (unit == u'\n' && (i == 0 || text[i - 1] != u'\r'));
        if (limit.stopAtReturn && lineEnd)
            break;
        // A lone line feed is turned into a carriage return. One that follows a carriage return is
        // not a line end of its own and goes through unchanged.
        if (unit == u'\n' && lineEnd)
            unit = u'\r';
        // The clipboard's 8-bit text: units beyond one byte have no 8-bit form.
        const int byte = unit <= 0xFF ? int(unit) : '?';
        // A character outside the basic plane is two units, so it arrives as two question marks
        // and counts twice toward the limit.
        CApp::HandleKey(byte);
        ++fed;
    }
}

// Tells what UpdateSystemCursor last asked for, without querying the window.
bool SystemCursorHidden()
{
    return !mainwindow::state().cursorShown;
}
