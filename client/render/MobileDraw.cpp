/*
 * Works out the screen rectangles of mobiles and corpses, draws them, and tests whether a point
 * hits them. FrameSetUp gathers body, facing, anchor and movement state; BodyFrame and LayerFrame
 * ask GetAnimIndex for a group and frame and fetch it at once, because each look-up may change the
 * shared animation set. Mobiles are painted shadow first, then mount, body and worn items in layer
 * order, and attached effects last. UpdateRect and CorpseUpdateRect also store the band top that
 * the clipping in the drawing reads, so they run before it. Seated people are handed over to
 * SkipDrawHandler.
 */
#include "render/MobileDraw.h"

#include "render/EffectArt.h"

#include "config/ConfigOptions.h"
#include "core/ServiceSlot.h"
#include "datafiles/DefTables.h"
#include "render/AnimLookup.h"
#include "render/ArtLookup.h"
#include "render/BigMobComponent.h"
#include "render/BodyTables.h"
#include "render/DrawManager.h"
#include "render/FrameBlit.h"
#include "render/MobileAnim.h"
#include "render/MountBodies.h"
#include "render/ObjectDraw.h"
#include "render/SeatedDraw.h"
#include "world/ContainerObj.h"
#include "world/DyingMobiles.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"
#include "world/WalkQueue.h"

#include <algorithm>

using namespace mobileanim;

