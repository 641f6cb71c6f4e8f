// The back buffer's ring presentation, the 5-5-5 to 5-6-5 conversion, clearing, the game-area
// size rules and the switch to full screen and back.
#include "ShellFixture.h"

#include "app/AppDesktop.h"
#include "app/FrameStep.h"
#include "app/MainWindow.h"
#include "app/ShellOptionServices.h"
#include "config/ConfigOptions.h"
#include "datakit/FontEncoders.h"
#include "gumps/GameAreaEdgeGump.h"
#include "gumps/TextManager.h"
#include "platform/RingCopy.h"
#include "platform/VirtualKeys.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/FontManager.h"
#include "render/WorldFrame.h"

#include <optional>
#include <vector>

namespace {

// A picture with a distinct value per pixel (bit 15 set, so it is never transparent).
uint16_t PictureAt(int x, int y)
{
    return static_cast<uint16_t>(0x8000 | ((y * 131 + x * 7) & 0x7FFF));
}

// Writes the picture into the ring as the world frame does: pixel (x, y) at (d + y W + x) % size.
void FillRing(size_t d)
{
    uint16_t* ring = GetBackBuffer();
    const size_t size = GetBackBufferSize();
    for (int y = 0; y < DisplaySurfaces::state().gameArea.height; ++y)
        for (int x = 0; x < DisplaySurfaces::state().gameArea.width; ++x)
            ring[(d + size_t(y) * DisplaySurfaces::state().gameArea.width + x) % size] = PictureAt(x, y);
}

class Display : public ShellFixture {};

// Dispatches every pending event the way the main loop does (accelerators first).
void Pump(platform::HeadlessBackend& backend)
{
    platform::Event e;
    while (backend.pollEvent(e)) {
        if (const uint16_t cmd = TranslateAccelerator(e, backend.modifiers())) {
            platform::Event c;
            c.kind = platform::EventKind::Command;
            c.command = cmd;
            MainWndProc(c);
        }
        MainWndProc(e);
    }
}

struct RingCase {
    const char* name;
    size_t ringStart;
    int offsetX, offsetY;
};

class RingPresentation : public Display, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingPresentation, ShowsThePictureWithoutASeam)
{
    const RingCase& c = GetParam();
    DisplaySurfaces::state().gameArea.offsetX = c.offsetX;
    DisplaySurfaces::state().gameArea.offsetY = c.offsetY;
    SetRingStart(c.ringStart);
    FillRing(PictureRingStart());
    PresentFrame();
    const std::vector<uint16_t> frame = backend->lastFrame();
    ASSERT_EQ(frame.size(), size_t(640 * 480));
    int mismatches = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            mismatches += frame[size_t(y) * 640 + x] != PictureAt(x, y);
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Ring, RingPresentation,
                         ::testing::Values(RingCase{"start0", 0, 0, 0},
                                           RingCase{"rows3col5", 640 * 3 + 5, 0, 0},
                                           RingCase{"lastPixel", 640 * 480 - 1, 0, 0},
                                           RingCase{"offsetWraps", 7, 20, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Display, PictureRingStartSubtractsTheOffsetAndWraps)
{
    DisplaySurfaces::state().gameArea.offsetX = 5;
    DisplaySurfaces::state().gameArea.offsetY = 2;
    SetRingStart(3);
    EXPECT_EQ(PictureRingStart(), size_t(640 * 480 + 3 - 2 * 640 - 5));
}

TEST_F(Display, ConvertsTo565OnTheWayTo565Screen)
{
    backend->convertTo565(true);
    uint16_t* ring = GetBackBuffer();
    const uint16_t samples[] = {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x4210, 0x0001};
    for (size_t i = 0; i < std::size(samples); ++i)
        ring[i] = samples[i];
    PresentFrame();
    const std::vector<uint16_t> frame = backend->lastFrame();
    ASSERT_EQ(backend->lastFrameLayout(), platform::PixelLayout::RGB565);
    const uint16_t expected[] = {0xFFDF, 0xF800, 0x07C0, 0x001F, 0x8410, 0x0001};
    for (size_t i = 0; i < std::size(samples); ++i)
        EXPECT_EQ(frame[i], expected[i]) << i;
}

TEST_F(Display, A565BackBufferIsPresentedUnchanged)
{
    Options::state().Use565 = 1;
    backend->convertTo565(true);
    GetBackBuffer()[0] = 0xF81F;
    PresentFrame();
    EXPECT_EQ(backend->lastFrame()[0], 0xF81F);
}

TEST_F(Display, NoBackBufferPresentsNothing)
{
    ReleaseBackBuffer();
    const uint64_t before = backend->framesPresented();
    PresentFrame();
    EXPECT_EQ(backend->framesPresented(), before);
}

// Between frames the back buffer holds the world alone (the windows put back what lay under
// them); the screen must go on showing the windows until the next frame draws them again.
TEST_F(Display, AWindowStaysOnTheScreenBetweenFrames)
{
    constexpr uint16_t WORLD = 0x0421, WINDOW = 0x7C00;
    std::fill_n(GetBackBuffer(), GetBackBufferSize(), WORLD);
    SetRingStart(640 * 100 + 9); // the picture crosses the ring's end
    auto* window = new CGump(200, 150, nullptr, nullptr, 1, 64, 32);
    render::Bitmap16* bitmap = window->MakeFrame(0, window->pitch, 32);
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), WINDOW);
    CGumpManager::AddGump(window, nullptr);
    CGumpManager::DrawAllGumps(0, 0, 640, 480, true);
    const std::vector<uint16_t> drawn = backend->lastFrame();
    ASSERT_EQ(drawn.size(), size_t(640 * 480));
    ASSERT_EQ(drawn[size_t(160) * 640 + 220], WINDOW);
    ASSERT_EQ(drawn[size_t(10) * 640 + 10], WORLD);

