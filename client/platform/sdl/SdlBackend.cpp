#include "platform/sdl/SdlBackend.h"

#include "core/VTReport.h"
#include "platform/FrameDiff.h"
#include "platform/Process.h"
#include "platform/RingCopy.h"
#include "platform/TextUnits.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

SdlBackend::SdlBackend()
{
    // Only a signal (or our own quit) ends the event stream; closing the window is an event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that activates the window also reaches the client, as players expect.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_initError = SDL_GetError();
        return;
    }
    m_userEvent = SDL_RegisterEvents(1);
    if (m_userEvent == uint32_t(-1)) {
        m_initError = "no user event type left";
        SDL_Quit();
        return;
    }
    m_initialized = true;
}

SdlBackend::~SdlBackend()
{
    // The synthesizer renders inside the audio callback: both go before SDL does.
    m_midi.reset();
    m_audio.reset();
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_initialized)
        SDL_Quit();
}

// --- Window ---------------------------------------------------------------------------------

bool SdlBackend::create(const std::string& title, int clientWidth, int clientHeight)
{
    if (!m_initialized || m_window)
        return false;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                                clientHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        VTReport::error("SdlBackend: cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    // No vertical sync: presenting must never hold up the main loop.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) {
        VTReport::error("SdlBackend: cannot create a renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    SDL_StartTextInput();
    // As a new window's first size notification does, this tells the client its game-area size.
    pushSize(clientWidth, clientHeight);
    return true;
}

void SdlBackend::setTitle(const std::string& title)
{
    if (m_window)
        SDL_SetWindowTitle(m_window, title.c_str());
}

std::string SdlBackend::title() const
{
    return m_window ? SDL_GetWindowTitle(m_window) : "";
}

void SdlBackend::setClientRect(int x, int y, int clientWidth, int clientHeight)
{
    if (!m_window)
        return;
    int top = 0, left = 0;
    SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr);
    SDL_SetWindowSize(m_window, clientWidth, clientHeight);
    SDL_SetWindowPosition(m_window, x + left, y + top);
}

Point SdlBackend::position() const
{
    Point p;
    if (m_window) {
        int top = 0, left = 0;
        SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr);
        SDL_GetWindowPosition(m_window, &p.x, &p.y);
        p.x -= left;
        p.y -= top;
    }
    return p;
}

Point SdlBackend::clientSize() const
{
    if (m_fullScreen)
        return m_fullScreenSize;
    Point p;
    if (m_window)
        SDL_GetWindowSize(m_window, &p.x, &p.y);
    return p;
}

void SdlBackend::maximise()
{
    if (m_window)
        SDL_MaximizeWindow(m_window);
}

bool SdlBackend::isMaximised() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0;
}

void SdlBackend::focus()
{
    if (m_window)
        SDL_RaiseWindow(m_window);
}

bool SdlBackend::hasFocus() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlBackend::showSystemCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::setCapture(bool on)
{
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool SdlBackend::setExclusiveMode(int width, int height)
{
    const int display = SDL_GetWindowDisplayIndex(m_window);
    SDL_DisplayMode want{SDL_PIXELFORMAT_RGB565, width, height, 0, nullptr}, got{};
    if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &got) || got.w != width ||
        got.h != height)
        return false;
    return SDL_SetWindowDisplayMode(m_window, &got) == 0 &&
           SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) == 0;
}

bool SdlBackend::enterFullScreen(int width, int height, FullScreenKind kind)
{
    if (!m_window)
        return false;
    bool ok = false;
    if (kind == FullScreenKind::Desktop) {
        ok = SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    } else {
        ok = setExclusiveMode(width, height);
        if (!ok && (width != 640 || height != 480)) {
            VTReport::message("SdlBackend: mode %dx%d refused, trying 640x480.\n", width, height);
            width = 640, height = 480;
            ok = setExclusiveMode(width, height);
        }
    }
    if (!ok) {
        VTReport::warning("SdlBackend: full screen refused (%s); staying windowed.\n", SDL_GetError());
        SDL_SetWindowFullscreen(m_window, 0);
        return false;
    }
    // The picture keeps its size and is scaled to the screen, with the pointer mapped back.
    SDL_RenderSetLogicalSize(m_renderer, width, height);
    m_fullScreen = true;
    m_fullScreenSize = {width, height};
    m_presentWhole = true;
    pushSize(width, height);
    return true;
}

void SdlBackend::leaveFullScreen(int clientWidth, int clientHeight)
{
    if (!m_window)
        return;
    SDL_SetWindowFullscreen(m_window, 0);
    SDL_RenderSetLogicalSize(m_renderer, 0, 0);
    m_fullScreen = false;
    m_presentWhole = true;
    SDL_SetWindowSize(m_window, clientWidth, clientHeight);
    pushSize(clientWidth, clientHeight);
}

bool SdlBackend::isFullScreen() const
{
    return m_fullScreen;
}

