// Smoke test of the real backend under an X server: opens the client window, presents a known
// 640 x 480 frame from a ring whose start is moved (first as RGB555, then converted to RGB565),
// reads the window back from the X server and compares every pixel; does the same after a frame
// that changed in one small square, and in full screen, where the picture is scaled to the
// screen and a click is mapped back to the picture; then checks that SDL input
// events reach the client as its own key, character, button and posted events. Writes a screenshot of the
// whole screen to the path given as the first argument. Exit code 0 on success, 1 on failure.
#include "platform/PngFile.h"
#include "platform/ViewScale.h"
#include "platform/sdl/SdlBackend.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using platform::Frame;
using platform::PixelLayout;
using platform::Rgb8Image;
using platform::SdlBackend;

namespace {

constexpr int W = 640, H = 480;
constexpr size_t RING_START = W * 131 + 77;
// The GPU path may round channel widening differently from ours by a step.
constexpr int TOLERANCE = 3;

uint16_t PicturePixel(int x, int y)
{
    const unsigned r = unsigned(x) * 31 / (W - 1), g = unsigned(y) * 31 / (H - 1), b = unsigned(x ^ y) & 31;
    return uint16_t(r << 10 | g << 5 | b);
}

unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long v = (pixel >> shift) & bits;
    return bits == 0xFF ? unsigned(v) : unsigned(v * 255 / bits);
}

Rgb8Image ReadBack(::Display* dpy, ::Window win, int w, int h)
{
    Rgb8Image image;
    XImage* x = XGetImage(dpy, win, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!x)
        return image;
    image.width = w;
    image.height = h;
    image.rgb.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int px = 0; px < w; ++px) {
            const unsigned long p = XGetPixel(x, px, y);
            uint8_t* out = &image.rgb[(size_t(y) * w + px) * 3];
            out[0] = uint8_t(Channel(p, x->red_mask));
            out[1] = uint8_t(Channel(p, x->green_mask));
            out[2] = uint8_t(Channel(p, x->blue_mask));
        }
    }
    XDestroyImage(x);
    return image;
}

void Pump(SdlBackend& backend, const Frame& frame, int millis)
{
    for (int t = 0; t < millis; t += 20) {
        platform::Event e;
        while (backend.pollEvent(e)) {
        }
        backend.present(frame);
        SDL_Delay(20);
    }
}

SDL_Event KeyEvent(bool down, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod, bool repeat)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym = {scancode, sym, mod, 0};
    return e;
}

// Feeds SDL events through the backend and compares what the client receives. Returns the
// number of differences.
int CheckEventTranslation(SdlBackend& backend)
{
    using platform::EventKind;
    platform::Event drained;
    while (backend.pollEvent(drained)) {
    }
    std::vector<SDL_Event> in;
    in.push_back(KeyEvent(true, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, false));
    in.push_back(KeyEvent(true, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true));
    in.push_back(KeyEvent(false, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, false));
    in.push_back(KeyEvent(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false));
    in.push_back(KeyEvent(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, false));
    in.push_back(KeyEvent(true, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, false));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xC3\xA9\xF0\x9F\x98\x80"); // e-acute and an emoji
    in.push_back(text);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 123;
    button.button.y = 45;
    in.push_back(button);
    for (SDL_Event& e : in)
        SDL_PushEvent(&e);
    backend.postCommand(40089);
    backend.quit(7);

    struct Expect {
        EventKind kind;
        uint32_t vk, flags;
        uint16_t unit;
        int x, y, value;
    };
    const Expect expected[] = {
        {EventKind::KeyDown, 0x41, 0x001E0001, 0, 0, 0, 0},
        {EventKind::KeyDown, 0x41, 0x401E0001, 0, 0, 0, 0},
        {EventKind::KeyUp, 0x41, 0xC01E0001, 0, 0, 0, 0},
        {EventKind::SysKeyDown, 0x0D, 0x201C0001, 0, 0, 0, 0},
        {EventKind::KeyDown, 0x1B, 0x00010001, 0, 0, 0, 0},
        {EventKind::Char, 0, 0, 27, 0, 0, 0},
        {EventKind::KeyDown, 0x25, 0x014B0001, 0, 0, 0, 0},
        {EventKind::Char, 0, 0, 0x00E9, 0, 0, 0},
        {EventKind::Char, 0, 0, 0xD83D, 0, 0, 0},
        {EventKind::Char, 0, 0, 0xDE00, 0, 0, 0},
        {EventKind::RButtonDown, 0, 0, 0, 123, 45, 0},
        {EventKind::Command, 0, 0, 0, 0, 0, 40089},
        {EventKind::Quit, 0, 0, 0, 0, 0, 7},
    };
    int differences = 0;
    size_t i = 0;
    platform::Event got;
    while (i < std::size(expected) && backend.waitEvent(got, 10)) {
        // The window system may interleave its own notifications; only these kinds are checked.
        if (got.kind == EventKind::Activate || got.kind == EventKind::Size ||
            got.kind == EventKind::MouseMove)
            continue;
        const Expect& want = expected[i];
        const int value = got.kind == EventKind::Command ? got.command : got.code;
        if (got.kind != want.kind || got.vk != want.vk || got.flags != want.flags || got.unit != want.unit ||
            got.x != want.x || got.y != want.y || value != want.value) {
            std::fprintf(stderr,
                         "sdl smoke: event %zu: kind %d vk %#x flags %#x unit %#x at %d,%d value %d\n", i,
                         int(got.kind), got.vk, got.flags, got.unit, got.x, got.y, value);
            ++differences;
        }
        ++i;
    }
    if (i < std::size(expected)) {
        std::fprintf(stderr, "sdl smoke: only %zu of %zu events arrived\n", i, std::size(expected));
        ++differences;
    }
    std::printf("sdl smoke: %zu events translated, %d differ\n", i, differences);
    return differences;
}