    // The cursor moved: the screen is presented again before the next frame.
    backend->injectMove(300, 160);
    const uint64_t frames = backend->framesPresented();
    SendCursorRedraw();
    ASSERT_EQ(backend->framesPresented(), frames + 1);
    EXPECT_EQ(backend->lastFrame(), drawn);

    // The screen read back is the presented picture; the back buffer holds the world again.
    const GumpScreen shown = ::Shell().PresentedScreen();
    ASSERT_NE(shown.pixels, nullptr);
    const size_t ring = size_t(shown.width) * size_t(shown.height);
    EXPECT_EQ(shown.pixels[(shown.ringStart + size_t(160) * 640 + 220) % ring], WINDOW);
    const GumpScreen back = ::Shell().Screen();
    EXPECT_EQ(back.pixels[(back.ringStart + size_t(160) * 640 + 220) % ring], WORLD);
}

TEST_F(Display, NothingIsPresentedAgainBeforeAFrameOrAfterTheBufferChanged)
{
    const uint64_t before = backend->framesPresented();
    SendCursorRedraw();
    EXPECT_EQ(backend->framesPresented(), before);
    EXPECT_EQ(::Shell().PresentedScreen().pixels, nullptr);
    PresentFrame();
    CreateBackBuffer();
    SendCursorRedraw();
    EXPECT_EQ(backend->framesPresented(), before + 1);
    EXPECT_EQ(::Shell().PresentedScreen().pixels, nullptr);
}

TEST_F(Display, ClearGameViewClearsTheBaseRectangleAcrossTheWrap)
{
    DisplaySurfaces::state().gameArea.width = 704;
    DisplaySurfaces::state().gameArea.height = 504;
    CreateBackBuffer();
    std::fill_n(GetBackBuffer(), GetBackBufferSize(), uint16_t(0x1234));
    const size_t start = GetBackBufferSize() - 100; // the first row wraps
    SetRingStart(start);
    ClearGameView();
    const uint16_t* ring = GetBackBuffer();
    const size_t size = GetBackBufferSize();
    int cleared = 0, kept = 0;
    for (int y = 0; y < 504; ++y)
        for (int x = 0; x < 704; ++x) {
            const uint16_t v = ring[(start + size_t(y) * 704 + x) % size];
            const bool inBase = x < 640 && y < 480;
            cleared += inBase && v == 0;
            kept += !inBase && v == 0x1234;
        }
    EXPECT_EQ(cleared, 640 * 480);
    EXPECT_EQ(kept, 704 * 504 - 640 * 480);
}