DesktopMode SdlBackend::desktopMode() const
{
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    SDL_DisplayMode mode{};
    if (!m_initialized || SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0)
        return {};
    return {mode.w, mode.h, int(SDL_BITSPERPIXEL(mode.format))};
}

Point SdlBackend::workAreaSize() const
{
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    SDL_Rect usable{};
    if (!m_initialized || SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0)
        return {};
    return {usable.w, usable.h};
}

Point SdlBackend::pointerPos() const
{
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (m_fullScreen && m_renderer) {
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(m_renderer, x, y, &lx, &ly);
        return {int(lx), int(ly)};
    }
    return {x, y};
}

Modifiers SdlBackend::modifiers() const
{
    const SDL_Keymod m = SDL_GetModState();
    return {(m & KMOD_CTRL) != 0, (m & KMOD_SHIFT) != 0, (m & KMOD_ALT) != 0};
}

// --- Display --------------------------------------------------------------------------------

bool SdlBackend::present(const Frame& frame)
{
    if (!m_renderer || !frame.pixels || frame.width <= 0 || frame.height <= 0)
        return false;
    const bool as565 = frame.layout == PixelLayout::RGB565 || m_convert565;
    // The frame is widened here, band by band, rather than by the renderer on every upload.
    const uint32_t format = SDL_PIXELFORMAT_RGB888;
    if (!m_texture || m_textureWidth != frame.width || m_textureHeight != frame.height ||
        m_textureFormat != format) {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        m_texture =
            SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        if (!m_texture) {
            VTReport::error("SdlBackend: cannot create a %dx%d texture: %s\n", frame.width, frame.height,
                            SDL_GetError());
            return false;
        }
        m_textureWidth = frame.width;
        m_textureHeight = frame.height;
        m_textureFormat = format;
        m_presentWhole = true;
    }
    // An idle client presents the same picture tick after tick: composing it aside and comparing
    // costs far less than uploading and presenting it again.
    const size_t pixels = size_t(frame.width) * size_t(frame.height);
    m_composed.resize(pixels);
    if (!ComposeFrame(m_composed.data(), size_t(frame.width), frame,
                      as565 ? PixelLayout::RGB565 : PixelLayout::RGB555))
        return false;
    int top = 0, bottom = frame.height;
    if (!m_presentWhole && m_shown.size() == pixels &&
        !ChangedRows(m_shown.data(), m_composed.data(), frame.width, frame.height, top, bottom))
        return true;
    const SDL_Rect band{0, top, frame.width, bottom - top};
    const size_t bandPixels = size_t(bottom - top) * size_t(frame.width);
    m_widened.resize(bandPixels);
    Widen16To32(m_widened.data(), m_composed.data() + size_t(top) * size_t(frame.width), bandPixels,
                as565 ? PixelLayout::RGB565 : PixelLayout::RGB555);
    if (SDL_UpdateTexture(m_texture, &band, m_widened.data(), frame.width * int(sizeof(uint32_t))) != 0)
        return false;
    m_shown.swap(m_composed);
    m_presentWhole = false;
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // Windowed, the picture sits 1:1 in the top-left of the client area; in full screen the
    // logical size scales it.
    const SDL_Rect dst{0, 0, frame.width, frame.height};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst);
    SDL_RenderPresent(m_renderer);
    return true;
}

// --- Shell ----------------------------------------------------------------------------------

void SdlBackend::messageBox(const std::string& text, const std::string& caption)
{
    if (!m_initialized ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), m_window) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// SDL has no popup menus: a box with one button per entry that can be chosen, and Cancel.
int SdlBackend::popupMenu(const std::vector<MenuEntry>& entries)
{
    if (!m_initialized)
        return 0;
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const MenuEntry& e : entries)
        if (!e.greyed)
            buttons.push_back({0, e.id, e.text.c_str()});
    buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"});
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, m_window,       "Veltora Online", "",
                                    int(buttons.size()),        buttons.data(), nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return 0;
    return chosen;
}

std::u16string SdlBackend::clipboardText()
{
    if (!m_initialized || !SDL_HasClipboardText())
        return {};
    char* text = SDL_GetClipboardText();
    std::u16string units = text ? Utf8ToUtf16(text) : std::u16string();
    SDL_free(text);
    return units;
}

bool SdlBackend::setClipboardText(const std::u16string& text)
{
    return m_initialized && SDL_SetClipboardText(Utf16ToUtf8(text).c_str()) == 0;
}

bool SdlBackend::openUrl(const std::string& url)
{
    std::string error;
    if (OpenUrl(url, &error))
        return true;
    VTReport::warning("openUrl: '%s' not opened: %s\n", url.c_str(), error.c_str());
    return false;
}

bool SdlBackend::startProcess(const std::vector<std::string>& argv)
{
    std::string error;
    if (LaunchDetached(argv, &error))
        return true;
    VTReport::warning("startProcess: %s\n", error.c_str());
    return false;
}

void SdlBackend::exitProcess(int code)
{
    std::exit(code);
}

} // namespace platform
