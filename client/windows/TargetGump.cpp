/*
 * Keeps small health bars placed under mobiles, and shares status-bar slots and server status
 * subscriptions with the status windows. ShowBar replaces the bar of a kind; the constructor takes
 * a slot for the serial and asks the server for its status. From then on Update looks the mobile
 * up, repaints and moves the bar, while StatusChanged feeds it new hits. Closing goes through the
 * deferred DeleteLater, and the destructor gives the slot back once no other bar or visible status
 * window shows the serial.
 */
#include "windows/TargetGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldMessages.h"
#include "render/ArtLookup.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/ObjectDraw.h"
#include "render/Spans.h"
#include "windows/PartyRoster.h"
#include "windows/StatusBarSlots.h"
#include "windows/StatusGump.h"
#include "world/Mobile.h"

#include <algorithm>

using render::Rect;

namespace targetgump_detail {

void SendCloseStatusOf(uint32_t serial)
{
    PacketBuffer buffer(16);
    BuildCloseStatus(buffer, serial);
    SendPacket(buffer);
}

// Handed to StatusBarSlots::Take as a callback. It answers true when no target bar that is still
// open shows the serial; a bar already closing does not count.
bool NoTargetBarOf(uint32_t serial)
{
    return TargetBars::FindBySerial(serial) == nullptr;
}

bool WorldViewOpen()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsMapGump())
            return true;
    return false;
}

// The old bar of this kind goes before the null check, so a null mobile simply closes the bar. The
// other kind's bar is left alone.
void ShowBar(CMobile* mobile, int kind)
{
    CloseTargetGumpOfKind(kind);
    if (!mobile)
        return;
    auto* bar = new CTargetGump(mobile, kind);
    CGumpManager::AddGump(bar, nullptr);
    bar->Repaint();
}

} // namespace targetgump_detail

using namespace targetgump_detail;

CTargetGump::CTargetGump(CMobile* m, int kind_) : mobile(m), kind(kind_)
{
    name = "target gump";
    serial = m ? m->serial : 0;
    ownerSerial = serial;
    artId = BACKGROUND_ART;
    render::GumpArt::GetSize(BACKGROUND_ART, width, height);
    pitch = width;
    frames.resize(1);
    MakeFrame(0, width, height);
    // A serial that already holds a slot, through a status window or the other kind of bar, does
    // not take a second one. When Take hands back a non-zero serial in `reused`, that serial's
    // status windows close and the server is told its status is no longer wanted.
    if (serial != 0 && !StatusBarSlots::Contains(serial)) {
        uint32_t reused = 0;
        StatusBarSlots::Take(serial, PartyRoster::IsMember(serial), NoTargetBarOf, reused);
        if (reused != 0) {
            StatusWindows::CloseAll(reused);
            SendCloseStatusOf(reused);
        }
    }
    worldmsg::SendStatusQuery(serial);
}

// The slot belongs to the serial, not to this bar. If one mobile is both last target and
// combatant, closing the first of its two bars returns early here, and the second one releases the
// slot. Gumps already closing are skipped, since they will not keep the serial on screen.
CTargetGump::~CTargetGump()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (g == this || g->closing)
            continue;
        if (g->IsTargetGump() && static_cast<CTargetGump*>(g)->serial == serial)
            return;
        if (g->IsStatusGump() && g->visible && static_cast<CStatusGump*>(g)->serial == serial)
            return;
    }
    if (StatusBarSlots::Contains(serial)) {
        SendCloseStatusOf(serial);
        StatusBarSlots::Free(serial);
    }
}

CMobile* CTargetGump::LiveMobile()
{
    // The serial is compared as well as the pointer, so an object that now carries another serial
    // is not taken for this bar's mobile.
    if (mobile && mobile->serial == serial)
        return mobile;
    mobile = nullptr;
    return nullptr;
}

// Paints from the bar's own hits pair, which stands at 1 of 1 until StatusChanged sets it. Without
// a live mobile just the background is drawn, and with no hits left the fill is omitted.
void CTargetGump::Repaint()
{
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame)
        return;
    ClearBitmap(*frame);
    CMobile* live = LiveMobile();
    // The hue span takes these numbers as rows as they stand; the bounded look-up keeps them in
    // the table.
    render::SetCurrentHue(GumpHueRow(GetNotorietyHue(live) + 1));
    ArtToBitmap(BACKGROUND_ART, 0, 0, *frame, render::SpanHue);
    if (!live)
        return;
    const int fill = StatusBarFill(hits, hitsMax, FILL_WIDTH);
    if (fill <= 0)
        return;
    // Status flag 0x04 selects the poisoned hue. The fill art is then clipped to `fill` pixels of
    // width, so its visible part shrinks with the hits.
    render::SetCurrentHue(GumpHueRow((live->statusFlags & 0x04 ? POISONED_FILL_HUE : FILL_HUE) + 1));
    ArtToBitmapClipped(FILL_ART, Rect{0, 0, fill, frame->height}, 0, 0, *frame, render::SpanHue);
}

