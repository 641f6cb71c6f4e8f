/*
 * Turns the ring-shaped back buffer into a straight picture on the display, and resizes it for
 * mode switches. PresentFrame unrolls the ring into the presented copy; ShowPresented draws the
 * cursor into that copy, shows it and takes the cursor out again, and PresentAgain repeats that
 * last part alone. The functions share one State. Presentation, mode switches and changes of the
 * base size hold the ScreenLock, which the cursor timer's tick takes too. A new game area needs
 * CreateBackBuffer, which sizes the buffer, restarts the ring and then calls the listener.
 */
#include "app/DisplaySurfaces.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/TextManager.h"
#include "render/DirtyRects.h"
#include "render/GraphicManager.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

DisplaySurfaces::State& DisplaySurfaces::state()
{
    static State s;
    return s;
}

namespace {

constexpr int FALLBACK_MODE_WIDTH = 640;
constexpr int FALLBACK_MODE_HEIGHT = 480;

platform::PixelLayout BackBufferLayout()
{
    return Options::state().Use565 ? platform::PixelLayout::RGB565 : platform::PixelLayout::RGB555;
}

// The exclusive-mode part of the switch: the mode, the game area at its size, the new back buffer.
bool CreatePrimarySurface()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    platform::Window* window = AppPlatform::GetWindow();
    if (!window)
        return false;
    int width = FALLBACK_MODE_WIDTH, height = FALLBACK_MODE_HEIGHT;
    if (CApp::InWorld()) {
        // Parsed into separate variables, so that a half match such as "800x" can't mix with the
        // fallback size. Text without two positive numbers leaves 640 x 480.
        int w = 0, h = 0;
        if (std::sscanf(Options::state().FullScreenRes, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            width = w, height = h;
    }
    // The platform falls back to 640 x 480 itself when the display refuses the mode.
    if (!window->enterFullScreen(width, height, platform::FullScreenKind::Exclusive))
        return false;
    const platform::Point size = window->clientSize();
    // The window's real size wins over the requested one, since the display may have been given
    // another mode; a size of 0 keeps the request.
    s.gameArea.width = size.x > 0 ? size.x : width;
    s.gameArea.height = size.y > 0 ? size.y : height;
    s.gameArea.offsetX = s.gameArea.offsetY = 0;
    // Needs the game area set above, and may raise it to the base size. A failure before this
    // point leaves the area and the buffer as they were.
    CreateBackBuffer();
    s.fullScreen = true;
    return true;
}

// The format must take exactly two ints. Text beyond 127 characters is cut.
void ReportModeSwitch(const char* format, int width, int height)
{
    if (!Options::state().RuntimeDebugMsg)
        return;
    char text[128];
    std::snprintf(text, sizeof text, format, width, height);
    TextManager::SystemMessage(33, 3, text);
}

} // namespace

int GetBaseScreenWidth()
{
    return render::GraphicManager::GetScreenWidth();
}

int GetBaseScreenHeight()
{
    return render::GraphicManager::GetScreenHeight();
}

// The cursor timer reads the size to place the pointer: it changes under the ScreenLock.
void SetBaseScreenSize(int width, int height)
{
    // This is a plain mutex, so a caller must not hold it already. The back buffer keeps its old
    // size until CreateBackBuffer runs.
    std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
    render::GraphicManager::SetScreenSize(width, height);
}

// Raises each side on its own: an area of 700 x 700 with a base of 800 x 600 becomes 800 x 700. It
// takes no lock itself; CreatePrimarySurface calls it with the ScreenLock held.
void CreateBackBuffer()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    s.gameArea.width = std::max(s.gameArea.width, GetBaseScreenWidth());
    s.gameArea.height = std::max(s.gameArea.height, GetBaseScreenHeight());
    s.backBuffer.assign(size_t(s.gameArea.width) * size_t(s.gameArea.height), 0);
    ++s.changes;
    // The old picture no longer fits the area; while it is empty PresentAgain shows nothing.
    s.presented.clear();
    s.ringStart = 0;
    if (s.listener)
        s.listener();
}

void ReleaseBackBuffer()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    s.backBuffer.clear();
    s.backBuffer.shrink_to_fit();
    ++s.changes;
    s.presented.clear();
    s.presented.shrink_to_fit();
    s.ringStart = 0;
    if (s.listener)
        s.listener();
}

// The change is counted when the pointer is taken, not when it is written through, so take it anew
// for each round of writing. Recreating or releasing the buffer ends its use.
uint16_t* GetBackBuffer()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    ++s.changes;
    return s.backBuffer.empty() ? nullptr : s.backBuffer.data();
}

size_t GetBackBufferSize()
{
    return DisplaySurfaces::state().backBuffer.size();
}

uint64_t BackBufferChanges()
{
    // Both counts only grow, so their sum moves whenever either does.
    return DisplaySurfaces::state().changes + DirtyRects::Changes();
}

size_t GetRingStart()
{
    return DisplaySurfaces::state().ringStart;
}

void SetRingStart(size_t start)
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    s.ringStart = s.backBuffer.empty() ? 0 : start % s.backBuffer.size();
}

