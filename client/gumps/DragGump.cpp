/*
 * Draws the held item under the pointer and decides what letting go of it does. Building the gump
 * takes the mouse capture, renders the item into a bitmap of its own and centres it on the
 * pointer; moves keep it centred and highlight a free paperdoll layer that would take the item.
 * The left button's release picks a drop or equip request by the window or world object beneath.
 * An accepted drop closes the gump, while a refusal plays a sound and the drag goes on. The item's
 * record lives in the object manager, and the destructor clears its lifted flag there.
 */
#include "gumps/DragGump.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/MapGump.h"
#include "gumps/WorldInput.h"
#include "render/ArtImage.h"
#include "render/ArtLookup.h"
#include "render/DrawItem.h"
#include "render/DrawManager.h"
#include "render/Spans.h"
#include "world/FeatureFlags.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"

#include <algorithm>

namespace {

// Null counts as not live, so lookup results can be passed straight in. Windows and mobiles may go
// away while a drag lasts, hence the check before their methods are called.
bool Live(const ValidatedObject* p)
{
    return p && PointerRegistry::state().IsValid(p);
}

// A reference to the shared record, not a copy: a change made elsewhere during the drag shows at
// the next read.
const HeldObject& Held()
{
    return CObjectManager::state().held;
}

// The gump can outlive this flag, so the mouse handlers ask again instead of taking an existing
// gump as proof of a lifted item.
bool Holding()
{
    return CObjectManager::state().held.lifted;
}

bool EditServerConfigured()
{
    const auto& address = Options::state().EditServerAddress;
    return std::any_of(std::begin(address), std::end(address), [](uint8_t b) { return b != 0; });
}

// The item art of the held graphic for its amount.
int PictureGraphic(int graphic, int amount)
{
    // Coins change picture with the amount: 1 keeps the graphic, 2 to 5 use the next one, 6 and
    // more the one after that.
    if (IsCoinsGraphic(graphic))
        return amount <= 1 ? graphic : amount <= 5 ? graphic + 1 : graphic + 2;
    if (IsFleshGraphicId(graphic) && Options::state().CensorFlesh)
        return 0x2127;
    return graphic;
}

// The hue is set as renderer state and not carried by the returned function, so the picture must
// be drawn before another hue is set.
render::SpanFunc PictureSpan(int graphic, uint16_t hue)
{
    if (IsBloodGraphicId(graphic) && Options::state().CensorBlood)
        return render::RunTint;
    if (hue != 0) {
        // Hue 0 means undyed, so item hues count from 1 and the renderer's from 0: hue 1 becomes
        // 0.
        render::SetCurrentHue(hue - 1);
        return (TileData::ItemFlags(graphic) & 0x40000) ? render::RunHuePartial : render::RunHue;
    }
    return render::SpanCopy;
}

// The height a ground drop lands at on land: the mean of two opposite corners.
int LandDropZ(int x, int y)
{
    int8_t corners[4] = {};
    MapManager::GetLandCornerZ(x, y, corners);
    // Whole-number division drops the fraction towards zero: corners 5 and 8 give 6, corners -5
    // and 0 give -2.
    return (corners[1] + corners[3]) / 2;
}

} // namespace

CDragGump::CDragGump()
{
    name = "drag gump";
    CGumpManager::SetCapture(this);
    // Width and height come from the picture, so it is built before the gump is centred on the
    // pointer.
    BuildPicture();
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    x = px - width / 2;
    y = py - height / 2;
    CGumpManager::AddGump(this, nullptr);
    Shell().SetPointerCursor(0);
    int gx = px, gy = py;
    ScreenToGumpCoords(gx, gy);
    // Runs the move handler once, so a paperdoll already under the pointer is highlighted without
    // waiting for the mouse to move.
    OnMouseDrag(gx, gy);
}

CDragGump::~CDragGump()
{
    HeldObject& held = CObjectManager::state().held;
    held.lifted = false;
    CGumpManager::ReleaseCaptureOf(this);
    // Without this the paperdoll would keep its layer highlighted after the drag is gone.
    SetPaperdollTarget(nullptr, -1);
}

