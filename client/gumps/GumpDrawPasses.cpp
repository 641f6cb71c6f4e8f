// The per-frame draw passes of the gump manager. The back buffer is a ring; a dirty rectangle that
// crosses the ring's wrap is drawn as pieces that each lie on one side of it, so every piece can
// be addressed linearly from one offset. Before the gumps are drawn the pixels under them are saved;
// after the frame is presented they are put back, so the back buffer again holds the world alone
// and the world never has to be redrawn under a gump that did not change.
#include "gumps/GumpManager.h"

#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "gumps/GameWindowFactory.h"
#include "gumps/Gump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManagerState.h"
#include "gumps/GumpShell.h"
#include "gumps/TooltipGump.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

using render::Pixel;
using render::Rect;

namespace {

void MenuBarStep()
{
    GumpManagerState& s = CGumpManager::state();
    if (Options::state().DisableMenubar) {
        delete s.menuBar;
        s.menuBar = nullptr;
    } else {
        // Made once the player is in the world; it hides itself when the player leaves.
        if (!s.menuBar && Shell().InWorld())
            s.menuBar = gamewindows::Factory().makeMenuBar();
        if (s.menuBar)
            s.menuBar->BringToFront(true);
    }
}

// A tooltip appears once the pointer has rested on the same gump with the same text for longer
// than the pre-delay; it lives for one pass.
void TooltipStep(int screenW, int screenH)
{
    GumpManagerState& s = CGumpManager::state();
    if (!Options::state().UseToolTips)
        return;
    int px = 0, py = 0, cw = 0, ch = 0;
    Shell().GetPointerPos(px, py);
    Shell().GetCursorSize(cw, ch);
    CGump* g = CGumpManager::GetGumpAt(px, py, nullptr, false);
    std::u16string text;
    if (g && std::strcmp(g->name ? g->name : "", "tutorial gump") != 0)
        g->GetTooltip(text, px, py);
    const uint32_t now = GetTime();
    if (g != s.hoverGump || text != s.hoverText) {
        s.hoverGump = g;
        s.hoverText = text;
        s.hoverChanged = now;
        return;
    }
    const uint32_t delay = static_cast<uint32_t>(std::max<int32_t>(Options::state().ToolTipPreDelay, 100));
    if (text.empty() || TickDiff(now, s.hoverChanged) <= delay)
        return;
    delete s.tooltip;
    s.tooltip = new TooltipGump(0, 0, text);
    CGump* tip = s.tooltip;
    tip->x = px > 320 ? px - tip->width : (cw <= 250 ? px + cw : px);
    tip->y = py > 240 ? py - tip->height : py;
    if (tip->x >= screenW || tip->y >= screenH) {
        delete tip;
        s.tooltip = nullptr;
    }
}

bool CheckInPass(CGump* g, const char* loop)
{
    if (VALIDATE_RAW_POINTER(g))
        return true;
    // A broken link cannot be followed, nor the object behind it freed: the pass stops here.
    VTReport::error(
        "CGumpManager::DrawAllGumps: either pointer 'pGump' is not valid, or the data it points to "
        "is not valid. breaking out of %s loop.\n",
        loop);
    return false;
}

void Finish(const GumpScreen& screen)
{
    if (!CGumpManager::state().presentSuspended) {
        gamewindows::Factory().refreshStatusWindows();
        Shell().PresentFrame();
    }
    // A buffer written while the windows drew (or while they were shown) may no longer hold what
    // was kept of it.
    const GumpScreen now = Shell().Screen();
    const bool unchanged = screen.changes && now.changes == screen.changes && now.pixels == screen.pixels;
    GumpDraw::RestoreSaved(screen.pixels, ptrdiff_t(std::max(screen.width, 0)) * std::max(screen.height, 0),
                           unchanged ? screen.changes : std::nullopt);
}

void DrawPiece(const GumpScreen& screen, Rect r, bool finish)
{
    GumpManagerState& s = CGumpManager::state();
    const int W = screen.width, H = screen.height;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, W);
    r.bottom = std::min(r.bottom, H);
    if (r.bottom <= r.top || r.right <= r.left || !screen.pixels) {
        if (finish)
            Finish(screen);
        return;
    }
    const ptrdiff_t size = ptrdiff_t(W) * H;
    const ptrdiff_t start = ptrdiff_t(screen.ringStart % size_t(size));
    const ptrdiff_t k = size - start;
    const ptrdiff_t first = ptrdiff_t(r.top) * W + r.left;
    const ptrdiff_t last = ptrdiff_t(r.bottom - 1) * W + r.right - 1;
    ptrdiff_t offset;
    if (first < k && last < k) {
        offset = start;
    } else if (first >= k && last >= k) {
        offset = start - size;
    } else {
        const int q = int(k / W), c = int(k % W);
        if (c <= r.left) {
            DrawPiece(screen, {r.left, r.top, r.right, q}, false);
            DrawPiece(screen, {r.left, q, r.right, r.bottom}, finish);
        } else if (c >= r.right) {
            DrawPiece(screen, {r.left, r.top, r.right, q + 1}, false);
            DrawPiece(screen, {r.left, q + 1, r.right, r.bottom}, finish);
        } else {
            DrawPiece(screen, {r.left, r.top, c, q + 1}, false);
            DrawPiece(screen, {c, r.top, r.right, q}, false);
            DrawPiece(screen, {c, q, r.right, r.bottom}, false);
            DrawPiece(screen, {r.left, q + 1, c, r.bottom}, finish);
        }
        return;
    }

    if (s.saveBuffer.size() < size_t(size)) {
        s.saveBuffer.assign(size_t(size), 0);
        GumpDraw::ForgetSaved();
    }
    s.pass = GumpPass{true, screen.pixels, s.saveBuffer.data(), offset, W, H};
    GumpDraw::BeginPiece();

    TooltipStep(W, H);
    for (CGump* g = s.tail; g; g = g->prev) {
        if (!CheckInPass(g, "pre-draw"))
            break;
        g->SaveUnder(r);
    }
    // A window that draws may place itself, and so raise or close another: the draw walks handles.
    ForEachGump(s.tail, GumpWalk::Up, [&r](CGump* g) { g->Draw(r); });
    delete s.tooltip.get();
    s.tooltip = nullptr;
    s.pass = GumpPass{};
    if (finish)
        Finish(screen);
}

} // namespace

void CGumpManager::DrawAllGumps(int left, int top, int right, int bottom, bool finish)
{
    MenuBarStep();
    const GumpScreen screen = Shell().Screen();
    if (screen.width <= 0 || screen.height <= 0)
        return;
    GumpDraw::BeginPass(screen.pixels, screen.changes);
    DrawPiece(screen, Rect{left, top, right, bottom}, finish);
}
