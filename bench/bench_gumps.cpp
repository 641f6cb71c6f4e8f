// The window framework's frame: 20 stacked, partly overlapping windows (nine-piece frames with
// buttons, fields and check boxes in them, yes/no boxes, an open list) drawn over a full-HD world
// picture through CGumpManager::DrawAllGumps with its save-under and restore passes, the back
// buffer's ring wrapping inside the screen: over a world that stands still between frames, and
// over one that changed before each. Read against BM_MemcpyFrame/1920/1080.
#include "KitInstallation.h"

#include "core/Random.h"
#include "datakit/GumpArtData.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "gumps/ToggleControlGump.h"
#include "gumps/YesNoGump.h"
#include "render/ArtLookup.h"
#include "render/BlendTables.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using Ids = datakit::FrameworkGumpIds;

class BenchShell : public NullGumpShell {
public:
    BenchShell(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    // Nothing writes the buffer between passes, as in a client whose world stands still.
    GumpScreen Screen() override { return {pixels.data(), width, height, ringStart, 0, 0, changes}; }
    void RecreateBackBuffer() override {}

    int width, height;
    size_t ringStart = 0;
    uint64_t changes = 0;
    std::vector<uint16_t> pixels;
};

class FrameWindow : public CGump {
public:
    FrameWindow(int x, int y, int w, int h) : CGump(x, y, nullptr, nullptr, 1, w, h)
    {
        DrawNinePieceFrame(Ids::FRAME_PLAIN, *MakeFrame(0, w, h), false);
    }
};

// The kit's installation in a scratch folder, read through the file manager and data-file cache,
// with the fonts and hues loaded and the gump manager started on a shell of the given size.
class GumpDesk {
public:
    GumpDesk(int w, int h) : m_kit(false), m_shell(w, h)
    {
        render::BuildRenderTables();
        render::HueManager::startup();
        render::FontManager::startup();
        render::LoadUnicodeFont();
        SeedRandom(1);
        InstallGumpShell(&m_shell);
        CGumpManager::startup();
        CGumpManager::ResetGumpDC();
        for (size_t i = 0; i < m_shell.pixels.size(); ++i)
            m_shell.pixels[i] = static_cast<uint16_t>(((i * 2654435761u) >> 9) & 0x7FFF) | 1;
        // The wrap lies inside a row: the screen is drawn as four pieces.
        m_shell.ringStart = size_t(w) * 300 + 77;
        Build(w, h);
    }
    ~GumpDesk()
    {
        CGumpManager::shutdown();
        InstallGumpShell(nullptr);
        render::ForgetAllArt();
        render::FontManager::shutdown();
        for (int i = 0; i < render::UNICODE_FONTS; ++i)
            render::UnicodeSetFontData(i, nullptr, 0);
    }

    // What the world says when it wrote the buffer.
    void WorldWritten() { ++m_shell.changes; }

private:
    // 16 framed windows in a staggered grid, each overlapping its neighbours, three yes/no boxes
    // and an open list: 20 top-level windows.
    void Build(int w, int h)
    {
        for (int i = 0; i < 16; ++i) {
            const int x = 40 + (i % 4) * (w - 460) / 3 + (i / 4) * 30;
            const int y = 30 + (i / 4) * (h - 320) / 3;
            auto* window = new FrameWindow(x, y, 420, 300);
            CGumpManager::AddGump(window, nullptr);
            for (int b = 0; b < 3; ++b) {
                auto* button = new CButtonGump(20 + 70 * b, 20, 0, CButtonGump::PUSH, b == 1 ? 1 : 0, nullptr,
                                               Ids::PUSH_BUTTON, Ids::PUSH_BUTTON + 1, 0);
                CGumpManager::AddGump(button, window);
            }
            auto* field =
                new CInputControlGump(20, 60, 0, Ids::FIELD, Ids::FIELD, 0, 30, 1, 0, true, false, 0);
            CGumpManager::AddGump(field, window);
            field->SetText("Field text " + std::to_string(i));
            auto* box = new CToggleControlGump(20, 100, 0, Ids::CHECK_BOX, Ids::CHECK_BOX + 1, 1, 0, "Option",
                                               i % 2 == 0, Ids::CHECK_BOX + 2, Ids::CHECK_BOX + 3);
            CGumpManager::AddGump(box, window);
        }
        for (int i = 0; i < 3; ++i) {
            auto* yesNo = new CYesNoGump("Are you sure?", CloseGumpCallback, CloseGumpCallback, nullptr);
            CGumpManager::AddGump(yesNo, nullptr);
            yesNo->MoveBy(-300 + 300 * i, 100 * i, true, nullptr, true);
        }
        auto* list = new CListBoxControlGump(w / 2 - 75, h / 2 - 100, Ids::LIST_FRAME, 0, 0, 1, 902, 10);
        for (int i = 0; i < 30; ++i)
            list->AddItem(i, ("Entry " + std::to_string(i)).c_str());
        list->highlighted = 3;
        list->Redraw(-1);
        list->visible = true;
        CGumpManager::AddGump(list, nullptr);
    }

    KitInstallation m_kit;
    BenchShell m_shell;
};

void BM_GumpDesktop(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    GumpDesk desk(w, h);
    for (auto _ : state) {
        CGumpManager::DrawAllGumps(0, 0, w, h, true);
        benchmark::ClobberMemory();
    }
    const int64_t pixels = int64_t(w) * h;
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * 2);
}
BENCHMARK(BM_GumpDesktop)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// The same desktop over a world that wrote the back buffer before every pass, as a world with
// something moving in it does: nothing kept under the windows by the last pass may be used again.
void BM_GumpDesktopWorldChanged(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    GumpDesk desk(w, h);
    for (auto _ : state) {
        desk.WorldWritten();
        CGumpManager::DrawAllGumps(0, 0, w, h, true);
        benchmark::ClobberMemory();
    }
    const int64_t pixels = int64_t(w) * h;
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * 2);
}
BENCHMARK(BM_GumpDesktopWorldChanged)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

} // namespace
