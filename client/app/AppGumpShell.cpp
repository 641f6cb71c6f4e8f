#include "app/AppGumpShell.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/LoginControl.h"
#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "app/PlayerServices.h"
#include "net/WorldHandlers.h"
#include "platform/Window.h"

#include <mutex>

GumpScreen AppGumpShell::Screen()
{
    // Not through GetBackBuffer: the window pass puts back all it writes, so its taking the pixels
    // is no change of the picture under the windows.
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    const GameAreaState& area = s.gameArea;
    return {s.backBuffer.empty() ? nullptr : s.backBuffer.data(),
            area.width,
            area.height,
            PictureRingStart(),
            area.offsetX,
            area.offsetY,
            BackBufferChanges()};
}

GumpScreen AppGumpShell::PresentedScreen()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    if (s.presented.empty() || s.presented.size() != s.backBuffer.size())
        return {};
    return {s.presented.data(), s.gameArea.width,   s.gameArea.height, 0,
            s.gameArea.offsetX, s.gameArea.offsetY, std::nullopt};
}

void AppGumpShell::PresentFrame()
{
    ::PresentFrame();
}

void AppGumpShell::RecreateBackBuffer()
{
    CreateBackBuffer();
}

// no test sees this: the buffer is made afresh right after (ResetGumpDC) or the windows are going
// (shutdown), so only the memory it frees meanwhile shows it, which nothing of the client reports.
void AppGumpShell::ReleaseBackBuffer()
{
    ::ReleaseBackBuffer();
}

void AppGumpShell::SetGameAreaOffset(int x, int y)
{
    // The cursor timer reads the offset.
    std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
    GameAreaState& area = DisplaySurfaces::state().gameArea;
    area.offsetX = x;
    area.offsetY = y;
}

void AppGumpShell::GetPointerPos(int& x, int& y)
{
    MouseManager::GetPointerPos(x, y);
}

void AppGumpShell::GetCursorSize(int& width, int& height)
{
    MouseManager::GetCursorSize(width, height);
}

void AppGumpShell::SetCursor(int kind)
{
    MouseManager::SetCursor(kind);
}

void AppGumpShell::SetPointerCursor(int kind)
{
    ::SetPointerCursor(kind);
}

void AppGumpShell::ForgetGump(const CGump*)
{
    // Nothing to forget: the mouse manager keeps no window pointer of its own (it asks the gump
    // manager for the capture and the window under the pointer each time).
}

uint32_t AppGumpShell::DoubleClickTime()
{
    // The desktops' usual setting: the platform layer offers no system double-click time.
    return 500;
}

bool AppGumpShell::InWorld()
{
    return CApp::InWorld();
}

void AppGumpShell::BeginTargeting(GumpTargetCallback callback)
{
    m_target = callback;
    CApp::SetTargeting(true);
    MouseManager::SetCursor(MouseManager::KIND_TARGET);
}

void AppGumpShell::EndTargeting()
{
    m_target = nullptr;
    PlayerServices::EndTargeting();
}

bool AppGumpShell::IsTargeting()
{
    return CApp::IsTargeting();
}

// no test sees this: no window of the client turns a text field's target switch on, so no double
// click ever targets a mobile for its name; a window with such a field would show the request.
void AppGumpShell::SendNameRequest(uint32_t serial)
{
    ::SendNameRequest(serial);
}

void AppGumpShell::ShowMessageBox(const char* text, const char* caption, bool exitAfter)
{
    ::ShowMessageBox(text, caption, exitAfter);
}

// no test sees this: only a big waiting box of the wait style starts the wait cursor, and no window
// the client opens is one (its waiting boxes are small, its message boxes not of the wait style);
// such a box would show the wait cursor.
void AppGumpShell::BeginWait()
{
    MouseManager::BeginWait();
}

// no test sees this: it ends the wait cursor of a big waiting box of the wait style, which the
// client never opens (see BeginWait); closing such a box would show the arrow again.
void AppGumpShell::EndWait()
{
    MouseManager::EndWait();
}

AppGumpShell& TheAppGumpShell()
{
    static AppGumpShell shell;
    return shell;
}

platform::Modifiers AppGumpShell::KeyModifiers()
{
    platform::Window* window = AppPlatform::GetWindow();
    return window ? window->modifiers() : platform::Modifiers{};
}

void AppGumpShell::OpenWebPage(const std::string& url)
{
    LeaveFullScreen();
    PlayerServices::OpenWebPage(url);
}

void AppGumpShell::LogoutToMainMenu()
{
    LoginControl::state().logoutPending = true;
}