TEST_F(Display, ClearBackBufferClearsEverything)
{
    std::fill_n(GetBackBuffer(), GetBackBufferSize(), uint16_t(0x1234));
    ClearBackBuffer();
    EXPECT_EQ(std::count(GetBackBuffer(), GetBackBuffer() + GetBackBufferSize(), uint16_t(0)),
              std::ptrdiff_t(GetBackBufferSize()));
}

// Between frames the windows keep what lies under them and use it again while nothing else wrote
// the back buffer. Each row is one way of writing it: after a window pass over the world, the
// writer changes pixels under the window, and the next pass must present the window over the
// picture as the writer left it and then leave exactly that picture in the buffer, as a pass over
// a freshly drawn world would.
struct WriterCase {
    const char* name;
    void (*write)();
};

class WritesUnderAWindow : public Display, public ::testing::WithParamInterface<WriterCase> {
protected:
    void SetUp() override
    {
        Display::SetUp();
        SetBackBufferListener(FrameStep::AttachWorldToBackBuffer);
        FrameStep::AttachWorldToBackBuffer();
        // The full redraw the new buffer asks for, of a world with nothing in it: until it is
        // drawn the world neither redraws nor scrolls.
        DrawManager::DrawDirtyRects();
    }
    void TearDown() override
    {
        SetBackBufferListener(nullptr);
        DirtyRects::SetBackBuffer(nullptr, 0, 0);
        DrawManager::state().landAbove = false;
        Display::TearDown();
    }
    // The back buffer in screen order, as a presented frame shows it without windows.
    static std::vector<uint16_t> Picture()
    {
        const size_t size = GetBackBufferSize();
        const size_t start = PictureRingStart();
        const uint16_t* ring = DisplaySurfaces::state().backBuffer.data();
        std::vector<uint16_t> out(size);
        for (size_t i = 0; i < size; ++i)
            out[i] = ring[(start + i) % size];
        return out;
    }
};