void CDragGump::BuildPicture()
{
    const HeldObject& held = Held();
    const int graphic = held.displayGraphic;
    if (graphic >= FIRST_GUMP_GRAPHIC && graphic <= LAST_GUMP_GRAPHIC) {
        const int art = graphic - GUMP_ART_OFFSET;
        render::GumpArt::GetSize(art, width, height);
        pitch = width;
        render::Bitmap16* picture = MakeFrame(0, width, height);
        render::GumpArt::Draw(render::SpanCopyTransparent, art, 0, 0, picture->pixels.data(), width, height);
    } else {
        int artGraphic = PictureGraphic(graphic, held.amount);
        // A stackable item of more than one is drawn twice, the second copy shifted by PILE_OFFSET
        // both ways, and the bitmap grows by the same amount to hold it. Coins are left out
        // because their graphic already shows the amount.
        const bool pile = !IsCoinsGraphic(graphic) && held.amount > 1 &&
                          (TileData::ItemFlags((graphic + held.graphicInc) & 0x3FFF) & TILE_STACKABLE);
        const render::ArtImage* art = render::GetArtItem(0x4000 + (artGraphic & 0x3FFF));
        if (!art)
            art = render::GetArtItem(0x4000);
        // A 30 by 20 art drawn as a pile needs a bitmap of 30 + PILE_OFFSET by 20 + PILE_OFFSET.
        const int offset = pile ? PILE_OFFSET : 0;
        width = (art ? art->width() : 0) + offset;
        height = (art ? art->height() : 0) + offset;
        pitch = width;
        render::Bitmap16* picture = MakeFrame(0, width, height);
        if (art && width > 0 && height > 0) {
            render::SetDrawTarget(picture->pixels.data(), width);
            // The art may be a bigger pile's or the censored picture's; how the hue falls is the
            // held graphic's own.
            const render::SpanFunc span = PictureSpan(graphic, held.drawHue);
            render::DrawArtRunsUnclipped(span, art, 0, 0);
            if (pile)
                render::DrawArtRunsUnclipped(span, art, offset, offset);
            // The target points into this gump's bitmap, so it is taken back before other drawing
            // could write there.
            render::SetDrawTarget(nullptr, 0);
        }
    }
    // Turns 5-5-5 pixels into 5-6-5 once, after either branch has drawn: red and green move up one
    // bit, blue stays, and green's new low bit is 0. White 0x7FFF becomes 0xFFDF.
    if (Options::state().Use565 && !frames.empty() && frames[0].bitmap)
        for (render::Pixel& v : frames[0].bitmap->pixels)
            v = render::Pixel((v >> 5 << 6) | (v & 0x1F));
}

CDragGump* CDragGump::Current()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsDragGump() && !g->closing)
            return static_cast<CDragGump*>(g);
    return nullptr;
}

void CDragGump::DeleteCurrent()
{
    // Closed at the next safe point, as the shell closes windows; the capture goes at once.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsDragGump() && !g->closing)
            CGumpManager::DeleteLater(g);
}

// The layer is the tile's quality value. With item properties off and no edit server configured,
// certain animations override it: 923, for example, gives layer 5 whatever the quality says.
int CDragGump::TargetLayer()
{
    const ItemTileRow& tile = TileData::Item(Held().graphic & 0x3FFF);
    int layer = tile.quality;
    if (!ClientFeatureFlags::state().itemProperties && !EditServerConfigured()) {
        if (tile.animation >= 921 && tile.animation <= 925)
            layer = 5;
        else if (tile.animation == 926)
            layer = 23;
        else if (tile.animation == 529)
            layer = 24;
    }
    return layer;
}

// Keeps at most one paperdoll highlighted: the old window's highlight is cleared with layer -1
// before the new one is set. For the same window just the layer is refreshed. Null clears the
// target.
void CDragGump::SetPaperdollTarget(CGump* target, int layer)
{
    if (target == paperdollTarget) {
        if (target)
            target->SetHighlightedLayer(layer);
        return;
    }
    if (paperdollTarget)
        paperdollTarget->SetHighlightedLayer(-1);
    paperdollTarget = target;
    if (paperdollTarget)
        paperdollTarget->SetHighlightedLayer(layer);
}

void CDragGump::OnMouseDrag(int px, int py)
{
    const int layer = TargetLayer();
    // The pointer is turned into screen coordinates before MoveTo, because moving the gump changes
    // the origin that px and py are relative to.
    int sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    MoveTo(sx - width / 2, sy - height / 2, true, nullptr, true);
    CGump* under = CGumpManager::GetGumpAt(sx, sy, this, false);
    if (under && !Live(under))
        under = nullptr;
    if (Holding()) {
        CGump* target = nullptr;
        if (under && under->IsPaperdoll() && (Held().tileFlags & 0x400000)) {
            CMobile* mobile = under->PaperdollMobile();
            // The layer is range-checked before it indexes the array, and it must be empty; a
            // layer already in use gives no target, which also clears an earlier highlight.
            if (Live(mobile) && layer >= 0 && layer < CMobile::LAYER_COUNT && !mobile->layers[layer])
                target = under;
        }
        SetPaperdollTarget(target, layer);
    }
    // The drag holds the capture, so while the right button is down the world view gets its moves
    // from here, in its own coordinates.
    if (rightHeld && under && under->IsMapGump()) {
        int mx = sx, my = sy;
        under->ScreenToGumpCoords(mx, my);
        under->OnMouseDrag(mx, my);
    }
}