// Counts the pixels that differ from the picture as the screen should show it.
long Mismatches(const Rgb8Image& shot, PixelLayout layout)
{
    long bad = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint16_t p555 = PicturePixel(x, y);
            const uint16_t p =
                layout == PixelLayout::RGB565 ? uint16_t(((p555 >> 5) << 6) | (p555 & 0x1F)) : p555;
            uint8_t want[3];
            platform::PixelToRgb8(p, layout, want);
            const uint8_t* got = &shot.rgb[(size_t(y) * W + x) * 3];
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(got[c]) - int(want[c])) > TOLERANCE) {
                    if (bad++ < 5)
                        std::fprintf(stderr, "pixel %d,%d channel %d: got %d want %d\n", x, y, c, got[c],
                                     want[c]);
                    break;
                }
            }
        }
    }
    return bad;
}

// A frame that differs from the one shown in one small square: the window shows the new square
// and the rest as before. Returns the number of pixels that differ from what it should show.
long CheckPartialUpdate(SdlBackend& backend, ::Display* dpy, ::Window win, const std::vector<uint16_t>& ring)
{
    // The picture as before is shown first, so that only the square is new.
    backend.convertTo565(false);
    Pump(backend, Frame{ring.data(), W, H, RING_START, PixelLayout::RGB555}, 200);
    std::vector<uint16_t> changed = ring;
    const auto inSquare = [](int x, int y) { return x >= 300 && x < 313 && y >= 200 && y < 207; };
    for (size_t i = 0; i < changed.size(); ++i) {
        const int x = int(i % W), y = int(i / W);
        if (inSquare(x, y))
            changed[(RING_START + i) % changed.size()] = 0x7C00;
    }
    const Frame frame{changed.data(), W, H, RING_START, PixelLayout::RGB555};
    Pump(backend, frame, 200);
    XSync(dpy, False);
    const Rgb8Image shot = ReadBack(dpy, win, W, H);
    if (shot.rgb.empty()) {
        std::fprintf(stderr, "sdl smoke: partial update: the window could not be read back\n");
        return 1;
    }
    long bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t want[3];
            platform::PixelToRgb8(inSquare(x, y) ? uint16_t(0x7C00) : PicturePixel(x, y), PixelLayout::RGB555,
                                  want);
            const uint8_t* got = &shot.rgb[(size_t(y) * W + x) * 3];
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(got[c]) - int(want[c])) > TOLERANCE) {
                    ++bad;
                    break;
                }
        }
    std::printf("sdl smoke: partial update read back, %ld of %d pixels differ\n", bad, W * H);
    return bad;
}

