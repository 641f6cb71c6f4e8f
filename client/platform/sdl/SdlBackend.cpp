/*
 * Runs the client's window, screen output and shell services on SDL. present composes each frame
 * into a 16-bit picture, compares it with the one last shown and has writePart copy only the
 * changed rectangles to the window surface. Full screen keeps the client's picture size apart from
 * the window's size: view gives the fitted area, which drawing and pointer mapping share. Whatever
 * spoils the window's contents sets m_presentWhole, which makes the next frame go out complete.
 * Most window calls do nothing useful until create has succeeded.
 */
#include "platform/sdl/SdlBackend.h"

#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "platform/FrameDiff.h"
#include "platform/Process.h"
#include "platform/RingCopy.h"
#include "platform/TextUnits.h"

#include <algorithm>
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
    // On X11 the window surface goes to the server as shared-memory images, rectangle by
    // rectangle; SDL would otherwise back it with a texture and upload the whole of it through a
    // renderer, on the processor where the server has no graphics card.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && SDL_strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_userEvent = SDL_RegisterEvents(1);
    // SDL returns this value when its event numbers are used up. SDL_Quit has to run here because
    // the destructor calls it only when m_initialized is set.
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
    // Left to the member destructors, both would go only after this body, when SDL_Quit has
    // already run.
    m_audio.reset();
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_initialized)
        SDL_Quit();
}

// --- Window ---------------------------------------------------------------------------------

bool SdlBackend::create(const std::string& title, int clientWidth, int clientHeight)
{
    // One window per backend: a second call is refused and the first window stays.
    if (!m_initialized || m_window)
        return false;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                                clientHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        VTReport::error("SdlBackend: cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    // SDL delivers typed characters as text events only while text input is on; key events come
    // either way.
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
    // x and y name the outer corner of the frame, while SDL places the client area. With a 4-pixel
    // left border and a 30-pixel title bar, (100, 100) puts the client area at (104, 130). Where
    // the borders are unknown the offsets stay zero.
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
        // Takes the borders off again, so the result can be passed back to setClientRect without
        // the window creeping.
        p.x -= left;
        p.y -= top;
    }
    return p;
}

Point SdlBackend::clientSize() const
{
    // The client works in picture pixels, so in full screen it gets the picture's size and not
    // that of the screen.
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
    // While captured, the mouse is still reported outside the window, so a drag that leaves it can
    // be followed to its end.
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool SdlBackend::setExclusiveMode(int width, int height)
{
    const int display = SDL_GetWindowDisplayIndex(m_window);
    // A refresh rate of 0 leaves the rate open. SDL may answer with a larger mode than the one
    // asked for, hence the exact comparison of width and height.
    SDL_DisplayMode want{SDL_PIXELFORMAT_RGB565, width, height, 0, nullptr}, got{};
    if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &got) || got.w != width ||
        got.h != height)
        return false;
    // The display mode must be set first, since the switch to exclusive full screen uses it; if
    // setting it fails, the switch is not tried.
    return SDL_SetWindowDisplayMode(m_window, &got) == 0 &&
           SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) == 0;
}