void CDragGump::OnMouseOver(int px, int py)
{
    // Takes the capture back if something else took it during the drag.
    if (CGumpManager::GetCapture() != this)
        CGumpManager::SetCapture(this);
    OnMouseDrag(px, py);
}

void CDragGump::OnHoverTick()
{
    if (CMapGump* view = CMapGump::Current(); Live(view))
        view->OnHoverTick();
}

namespace {

// The right button's press or release goes to the world view under the pointer.
template <class Call> void PassRightButton(CDragGump* drag, int px, int py, Call call)
{
    int sx = px, sy = py;
    drag->GumpToScreenCoords(sx, sy);
    CGump* under = CGumpManager::GetGumpAt(sx, sy, drag, false);
    if (!under || !Live(under) || !under->IsMapGump())
        return;
    int mx = sx, my = sy;
    under->ScreenToGumpCoords(mx, my);
    // The view is told the pointer's place first, since the moves before this press or release
    // went to the drag gump.
    under->OnMouseOver(mx, my);
    call(under, mx, my);
}

} // namespace

void CDragGump::OnRButtonDown(int px, int py)
{
    rightHeld = true;
    PassRightButton(this, px, py, [](CGump* view, int mx, int my) { view->OnRButtonDown(mx, my); });
}

void CDragGump::OnRButtonUp(int px, int py)
{
    rightHeld = false;
    PassRightButton(this, px, py, [](CGump* view, int mx, int my) { view->OnRButtonUp(mx, my); });
}

// Leaves the gump and the held record alone, so the player can try another place.
void CDragGump::Refuse()
{
    worldinput::Services().playSound(REFUSAL_SOUND);
}

// Deletion is deferred, so the handler that called this can still return through the gump. The
// lifted flag falls later, in the destructor.
void CDragGump::Finish()
{
    CGumpManager::DeleteLater(this);
}

void CDragGump::OnLButtonUp(int px, int py)
{
    int sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    CGump* target = CGumpManager::GetGumpAt(sx, sy, this, true);
    // A release over nothing, or over a window that takes no drops, is ignored silently and the
    // drag continues.
    if (!target || !Live(target) || !target->AcceptsDrop())
        return;
    WorldInputServices& input = worldinput::Services();
    const HeldObject& held = Held();
    // With nothing lifted any more there is nothing to send: a click on the world view closes the
    // gump if something is drawn at the picture's foot.
    if (!Holding()) {
        if (target->IsMapGump()) {
            int mx = sx + width / 2 - FOOT_INSET, my = sy + height / 2 - FOOT_INSET;
            target->ScreenToGumpCoords(mx, my);
            if (DrawManager::GetDrawItemAtScreenLoc(mx, my, false))
                Finish();
        }
        return;
    }
    if (target->IsMapGump()) {
        DropOnWorld(sx, sy);
        return;
    }
    int gx = sx, gy = sy;
    target->ScreenToGumpCoords(gx, gy);
    // A worn container under the pointer is tried before equipping, so an item let go over it goes
    // inside even when a layer is highlighted.
    if (target->IsPaperdoll()) {
        const int layer = target->LayerAt(gx, gy, 1);
        CMobile* mobile = target->PaperdollMobile();
        if (Live(mobile) && layer >= 0 && layer < CMobile::LAYER_COUNT) {
            CObj* worn = mobile->layers[layer];
            if (worn && Live(worn) && worn->IsContainer()) {
                SetPaperdollTarget(nullptr, -1);
                input.sendDrop(held.serial, 0xFFFF, 0xFFFF, 0, static_cast<CDynamicObj*>(worn)->serial);
                Finish();
                return;
            }
        }
    }
    if (paperdollTarget) {
        // The mobile is read first because clearing the target on the next line also drops the
        // window it comes from.
        CMobile* mobile = paperdollTarget->PaperdollMobile();
        SetPaperdollTarget(nullptr, -1);
        if (Live(mobile)) {
            input.sendEquip(held.serial, uint8_t(TargetLayer()), mobile->serial);
            Finish();
        }
        return;
    }
    if (target->IsContainerGump()) {
        if (!target->owner || !CObj::CanReach(target->owner)) {
            Refuse();
            return;
        }
        // The container window decides for itself whether it takes the item; its answer ends the
        // drag or refuses the drop.
        if (target->DropItem(gx, gy))
            Finish();
        else
            Refuse();
        return;
    }
    if (target->IsSpellbookGump()) {
        if (IsSpellScrollGraphic(held.graphic) && target->owner && target->owner->IsDynamic()) {
            input.sendDrop(held.serial, 0xFFFF, 0xFFFF, 0,
                           static_cast<CDynamicObj*>(target->owner.get())->serial);
            Finish();
        } else {
            Refuse();
        }
        return;
    }
    Refuse();
}

