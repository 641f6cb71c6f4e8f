// The window framework under test: a shell of its own (a back buffer ring, a pointer, recorded
// presentations, cursor requests and message boxes) and the data kit's installation for gump art
// and fonts, with the gump manager started before and shut down after each case.
#pragma once

#include "datafiles/FilesFixture.h"

#include "ScreenStorage.h"
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "datakit/DemoCopy.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/LanguageManager.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/BlendTables.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/RenderOptions.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TestGumpShell : public NullGumpShell {
public:
    GumpScreen Screen() override
    {
        return {pixels.empty() ? nullptr : pixels.data(), width, height, ringStart, areaX, areaY, changes};
    }
    void PresentFrame() override
    {
        ++presents;
        if (onPresent)
            onPresent();
    }
    // One screen's storage a process, passed from shell to shell (tests/ScreenStorage.h).
    ~TestGumpShell() override
    {
        if (pixels.capacity() != 0)
            spareScreen().swap(pixels);
    }
    void RecreateBackBuffer() override { ClearScreen(pixels, size_t(width) * size_t(height), spareScreen()); }
    void ReleaseBackBuffer() override { pixels.clear(); }
    void SetGameAreaOffset(int x, int y) override
    {
        areaX = x;
        areaY = y;
    }
    void GetPointerPos(int& x, int& y) override
    {
        x = pointerX;
        y = pointerY;
    }
    void GetCursorSize(int& w, int& h) override
    {
        w = cursorW;
        h = cursorH;
    }
    void SetCursor(int kind) override { cursorRequests.push_back(kind); }
    void SetPointerCursor(int kind) override { pointerRequests.push_back(kind); }
    uint32_t DoubleClickTime() override { return 500; }
    bool InWorld() override { return inWorld; }
    void BeginTargeting(GumpTargetCallback callback) override
    {
        target = callback;
        ++targetingStarts;
    }
    void EndTargeting() override { target = nullptr; }
    bool IsTargeting() override { return target != nullptr; }
    void SendNameRequest(uint32_t serial) override { nameRequests.push_back(serial); }
    void ShowMessageBox(const char* text, const char* caption, bool) override
    {
        boxes.push_back(text);
        boxCaptions.push_back(caption ? caption : "");
    }
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }
    void LogoutToMainMenu() override { ++logouts; }
    platform::Modifiers KeyModifiers() override { return modifiers; }
    void OpenWebPage(const std::string& url) override { openedPages.push_back(url); }

    // Screen pixel (x, y) through the ring.
    uint16_t& at(int x, int y) { return pixels[(ringStart + size_t(y) * width + size_t(x)) % pixels.size()]; }
    // The picture in screen order, row by row from the ring start.
    std::vector<uint16_t> picture() const
    {
        std::vector<uint16_t> out(pixels.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = pixels[(ringStart + i) % pixels.size()];
        return out;
    }

    int width = 640, height = 480;
    size_t ringStart = 0;
    int areaX = 0, areaY = 0;
    // A test that writes `pixels` between passes moves this when it sets one.
    std::optional<uint64_t> changes;
    std::vector<uint16_t> pixels;
    int presents = 0;
    std::function<void()> onPresent;
    int pointerX = 0, pointerY = 0;
    int cursorW = 20, cursorH = 20;
    std::vector<int> cursorRequests, pointerRequests;
    bool inWorld = false;
    GumpTargetCallback target = nullptr;
    int targetingStarts = 0;
    std::vector<uint32_t> nameRequests;
    std::vector<std::string> boxes, boxCaptions;
    int waits = 0;
    int logouts = 0;
    platform::Modifiers modifiers;
    std::vector<std::string> openedPages;

private:
    static std::vector<uint16_t>& spareScreen()
    {
        static std::vector<uint16_t> spare;
        return spare;
    }
};

