#include "gumps/GameAreaEdgeGump.h"

#include "core/VTReport.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/MapGump.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/GumpArt.h"
#include "render/Spans.h"

#include <algorithm>

GameAreaEdgeGump::State& GameAreaEdgeGump::state()
{
    static State s;
    return s;
}

GameAreaEdgeGump::GameAreaEdgeGump(int side)
{
    name = "GameAreaEdgeGump";
    VTReport::message("GameAreaEdgeGump::GameAreaEdgeGump(int which): begin.\n");
    frames.resize(1);
    Build(side);
    CGumpManager::AddGump(this, nullptr);
}

GameAreaEdgeGump::~GameAreaEdgeGump()
{
    for (KeptPtr<GameAreaEdgeGump>& edge : state().edges)
        if (edge == this)
            edge = nullptr;
}

void GameAreaEdgeGump::CreateAll()
{
    State& s = state();
    for (int side = TOP; side < COUNT; ++side)
        if (!s.edges[side])
            s.edges[side] = new GameAreaEdgeGump(side);
}

void GameAreaEdgeGump::RelayoutAll()
{
    for (GameAreaEdgeGump* edge : state().edges)
        if (edge)
            edge->Build(edge->which);
}

GameAreaEdgeGump* GameAreaEdgeGump::Edge(int side)
{
    return side >= TOP && side < COUNT ? state().edges[side] : nullptr;
}

void GameAreaEdgeGump::Build(int side)
{
    which = std::clamp(side, int(TOP), int(RIGHT));
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    render::GumpArt::GetSize(HORIZONTAL_ART, w1, h1);
    render::GumpArt::GetSize(VERTICAL_ART, w2, h2);
    const int viewW = render::GraphicManager::GetScreenWidth();
    const int viewH = render::GraphicManager::GetScreenHeight();
    const bool horizontal = which == TOP || which == BOTTOM;
    width = horizontal ? viewW + 2 * w2 : w2;
    height = horizontal ? h1 : viewH;
    pitch = width;
    switch (which) {
    case TOP:
        x = -w2, y = -h1;
        break;
    case BOTTOM:
        x = -w2, y = viewH;
        break;
    case LEFT:
        x = -w2, y = 0;
        break;
    default:
        x = viewW, y = 0;
        break;
    }
    normalX = minimizedX = x;
    normalY = minimizedY = y;

    render::Bitmap16* picture = MakeFrame(0, width, height);
    if (!picture || width <= 0 || height <= 0)
        return;
    // Tiled along the side from its start; the last piece is cut at the picture's end.
    const int art = horizontal ? HORIZONTAL_ART : VERTICAL_ART;
    const int step = horizontal ? w1 : h2;
    if (step <= 0)
        return;
    const int length = horizontal ? width : height;
    for (int at = 0; at < length; at += step)
        ArtToBitmap(art, horizontal ? at : 0, horizontal ? 0 : at, *picture, render::SpanCopy);
}

namespace {

// The edges frame the world: without it on the screen they neither show nor take the mouse.
bool WorldShown()
{
    const CMapGump* view = CMapGump::Current();
    return view && view->visible;
}

} // namespace

void GameAreaEdgeGump::Draw(const render::Rect& dirty)
{
    if (WorldShown())
        DrawBitmapBlit(this, dirty);
}

bool GameAreaEdgeGump::HitTest(int px, int py)
{
    return WorldShown() && CGump::HitTest(px, py);
}

// Pointer points are the edge's own, and the edge moves with the area, so the anchor keeps the
// press point against the area's corner as the area follows.
void GameAreaEdgeGump::Anchor(int px, int py)
{
    const GumpScreen screen = Shell().Screen();
    anchorX = px - screen.areaX;
    anchorY = py - screen.areaY;
}

void GameAreaEdgeGump::OnLButtonDown(int px, int py)
{
    Anchor(px, py);
    dragging = true;
}

void GameAreaEdgeGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::SetCapture(nullptr);
}

void GameAreaEdgeGump::OnRButtonDown(int px, int py)
{
    Anchor(px, py);
    dragging = false;
}

void GameAreaEdgeGump::OnRButtonUp(int, int)
{
    CGumpManager::SetCapture(nullptr);
}

void GameAreaEdgeGump::OnMouseDrag(int px, int py)
{
    if (!dragging)
        return;
    const GumpScreen screen = Shell().Screen();
    const int viewW = render::GraphicManager::GetScreenWidth();
    const int viewH = render::GraphicManager::GetScreenHeight();
    // The area follows the pointer but stays inside the window; after a clamp the pointer has to
    // come back past where the clamp began before the area moves again.
    int dx = px - anchorX < 0 ? -screen.areaX : px - screen.areaX - anchorX;
    int dy = py - anchorY < 0 ? -screen.areaY : py - screen.areaY - anchorY;
    if (screen.areaX + viewW + dx > screen.width)
        dx = screen.width - screen.areaX - viewW;
    if (screen.areaY + viewH + dy > screen.height)
        dy = screen.height - screen.areaY - viewH;
    if (dx == 0 && dy == 0)
        return;
    anchorX -= dx;
    anchorY -= dy;
    Shell().SetGameAreaOffset(screen.areaX + dx, screen.areaY + dy);
    DrawManager::RedrawAll();
}