// The object is looked up at the pointer itself, whereas a ground drop uses the picture's foot.
// Mobiles and containers receive the item, a matching pile is added to, and land or a surface
// becomes a ground drop.
void CDragGump::DropOnWorld(int sx, int sy)
{
    CMapGump* view = CMapGump::Current();
    int mx = sx, my = sy;
    if (view)
        view->ScreenToGumpCoords(mx, my);
    CObj* obj = CObjectManager::GetObjAtScreenLoc(mx, my);
    if (!obj) {
        DropOnGround(sx, sy);
        return;
    }
    WorldInputServices& input = worldinput::Services();
    const HeldObject& held = Held();
    // Land skips the reach test here because DropOnGround checks distance and line of sight
    // itself.
    if (!obj->IsLand() && !CObj::CanReach(obj)) {
        Refuse();
        return;
    }
    if (obj->IsMobile() || obj->IsContainer()) {
        input.sendDrop(held.serial, 0xFFFF, 0xFFFF, 0, static_cast<CDynamicObj*>(obj)->serial);
        Finish();
        return;
    }
    // Piles merge when both are stackable with a non-zero amount and share graphic and hue; the
    // request then carries the pile's own place and serial.
    const bool samePile = obj->IsDynamic() && obj->amount != 0 &&
                          (TileData::ItemFlags(obj->TileGraphic()) & TILE_STACKABLE) && held.amount != 0 &&
                          (held.tileFlags & TILE_STACKABLE) && obj->graphic == held.graphic &&
                          obj->hue == held.hue;
    if (samePile) {
        input.sendDrop(held.serial, uint16_t(obj->locX), uint16_t(obj->locY), uint8_t(obj->locZ),
                       static_cast<CDynamicObj*>(obj)->serial);
        Finish();
        return;
    }
    if (obj->IsLand() || (obj->GetTileFlags() & TILE_SURFACE)) {
        DropOnGround(sx, sy);
        return;
    }
    Refuse();
}

void CDragGump::DropOnGround(int sx, int sy)
{
    // The picture is centred on the pointer, so adding half its size gives the lower right corner,
    // and FOOT_INSET moves back in from there. With the pointer at 300 and a width of 44, x is 322
    // - FOOT_INSET.
    int mx = sx + width / 2 - FOOT_INSET, my = sy + height / 2 - FOOT_INSET;
    if (CMapGump* view = CMapGump::Current())
        view->ScreenToGumpCoords(mx, my);
    CDrawItem* item = DrawManager::GetDrawItemAtScreenLoc(mx, my, false);
    if (!item)
        return;
    const int tx = item->locX, ty = item->locY;
    CPlayerMobile* player = CObjectManager::state().lists.player;
    // Liveness is tested first, so the player's position is not read through a dead pointer. The
    // range is a square: each axis may differ from the map centre by up to DROP_RANGE.
    if (!Live(player) || std::abs(tx - MapManager::CentreX()) > DROP_RANGE ||
        std::abs(ty - MapManager::CentreY()) > DROP_RANGE ||
        !MapManager::LineOfSight(player->locX, player->locY, player->locZ + 12, tx, ty, 0, TILE_IMPASSABLE)) {
        Refuse();
        return;
    }
    int z = 0;
    // Walks back through what was drawn earlier until something gives a height. Items that are
    // neither surface nor impassable are passed over; if the chain runs out, z stays 0.
    for (CDrawItem* it = item; it; it = it->prevDraw) {
        if (it->IsLand()) {
            z = LandDropZ(it->locX, it->locY);
            break;
        }
        const uint32_t flags = it->GetTileFlags();
        // Tested before impassable, so an item with both flags can still be dropped upon. An
        // object at z 10 with height 6 gives 16.
        if (flags & TILE_SURFACE) {
            z = it->locZ + (it->IsObject() ? static_cast<CObj*>(it)->GetHeight() : 0);
            break;
        }
        if (flags & TILE_IMPASSABLE) {
            Refuse();
            return;
        }
    }
    // Other drops name the receiving object's serial last; the ground has none and passes
    // 0xFFFFFFFF. A negative height goes out as its two's complement byte, -5 as 251.
    worldinput::Services().sendDrop(Held().serial, uint16_t(tx), uint16_t(ty), uint8_t(z), 0xFFFFFFFFu);
    Finish();
}