void CTargetGump::Update()
{
    if (closing)
        return;
    CMobile* live = LiveMobile();
    // The mobile object can be replaced while its serial lives on, so a lost pointer is looked up
    // again before the bar gives up and closes.
    if (!live)
        live = mobile = worldmsg::FindMobile(serial);
    if (!live) {
        CGumpManager::DeleteLater(this);
        return;
    }
    // Hits come only from the status messages: a status block of version 0 reaches the bar but
    // not the mobile, so the mobile's pair may be older than what the bar shows.
    Repaint();
    int ax = 0, ay = 0;
    live->GetScreenAnchor(ax, ay);
    const GumpScreen screen = Shell().Screen();
    const DrawManager::State& view = DrawManager::state();
    // Centres the bar on the anchor: with the area at 0, no view offset, an anchor at 400 and a
    // bar 40 wide, x is 380. Vertically it starts 10 pixels below the anchor.
    int nx = screen.areaX + ax - width / 2 - view.viewOffsetX;
    int ny = screen.areaY + ay - view.viewOffsetY + 10;
    // The game area is the view's size, which a larger desktop window leaves smaller than the screen.
    if (WorldViewOpen()) {
        nx = std::clamp(nx, screen.areaX, screen.areaX + render::GraphicManager::GetScreenWidth());
        ny = std::clamp(ny, screen.areaY, screen.areaY + render::GraphicManager::GetScreenHeight());
    }
    if (nx != x || ny != y)
        MoveTo(nx, ny, true, nullptr, false);
}

void CTargetGump::Draw(const Rect& dirty)
{
    if (!visible || closing || frames.empty() || !frames[0].bitmap)
        return;
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    GumpDraw::BitmapToScreen(render::SpanBlend75, *frames[0].bitmap, sx, sy, dirty);
}

// The four button handlers just let go of the mouse capture, so pressing on a bar neither drags
// nor closes it.
void CTargetGump::OnLButtonDown(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}
void CTargetGump::OnLButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}
void CTargetGump::OnRButtonDown(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}
void CTargetGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}

// A null mobile closes the bar but leaves the remembered last-target serial as it was.
void ShowLastTargetGump(CMobile* mobile)
{
    ShowBar(mobile, CTargetGump::LAST_TARGET);
    if (mobile)
        WorldMessages::state().lastTarget.serial = mobile->serial;
}

void ShowCombatantGump(CMobile* mobile)
{
    ShowBar(mobile, CTargetGump::COMBATANT);
}

void CloseTargetGumpOfKind(int kind)
{
    // Walking on through `next` after DeleteLater relies on the deletion being deferred; deleting
    // at once would free the node the loop stands on.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsTargetGump() && !g->closing && static_cast<CTargetGump*>(g)->kind == kind)
            CGumpManager::DeleteLater(g);
}

CTargetGump* FindTargetGumpBySerial(uint32_t serial)
{
    return TargetBars::FindBySerial(serial);
}

namespace TargetBars {

// Two bars can share a serial, one of each kind; the one nearer the head of the gump list is
// returned.
CTargetGump* FindBySerial(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsTargetGump() && !g->closing && static_cast<CTargetGump*>(g)->serial == serial)
            return static_cast<CTargetGump*>(g);
    return nullptr;
}

void StatusChanged(uint32_t serial)
{
    CMobile* mobile = worldmsg::FindMobile(serial);
    if (!mobile)
        return;
    // A status block's hits are in its record (the mobile keeps its own at version 0); the
    // attribute messages change only the mobile.
    const WorldMessages::State& messages = WorldMessages::state();
    const bool fromBlock = messages.statusBlockArriving && messages.status.serial == serial;
    // Negative hits are raised to 0 before the cast, because -1 would become 4294967295 as an
    // unsigned value.
    const uint32_t hits = fromBlock ? messages.status.hits : static_cast<uint32_t>(std::max(mobile->hits, 0));
    const uint32_t hitsMax =
        fromBlock ? messages.status.hitsMax : static_cast<uint32_t>(std::max(mobile->hitsMax, 0));
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (!g->IsTargetGump() || g->closing || static_cast<CTargetGump*>(g)->serial != serial)
            continue;
        auto* bar = static_cast<CTargetGump*>(g);
        bar->hits = hits;
        bar->hitsMax = hitsMax;
        bar->Repaint();
    }
}

void CloseAll()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsTargetGump())
            CGumpManager::DeleteLater(g);
}

void CloseSerial(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsTargetGump() && static_cast<CTargetGump*>(g)->serial == serial)
            CGumpManager::DeleteLater(g);
}

} // namespace TargetBars