namespace {

// Bodies from this number up are neither drawn nor hit; their rectangle shrinks to the anchor
// point.
constexpr int NO_BODY_LIMIT = 1000;

// Where a body's frame comes from and how it is placed.
struct FrameFind {
    // `frame` is set only for FOUND, while `group` is also set for PAST_END and ZERO_OFFSET, so
    // test the result before using the frame.
    enum Result { NONE, PAST_END, ZERO_OFFSET, FOUND };
    Result result = NONE;
    const render::AnimGroup* group = nullptr;
    const render::AnimFrame* frame = nullptr;
};

// The frame of a group; NONE when the record is missing, PAST_END when the index lies past its
// frames, ZERO_OFFSET when the frame itself is absent.
FrameFind FindFrame(int group, int index, bool clampToLast = false)
{
    FrameFind f;
    f.group = render::GetAnimGroup(group);
    if (!f.group)
        return f;
    // A group without frames turns the index into -1 here, which the next test reports as
    // PAST_END.
    if (clampToLast && index >= f.group->frameCount())
        index = f.group->frameCount() - 1;
    if (index < 0 || index >= f.group->frameCount()) {
        f.result = FrameFind::PAST_END;
        return f;
    }
    f.frame = f.group->frame(index);
    f.result = f.frame ? FrameFind::FOUND : FrameFind::ZERO_OFFSET;
    return f;
}

// The state that chooses a mobile's groups; the player's walking counters come from its walk.
AnimInput InputOf(const CMobile& m)
{
    AnimInput in;
    in.actionFrame = m.GetActionFrame();
    in.actionIndex = m.actionLastFrame;
    in.warMode = m.warMode != 0;
    in.ghost = m.IsGhost();
    in.idle = m.idle != 0;
    if (m.IsPlayer()) {
        // The player's step counter and running flag are kept by the walk queue; other mobiles
        // carry their own fields.
        const WalkQueue::State& w = WalkQueue::state();
        in.walkFrame = w.stepCounter;
        in.running = w.animRunning;
    } else {
        in.walkFrame = m.walkFrame;
        in.running = m.running != 0;
    }
    return in;
}

// The frame rectangle of the mobile drawing: one pixel left and up of the frame's own box.
render::Rect PlaceMobileFrame(const render::AnimFrame& f, bool mirrored, int ax, int ay)
{
    render::Rect r;
    // Mirroring swaps the sides of the centre. With width 40, cx 15 and ax 100 the plain frame
    // spans 84 to 124, the mirrored one 74 to 114.
    r.left = ax - (mirrored ? f.width - f.cx : f.cx) - 1;
    r.right = r.left + f.width;
    r.bottom = ay - f.cy - 1;
    r.top = r.bottom - f.height;
    // A frame that ends above the anchor is stretched down to it, so the rectangle includes the
    // ground point. With cy 3, height 60 and ay 200 the top is 136 and the bottom goes from 196 to
    // 200. A negative cy reaches below the anchor and keeps its own bottom.
    if (f.cy >= 0)
        r.bottom = ay;
    return r;
}

// The frame rectangle of corpses and seated people.
render::Rect PlaceFrame(const render::AnimFrame& f, bool mirrored, int ax, int ay)
{
    render::Rect r;
    r.left = ax - (mirrored ? f.width - f.cx : f.cx);
    r.right = r.left + f.width;
    r.bottom = ay - f.cy;
    r.top = r.bottom - f.height;
    if (f.cy >= 0)
        r.bottom = ay;
    return r;
}

void Widen(render::Rect& r, const render::Rect& by)
{
    r.left = std::min(r.left, by.left);
    r.top = std::min(r.top, by.top);
    r.right = std::max(r.right, by.right);
    r.bottom = std::max(r.bottom, by.bottom);
}

int CellShiftOf(int right, int anchorX)
{
    // Counts how many 44-pixel cells the picture reaches to the right, measured from the left edge
    // of the anchor's cell. A right edge 20 past the anchor gives 42 and no shift, 30 gives 52 and
    // one, 70 gives 92 and two.
    const int v = right - anchorX + 22;
    return v > 44 ? v / 44 : 0;
}

// The item a dying mobile wore on an emptied layer, from its corpse.
CObj* CorpseItemFor(const CMobile& m, int layer)
{
    // Only serials with the top bit set belong to dying mobiles; others have no corpse to look in.
    if (!(m.serial & 0x80000000u))
        return nullptr;
    CCorpse* corpse = DyingMobiles::FindCorpse(m.serial);
    if (!corpse)
        return nullptr;
    const uint32_t serial = corpse->EquipmentSerial(layer);
    if (!serial)
        return nullptr;
    // The corpse names its equipment by serial, so the item itself has to be found among the
    // contents; it may be absent, which gives null.
    for (CObj* item = corpse->contents; item; item = item->nextObj)
        if (item->IsDynamic() && static_cast<CDynamicObj*>(item)->serial == serial)
            return item;
    return nullptr;
}

CObj* WornItem(const CMobile& m, int layer)
{
    // The mobile's own layer wins; the corpse is asked only for an empty one.
    CObj* item = m.layers[layer];
    return item ? item : CorpseItemFor(m, layer);
}

// The body a worn item is drawn with: its animation number through "body.def", 400-999 only;
// -1 when it is not drawn.
int WornItemBody(const CObj& item, int mobileBody, int* entryHue)
{
    int anim = ItemAnimation(item.graphic);
    // The entry's hue is handed out here but not applied; callers use it when the item has no hue.
    // It is left untouched without an entry, which is why callers start it at -1.
    if (const ArtTableEntry* e = BodyDefEntry(anim)) {
        if (entryHue)
            *entryHue = e->hue;
        anim = BodyDefAlternative(anim);
    }
    if (anim < 400 || anim > 999)
        return -1;
    // This swap comes after the remapping and the range test, so it works on the final number.
    if (anim == 538 && (mobileBody == 401 || mobileBody == 745))
        anim = 986;
    return anim;
}

struct MountInfo {
    bool draw = false;
    int body = 0;
    int raise = 0;
    int hue = 0;
    int action = 0;
};

MountInfo MountOf(const CObj& mountItem, int riderAction)
{
    MountInfo info;
    info.hue = mountItem.hue;
    int graphic = mountItem.graphic;
    const int mountBody = GetMountBody(graphic);
    // A remapped mount body gets a substitute graphic. The substitutes, 16031 to 16038, have no
    // row in the mount table, so such a mount takes its body from the tile data and its raise
    // stays 0.
    if (const ArtTableEntry* e = BodyDefEntry(mountBody)) {
        if (mountItem.hue == 0)
            info.hue = e->hue;
        graphic = RemappedMountGraphic(BodyDefAlternative(mountBody));
    }
    if (const MountRow* row = FindMountRow(graphic)) {
        info.body = row->body;
        info.raise = row->raise;
        info.action = MountAction(row->body, true, riderAction);
    } else {
        info.body = ItemAnimation(graphic);
        info.action = riderAction;
    }
    // 13 is the answer of MountAction for a rider's action that shows no mount; the raise stays
    // valid even then.
    info.draw = info.action != 13;
    return info;
}

bool MountIsLarge(const CMobile& m)
{
    const CObj* mount = m.layers[CMobile::LAYER_MOUNT];
    return m.mounted && mount && IsLargeBody(GetMountBody(mount->graphic));
}

// The hue with the partial mark when the item's art keeps colours of its own.
int PartlyHued(const CObj& item, int hue)
{
    if (TileData::ItemFlags(item.displayGraphic) & objectdraw::FLAG_PARTIAL_HUE)
        hue |= render::BLIT_PARTIAL;
    return hue;
}

// Hue bits of a worn item: the grey hue greys the whole item, colours of its own included.
int WornItemHue(const CObj& item, int hue)
{
    return hue == objectdraw::GREY_HUE ? hue : PartlyHued(item, hue);
}

void Blit(const FrameFind& f, bool mirrored, int hue, int x, int y, const render::Rect& clip)
{
    // The frame must be FOUND, since group and frame are both dereferenced.
    render::FrameBlit(mirrored, static_cast<uint16_t>(hue), x, y, clip, f.group->palette(), f.frame->runs);
}

// The worn items of a people body, in facing order, each drawn at (ax, ay).
template <class Draw> void ForEachWornItem(const CMobile& m, int facing, bool skipMount, Draw&& draw)
{
    // Graphic 8270 on layer 22 hides hair on whichever layer it lies, in addition to what
    // IsLayerCovered hides.
    const bool hideHair = m.layers[22] && m.layers[22]->graphic == 8270;
    const uint8_t* order = LayerOrder(facing, AlternateLayerOrder(m.layers[13]));
    // Position 0 of each order is the mount, so starting at 1 leaves it out. The drawing does so
    // because it has already painted the mount under the body.
    for (int pos = skipMount ? 1 : 0; pos < 25; ++pos) {
        const int layer = order[pos];
        if (layer == CMobile::LAYER_BACKPACK)
            continue;
        CObj* item = WornItem(m, layer);
        if (!item || IsLayerCovered(layer, m.layers))
            continue;
        if (hideHair && IsHairItem(item))
            continue;
        draw(layer, *item);
    }
}

// Everything the rectangle and drawing of one mobile share.
struct MobileFrame {
    int body = 0;
    int facing = 0;
    bool mirrored = false;
    int ax = 0, ay = 0;
    AnimInput in;
};

MobileFrame FrameSetUp(const CMobile& m)
{
    MobileFrame mf;
    mf.body = mobiledraw::DrawnBody(m.graphic);
    mf.facing = m.direction & 7;
    mf.mirrored = FacingIsMirrored(mf.facing);
    mobiledraw::GetScreenAnchor(m, mf.ax, mf.ay);
    mf.in = InputOf(m);
    return mf;
}

FrameFind BodyFrame(CMobile& m, const MobileFrame& mf)
{
    // Works on a copy of the stored action, because GetAnimIndex may overwrite it.
    int action = m.action, group = 0, frame = 0;
    GetAnimIndex(mf.body, mf.facing, mf.in, action, group, frame, &m);
    // Only a movement cycle is stored. A playing action keeps its original number in the mobile,
    // as it would otherwise be translated again on the next look-up.
    if (mf.in.actionFrame < 0)
        m.action = static_cast<uint16_t>(action);
    FrameFind f = FindFrame(group, frame);
    // The count is taken whenever the group exists, even if the wanted frame does not.
    if (f.group)
        m.actionFrameCount = static_cast<uint16_t>(f.group->frameCount());
    return f;
}

// The frame of a layer body (a worn item or a mount) under the mobile's state: the layer's own
// movement cycle while no action plays, else `action` with the mobile's action frame and index.
FrameFind LayerFrame(const CMobile& m, const MobileFrame& mf, int layerBody, int action, bool clampToLast)
{
    // `action` is a copy, so a layer's own cycle does not reach the mobile. The group must be
    // fetched right after GetAnimIndex, while the set it selected is still in force.
    int group = 0, frame = 0;
    GetAnimIndex(layerBody, mf.facing, mf.in, action, group, frame, &m);
    return FindFrame(group, frame, clampToLast);
}

int DefaultActionOf(const CMobile& m)
{
    return m.action;
}

} // namespace

