/*
 * Paints a picture and its text once, in the constructor, into a frame bitmap that later drawing
 * and hit testing both read. Windows are found by owner serial in the gump manager's list, and
 * opening goes through that lookup so a serial has at most one window that isn't closing. A left
 * press captures the mouse for dragging until release; a right release closes the window.
 */
#include "windows/SignGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "windows/GameWindowUtil.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <algorithm>

CSignGump::CSignGump(int px, int py, int art, const std::string&, const std::string& signText, CObj* item)
    : CGump(px, py, nullptr, item, 1, 0, 0)
{
    name = "sign gump";
    gumpArt = art;
    text = signText;
    if (item && gamewin::Live(item) && item->IsDynamic())
        ownerSerial = static_cast<CDynamicObj*>(item)->serial;
    int w = 0, h = 0;
    render::GumpArt::GetSize(gumpArt, w, h);
    // Art without a size still gets a 1 by 1 frame.
    width = std::max(w, 1);
    height = std::max(h, 1);
    pitch = width;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    if (!frame)
        return;
    ArtToBitmap(gumpArt, 0, 0, *frame);
    // The text area of the picture is its item area in the containers' table.
    render::Rect area;
    ContainerAreaTable(gumpArt, area);
    // Only the clip is cut to the frame: an area from 40 to 300 on a frame 200 wide clips to
    // 40..200, while the text call still gets the width 260.
    const render::Rect clip{std::max(area.left, 0), std::max(area.top, 0),
                            std::min<int>(area.right, frame->width),
                            std::min<int>(area.bottom, frame->height)};
    if (clip.right <= clip.left || clip.bottom <= clip.top || text.empty())
        return;
    render::FontManager::DrawstringBuf(area.left, area.top, TEXT_FONT, TEXT_HUE, text.c_str(),
                                       area.right - area.left, frame->pixels.data(), frame->width, clip, 0, 0,
                                       false);
}

CSignGump* CSignGump::Of(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsSignGump() && !g->closing && g->ownerSerial == serial)
            return static_cast<CSignGump*>(g);
    return nullptr;
}

CSignGump* CSignGump::Open(uint32_t serial, int art, const std::string& signText)
{
    // Null here means the sign is already open; that window is left as it is.
    if (Of(serial))
        return nullptr;
    CDynamicObj* item = CObjectManager::GetObjBySerial(serial);
    auto* sign = new CSignGump(100, 100, art, std::string(), signText, item);
    // The constructor sets the serial only from a live dynamic object, so it is set here for Of()
    // to find the window even without one.
    sign->ownerSerial = serial;
    CGumpManager::AddGump(sign, nullptr);
    return sign;
}

void CSignGump::Draw(const render::Rect& dirty)
{
    BlitCurrentBitmap(dirty);
}

bool CSignGump::HitTest(int px, int py)
{
    // The bounds test must come first, as it guards the pixel read; pixels of value 0 don't count
    // as part of the window.
    return InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void CSignGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressX = px;
    pressY = py;
    dragging = true;
    CGumpManager::SetCapture(this);
}

void CSignGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - pressX, py - pressY, false, nullptr, true);
}

void CSignGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CSignGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // A window already closing is not queued for deletion again.
    if (!closing)
        CGumpManager::DeleteLater(this);
}