// Full screen on the desktop's mode: the picture fills the 1024 x 768 screen, each screen pixel
// showing the picture pixel under its centre (checked in the window's surface), and a click on the screen
// reaches the client at the picture point under it; back in a window the picture sits 1:1 again. Returns the
// number of failures.
int CheckFullScreen(SdlBackend& backend, ::Display* dpy, ::Window win, const Frame& frame)
{
    int failures = 0;
    backend.convertTo565(false);
    if (!backend.enterFullScreen(W, H, platform::FullScreenKind::Desktop)) {
        std::fprintf(stderr, "sdl smoke: full screen refused\n");
        return 1;
    }
    Pump(backend, frame, 400);
    // Without a window manager the X server keeps the window's size, so the picture is checked in
    // the window's surface, at the size SDL gave the full-screen window.
    int sw = 0, sh = 0;
    SDL_GetWindowSize(backend.sdlWindow(), &sw, &sh);
    SDL_Surface* surface = SDL_GetWindowSurface(backend.sdlWindow());
    if (!surface || surface->w != sw || surface->h != sh || surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "sdl smoke: full screen: no 32-bit surface of %dx%d\n", sw, sh);
        return 1;
    }
    const platform::Viewport view = platform::FitPicture(W, H, sw, sh);
    std::vector<int> columns, rows;
    platform::NearestSource(W, view.w, columns);
    platform::NearestSource(H, view.h, rows);
    long bad = 0;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            uint8_t want[3] = {0, 0, 0};
            if (x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h)
                platform::PixelToRgb8(PicturePixel(columns[size_t(x - view.x)], rows[size_t(y - view.y)]),
                                      PixelLayout::RGB555, want);
            const uint32_t p = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch))[x];
            uint8_t got[3];
            SDL_GetRGB(p, surface->format, &got[0], &got[1], &got[2]);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(got[c]) - int(want[c])) > TOLERANCE) {
                    if (bad++ < 5)
                        std::fprintf(stderr, "full screen pixel %d,%d: got %d want %d\n", x, y, got[c],
                                     want[c]);
                    break;
                }
        }
    std::printf("sdl smoke: full screen %dx%d surface, %ld of %d pixels differ\n", sw, sh, bad, sw * sh);
    failures += bad != 0 || sw <= W;

    platform::Event drained;
    while (backend.pollEvent(drained)) {
    }
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = view.x + view.w - 1;
    click.button.y = view.y + view.h / 2;
    SDL_PushEvent(&click);
    platform::Event got;
    bool clicked = false;
    while (!clicked && backend.waitEvent(got, 10))
        if (got.kind == platform::EventKind::LButtonDown) {
            clicked = true;
            const platform::Point want = platform::ScreenToPicture(view, click.button.x, click.button.y);
            std::printf("sdl smoke: full screen click at %d,%d reached the client at %d,%d\n", click.button.x,
                        click.button.y, got.x, got.y);
            failures += got.x != W - 1 || got.y != want.y || want.y != H / 2;
        }
    failures += !clicked;

    backend.leaveFullScreen(W, H);
    Pump(backend, frame, 400);
    XSync(dpy, False);
    const long windowed = Mismatches(ReadBack(dpy, win, W, H), PixelLayout::RGB555);
    std::printf("sdl smoke: back in a window, %ld of %d pixels differ\n", windowed, W * H);
    failures += windowed != 0;
    return failures;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string screenshot = argc > 1 ? argv[1] : "";
    SdlBackend backend;
    if (!backend.initialized()) {
        std::fprintf(stderr, "sdl smoke: SDL video did not start: %s\n", backend.initError().c_str());
        return 1;
    }
    if (!backend.create(platform::WINDOW_TITLE, W, H)) {
        std::fprintf(stderr, "sdl smoke: no window\n");
        return 1;
    }

    // The ring holds the picture rotated so that it begins at RING_START.
    std::vector<uint16_t> ring(size_t(W) * H);
    for (size_t i = 0; i < ring.size(); ++i)
        ring[(RING_START + i) % ring.size()] = PicturePixel(int(i % W), int(i / W));
    const Frame frame{ring.data(), W, H, RING_START, PixelLayout::RGB555};

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(backend.sdlWindow(), &info) || info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "sdl smoke: not an X11 window\n");
        return 1;
    }
    ::Display* dpy = info.info.x11.display;
    const ::Window win = info.info.x11.window;

    int failures = 0;
    char* name = nullptr;
    if (XFetchName(dpy, win, &name) && name && std::strcmp(name, "Veltora Online") == 0) {
        std::printf("sdl smoke: window title \"%s\"\n", name);
    } else {
        std::fprintf(stderr, "sdl smoke: window title \"%s\"\n", name ? name : "(none)");
        ++failures;
    }
    if (name)
        XFree(name);

    for (const PixelLayout layout : {PixelLayout::RGB555, PixelLayout::RGB565}) {
        backend.convertTo565(layout == PixelLayout::RGB565);
        Pump(backend, frame, 400);
        XSync(dpy, False);
        const Rgb8Image shot = ReadBack(dpy, win, W, H);
        const char* label = layout == PixelLayout::RGB565 ? "RGB565" : "RGB555";
        if (shot.rgb.empty()) {
            std::fprintf(stderr, "sdl smoke: %s: the window could not be read back\n", label);
            ++failures;
            continue;
        }
        const long bad = Mismatches(shot, layout);
        std::printf("sdl smoke: %s frame read back, %ld of %d pixels differ\n", label, bad, W * H);
        failures += bad != 0;
    }

    failures += CheckPartialUpdate(backend, dpy, win, ring) != 0;
    failures += CheckFullScreen(backend, dpy, win, frame) != 0;
    failures += CheckEventTranslation(backend) != 0;

    if (!screenshot.empty()) {
        XWindowAttributes root{};
        XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &root);
        const Rgb8Image screen = ReadBack(dpy, DefaultRootWindow(dpy), root.width, root.height);
        std::string error;
        if (platform::WriteRgbPng(screenshot, screen, &error))
            std::printf("sdl smoke: screenshot %s\n", screenshot.c_str());
        else
            std::fprintf(stderr, "sdl smoke: screenshot not written: %s\n", error.c_str());
    }
    std::printf("sdl smoke: %s\n", failures ? "FAILED" : "passed");
    return failures ? 1 : 0;
}