size_t PictureRingStart()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    const int64_t size = static_cast<int64_t>(s.backBuffer.size());
    if (size == 0)
        return 0;
    // Signed, because the offsets can take it below 0. In a 640 x 480 buffer with ring start 100
    // and offset.y 1 it is -540, and adding the size of 307200 gives 306660.
    int64_t d = static_cast<int64_t>(s.ringStart) - int64_t(s.gameArea.width) * s.gameArea.offsetY -
                s.gameArea.offsetX;
    d %= size;
    if (d < 0)
        d += size;
    return static_cast<size_t>(d);
}

void ClearBackBuffer()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    ++s.changes;
    std::fill(s.backBuffer.begin(), s.backBuffer.end(), uint16_t(0));
}

void ClearGameView()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    if (s.backBuffer.empty())
        return;
    ++s.changes;
    const size_t size = s.backBuffer.size();
    // The base size can grow before the buffer is recreated, so both sides are held to the game
    // area.
    const int rows = std::min(GetBaseScreenHeight(), s.gameArea.height);
    const size_t columns = size_t(std::min(GetBaseScreenWidth(), s.gameArea.width));
    for (int y = 0; y < rows; ++y) {
        const size_t start = (s.ringStart + size_t(y) * size_t(s.gameArea.width)) % size;
        // A row may run over the end of the ring. With 307200 pixels, a start of 306900 and 640
        // columns, 300 are cleared there and the other 340 at the front.
        const size_t first = std::min(columns, size - start);
        std::fill_n(s.backBuffer.begin() + ptrdiff_t(start), first, uint16_t(0));
        std::fill_n(s.backBuffer.begin(), columns - first, uint16_t(0));
    }
}

namespace {

// The presented picture to the display, the cursor drawn over it for the moment (ScreenLock held).
void ShowPresented()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    // The presented copy is already straight, so the cursor target and the frame both start at 0.
    const MouseManager::CursorTarget target{s.presented.data(), s.presented.size(), 0};
    MouseManager::PrePresent(target);
    if (platform::Display* display = AppPlatform::GetDisplay()) {
        const platform::Frame frame{s.presented.data(), s.gameArea.width, s.gameArea.height, 0,
                                    BackBufferLayout()};
        display->present(frame);
    }
    // Takes the cursor out again, so the copy stays clean for the next PresentAgain.
    MouseManager::PostPresent(target);
}

} // namespace

void PresentFrame()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
    if (s.backBuffer.empty())
        return;
    const size_t start = PictureRingStart();
    s.presented.resize(s.backBuffer.size());
    const auto split = s.backBuffer.begin() + ptrdiff_t(start);
    // The inner copy runs first and returns the place where the outer one goes on. With 10 pixels
    // and start 7 the order is 7 to 9, then 0 to 6.
    std::copy(s.backBuffer.begin(), split, std::copy(split, s.backBuffer.end(), s.presented.begin()));
    ShowPresented();
}

void PresentAgain()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
    // The frame takes its width and height from the game area, so a copy of another size must not
    // be shown.
    if (s.presented.empty() || s.presented.size() != s.backBuffer.size())
        return;
    ShowPresented();
}

bool IsFullScreen()
{
    return DisplaySurfaces::state().fullScreen;
}

void SwitchToFullScreen()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    {
        std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
        // The game area is the windowed size only when neither flag is set. In full screen it is
        // the mode's size, and while a resize is pending SwitchToWindowed has already stored the
        // size to keep.
        if (!s.fullScreen && !s.windowedSizePending) {
            s.savedWidth = s.gameArea.width;
            s.savedHeight = s.gameArea.height;
        }
        CreatePrimarySurface();
    }
    Options::state().FullScreen = 1;
    SaveConfigOptions();
    ReportModeSwitch("Switching to Full Screen Mode %dx%d", s.gameArea.width, s.gameArea.height);
}

void SwitchToWindowed()
{
    DisplaySurfaces::State& s = DisplaySurfaces::state();
    {
        std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
        // The game area and the buffer stay at the full-screen size here; only the window is asked
        // to change.
        s.fullScreen = false;
        if (platform::Window* window = AppPlatform::GetWindow()) {
            window->leaveFullScreen(s.savedWidth, s.savedHeight);
            s.windowedSizePending = true;
        }
    }
    Options::state().FullScreen = 0;
    SaveConfigOptions();
    // The size event of the resize arrives later: the line names the game area it will set, and
    // a switch back before it arrives keeps that size as the windowed one.
    const AreaSize next =
        GameAreaForClient(s.savedWidth, s.savedHeight, Options::state().AllowWindowResize != 0,
                          GetBaseScreenWidth(), GetBaseScreenHeight());
    if (s.windowedSizePending) {
        s.savedWidth = next.width;
        s.savedHeight = next.height;
    }
    ReportModeSwitch("Switching to Windowed Mode %dx%d", next.width, next.height);
}

int GetSavedWindowedWidth()
{
    return DisplaySurfaces::state().savedWidth;
}

int GetSavedWindowedHeight()
{
    return DisplaySurfaces::state().savedHeight;
}

// There is one listener: a new one replaces the last and null removes it. It isn't called for a
// buffer that already exists.
void SetBackBufferListener(BackBufferListener listener)
{
    DisplaySurfaces::state().listener = listener;
}