TEST_P(WritesUnderAWindow, TheNextPassShowsAndPutsBackWhatTheWriterLeft)
{
    constexpr uint16_t WINDOW = 0x7C00;
    uint16_t* ring = GetBackBuffer();
    for (size_t i = 0; i < GetBackBufferSize(); ++i)
        ring[i] = static_cast<uint16_t>(((i * 2654435761u) >> 9) & 0x7FFF) | 1;
    // A window over most of the screen, with a see-through hole in it.
    auto* window = new CGump(20, 16, nullptr, nullptr, 1, 600, 440);
    render::Bitmap16* bitmap = window->MakeFrame(0, window->pitch, 440);
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 600; ++x)
            bitmap->at(x, y) = (x >= 250 && x < 350 && y >= 200 && y < 260) ? 0 : WINDOW;
    CGumpManager::AddGump(window, nullptr);
    CGumpManager::DrawAllGumps(0, 0, 640, 480, true);
    const std::vector<uint16_t> world = DisplaySurfaces::state().backBuffer;

    GetParam().write();
    const std::vector<uint16_t> ringBefore = DisplaySurfaces::state().backBuffer;
    ASSERT_NE(ringBefore, world) << "the writer changed nothing";
    const std::vector<uint16_t> picture = Picture();
    const int w = DisplaySurfaces::state().gameArea.width, h = DisplaySurfaces::state().gameArea.height;
    CGumpManager::DrawAllGumps(0, 0, w, h, true);

    const std::vector<uint16_t> frame = backend->lastFrame();
    ASSERT_EQ(frame.size(), picture.size());
    size_t wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const bool inWindow = x >= 20 && x < 620 && y >= 16 && y < 456;
            const uint16_t over = inWindow ? bitmap->at(x - 20, y - 16) : 0;
            wrong += frame[i] != (over ? over : picture[i]);
        }
    EXPECT_EQ(wrong, 0u) << "the window is not over the picture the writer left";
    EXPECT_TRUE(DisplaySurfaces::state().backBuffer == ringBefore) << "an older picture was put back";
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WritesUnderAWindow,
    ::testing::Values(WriterCase{"worldRectangle",
                                 [] {
                                     // Land above the player blanks every rectangle the world draws.
                                     DrawManager::state().landAbove = true;
                                     const render::Rect r{100, 90, 400, 300};
                                     DirtyRect(&r);
                                     DrawManager::DrawDirtyRects();
                                 }},
                      WriterCase{"fullRedraw", [] { DrawManager::RedrawAll(); }},
                      WriterCase{"scroll",
                                 [] {
                                     DrawManager::ScrollView(-30, -20);
                                     SetRingStart(size_t(DirtyRects::Start()));
                                 }},
                      WriterCase{"darkened", [] { WorldFrame::DarkenScreen(); }},
                      WriterCase{"cleared", [] { ClearBackBuffer(); }},
                      WriterCase{"gameViewCleared", [] { ClearGameView(); }},
                      WriterCase{"pixelsTaken",
                                 [] { std::fill_n(GetBackBuffer() + 640 * 100, 640 * 50, 0x0421); }},
                      WriterCase{"recreated", [] { CreateBackBuffer(); }},
                      WriterCase{"resized",
                                 [] {
                                     DisplaySurfaces::state().gameArea.width = 704;
                                     DisplaySurfaces::state().gameArea.height = 504;
                                     CGumpManager::ResetGumpDC();
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResizeCase {
    int clientWidth, clientHeight;
    bool allowed;
    int width, height;
};

class ResizeRules : public Display, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeRules, SizeEventSetsTheGameArea)
{
    const ResizeCase& c = GetParam();
    Options::state().AllowWindowResize = c.allowed;
    DisplaySurfaces::state().gameArea.offsetX = -4;
    backend->setClientRect(0, 0, c.clientWidth, c.clientHeight);
    Pump(*backend);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, c.width);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, c.height);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.offsetX, 0);
    EXPECT_EQ(GetBackBufferSize(), size_t(c.width) * size_t(c.height));
    // The window's client area follows the game area.
    EXPECT_EQ(backend->clientSize().x, c.width);
    EXPECT_EQ(backend->clientSize().y, c.height);
}

INSTANTIATE_TEST_SUITE_P(Resize, ResizeRules,
                         ::testing::Values(ResizeCase{700, 500, true, 700, 500},
                                           ResizeCase{701, 502, true, 704, 504},
                                           ResizeCase{600, 400, true, 640, 480},
                                           ResizeCase{1000, 900, false, 640, 480}));

// A saved layout's game-window record brings back the game area the window had: the stored size
// within what the display can show, held to the resize rules, the base screen size untouched.
struct LayoutAreaCase {
    const char* name;
    int storedWidth, storedHeight;
    bool allowed;
    int desktopWidth, desktopHeight;
    int width, height;
};

class LayoutGameArea : public Display, public ::testing::WithParamInterface<LayoutAreaCase> {};