bool SdlBackend::enterFullScreen(int width, int height, FullScreenKind kind)
{
    if (!m_window)
        return false;
    bool ok = false;
    // The desktop kind leaves the monitor's mode alone; width and height then matter only as the
    // size of the picture to be scaled.
    if (kind == FullScreenKind::Desktop) {
        ok = SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    } else {
        ok = setExclusiveMode(width, height);
        if (!ok && (width != 640 || height != 480)) {
            VTReport::message("SdlBackend: mode %dx%d refused, trying 640x480.\n", width, height);
            // The parameters themselves change, so the size recorded and announced below is the
            // one in use: after a refused 800x600 the client is told 640x480.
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
    // From here view and toPicture are 1:1 again, and clientSize asks the window.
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
    // Works before the window exists by asking for display 0, which is also used when SDL cannot
    // tell the window's display and returns a negative index.
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    SDL_DisplayMode mode{};
    if (!m_initialized || SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0)
        return {};
    return {mode.w, mode.h, int(SDL_BITSPERPIXEL(mode.format))};
}

Point SdlBackend::workAreaSize() const
{
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    // The usable bounds leave out areas the desktop reserves, such as a task bar, so this can be
    // smaller than desktopMode.
    SDL_Rect usable{};
    if (!m_initialized || SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0)
        return {};
    return {usable.w, usable.h};
}

Point SdlBackend::pointerPos() const
{
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return toPicture(x, y);
}

Viewport SdlBackend::view(int pictureWidth, int pictureHeight) const
{
    if (!m_fullScreen || !m_window)
        return Viewport{0, 0, pictureWidth, pictureHeight, 1.0f};
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return FitPicture(pictureWidth, pictureHeight, w, h);
}

Point SdlBackend::toPicture(int x, int y) const
{
    if (!m_fullScreen)
        return {x, y};
    // Uses the size set on entering full screen, not that of the last frame, so the pointer
    // matches the picture only while frames are presented at that size.
    return ScreenToPicture(view(m_fullScreenSize.x, m_fullScreenSize.y), x, y);
}

Modifiers SdlBackend::modifiers() const
{
    const SDL_Keymod m = SDL_GetModState();
    return {(m & KMOD_CTRL) != 0, (m & KMOD_SHIFT) != 0, (m & KMOD_ALT) != 0};
}

// --- Display --------------------------------------------------------------------------------

bool SdlBackend::present(const Frame& frame)
{
    if (!m_window || !frame.pixels || frame.width <= 0 || frame.height <= 0)
        return false;
    // Asked for on every frame because SDL drops the old surface when the window changes size, and
    // a kept pointer would then dangle.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) {
        if (!m_surfaceReported)
            VTReport::error("SdlBackend: the window has no surface to draw on: %s\n", SDL_GetError());
        m_surfaceReported = true;
        return false;
    }
    // The size is compared as well as the pointer, since a new surface may be allocated at the old
    // one's address.
    if (surface != m_surface || surface->w != m_surfaceWidth || surface->h != m_surfaceHeight) {
        m_surface = surface;
        m_surfaceWidth = surface->w;
        m_surfaceHeight = surface->h;
        m_presentWhole = true;
    }
    const PixelLayout layout =
        frame.layout == PixelLayout::RGB565 || m_convert565 ? PixelLayout::RGB565 : PixelLayout::RGB555;
    // An idle client presents the same picture tick after tick, or one that changed in a few
    // places: composing it aside and comparing costs far less than putting it all out again.
    const size_t pixels = size_t(frame.width) * size_t(frame.height);
    m_composed.resize(pixels);
    if (!ComposeFrame(m_composed.data(), size_t(frame.width), frame, layout))
        return false;
    // m_shown is empty before the first frame, so that one goes out whole. A change of layout also
    // counts, because equal numbers then mean other colours: 0x7FFF is white in RGB555 but has
    // only about half the red in RGB565.
    const bool whole = m_presentWhole || m_shown.size() != pixels || m_shownLayout != layout;
    if (whole) {
        m_changed.assign(1, PixelRect{0, 0, frame.width, frame.height});
    } else if (!ChangedRects(m_shown.data(), m_composed.data(), frame.width, frame.height, m_changed)) {
        // Nothing differs, so the window already shows this frame and m_shown still describes it.
        return true;
    }
    const Viewport v = view(frame.width, frame.height);
    // These maps are read by writePart only in full screen; they must be filled for this frame's
    // viewport before the loop below.
    if (m_fullScreen) {
        NearestSource(frame.width, v.w, m_sourceColumn);
        NearestSource(frame.height, v.h, m_sourceRow);
    }
    // Leaving here keeps m_shown and m_presentWhole as they were, so the next frame is still
    // compared with what was really put out.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    // Put out whole, the surface around the picture is black.
    if (whole)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    m_updates.clear();
    for (const PixelRect& part : m_changed) {
        SDL_Rect out{};
        // A part wholly outside the surface yields no rectangle to update.
        if (writePart(surface, part, frame.width, layout, v, out))
            m_updates.push_back(out);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    const int result = whole
                           ? SDL_UpdateWindowSurface(m_window)
                           : SDL_UpdateWindowSurfaceRects(m_window, m_updates.data(), int(m_updates.size()));
    // The swap makes the new picture the reference for the next comparison and hands the old
    // buffer back for composing, without copying or allocating.
    m_shown.swap(m_composed);
    m_shownLayout = layout;
    m_presentWhole = false;
    return result == 0;
}

bool SdlBackend::writePart(SDL_Surface* surface, const PixelRect& part, int width, PixelLayout layout,
                           const Viewport& v, SDL_Rect& out)
{
    const uint32_t format = surface->format->format;
    // The surface's own 32-bit layouts take the widened pixels as they are (with an opaque alpha);
    // any other goes through SDL's conversion.
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    const uint32_t alpha = format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0u;
    const auto put = [&](int x, int y, const uint32_t* row, int count) {
        // The pitch counts bytes and may exceed the width in pixels, so the row is found in bytes
        // before the pointer is cast to 32-bit pixels.
        uint8_t* line = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        if (direct) {
            uint32_t* dst = reinterpret_cast<uint32_t*>(line) + x;
            for (int i = 0; i < count; ++i)
                dst[i] = row[i] | alpha;
        } else {
            SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_RGB888, row, count * 4, format,
                              line + size_t(x) * surface->format->BytesPerPixel, surface->pitch);
        }
    };
    const uint16_t* picture = m_composed.data();
    if (!m_fullScreen) {
        // 1:1 in the top-left corner, cut to the window.
        const int x0 = part.x, x1 = std::min(part.x + part.w, surface->w);
        const int y0 = part.y, y1 = std::min(part.y + part.h, surface->h);
        // Happens when the window is smaller than the picture and the part lies beyond its right
        // or bottom edge.
        if (x0 >= x1 || y0 >= y1)
            return false;
        m_row.resize(size_t(x1 - x0));
        for (int y = y0; y < y1; ++y) {
            Widen16To32(m_row.data(), picture + size_t(y) * size_t(width) + size_t(x0), size_t(x1 - x0),
                        layout);
            put(x0, y, m_row.data(), x1 - x0);
        }
        out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        return true;
    }
    // Scaled: the screen rows and columns whose source lies in the part.
    const auto span = [](const std::vector<int>& map, int from, int to, int& first, int& end) {
        // The binary search needs a map that never decreases. With the map 0,0,1,1,2,2,3,3, a part
        // at 1 of width 2 searches for 1 and 3 and gives screen columns 2 up to but not including
        // 6.
        first = int(std::lower_bound(map.begin(), map.end(), from) - map.begin());
        end = int(std::lower_bound(map.begin(), map.end(), to) - map.begin());
    };
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    span(m_sourceColumn, part.x, part.x + part.w, c0, c1);
    span(m_sourceRow, part.y, part.y + part.h, r0, r1);
    c1 = std::min(c1, surface->w - v.x);
    r1 = std::min(r1, surface->h - v.y);
    // Also reached when the picture is scaled down so far that no screen column or row samples
    // this part.
    if (c0 >= c1 || r0 >= r1)
        return false;
    // One buffer holds two rows: the part's widened source pixels, then the same row stretched to
    // screen columns. It is sized before the pointers are taken, because resizing may move it.
    m_row.resize(size_t(part.w) + size_t(c1 - c0));
    uint32_t* source = m_row.data();
    uint32_t* scaled = m_row.data() + part.w;
    // No source row has this number, so the first pass always fills the buffer. Screen rows that
    // repeat a source row reuse it: at double size each row is widened once and put out twice.
    int widened = -1;
    for (int r = r0; r < r1; ++r) {
        const int y = m_sourceRow[size_t(r)];
        if (y != widened) {
            Widen16To32(source, picture + size_t(y) * size_t(width) + size_t(part.x), size_t(part.w), layout);
            // The widened row starts at part.x, so that is subtracted from the map's picture
            // column; the span above keeps the index within the part's width.
            for (int c = c0; c < c1; ++c)
                scaled[c - c0] = source[m_sourceColumn[size_t(c)] - part.x];
            widened = y;
        }
        put(v.x + c0, v.y + r, scaled, c1 - c0);
    }
    out = SDL_Rect{v.x + c0, v.y + r0, c1 - c0, r1 - r0};
    return true;
}

// --- Shell ----------------------------------------------------------------------------------

void SdlBackend::messageBox(const std::string& text, const std::string& caption)
{
    // Without a working video system, or when the box fails, the text goes to stderr so that it is
    // not lost. Before create the box simply has no parent window.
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
    // The buttons hold pointers into the entries' own strings, so the entries must stay unchanged
    // until the box has closed.
    for (const MenuEntry& e : entries)
        if (!e.greyed)
            buttons.push_back({0, e.id, e.text.c_str()});
    // Cancel returns 0, as the failure paths do, so an entry with id 0 could not be told from no
    // choice.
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
    // SDL allocated this text, so it must be released with SDL_free and not with free or delete;
    // by now the units are a separate copy.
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
    // The orderly way out, which runs the registered exit handlers first.
    ExitHandlers::RunAllThenExit(code);
}

void SdlBackend::exitProcessAtOnce(int code)
{
    // Ends the process without atexit handlers or static destructors, so this backend's destructor
    // does not run either.
    std::_Exit(code);
}

} // namespace platform