namespace mobiledraw {

namespace {

struct State {
    ServiceSlot<MobileDrawServices, NullMobileDrawServices> services;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void SetServices(MobileDrawServices* services)
{
    state().services.install(services);
}

MobileDrawServices& Services()
{
    return state().services.get();
}

int DrawnBody(int body)
{
    // Bodies 402 and 403 are drawn with the frames of 400 and 401.
    return body == 402 || body == 403 ? body - 2 : body;
}

void GetScreenAnchor(const CMobile& m, int& x, int& y)
{
    // One tile along x goes 22 pixels right and 22 down, one along y 22 left and 22 down, and one
    // unit of height lifts by 4. At 100, 90 and height 10 the band top is 190 * 22 - 40 + 20 =
    // 4160.
    const int column = (m.locX - m.locY + DrawManager::FacetWidth()) * 22;
    const int bandTop = (m.locX + m.locY) * 22 - m.drawZ * 4 + 20;
    // The offsets have opposite signs: the walk queue's are added for the player, a mobile's own
    // are taken off.
    if (m.IsPlayer()) {
        const WalkQueue::State& w = WalkQueue::state();
        x = column + w.stepOffsetX + 1;
        y = bandTop + w.stepOffsetY;
    } else {
        x = column - m.stepOffsetX + 1;
        y = bandTop - m.stepOffsetY;
    }
}

void GrowForAttachedEffects(const CMobile& m, render::Rect& r)
{
    // The chain is short and each link is unlinked by its effect before the effect goes.
    for (const AttachedEffectArt* e = m.attachedEffects; e; e = e->next) {
        // Missing art counts as no excess. The height is read again for each effect, so a later
        // one is measured against the rectangle already grown: at 60 rows, a picture of 85 adds 13
        // on both sides and leaves 86.
        const render::ArtImage* art = render::GetArtItem(render::LAND_ART_IDS + (e->graphic & 0x3FFF));
        const int excess = art ? art->height() - (r.bottom - r.top) : 0;
        if (excess <= 0)
            continue;
        // Both sides alike keep the centre the effect is drawn on; an odd excess rounds up so
        // that the rectangle never falls a row short of the picture.
        const int half = (excess + 1) / 2;
        r.top -= half;
        r.bottom += half;
    }
}

void UpdateRect(CMobile& m)
{
    if (SkipDrawHandler::IsSeated(m)) {
        SkipDrawHandler::SeatedUpdateRect(m);
        return;
    }
    MobileFrame mf = FrameSetUp(m);
    // The band top leaves out the step offsets, unlike the anchor, so it stays with the tile
    // during a step.
    m.bandTop = (m.locX + m.locY) * 22 - m.drawZ * 4 + 20;
    const render::Rect point{mf.ax, mf.ay, mf.ax, mf.ay};
    if (mf.body >= NO_BODY_LIMIT) {
        m.SetDrawRect(point);
        return;
    }
    const FrameFind body = BodyFrame(m, mf);
    // Without a record or with an index past its end the previous rectangle stays; an absent frame
    // inside the record shrinks it to the anchor instead.
    if (body.result == FrameFind::NONE || body.result == FrameFind::PAST_END)
        return;
    if (body.result == FrameFind::ZERO_OFFSET) {
        m.SetDrawRect(point);
        return;
    }
    const render::AnimFrame& f = *body.frame;
    render::Rect r = PlaceMobileFrame(f, mf.mirrored, mf.ax, mf.ay);
    const int shadowHeight = f.cy >= 0 ? f.height + f.cy : f.height;
    // Taken before the shadow and the layers widen the rectangle, so it depends on the body's own
    // frame alone.
    m.cellShift = CellShiftOf(r.right, mf.ax);
    if (!BodyHasNoShadow(mf.body)) {
        // Room for the slanted shadow: half its height on the right, and 20 pixels more on the
        // left than PlaceMobileFrame gives.
        r.right += shadowHeight / 2;
        r.left = mf.ax - (mf.mirrored ? f.width - f.cx : f.cx) - 21;
    }
    if (IsPeopleBody(mf.body)) {
        // Read after BodyFrame, which may just have stored a new cycle action.
        const int riderAction = DefaultActionOf(m);
        // Plain number order will do, since the rectangles are only united.
        for (int layer = 1; layer <= CMobile::LAYER_MOUNT; ++layer) {
            if (layer == CMobile::LAYER_BACKPACK)
                continue;
            const CObj* item = WornItem(m, layer);
            if (!item)
                continue;
            if (layer == CMobile::LAYER_MOUNT) {
                const int mountBody = GetMountBody(item->graphic);
                int layerBody = -1;
                // Three sources for the mount: a substitute for a remapped body, the fixed box of
                // a table mount, which needs no frame look-up, or the animation of the item
                // itself.
                if (BodyDefEntry(mountBody)) {
                    layerBody = ItemAnimation(RemappedMountGraphic(BodyDefAlternative(mountBody)));
                } else if (FindMountRow(item->graphic)) {
                    render::Rect mr;
                    GetMountRect(item->graphic, mf.ax, mf.ay, mr.right, mr.left, mr.top, mr.bottom);
                    Widen(r, mr);
                    continue;
                } else {
                    layerBody = ItemAnimation(item->graphic);
                }
                if (layerBody < 400 || layerBody > 999)
                    continue;
                const FrameFind mount = LayerFrame(m, mf, layerBody, riderAction, false);
                if (mount.result != FrameFind::FOUND)
                    continue;
                render::Rect mr = PlaceMobileFrame(*mount.frame, mf.mirrored, mf.ax, mf.ay);
                // Half the width more on the right leaves room for the mount's shadow.
                mr.right += mount.frame->width / 2;
                Widen(r, mr);
                continue;
            }
            const int itemBody = WornItemBody(*item, mf.body, nullptr);
            if (itemBody < 0)
                continue;
            const FrameFind worn = LayerFrame(m, mf, itemBody, riderAction, false);
            if (worn.result == FrameFind::FOUND)
                Widen(r, PlaceMobileFrame(*worn.frame, mf.mirrored, mf.ax, mf.ay));
        }
    }
    GrowForAttachedEffects(m, r);
    m.SetDrawRect(r);
}

void CalcFrameRect(CMobile& m, render::Rect& out)
{
    if (SkipDrawHandler::IsSeated(m)) {
        // The seated routine answers by setting the mobile's draw rectangle, so the stored one is
        // saved and put back around it.
        const render::Rect kept = m.GetDrawRect();
        SkipDrawHandler::SeatedUpdateRect(m);
        out = m.GetDrawRect();
        m.SetDrawRect(kept);
        return;
    }
    MobileFrame mf = FrameSetUp(m);
    m.bandTop = (m.locX + m.locY) * 22 - m.drawZ * 4 + 20;
    // The anchor point is the answer for every early return below.
    out = render::Rect{mf.ax, mf.ay, mf.ax, mf.ay};
    if (mf.body >= NO_BODY_LIMIT)
        return;
    const FrameFind body = BodyFrame(m, mf);
    if (body.result != FrameFind::FOUND)
        return;
    // Unlike UpdateRect this leaves out the body's shadow and attached effects and does not store
    // the rectangle. It does update the band top and cell shift, and BodyFrame may store the
    // action.
    out = PlaceMobileFrame(*body.frame, mf.mirrored, mf.ax, mf.ay);
    m.cellShift = CellShiftOf(out.right, mf.ax);
    if (!IsPeopleBody(mf.body))
        return;
    for (int layer = 1; layer <= CMobile::LAYER_MOUNT; ++layer) {
        const CObj* item = layer == CMobile::LAYER_BACKPACK ? nullptr : WornItem(m, layer);
        if (!item)
            continue;
        int layerBody;
        if (layer == CMobile::LAYER_MOUNT) {
            layerBody = GetMountBody(item->graphic);
            if (BodyDefEntry(layerBody))
                layerBody = ItemAnimation(RemappedMountGraphic(BodyDefAlternative(layerBody)));
        } else {
            layerBody = WornItemBody(*item, mf.body, nullptr);
        }
        if (layerBody < 400 || layerBody > 999)
            continue;
        const FrameFind f = LayerFrame(m, mf, layerBody, m.action, false);
        if (f.result != FrameFind::FOUND)
            continue;
        render::Rect lr = PlaceMobileFrame(*f.frame, mf.mirrored, mf.ax, mf.ay);
        if (layer == CMobile::LAYER_MOUNT)
            lr.right += f.frame->width / 2;
        Widen(out, lr);
    }
}

// The mobile, its mount and what it wears. True when the drawing went through to the end, with
// `clip` the rectangle it was drawn in: the attached effects follow in the same one.
bool DrawMobileBody(CMobile& m, const render::Rect& clipIn, render::Rect& clip)
{
    // Each return of false tells DrawClip to draw no attached effects. `clip` is set before the
    // first of them, so it also holds a usable rectangle when a seated mobile returns true.
    const bool isPlayer = m.IsPlayer();
    const int ownHue = m.hue;
    int baseHue = ownHue;
    if (const ArtTableEntry* e = BodyDefEntry(m.graphic); e && ownHue == 0)
        baseHue = e->hue;
    clip = clipIn;
    if (DrawnBody(m.graphic) >= NO_BODY_LIMIT)
        return false;
    if (SkipDrawHandler::IsSeated(m))
        return SkipDrawHandler::SeatedDrawClip(m, clipIn);

    MobileDrawServices& services = Services();
    const bool hidden = (m.statusFlags & 0x80) != 0;
    // -1 means no fixed hue. Later cases override earlier ones: notoriety, then grey for a hidden
    // mobile, then the connection set, then the page customer.
    int fixedHue = -1;
    bool kept = false;
    if (isPlayer) {
        if (hidden)
            fixedHue = objectdraw::GREY_HUE;
    } else {
        const CPlayerMobile* player = CObjectManager::state().lists.player;
        const bool fighting = services.targeting() || (player && player->warMode);
        // The notoriety hue is for the mobile under the pointer while targeting or at war, and for
        // the current combatant or highlight. The test for serial 0 keeps a mobile without a
        // serial from matching a service that answers 0.
        if ((fighting && services.mobileUnderPointer() == &m) ||
            (m.serial != 0 &&
             (m.serial == services.combatantSerial() || m.serial == services.highlightSerial())))
            fixedHue = GetNotorietyHue(&m);
        if (hidden)
            fixedHue = objectdraw::GREY_HUE;
        // `kept` exempts the clothing from the greying that a ghost player or a ghost mobile
        // brings.
        if (services.inConnectionObjectSet(m.serial))
            fixedHue = 8, kept = true;
        if (m.serial != 0 && m.serial == services.pageCustomerSerial()) {
            // A page customer who is also in the connection set gets 368 instead of 53.
            fixedHue = fixedHue == 8 ? 368 : 53;
            kept = true;
        }
    }
    const bool ghostly = PlayerIsGhost() || m.IsGhost();

    MobileFrame mf = FrameSetUp(m);
    const DrawManager::State& ds = DrawManager::state();
    // Large bodies and mounts are cut off at their band top here; the part below it is drawn in
    // slices, during which this cut must not apply. The band top is a world position, so the view
    // offset comes off first.
    if (!CBigMobComponent::DrawingSlice() && (IsLargeBody(mf.body) || MountIsLarge(m)))
        clip.bottom = std::min(clip.bottom, m.bandTop - ds.viewOffsetY);
    if (clip.top >= clip.bottom)
        return false;
    // Anchors are passed to the blitters in world coordinates, so the offset has to be set before
    // the first shadow or frame is drawn.
    render::SetFrameViewOffset(ds.viewOffsetX, ds.viewOffsetY);

    FrameFind body = BodyFrame(m, mf);
    if (body.result != FrameFind::FOUND) {
        // The stored rectangle shrinks to the anchor, as in UpdateRect.
        if (body.result == FrameFind::ZERO_OFFSET)
            m.SetDrawRect(render::Rect{mf.ax, mf.ay, mf.ax, mf.ay});
        // Only a missing record is missing animation; a frame past the record's end draws nothing.
        if (isPlayer && body.result == FrameFind::NONE)
            services.missingAnimation();
        return false;
    }
    // The fixed hue comes before the mobile's own one. The player's body is never greyed as a
    // ghost, only when hidden.
    int hue = fixedHue >= 0 ? fixedHue : baseHue;
    if (!isPlayer && ghostly && !kept)
        hue = objectdraw::GREY_HUE;

    // The shadow goes first, so the body covers it. The player casts none while hidden or a ghost.
    if (!BodyHasNoShadow(mf.body) && !(isPlayer && (hidden || m.IsGhost())))
        render::ShadowBlit(mf.mirrored, mf.ax, mf.ay, clip, body.frame->runs);

    int raise = 0;
    const CObj* mountItem = m.layers[CMobile::LAYER_MOUNT];
    if (mountItem) {
        const MountInfo mount = MountOf(*mountItem, m.action);
        // A table mount raises its rider also while the rider's action shows no mount.
        raise = mount.raise;
        if (mount.draw) {
            // The rider's frame may lie past the end of a shorter mount action, so the last frame
            // is held: frame 6 in a group of five shows frame 4.
            const FrameFind mf2 = LayerFrame(m, mf, mount.body, mount.action, true);
            if (mf2.result == FrameFind::FOUND) {
                render::ShadowBlit(mf.mirrored, mf.ax, mf.ay, clip, mf2.frame->runs);
                // A ghost player's own body stays in colour, its mount does not.
                Blit(mf2, mf.mirrored, ghostly ? objectdraw::GREY_HUE : mount.hue, mf.ax, mf.ay, clip);
            }
        }
        // The mount's look-up chose its own animation set; the rider's frame is found again.
        hue = fixedHue >= 0 ? fixedHue : baseHue;
        if (!isPlayer && ghostly)
            hue = objectdraw::GREY_HUE;
        // With the rider's animation set selected once more, a frame can be missing only if it is
        // missing for the body itself; then nothing more is drawn.
        body = BodyFrame(m, mf);
        if (body.result != FrameFind::FOUND)
            return false;
    }
    // Only the rider and clothes move up by the raise; the mount and the shadows stay on the
    // ground. A raise of 9 puts the rider 9 pixels higher, -5 puts it 5 lower.
    Blit(body, mf.mirrored, hue, mf.ax, mf.ay - raise, clip);

    if (!IsPeopleBody(mf.body))
        return true;
    // Taken after the last BodyFrame, so the clothes follow the action the body was drawn with.
    const int riderAction = m.action;
    // The mount position is skipped, as it is already on the screen. An item without a body or
    // frame is passed over and the rest still drawn.
    ForEachWornItem(m, mf.facing, true, [&](int, const CObj& item) {
        int entryHue = -1;
        const int itemBody = WornItemBody(item, mf.body, &entryHue);
        if (itemBody < 0)
            return;
        const FrameFind worn = LayerFrame(m, mf, itemBody, riderAction, false);
        if (worn.result != FrameFind::FOUND)
            return;
        int itemHue;
        if (isPlayer) {
            // The item's own hue comes before the one from "body.def", which fills in only for an
            // item with hue 0 and an existing entry.
            itemHue = hidden ? objectdraw::GREY_HUE : (item.hue == 0 && entryHue >= 0 ? entryHue : item.hue);
            if (!hidden)
                itemHue = WornItemHue(item, itemHue);
        } else {
            // For others a fixed hue colours the clothes as well as the body, so the item's hue
            // counts only without one.
            itemHue = fixedHue >= 0 ? fixedHue : (item.hue == 0 && entryHue >= 0 ? entryHue : item.hue);
            // An item that keeps its own colours keeps them under a fixed hue too.
            if (ghostly && !kept)
                itemHue = objectdraw::GREY_HUE;
            else
                itemHue = WornItemHue(item, itemHue);
        }
        Blit(worn, mf.mirrored, itemHue, mf.ax, mf.ay - raise, clip);
    });
    return true;
}

void DrawClip(CMobile& m, const render::Rect& clipIn)
{
    // Effects attached to the mobile are drawn over it, centred on its picture, and only where
    // its picture is drawn: a large creature's bands draw the part below its cell, so drawn here
    // as well that part would be drawn twice.
    render::Rect clip;
    if (DrawMobileBody(m, clipIn, clip) && m.attachedEffects)
        render::DrawAttachedEffects(m.attachedEffects, m.ScreenRect(), clip);
}

bool HitTest(const CMobile& mConst, int x, int y)
{
    // The cast is needed because BodyFrame writes to the mobile; the two fields it changes are
    // saved below and restored before returning.
    CMobile& m = const_cast<CMobile&>(mConst);
    if (DrawnBody(m.graphic) >= NO_BODY_LIMIT)
        return false;
    if (SkipDrawHandler::IsSeated(m))
        return SkipDrawHandler::SeatedHitTest(m, x, y);
    // Picking must not change the stored action the drawing keeps.
    const uint16_t keptAction = m.action;
    const uint16_t keptCount = m.actionFrameCount;
    MobileFrame mf = FrameSetUp(m);
    bool hit = false;
    const FrameFind body = BodyFrame(m, mf);
    // The body is tried first; worn items and the mount are looked up only when it misses. Layer
    // order does not matter here, as one hit is enough.
    if (body.result == FrameFind::FOUND)
        hit = render::FrameHitTest(x, y, mf.mirrored, mf.ax, mf.ay, body.frame->runs);
    if (!hit && IsPeopleBody(mf.body)) {
        // The mount is included this time, since there is no separate pass for it as in the
        // drawing.
        ForEachWornItem(m, mf.facing, false, [&](int layer, const CObj& item) {
            if (hit)
                return;
            const int layerBody = layer == CMobile::LAYER_MOUNT ? GetMountBody(item.graphic)
                                                                : WornItemBody(item, mf.body, nullptr);
            if (layerBody < 0 || (layer != CMobile::LAYER_MOUNT && (layerBody < 400 || layerBody > 999)))
                return;
            // Layers are looked up with the action stored before BodyFrame ran.
            const FrameFind f = LayerFrame(m, mf, layerBody, keptAction, false);
            if (f.result == FrameFind::FOUND)
                hit = render::FrameHitTest(x, y, mf.mirrored, mf.ax, mf.ay, f.frame->runs);
        });
    }
    m.action = keptAction;
    m.actionFrameCount = keptCount;
    return hit;
}

// ---------------------------------------------------------------------------------------------
// Corpses

namespace {

void CorpseAnchor(const CCorpse& c, int& x, int& y)
{
    // A corpse does not step, so unlike a mobile's anchor this has no movement offset.
    x = (c.locX - c.locY + DrawManager::FacetWidth()) * 22 + 1;
    y = (c.locX + c.locY) * 22 - c.locZ * 4 + 20;
}

// The corpse's content item worn on a layer, or null.
CObj* CorpseWorn(const CCorpse& c, int layer)
{
    // Serial 0 marks a layer without equipment.
    const uint32_t serial = c.EquipmentSerial(layer);
    if (!serial)
        return nullptr;
    for (CObj* item = c.contents; item; item = item->nextObj)
        if (item->IsDynamic() && static_cast<CDynamicObj*>(item)->serial == serial)
            return item;
    return nullptr;
}

// The body a corpse's worn item is drawn with, and the hue the corpse table gives it.
int CorpseItemBody(const CObj& item, int* entryHue)
{
    int anim = ItemAnimation(item.graphic);
    ArtTable* corpseDef = DefTables::Get(DefTables::Corpse);
    // The range test keeps the 16-bit cast from wrapping a larger number onto another entry.
    if (corpseDef && anim >= 0 && anim <= 0xFFFF && corpseDef->HasEntry(static_cast<uint16_t>(anim))) {
        // Written only for an item without a hue of its own, so a caller that starts with -1 can
        // read -1 as "use the item's hue".
        if (entryHue && item.hue == 0)
            *entryHue = corpseDef->FindEntry(static_cast<uint16_t>(anim))->hue;
        anim = BodyDefAlternative(anim);
    }
    return anim >= 400 && anim <= 999 ? anim : -1;
}

} // namespace

void CorpseUpdateRect(CCorpse& c)
{
    int ax, ay;
    CorpseAnchor(c, ax, ay);
    c.bandTop = ay;
    // A corpse carries the body it shows in its amount field.
    const int body = c.amount;
    const render::Rect point{ax, ay, ax, ay};
    if (body >= NO_BODY_LIMIT) {
        c.SetDrawRect(point);
        return;
    }
    // Bit 0x80 of the direction picks the pose and not the facing, so it is masked here, while
    // GetCorpseAnimIndex below gets the whole byte.
    const bool mirrored = FacingIsMirrored(c.direction & 7);
    int group = 0, frame = 0;
    const int converted = GetCorpseAnimIndex(body, c.direction, group, frame);
    const FrameFind f = FindFrame(group, frame);
    if (f.result != FrameFind::FOUND) {
        c.SetDrawRect(point);
        return;
    }
    // No room is added for a shadow, because corpses are drawn without one.
    render::Rect r = PlaceFrame(*f.frame, mirrored, ax, ay);
    c.cellShift = CellShiftOf(r.right, ax);
    // People are recognised by the converted body, which the drawing tests as well, so both agree
    // on whether clothes are shown.
    if (IsPeopleBody(converted)) {
        for (int layer = 0; layer < 25; ++layer) {
            const CObj* item = layer == CMobile::LAYER_BACKPACK ? nullptr : CorpseWorn(c, layer);
            const int itemBody = item ? CorpseItemBody(*item, nullptr) : -1;
            if (itemBody < 0)
                continue;
            int g = 0, fr = 0;
            GetCorpseAnimIndex(itemBody, c.direction, g, fr);
            const FrameFind wf = FindFrame(g, fr);
            if (wf.result == FrameFind::FOUND)
                Widen(r, PlaceFrame(*wf.frame, mirrored, ax, ay));
        }
    }
    c.SetDrawRect(r);
}

void CorpseDrawClip(CCorpse& c, const render::Rect& clipIn)
{
    const int body = c.amount;
    int baseHue = c.hue;
    ArtTable* corpseDef = DefTables::Get(DefTables::Corpse);
    if (corpseDef && c.hue == 0 && body >= 0 && body <= 0xFFFF &&
        corpseDef->HasEntry(static_cast<uint16_t>(body)))
        baseHue = corpseDef->FindEntry(static_cast<uint16_t>(body))->hue;
    // While the corpse's serial is still listed among the dying mobiles, the corpse is not drawn.
    if (body >= NO_BODY_LIMIT || DyingMobiles::Contains(c.serial, 0))
        return;
    const bool grey = (c.statusFlags & 0x80) != 0;
    int ax, ay;
    CorpseAnchor(c, ax, ay);
    const DrawManager::State& ds = DrawManager::state();
    render::Rect clip = clipIn;
    // Each corpse is cut at its band top, not just large ones, unless a slice is being drawn. The
    // band top comes from CorpseUpdateRect.
    if (!CBigMobComponent::DrawingSlice())
        clip.bottom = std::min(clip.bottom, c.bandTop - ds.viewOffsetY);
    if (clip.top >= clip.bottom)
        return;
    render::SetFrameViewOffset(ds.viewOffsetX, ds.viewOffsetY);
    const int facing = c.direction & 7;
    const bool mirrored = FacingIsMirrored(facing);
    int group = 0, frame = 0;
    const int converted = GetCorpseAnimIndex(body, c.direction, group, frame);
    const FrameFind f = FindFrame(group, frame);
    if (f.result != FrameFind::FOUND) {
        c.SetDrawRect(render::Rect{ax, ay, ax, ay});
        return;
    }
    const bool ghostPlayer = PlayerIsGhost();
    const int hue = ghostPlayer ? objectdraw::GREY_HUE : grey ? objectdraw::GREY_HUE : baseHue;
    Blit(f, mirrored, hue, ax, ay, clip);
    if (!IsPeopleBody(converted))
        return;
    // The order follows the robe the corpse wears on layer 13, found by its serial, as a corpse
    // has no layer pointers of its own here.
    const uint8_t* order = LayerOrder(facing, AlternateLayerOrder(CorpseWorn(c, 13)));
    for (int pos = 0; pos < 25; ++pos) {
        const int layer = order[pos];
        // Leaving out the mount by its layer number works for each order, so the loop can start at
        // position 0.
        if (layer == CMobile::LAYER_BACKPACK || layer == CMobile::LAYER_MOUNT)
            continue;
        const CObj* item = CorpseWorn(c, layer);
        if (!item)
            continue;
        int entryHue = -1;
        const int itemBody = CorpseItemBody(*item, &entryHue);
        if (itemBody < 0)
            continue;
        int g = 0, fr = 0;
        GetCorpseAnimIndex(itemBody, c.direction, g, fr);
        const FrameFind wf = FindFrame(g, fr);
        if (wf.result != FrameFind::FOUND)
            continue;
        // An entry hue of 0 or more means that the item has none itself and the corpse table
        // supplies it.
        int itemHue = entryHue >= 0 ? entryHue : item->hue;
        // Only a ghost player greys a corpse's clothes; an item's own grey hue is a colour like any
        // other and leaves a partly hued item its own colours.
        itemHue = ghostPlayer ? objectdraw::GREY_HUE : PartlyHued(*item, itemHue);
        Blit(wf, mirrored, itemHue, ax, ay, clip);
    }
}

bool CorpseHitTest(const CCorpse& c, int x, int y)
{
    // Clothes are not tested: only a point on the body's own frame hits a corpse.
    if (c.amount >= NO_BODY_LIMIT)
        return false;
    int ax, ay;
    CorpseAnchor(c, ax, ay);
    int group = 0, frame = 0;
    GetCorpseAnimIndex(c.amount, c.direction, group, frame);
    const FrameFind f = FindFrame(group, frame);
    return f.result == FrameFind::FOUND &&
           render::FrameHitTest(x, y, FacingIsMirrored(c.direction & 7), ax, ay, f.frame->runs);
}

} // namespace mobiledraw
