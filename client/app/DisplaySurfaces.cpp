#include "app/DisplaySurfaces.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/MouseManager.h"
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/TextManager.h"
#include "render/GraphicManager.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

GameAreaState GameArea;

namespace {

std::vector<uint16_t> g_backBuffer;
size_t g_ringStart = 0;
bool g_fullScreen = false;
int g_savedWidth = 640, g_savedHeight = 480;
BackBufferListener g_listener = nullptr;

constexpr int FALLBACK_MODE_WIDTH = 640;
constexpr int FALLBACK_MODE_HEIGHT = 480;

platform::PixelLayout BackBufferLayout()
{
    return Options::state().Use565 ? platform::PixelLayout::RGB565 : platform::PixelLayout::RGB555;
}

// The exclusive-mode part of the switch: the mode, the game area at its size, the new back buffer.
bool CreatePrimarySurface()
{
    platform::Window* window = AppPlatform::GetWindow();
    if (!window)
        return false;
    int width = FALLBACK_MODE_WIDTH, height = FALLBACK_MODE_HEIGHT;
    if (CApp::InWorld()) {
        int w = 0, h = 0;
        if (std::sscanf(Options::state().FullScreenRes, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            width = w, height = h;
    }
    // The platform falls back to 640 x 480 itself when the display refuses the mode.
    if (!window->enterFullScreen(width, height, platform::FullScreenKind::Exclusive))
        return false;
    const platform::Point size = window->clientSize();
    GameArea.width = size.x > 0 ? size.x : width;
    GameArea.height = size.y > 0 ? size.y : height;
    GameArea.offsetX = GameArea.offsetY = 0;
    CreateBackBuffer();
    g_fullScreen = true;
    return true;
}

void ReportModeSwitch(const char* format)
{
    if (!Options::state().RuntimeDebugMsg)
        return;
    char text[128];
    std::snprintf(text, sizeof text, format, GameArea.width, GameArea.height);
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

void SetBaseScreenSize(int width, int height)
{
    render::GraphicManager::SetScreenSize(width, height);
}

void CreateBackBuffer()
{
    GameArea.width = std::max(GameArea.width, GetBaseScreenWidth());
    GameArea.height = std::max(GameArea.height, GetBaseScreenHeight());
    g_backBuffer.assign(size_t(GameArea.width) * size_t(GameArea.height), 0);
    g_ringStart = 0;
    if (g_listener)
        g_listener();
}

void ReleaseBackBuffer()
{
    g_backBuffer.clear();
    g_backBuffer.shrink_to_fit();
    g_ringStart = 0;
    if (g_listener)
        g_listener();
}

uint16_t* GetBackBuffer()
{
    return g_backBuffer.empty() ? nullptr : g_backBuffer.data();
}

size_t GetBackBufferSize()
{
    return g_backBuffer.size();
}

size_t GetRingStart()
{
    return g_ringStart;
}

void SetRingStart(size_t start)
{
    g_ringStart = g_backBuffer.empty() ? 0 : start % g_backBuffer.size();
}

size_t PictureRingStart()
{
    const int64_t size = static_cast<int64_t>(g_backBuffer.size());
    if (size == 0)
        return 0;
    int64_t d =
        static_cast<int64_t>(g_ringStart) - int64_t(GameArea.width) * GameArea.offsetY - GameArea.offsetX;
    d %= size;
    if (d < 0)
        d += size;
    return static_cast<size_t>(d);
}

void ClearBackBuffer()
{
    std::fill(g_backBuffer.begin(), g_backBuffer.end(), uint16_t(0));
}

void ClearGameView()
{
    if (g_backBuffer.empty())
        return;
    const size_t size = g_backBuffer.size();
    const int rows = std::min(GetBaseScreenHeight(), GameArea.height);
    const size_t columns = size_t(std::min(GetBaseScreenWidth(), GameArea.width));
    for (int y = 0; y < rows; ++y) {
        const size_t start = (g_ringStart + size_t(y) * size_t(GameArea.width)) % size;
        const size_t first = std::min(columns, size - start);
        std::fill_n(g_backBuffer.begin() + ptrdiff_t(start), first, uint16_t(0));
        std::fill_n(g_backBuffer.begin(), columns - first, uint16_t(0));
    }
}

void PresentFrame()
{
    std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
    if (g_backBuffer.empty())
        return;
    MouseManager::PrePresent();
    platform::Display* display = AppPlatform::GetDisplay();
    if (display) {
        const platform::Frame frame{g_backBuffer.data(), GameArea.width, GameArea.height, PictureRingStart(),
                                    BackBufferLayout()};
        display->present(frame);
    }
    MouseManager::PostPresent();
}

bool IsFullScreen()
{
    return g_fullScreen;
}

void SwitchToFullScreen()
{
    {
        std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
        if (!g_fullScreen) {
            g_savedWidth = GameArea.width;
            g_savedHeight = GameArea.height;
        }
        CreatePrimarySurface();
    }
    Options::state().FullScreen = 1;
    SaveConfigOptions();
    ReportModeSwitch("Switching to Full Screen Mode %dx%d");
}

void SwitchToWindowed()
{
    {
        std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
        g_fullScreen = false;
        if (platform::Window* window = AppPlatform::GetWindow())
            window->leaveFullScreen(g_savedWidth, g_savedHeight);
    }
    Options::state().FullScreen = 0;
    SaveConfigOptions();
    ReportModeSwitch("Switching to Windowed Mode %dx%d");
}

int GetSavedWindowedWidth()
{
    return g_savedWidth;
}

int GetSavedWindowedHeight()
{
    return g_savedHeight;
}

void SetBackBufferListener(BackBufferListener listener)
{
    g_listener = listener;
}