TEST_P(LayoutGameArea, TheRecordSizesTheGameAreaAndPlacesTheWindow)
{
    const LayoutAreaCase& c = GetParam();
    Options::state().AllowWindowResize = c.allowed;
    backend->setDesktopMode({c.desktopWidth, c.desktopHeight, 32});
    DesktopRecord record;
    record.kind = DSK_GAMEWINDOW_EX;
    record.windowLeft = 30;
    record.windowTop = 12;
    record.screenWidth = c.storedWidth;
    record.screenHeight = c.storedHeight;
    AppDesktopServices desktop;
    EXPECT_TRUE(desktop.applyGameWindow(record));
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, c.width);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, c.height);
    // The window's size message follows and keeps it.
    Pump(*backend);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, c.width);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, c.height);
    EXPECT_EQ(GetBackBufferSize(), size_t(c.width) * size_t(c.height));
    EXPECT_EQ(backend->clientSize().x, c.width);
    EXPECT_EQ(backend->clientSize().y, c.height);
    EXPECT_EQ(backend->position().x, 30);
    EXPECT_EQ(backend->position().y, 12);
    EXPECT_EQ(GetBaseScreenWidth(), 640);
    EXPECT_EQ(GetBaseScreenHeight(), 480);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutGameArea,
    ::testing::Values(LayoutAreaCase{"grownToTheWorkArea", 1024, 740, true, 1024, 768, 1024, 740},
                      LayoutAreaCase{"theOtherBaseSize", 800, 600, true, 1024, 768, 800, 600},
                      LayoutAreaCase{"roundedToFour", 701, 502, true, 1024, 768, 704, 504},
                      LayoutAreaCase{"belowTheBase", 600, 400, true, 1024, 768, 640, 480},
                      LayoutAreaCase{"pastTheDesktop", 1600, 1200, true, 1024, 768, 1024, 768},
                      LayoutAreaCase{"damaged", 70000, 5, true, 1024, 768, 1024, 480},
                      LayoutAreaCase{"desktopBelowTheBase", 1024, 740, true, 600, 400, 640, 480},
                      LayoutAreaCase{"desktopNotKnown", 1024, 740, true, 0, 0, 640, 480},
                      LayoutAreaCase{"resizingNotAllowed", 1024, 740, false, 1024, 768, 640, 480}),
    [](const auto& info) { return std::string(info.param.name); });

// What the layout writes is what it reads back: the window grown by the player comes back at its
// size and place, with the world view where it stood in it.
TEST_F(Display, TheGameWindowRecordBringsBackTheWindowItWasWrittenFrom)
{
    Options::state().AllowWindowResize = 1;
    backend->setClientRect(40, 20, 1024, 740);
    Pump(*backend);
    DisplaySurfaces::state().gameArea.offsetX = 100;
    DisplaySurfaces::state().gameArea.offsetY = 60;
    AppDesktopServices desktop;
    DesktopRecord record;
    desktop.gameWindowRecord(record);
    EXPECT_EQ(record.screenWidth, 1024);
    EXPECT_EQ(record.screenHeight, 740);
    EXPECT_EQ(record.windowLeft, 40);
    EXPECT_EQ(record.windowTop, 20);

    // Back at the base size, as the main menu leaves it.
    Options::state().AllowWindowResize = 0;
    backend->setClientRect(0, 0, 640, 480);
    Pump(*backend);
    ASSERT_EQ(DisplaySurfaces::state().gameArea.width, 640);
    Options::state().AllowWindowResize = 1;
    EXPECT_TRUE(desktop.applyGameWindow(record));
    Pump(*backend);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 1024);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, 740);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.offsetX, 100);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.offsetY, 60);
    EXPECT_EQ(backend->position().x, 40);
    EXPECT_EQ(backend->position().y, 20);
}

// In full screen the display mode is the game area: a size saved in a window does not change it,
// and the world view stands at the corner.
TEST_F(Display, InFullScreenTheGameWindowRecordOnlyPutsTheViewAtTheCorner)
{
    SwitchToFullScreen();
    Pump(*backend);
    ASSERT_TRUE(IsFullScreen());
    DesktopRecord record;
    record.areaX = 100;
    record.areaY = 60;
    record.screenWidth = 1024;
    record.screenHeight = 740;
    AppDesktopServices desktop;
    EXPECT_FALSE(desktop.applyGameWindow(record));
    Pump(*backend);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 640);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, 480);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.offsetX, 0);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.offsetY, 0);
    EXPECT_EQ(GetBackBufferSize(), size_t(640 * 480));
    SwitchToWindowed();
    Pump(*backend);
}

// A window the player left maximised is written as such and comes back maximised, the game area
// following it; only a stored 1 maximises.
struct MaximisedCase {
    const char* name;
    uint8_t stored;
    bool maximised;
};

class LayoutMaximised : public Display, public ::testing::WithParamInterface<MaximisedCase> {};

