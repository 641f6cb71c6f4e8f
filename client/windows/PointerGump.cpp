/*
 * Keeps one arrow window over a world location and reports clicks on it. PointerArrow::Show
 * creates it or changes its target and visibility, while Update does the rest on each tick: it
 * turns the target into a screen place, clamps that to the game area and redraws the art for the
 * direction from the player. The window is found again by its name, so the name set in the
 * constructor and the one in Current must stay equal.
 */
#include "windows/PointerGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "net/ConnectionManager.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "render/ArtLookup.h"
#include "render/GraphicManager.h"
#include "render/Spans.h"
#include "windows/GameWindowUtil.h"
#include "world/Mobile.h"

#include <algorithm>
#include <cmath>

namespace pointgump_detail {

// The factor is slightly above 1 / pi, so a half turn comes to 128.003 and truncates to 128, where
// a product just short of it would give 127.
int RadiansToAngle256(double r)
{
    return static_cast<int>(r * 128 * 0.31831724770174946);
}

} // namespace pointgump_detail

// atan2 has 0 at east and y grows downwards, so adding 64 puts north at 0. A target straight up
// gives -64 + 64 = 0, one to the left 128 + 64 = 192, and one up and left by equal amounts -96 +
// 64 = -32, wrapped to 224.
int CalcAngle256(int x1, int y1, int x2, int y2)
{
    int a = pointgump_detail::RadiansToAngle256(std::atan2(double(y2 - y1), double(x2 - x1))) + 64;
    if (a < 0)
        a += 256;
    else if (a >= 256)
        a -= 256;
    return a;
}

pointgump::pointgump(int worldX, int worldY, int artIndex) : CGump(0, 0, nullptr, nullptr, 1, 0, 0)
{
    name = "pointer gump";
    targetX = worldX;
    targetY = worldY;
    // The art table names the base for the two indexes in use.
    (void)artIndex;
    artBase = BASE_ART;
    int w = 0, h = 0;
    render::GumpArt::GetSize(artBase, w, h);
    // Art without a size still gets a frame of one pixel, so a bitmap exists for the drawing
    // below.
    width = std::max(w, 1);
    height = std::max(h, 1);
    pitch = width;
    MakeFrame(0, width, height);
    ArtToBitmap(artBase, 0, 0, *frames[0].bitmap, render::SpanCopy);
}

void pointgump::Update()
{
    bool flash = false;
    // The counter passes 10 on the eleventh update, which alone draws with the highlight hue.
    if (++tick > FLASH_PERIOD) {
        tick = 0;
        flash = true;
    }
    int sx = 0, sy = 0;
    render::GraphicManager::TileToScreen(targetX, targetY, sx, sy);
    const GumpScreen screen = Shell().Screen();
    sx += screen.areaX;
    sy += screen.areaY;
    const int right = screen.areaX + render::GraphicManager::GetScreenWidth() - width;
    const int bottom = screen.areaY + render::GraphicManager::GetScreenHeight() - height;
    // std::clamp needs an upper bound not below the lower one; the inner max provides it when the
    // arrow is larger than the game area.
    sx = std::clamp(sx, screen.areaX, std::max(screen.areaX, right));
    sy = std::clamp(sy, screen.areaY, std::max(screen.areaY, bottom));
    MoveBy(sx - x, sy - y, true, nullptr, false);
    CPlayerMobile* player = gamewin::Player();
    if (!player || frames.empty() || !frames[0].bitmap)
        return;
    // 256 steps divided by 32 give sectors 0 to 7: a target due east is 64, sector 2, art 4503.
    const int art = SectorArt(CalcAngle256(player->locX, player->locY, targetX, targetY) / 32);
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    if (flash) {
        const int previous = render::GetCurrentHue();
        render::SetCurrentHue(HIGHLIGHT_HUE);
        ArtToBitmap(art, 0, 0, frame, render::SpanHue);
        render::SetCurrentHue(previous);
    } else {
        ArtToBitmap(art, 0, 0, frame, render::SpanCopy);
    }
    shownArt = art;
}

void pointgump::Draw(const render::Rect& dirty)
{
    if (visible && Shell().InWorld())
        BlitCurrentBitmap(dirty);
}

bool pointgump::HitTest(int px, int py)
{
    return visible && InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void pointgump::OnLButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    PointerArrow::SendPointerClick(0);
}

void pointgump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    PointerArrow::SendPointerClick(1);
}

namespace PointerArrow {

pointgump* Current()
{
    CGump* g = CGumpManager::FindGumpByName("pointer gump");
    return g && g->IsPointerGump() ? static_cast<pointgump*>(g) : nullptr;
}

// A first call with show false still creates the window, only hidden. Hiding an existing arrow
// leaves its old target in place.
void Show(int x, int y, bool show)
{
    pointgump* arrow = Current();
    if (!arrow) {
        arrow = new pointgump(x, y, show ? 1 : 0);
        arrow->visible = show;
        CGumpManager::AddGump(arrow, nullptr);
        return;
    }
    if (!show) {
        arrow->visible = false;
        return;
    }
    arrow->targetX = x;
    arrow->targetY = y;
    arrow->visible = true;
}

void Hide()
{
    if (pointgump* arrow = Current())
        arrow->visible = false;
}

void SendPointerClick(uint8_t button)
{
    if (!GetCurrentGameSocket())
        return;
    PacketBuffer buffer(8);
    BuildPointerClick(buffer, button);
    SendPacket(buffer);
}

} // namespace PointerArrow