// The window framework's services over an opened installation: render tables, hues, fonts,
// English texts, a driven clock, the test shell and the gump manager. Shared by the fixtures of
// the framework alone and of the world view over a world.
class GumpServicesScope {
public:
    // Before the installation is opened.
    static void prepareRender()
    {
        render::RenderOptions::resetDefaults();
        render::BuildRenderTables();
        render::SelectBlendTable(1);
        render::SetCurrentHue(0);
        render::ResetStipplePhase();
        render::ForgetAllArt();
        render::GraphicManager::SetScreenSize(640, 480);
    }
    // After it is opened.
    void start(TestGumpShell& shell)
    {
        render::HueManager::startup();
        render::FontManager::startup();
        render::LoadUnicodeFont();
        // The font and style a case before may have left selected.
        render::UnicodeSetTextState({});
        // English, whatever the machine's locale says.
        LanguageManager::startup([](const char*) -> const char* { return nullptr; });
        clock = 100000;
        tickOverride = std::make_unique<ScopedTickFunction>([] { return clock; });
        InstallGumpShell(&shell);
        CGumpManager::startup();
        CGumpManager::ResetGumpDC();
    }
    void stop()
    {
        CGumpManager::shutdown();
        InstallGumpShell(nullptr);
        tickOverride.reset();
        LanguageManager::reset();
        render::ForgetAllArt();
        render::FontManager::shutdown();
        // Unloaded, not merely emptied: a client run after takes empty fonts for loaded ones.
        render::UnloadUnicodeFonts();
        render::HueManager::Clear();
    }

    static inline uint32_t clock = 0;
    std::unique_ptr<ScopedTickFunction> tickOverride;
};

class GumpFixture : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        GumpServicesScope::prepareRender();
        ASSERT_TRUE(datakit::WriteDemoInstallation(install));
        // Whatever a case before chose (a created character's speech hue, say) is not this one's.
        Options::ResetToDefaults();
        CharData::state() = CharData::State();
        Options::state().CacheSize = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        services.start(shell);
    }

    void TearDown() override
    {
        services.stop();
        FilesFixture::TearDown();
    }

    // Draws every gump over the whole screen and presents, as the frame step does.
    void drawFrame() { CGumpManager::DrawAllGumps(0, 0, shell.width, shell.height, true); }

    static inline uint32_t& clock = GumpServicesScope::clock;
    GumpServicesScope services;
    TestGumpShell shell;
};

// A rectangle gump that takes the pointer on its whole area and records what reaches it.
class ProbeGump : public CGump {
public:
    ProbeGump(int x, int y, int w, int h, const char* label = "probe")
        : CGump(x, y, nullptr, nullptr, 1, w, h)
    {
        name = label;
    }
    bool IsTransparent() override { return false; }
    void OnLButtonDown(int x, int y) override { events.push_back("down " + pos(x, y)); }
    void OnKey(int key) override { keys.push_back(key); }
    void Update() override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    void OnFocusCommitted() override { ++commits; }
    void GetTooltip(std::u16string& out, int, int) override { out = tooltip; }

    static std::string pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    std::vector<std::string> events;
    std::vector<int> keys;
    int updates = 0;
    int commits = 0;
    std::u16string tooltip;
    std::function<void()> onUpdate;
};

// A gump whose picture is one colour with a transparent (0) square hole in its middle.
class ColourGump : public CGump {
public:
    ColourGump(int x, int y, int w, int h, uint16_t colour) : CGump(x, y, nullptr, nullptr, 1, w, h)
    {
        render::Bitmap16* frame = MakeFrame(0, pitch, h);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                frame->at(c, r) = (c >= w / 3 && c < 2 * w / 3 && r >= h / 3 && r < 2 * h / 3) ? 0 : colour;
    }
};

// A parent window that writes down every report its controls make.
class RecorderGump : public ProbeGump {
public:
    RecorderGump(int x = 0, int y = 0, int w = 400, int h = 300) : ProbeGump(x, y, w, h, "recorder") {}
    void OnButton(int id) override { log.push_back("button " + std::to_string(id)); }
    void OnControl(CGump* child) override
    {
        log.push_back("control");
        lastControl = child;
    }
    void OnScroll(int position, int range, CGump*) override
    {
        log.push_back("scroll " + pos(position, range));
    }
    void OnScrollEnd(int position, int range, CGump*) override
    {
        log.push_back("end " + pos(position, range));
    }
    void OnTab() override { log.push_back("tab"); }
    void OnEnter() override { log.push_back("enter"); }
    void OnEscape() override { log.push_back("escape"); }
    void OnInputFocus(CGump*) override { log.push_back("focus"); }
    void OnInputDoubleClick(CGump*) override { log.push_back("double"); }
    void OnDropDown(CGump*) override { log.push_back("drop"); }
    void OnRButtonUp(int x, int y) override { log.push_back("right " + pos(x, y)); }

    int count(const std::string& what) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }

    std::vector<std::string> log;
    CGump* lastControl = nullptr;
};