TEST_P(LayoutMaximised, TheRecordMaximisesTheWindowOnlyWhenItSaysOne)
{
    const MaximisedCase& c = GetParam();
    Options::state().AllowWindowResize = 1;
    backend->setDesktopMode({1024, 768, 32});
    DesktopRecord record;
    record.kind = DSK_GAMEWINDOW_EX;
    record.windowLeft = 30;
    record.windowTop = 12;
    record.screenWidth = 800;
    record.screenHeight = 600;
    record.maximised = c.stored;
    AppDesktopServices desktop;
    EXPECT_TRUE(desktop.applyGameWindow(record));
    Pump(*backend);
    EXPECT_EQ(backend->isMaximised(), c.maximised);
    EXPECT_EQ(backend->clientSize().x, c.maximised ? 1024 : 800);
    EXPECT_EQ(backend->clientSize().y, c.maximised ? 768 : 600);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, backend->clientSize().x);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, backend->clientSize().y);
}

INSTANTIATE_TEST_SUITE_P(Layout, LayoutMaximised,
                         ::testing::Values(MaximisedCase{"one", 1, true}, MaximisedCase{"zero", 0, false},
                                           MaximisedCase{"damaged", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Display, TheGameWindowRecordSaysWhetherTheWindowIsMaximised)
{
    Options::state().AllowWindowResize = 1;
    backend->setDesktopMode({1024, 768, 32});
    AppDesktopServices desktop;
    DesktopRecord record;
    desktop.gameWindowRecord(record);
    EXPECT_EQ(record.maximised, 0);
    backend->maximise();
    Pump(*backend);
    desktop.gameWindowRecord(record);
    EXPECT_EQ(record.maximised, 1);
    EXPECT_EQ(record.screenWidth, 1024);
    EXPECT_EQ(record.screenHeight, 768);
}

TEST_F(Display, MinimisedWindowKeepsTheGameArea)
{
    Options::state().AllowWindowResize = 1;
    DisplaySurfaces::state().gameArea.width = 800;
    platform::Event e;
    e.kind = platform::EventKind::Size;
    e.width = 0;
    e.height = 0;
    MainWndProc(e);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 800);
}

TEST_F(Display, AltEnterSwitchesToFullScreenAndBackToTheSavedSize)
{
    const auto PressAltEnter = [this] {
        for (auto [vk, down] : {std::pair{platform::VK_MENU, true},
                                {platform::VK_RETURN, true},
                                {platform::VK_RETURN, false},
                                {platform::VK_MENU, false}}) {
            backend->injectKey(vk, down);
            Pump(*backend);
        }
    };
    Options::state().AllowWindowResize = 1;
    backend->setClientRect(0, 0, 704, 504);
    Pump(*backend);
    ASSERT_EQ(DisplaySurfaces::state().gameArea.width, 704);

    PressAltEnter();
    EXPECT_TRUE(IsFullScreen());
    EXPECT_TRUE(backend->isFullScreen());
    // Outside the world full screen is always 640 x 480.
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 640);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, 480);
    EXPECT_EQ(Options::state().FullScreen, 1);

    PressAltEnter();
    EXPECT_FALSE(IsFullScreen());
    EXPECT_FALSE(backend->isFullScreen());
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 704);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, 504);
    EXPECT_EQ(Options::state().FullScreen, 0);
}

TEST_F(Display, FullScreenInTheWorldUsesTheConfiguredMode)
{
    CApp::SetInWorld(true);
    Options::state().AllowWindowResize = 1; // entering the world allows it
    std::snprintf(Options::state().FullScreenRes, sizeof Options::state().FullScreenRes, "%s", "800x600");
    SwitchToFullScreen();
    Pump(*backend);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 800);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, 600);
    SwitchToWindowed();
    Pump(*backend);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 640);
}

// Entering the world or the main menu in full screen leaves it and enters it again at once,
// before the window has reported its restored size: the windowed size kept is the game area that
// report sets (the window's own where the player may resize it, else the base size), not the
// full-screen one still in force.
struct RoundTripCase {
    const char* name;
    bool resizeAllowed;
    int keptWidth, keptHeight;
};

class WindowedRoundTrip : public ShellFixture, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(WindowedRoundTrip, KeepsTheSizeTheWindowReports)
{
    CApp::SetInWorld(true);
    Options::state().AllowWindowResize = 1;
    backend->setClientRect(0, 0, 704, 504);
    Pump(*backend);
    std::snprintf(Options::state().FullScreenRes, sizeof Options::state().FullScreenRes, "%s", "800x600");
    SwitchToFullScreen();
    Pump(*backend);
    ASSERT_EQ(DisplaySurfaces::state().gameArea.width, 800);

    Options::state().AllowWindowResize = GetParam().resizeAllowed;
    SwitchToWindowed();
    SwitchToFullScreen();
    Pump(*backend);
    EXPECT_EQ(GetSavedWindowedWidth(), GetParam().keptWidth);
    EXPECT_EQ(GetSavedWindowedHeight(), GetParam().keptHeight);

    SwitchToWindowed();
    Pump(*backend);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, GetParam().keptWidth);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, GetParam().keptHeight);
}

INSTANTIATE_TEST_SUITE_P(Switch, WindowedRoundTrip,
                         ::testing::Values(RoundTripCase{"ResizeAllowed", true, 704, 504},
                                           RoundTripCase{"ResizeNotAllowed", false, 640, 480}),
                         [](const auto& info) { return std::string(info.param.name); });

// The line names the size the game area has after the switch, not the one it is leaving.
TEST_F(Display, ModeSwitchLinesNameTheSizeSwitchedTo)
{
    const auto lastLine = [] {
        return TextManager::Journal().empty() ? "" : TextManager::Journal().back().text;
    };
    // The lines are system messages, which need their font.
    std::vector<std::optional<datakit::BitmapFont>> slots(4);
    slots[3] = datakit::SyntheticBitmapFont(3, false);
    const std::vector<uint8_t> fonts = datakit::EncodeBitmapFonts(slots);
    render::FontManager::LoadFontsFromBytes(fonts.data(), fonts.size());
    Options::state().RuntimeDebugMsg = 1;
    CApp::SetInWorld(true);
    Options::state().AllowWindowResize = 1;
    backend->setClientRect(0, 0, 704, 504);
    Pump(*backend);
    std::snprintf(Options::state().FullScreenRes, sizeof Options::state().FullScreenRes, "%s", "800x600");

    SwitchToFullScreen();
    EXPECT_EQ(lastLine(), "Switching to Full Screen Mode 800x600");
    SwitchToWindowed();
    EXPECT_EQ(lastLine(), "Switching to Windowed Mode 704x504");
    Pump(*backend);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.width, 704);
    EXPECT_EQ(DisplaySurfaces::state().gameArea.height, 504);
    render::FontManager::shutdown();
}

TEST_F(Display, TheGamePlaySizeOptionSetsTheScreenAndLaysTheEdgesOut)
{
    ShellOptionServices services;
    SetOptionServices(&services);
    GameAreaEdgeGump::CreateAll();
    const int topWidth = GameAreaEdgeGump::Edge(GameAreaEdgeGump::TOP)->width;
    SetSavedRadioConfigOption("GamePlayWindowSize", "800x600");
    EXPECT_EQ(GetBaseScreenWidth(), 800);
    EXPECT_EQ(GetBaseScreenHeight(), 600);
    EXPECT_EQ(GameAreaEdgeGump::Edge(GameAreaEdgeGump::BOTTOM)->y, 600);
    EXPECT_EQ(GameAreaEdgeGump::Edge(GameAreaEdgeGump::TOP)->width, topWidth + 160);
    // Only the two sizes exist: anything else is the small one.
    SetSavedRadioConfigOption("GamePlayWindowSize", "1024x768");
    EXPECT_EQ(GetBaseScreenWidth(), 640);
    EXPECT_EQ(GameAreaEdgeGump::Edge(GameAreaEdgeGump::BOTTOM)->y, 480);
    SetOptionServices(nullptr);
}

} // namespace
