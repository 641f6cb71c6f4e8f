/*
 * Runs the visual effects of the world: missiles that fly to a cell or a mobile, animations that
 * stand at a cell or on a mobile, and lightning. The message and sequence functions at the end go
 * through the static makers, which fill in an effect, give it a draw item or chain its art onto a
 * mobile, and add it to the gump list. Update then moves it, changes its frame and lists it again,
 * and deletes it when its time or flight is over. The destructor undoes the links and moves a
 * waiting sequence on.
 */
#include "gumps/MissileGump.h"

#include "gumps/GumpManager.h"
#include "render/AnimData.h"
#include "render/ArtLookup.h"
#include "render/DrawManager.h"
#include "render/Spans.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/Sequence.h"
#include "world/TileData.h"

#include <algorithm>
#include <cmath>

namespace {

bool LiveMobile(const CMobile* mobile)
{
    // Tells only that a mobile is registered at this address. Where the mobile was remembered from
    // earlier, targetLive checks the serial as well.
    return mobile && PointerRegistry::state().IsValid(mobile);
}

// 256 steps a turn, truncated toward zero.
int RadiansToAngle256(double r)
{
    // The factor is slightly above 1/pi, so a half turn comes to 128.003 and truncates to 128; a
    // value just below would give 127. A quarter turn gives 64 and its negative -64.
    return static_cast<int>(r * 128 * 0.31831724770174946);
}

uint8_t TicksOf(long n)
{
    // Tick counts are bytes, so a longer time is held at 255 instead of wrapping, and a negative
    // one becomes 0.
    return static_cast<uint8_t>(std::clamp<long>(n, 0, 255));
}

// The whole part of a position in flight within [lo, hi] (lo for NaN): a conversion of a double
// outside the target type's range is undefined.
int16_t WholeWithin(double v, int lo, int hi)
{
    // Written as a negated comparison because comparing NaN gives false, which sends it here. The
    // upper bound is applied while the value is still a double, so the conversion is in range.
    if (!(v > lo))
        return static_cast<int16_t>(lo);
    return static_cast<int16_t>(std::min(v, static_cast<double>(hi)));
}

} // namespace

// --- the draw item ------------------------------------------------------------------------------

CEffectDrawItem::CEffectDrawItem(CMissileGump* ownerIn, double x, double y, double z)
    : owner(ownerIn), posX(x), posY(y), posZ(z)
{
    // Only the cell is worked out. The maker lists the item later, once the effect's screen
    // position and angle are set.
    takeCell();
}

void CEffectDrawItem::takeCell()
{
    // A cell off the map would be listed in some other cell of the wrapping draw table; past an
    // edge of the wrap area, though, the world holds the cells seen across it under coordinates
    // on the player's side, up to a wrap width beyond the edge. Heights stay in the signed byte
    // the messages carry, with room for the explosions' + 1.
    const FacetInfo& facet = GetFacetInfo(MapManager::Facet());
    const int w = CMissileGump::MapWidth(), h = CMissileGump::MapHeight();
    // With a map width of 1000 and a wrap of 600, x may run from -600 to 1199: the larger of 1000
    // and 1200, less one.
    locX = WholeWithin(posX, -facet.RWRAP, std::max(w, 2 * facet.RWRAP) - 1);
    locY = WholeWithin(posY, -facet.BWRAP, std::max(h, 2 * facet.BWRAP) - 1);
    locZ = WholeWithin(posZ, -128, 128);
}

CEffectDrawItem::~CEffectDrawItem()
{
    // Either side may go first. Deleted on its own, the item clears the owner's link, and the next
    // Update finds the effect without a draw item and ends it. Deleted by the effect, it finds its
    // owner already null.
    if (listed)
        RemoveFromDrawList();
    if (owner && owner->drawItem == this)
        owner->drawItem = nullptr;
}

void CEffectDrawItem::ShiftCell(int dx, int dy)
{
    // The exact position has to move with the cell, because Relist works the cell out from it
    // again and would otherwise put the item back at the old coordinates. The owner's aim is
    // shifted for the same reason.
    CDrawItem::ShiftCell(dx, dy);
    posX += dx;
    posY += dy;
    if (CMissileGump* e = owner.get())
        e->ShiftCells(dx, dy);
}

void CEffectDrawItem::Relist()
{
    // The item leaves its old list before its cell changes, since the draw lists are kept by cell.
    if (listed)
        RemoveFromDrawList();
    takeCell();
    AddToDrawList();
}

void CEffectDrawItem::UpdateRect()
{
    render::Rect r{};
    const CMissileGump* e = owner;
    if (e && e->gumpArtRandom) {
        int w = 0, h = 0;
        render::GumpArt::GetSize(e->currentGraphic, w, h);
        // Gump art stands on its point, centred: 40 by 100 pixels at 200,300 covers 180 to 220
        // across and 200 to 300 down.
        r = {e->x - w / 2, e->y - h, e->x - w / 2 + w, e->y};
    } else if (e) {
        render::EffectArtRect(e->currentGraphic, e->angle, e->x, e->y, r);
    }
    const DrawManager::State& d = DrawManager::state();
    // The effect keeps screen coordinates, while draw rectangles include the view offset;
    // MobileScreenPosition makes the opposite conversion.
    SetDrawRect(render::Rect{r.left + d.viewOffsetX, r.top + d.viewOffsetY, r.right + d.viewOffsetX,
                             r.bottom + d.viewOffsetY});
}

void CEffectDrawItem::DrawClip(const render::Rect& clip)
{
    const CMissileGump* e = owner;
    // Without a living owner there is no graphic or position to draw from, so nothing is drawn.
    if (!e || !PointerRegistry::state().IsValid(e))
        return;
    if (e->gumpArtRandom) {
        int w = 0, h = 0;
        render::GumpArt::GetSize(e->currentGraphic, w, h);
        if (w <= 0 || h <= 0)
            return;
        // Hues count from 1, with 0 for none, so hue 1 selects index 0 here. The other drawing
        // path takes the hue as it stands.
        const bool hued = e->hue > 0;
        if (hued)
            render::SetCurrentHue(e->hue - 1);
        render::GumpArt::DrawClipped(hued ? render::SpanHue : render::SpanCopyTransparent, e->currentGraphic,
                                     clip, e->x - w / 2, e->y - h, render::GetDrawTargetPixels(),
                                     render::GetDrawTargetPitch(), clip.bottom);
        return;
    }
    render::DrawEffectArt(e->currentGraphic, e->angle, e->x, e->y, clip, e->hue, e->renderMode);
}

// --- the effect ---------------------------------------------------------------------------------

CMissileGump::State& CMissileGump::state()
{
    static State s;
    return s;
}

void CMissileGump::SeedRandom(uint32_t seed)
{
    // Random frames come from one generator shared by the effects, so the same seed repeats them
    // only if the draws are made in the same order.
    state().random.Seed(seed);
}

int CMissileGump::Random(int n)
{
    return state().random.Next(n);
}

CMissileGump::CMissileGump()
{
    name = "missile gump";
    // Effects take no mouse input, so a click goes through them to the world. The constructor does
    // not add the effect to the gump list; the makers do that when it is complete.
    noHitTest = true;
}

CMissileGump::~CMissileGump()
{
    if (drawItem) {
        CEffectDrawItem* item = drawItem;
        // Both links are cut before the delete, so the item's destructor does not reach back into
        // this dying effect.
        drawItem = nullptr;
        item->owner = nullptr;
        delete item;
    }
    // Runs after the draw item is gone, but acts only for an effect on a mobile: one at a cell has
    // no target, and a flying one is not fixed.
    detach();
    // A sequence moves on to its next node, except while the whole gump list is torn down.
    if (sequence && !CGumpManager::InTeardown())
        CSequence::Step(sequence);
}

int CMissileGump::MapWidth()
{
    return GetMapWidthByFacet(MapManager::Facet());
}

int CMissileGump::MapHeight()
{
    return GetMapHeightByFacet(MapManager::Facet());
}

bool CMissileGump::OnMap(int cx, int cy)
{
    return cx >= 0 && cy >= 0 && cx < MapWidth() && cy < MapHeight();
}

void CMissileGump::CellScreenPosition(int cx, int cy, int z, bool bottom, int& sx, int& sy)
{
    const DrawManager::State& d = DrawManager::state();
    // One cell east moves 22 pixels right and 22 down, one cell south 22 left and 22 down, and
    // each step of height 4 up. For cell 10,4 at height 5, a facet width of 100 and no view
    // offset, this gives 2332 and, with the bottom added, 331.
    sx = (cx - cy + DrawManager::FacetWidth()) * 22 - d.viewOffsetX;
    sy = (cx + cy) * 22 - z * 4 - d.viewOffsetY + (bottom ? 43 : 0);
}

void CMissileGump::MobileScreenPosition(const CMobile* mobile, int& sx, int& sy)
{
    const DrawManager::State& d = DrawManager::state();
    // The middle of the mobile's draw rectangle, so the result is as fresh as that rectangle. The
    // mobile must be alive.
    sx = (mobile->GetDrawRect().left + mobile->GetDrawRect().right) / 2 - d.viewOffsetX;
    sy = (mobile->GetDrawRect().top + mobile->GetDrawRect().bottom) / 2 - d.viewOffsetY;
}

void CMissileGump::setGraphic(int graphic, bool keepDirection)
{
    tickCounter = 0;
    const AnimDataEntry& entry = AnimData::Entry(graphic);
    // An animation entry lists its frames as offsets from the base graphic. Its interval is a
    // default which setUpFixed replaces until the first frame change.
    if (entry.frameCount > 0) {
        animdata = true;
        frameInterval = entry.interval;
        baseGraphic = static_cast<uint16_t>(graphic);
        // For these effects the field is not a graphic but the index of the current offset, which
        // stepFrame advances.
        lastGraphic = 0;
        currentGraphic = static_cast<uint16_t>(graphic + entry.offsets[0]);
        return;
    }
    baseGraphic = currentGraphic = static_cast<uint16_t>(graphic);
    // Without an entry, the tile's quality serves as the number of frames: graphic 14000 with
    // quality 10 runs to 14009. A quality of 0 or 1 leaves a single frame, as does a fixed
    // direction.
    const int frames = TileData::Item(graphic & 0x3FFF).quality;
    lastGraphic = static_cast<uint16_t>(keepDirection ? graphic : graphic + std::max(frames - 1, 0));
}

void CMissileGump::attachTo(CMobile* mobile)
{
    target = mobile;
    targetSerial = mobile->serial;
    // The mobile draws from this copy, so graphic, hue and mode have to be set before attaching.
    // Later frame changes reach it through Update.
    art = AttachedEffectArt{currentGraphic, angle, hue, renderMode, nullptr};
    // Appended at the end, so effects stay in the order they were attached. The chain points into
    // this object, and detach has to take the link out before the effect dies.
    AttachedEffectArt** tail = &mobile->attachedEffects;
    while (*tail)
        tail = &(*tail)->next;
    *tail = &art;
}

void CMissileGump::detach()
{
    if (!fixed || drawItem || !target)
        return;
    // Read before the target is cleared, because targetLive looks at it.
    const bool live = targetLive();
    CMobile* mobile = target;
    target = nullptr;
    // The chain belonged to the mobile; once that is gone there is nothing to unlink, and
    // following the pointer would read freed memory.
    if (!live)
        return;
    // Walking the links instead of the nodes lets the first entry be removed in the same way as a
    // later one.
    for (AttachedEffectArt** link = &mobile->attachedEffects; *link; link = &(*link)->next)
        if (*link == &art) {
            *link = art.next;
            break;
        }
    // The mobile is drawn again without this effect.
    if (mobile->listed) {
        mobile->RemoveFromDrawList();
        mobile->AddToDrawList();
    }
}

// Toward the target mobile: the unit vector times the speed, the cell step by the same share of
// the screen distance along the larger axis.
void CMissileGump::aimAtTarget()
{
    // The target has to be alive here. Its cell is stored twice: as the place to strike, and as
    // last seen, so that advanceFlight notices when it moves.
    targetCellX = target->locX;
    targetCellY = target->locY;
    targetZ = target->locZ;
    seenTargetX = target->locX;
    seenTargetY = target->locY;
    seenTargetZ = target->locZ;
    int tsx = 0, tsy = 0;
    MobileScreenPosition(target, tsx, tsy);
    targetScreenX = tsx;
    targetScreenY = tsy;
    const double dx = tsx - posX, dy = tsy - posY;
    const double length = std::sqrt(dx * dx + dy * dy);
    // From 100,100 to 130,140 the distance is 50; at 20 pixels a tick the step is 12,16. At
    // distance 0 the step is 0, which avoids the division.
    stepX = length > 0 ? dx / length * speedPixels : 0;
    stepY = length > 0 ? dy / length * speedPixels : 0;
    if (drawItem) {
        // In that example the share is 16/40 = 0.4, so a gap of 5 cells is crossed by 2 in the
        // first tick. Dividing by the larger axis keeps the divisor from 0 unless both are 0,
        // which the inner test covers.
        const double share = std::fabs(dx) >= std::fabs(dy) ? (dx != 0 ? stepX / dx : 0) : stepY / dy;
        drawItem->stepX = (targetCellX - drawItem->posX) * share;
        drawItem->stepY = (targetCellY - drawItem->posY) * share;
        drawItem->stepZ = (targetZ - drawItem->posZ) * share;
    }
    // The byte cast wraps the turned angle: flying right gives 0 - 128, stored as 128, and
    // straight down 64 - 128, stored as 192.
    if (orient)
        angle = static_cast<uint8_t>(RadiansToAngle256(std::atan2(stepY, stepX)) - 128);
}

// Toward a cell: n ticks of equal steps; n = 0 counts as 1, so the effect still arrives on its
// first tick.
void CMissileGump::aimAtCell(int fromCellX, int fromCellY, int fromZ)
{
    const double dx = targetScreenX - posX, dy = targetScreenY - posY;
    // At speed 5 a distance of 300 gives 300 / 20 = 15 steps and 16 ticks left. The fifteenth tick
    // shows the effect on its goal and the sixteenth ends it. The added 10 keeps the divisor above
    // 0 at speed 0.
    const long n = static_cast<long>(std::floor(std::sqrt(dx * dx + dy * dy))) / (2 * speed + 10);
    const double divisor = static_cast<double>(std::max<long>(n, 1));
    stepX = dx / divisor;
    stepY = dy / divisor;
    ticksLeft = TicksOf(n + 1);
    if (drawItem) {
        drawItem->stepX = (targetCellX - fromCellX) / divisor;
        drawItem->stepY = (targetCellY - fromCellY) / divisor;
        drawItem->stepZ = (targetZ - fromZ) / divisor;
    }
    if (orient)
        angle = static_cast<uint8_t>(RadiansToAngle256(std::atan2(stepY, stepX)) - 128);
}

CMissileGump* CMissileGump::Moving(int graphic, CMobile* source, int sx, int sy, int sz, CMobile* targetIn,
                                   int tx, int ty, int tz, int speed, bool fixedDirection, bool explodeIn,
                                   int hueIn, int mode)
{
    // A mobile that is no longer live is treated as absent, so the given cell takes its place and
    // has to pass the map test below.
    if (source && !LiveMobile(source))
        source = nullptr;
    if (targetIn && !LiveMobile(targetIn))
        targetIn = nullptr;
    // The server's coordinates are unsigned 16-bit: a cell off the map has no place to fly from or to.
    if ((!source && !OnMap(sx, sy)) || (!targetIn && !OnMap(tx, ty)))
        return nullptr;
    auto* e = new CMissileGump();
    e->setGraphic(graphic, fixedDirection);
    // Animated graphics keep the interval of their entry; the others change frame at every tick.
    e->frameInterval = e->animdata ? e->frameInterval : 1;
    e->explode = explodeIn;
    e->orient = !fixedDirection;
    e->hue = hueIn;
    e->renderMode = mode;
    e->speed = std::clamp(speed, 0, 255);
    // Used when following a mobile: speed 7 flies 20 pixels a tick, and from speed 125 on the
    // value stays at 255. Flights to a cell take their ticks from the plain speed instead.
    e->speedPixels = static_cast<uint8_t>(std::clamp(2 * speed + 6, 0, 255));
    int startX = 0, startY = 0;
    int cellX = sx, cellY = sy, cellZ = sz;
    if (source) {
        MobileScreenPosition(source, startX, startY);
        cellX = source->locX;
        cellY = source->locY;
        cellZ = source->locZ;
    } else {
        CellScreenPosition(sx, sy, sz, true, startX, startY);
    }
    e->posX = e->x = startX;
    e->posY = e->y = startY;
    // Made before aiming, because both aim methods also set the cell steps of the draw item.
    e->drawItem = new CEffectDrawItem(e, cellX, cellY, cellZ);
    if (targetIn) {
        e->target = targetIn;
        e->targetSerial = targetIn->serial;
        e->aimAtTarget();
    } else {
        e->targetCellX = static_cast<int16_t>(tx);
        e->targetCellY = static_cast<int16_t>(ty);
        e->targetZ = static_cast<int16_t>(tz);
        int tsx = 0, tsy = 0;
        CellScreenPosition(tx, ty, tz, true, tsx, tsy);
        e->targetScreenX = tsx;
        e->targetScreenY = tsy;
        e->aimAtCell(cellX, cellY, cellZ);
    }
    // Listed only now, since the drawn rectangle depends on the angle found by aiming. From the
    // next call on the effect belongs to the gump list and ends itself in Update, so a caller must
    // not delete it.
    e->drawItem->AddToDrawList();
    CGumpManager::AddGump(e, nullptr);
    return e;
}

void CMissileGump::setUpFixed(int graphic, int speedIn, int duration, bool reverseIn, bool bounceIn,
                              int hueIn, int mode)
{
    setGraphic(graphic, false);
    fixed = true;
    // The effect goes at the update that finds 1 or less: a duration of 9 lasts until the ninth
    // update, and 0 and 1 both end at the first.
    ticksLeft = TicksOf(duration);
    // A byte, as the interval is: past speed 10 it wraps (11 gives 0, which the byte counter
    // reaches only when it comes round; 12 gives 255), so such an effect holds its first frame.
    frameInterval = static_cast<uint8_t>(11 - speedIn);
    reverse = reverseIn;
    bounce = bounceIn;
    hue = hueIn;
    renderMode = mode;
}

void CMissileGump::placeAtCell(int cx, int cy, int cz, bool bottom)
{
    targetCellX = static_cast<int16_t>(cx);
    targetCellY = static_cast<int16_t>(cy);
    targetZ = static_cast<int16_t>(cz);
    int sx = 0, sy = 0;
    CellScreenPosition(cx, cy, cz, bottom, sx, sy);
    // The screen position is set before the item is listed, as its rectangle is worked out from
    // it. Adding to the gump list comes last and completes the effect, so the graphic and timing
    // must be set before this call.
    posX = x = sx;
    posY = y = sy;
    drawItem = new CEffectDrawItem(this, cx, cy, cz);
    drawItem->AddToDrawList();
    CGumpManager::AddGump(this, nullptr);
}

CMissileGump* CMissileGump::FixedAtCell(int graphic, int cx, int cy, int cz, int speed, int duration,
                                        bool reverseIn, bool bounceIn, int hueIn, int mode)
{
    // Coordinates from outside are held to the map here. Explosions go straight to
    // FixedAtWorldCell, as a missile's goal may have been shifted past the edge along with the
    // world.
    if (!OnMap(cx, cy))
        return nullptr;
    return FixedAtWorldCell(graphic, cx, cy, cz, speed, duration, reverseIn, bounceIn, hueIn, mode);
}

CMissileGump* CMissileGump::FixedAtWorldCell(int graphic, int cx, int cy, int cz, int speed, int duration,
                                             bool reverseIn, bool bounceIn, int hueIn, int mode)
{
    auto* e = new CMissileGump();
    e->setUpFixed(graphic, speed, duration, reverseIn, bounceIn, hueIn, mode);
    e->placeAtCell(cx, cy, cz, true);
    return e;
}

CMissileGump* CMissileGump::FixedOnMobile(int graphic, CMobile* mobile, int speed, int duration,
                                          bool reverseIn, bool bounceIn, int hueIn, int mode)
{
    if (!LiveMobile(mobile))
        return nullptr;
    auto* e = new CMissileGump();
    // Set up first and attached second, because attaching copies the graphic, hue and mode.
    e->setUpFixed(graphic, speed, duration, reverseIn, bounceIn, hueIn, mode);
    e->attachTo(mobile);
    // Listing the mobile again makes its drawing take in the new effect, which has no draw item of
    // its own.
    if (mobile->listed) {
        mobile->RemoveFromDrawList();
        mobile->AddToDrawList();
    }
    CGumpManager::AddGump(e, nullptr);
    return e;
}

CMissileGump* CMissileGump::Lightning(CMobile* mobile, int hueIn, int mode)
{
    if (!LiveMobile(mobile))
        return nullptr;
    // The flash takes the mobile's cell and is not attached, so it stays there if the mobile walks
    // on. Hue and mode can be set afterwards because drawing reads them from the effect each time.
    CMissileGump* e = MakeSplash(mobile->locX, mobile->locY, mobile->locZ);
    if (!e)
        return nullptr;
    e->hue = hueIn;
    e->renderMode = mode;
    return e;
}

CMissileGump* CMissileGump::MakeSplash(int cx, int cy, int cz)
{
    if (!OnMap(cx, cy))
        return nullptr;
    auto* e = new CMissileGump();
    e->gumpArtRandom = true;
    e->fixed = true;
    e->baseGraphic = LIGHTNING_FIRST;
    e->lastGraphic = LIGHTNING_FIRST + LIGHTNING_FRAMES - 1;
    // Starts on a random frame and, with an interval of 1, picks another at each update until the
    // sixth removes it.
    e->currentGraphic = static_cast<uint16_t>(LIGHTNING_FIRST + Random(LIGHTNING_FRAMES));
    e->ticksLeft = 6;
    e->frameInterval = 1;
    e->placeAtCell(cx, cy, cz, false);
    return e;
}

// The registry says only that some mobile lives at the address: a freed mobile's memory may
// already hold another one, which the serial tells apart.
bool CMissileGump::targetLive() const
{
    return LiveMobile(target) && target->IsStill(targetSerial);
}

void CMissileGump::ShiftBy(int dx, int dy)
{
    // Position and goal move by the same amount, so the steps worked out earlier still lead to the
    // goal.
    x += dx;
    y += dy;
    posX += dx;
    posY += dy;
    targetScreenX += dx;
    targetScreenY += dy;
}

void CMissileGump::ShiftCells(int dx, int dy)
{
    // The goal cell has to follow as well, since the explosion is placed there at the end.
    targetCellX = static_cast<int16_t>(targetCellX + dx);
    targetCellY = static_cast<int16_t>(targetCellY + dy);
    // A followed mobile moved with the world is no move of its own: the aim stays.
    seenTargetX = static_cast<int16_t>(seenTargetX + dx);
    seenTargetY = static_cast<int16_t>(seenTargetY + dy);
}

void CMissileGump::stepFrame()
{
    // The byte counter changes the frame when it reaches the interval; an interval of 0 (an
    // unanimated entry) is reached only when the counter wraps.
    if (++tickCounter != frameInterval)
        return;
    tickCounter = 0;
    if (animdata) {
        const AnimDataEntry& entry = AnimData::Entry(baseGraphic);
        // At least 1, so the remainder below cannot divide by 0. With three offsets the index goes
        // 0, 1, 2 and back to 0.
        const int count = std::max<int>(entry.frameCount, 1);
        lastGraphic = static_cast<uint16_t>((lastGraphic + 1) % count);
        frameInterval = entry.interval;
        currentGraphic = static_cast<uint16_t>(baseGraphic + entry.offsets[lastGraphic]);
    } else if (gumpArtRandom) {
        // Any frame from the first to the last, both included, so the same one may come up twice
        // in a row.
        currentGraphic = static_cast<uint16_t>(baseGraphic + Random(lastGraphic - baseGraphic + 1));
    } else if (reverse) {
        // Without bounce, frames 10 to 13 in reverse show 10, 13, 12, 11, 10 and so on, since each
        // effect starts on its first frame.
        if (currentGraphic <= baseGraphic) {
            if (bounce) {
                reverse = false;
                // The minimum keeps an effect with a single frame from stepping past its last
                // graphic.
                currentGraphic = static_cast<uint16_t>(std::min<int>(baseGraphic + 1, lastGraphic));
            } else {
                currentGraphic = lastGraphic;
            }
        } else {
            --currentGraphic;
        }
    } else if (currentGraphic >= lastGraphic) {
        // Bouncing over 10 to 13 shows 13, 12, 11, 10, 11: the end frames are not doubled. With a
        // single frame there is nothing to turn back to, and the base graphic stays.
        if (bounce && lastGraphic > baseGraphic) {
            reverse = true;
            currentGraphic = static_cast<uint16_t>(lastGraphic - 1);
        } else {
            currentGraphic = baseGraphic;
        }
    } else {
        ++currentGraphic;
    }
}

// One tick of flight; false when the effect arrived (and is gone).
bool CMissileGump::advanceFlight()
{
    // Tells an effect that has lost its mobile from one that flies to a cell and had none from the
    // start.
    if (target.held() && !targetLive()) {
        // A mobile that goes takes the effects that follow it along.
        delete this;
        return false;
    }
    if (target) {
        // Aimed again only when the mobile has changed place; otherwise the old steps still hold.
        if (target->locX != seenTargetX || target->locY != seenTargetY || target->locZ != seenTargetZ)
            aimAtTarget();
        if (std::fabs(posX - targetScreenX) <= ARRIVAL_DISTANCE &&
            std::fabs(posY - targetScreenY) <= ARRIVAL_DISTANCE) {
            // The explosion is a separate effect that takes over the hue and mode. It is made
            // before the delete, while the goal can still be read.
            if (explode)
                FixedAtWorldCell(EXPLOSION_AT_OBJECT, targetCellX, targetCellY, targetZ + 1, 10, 9, false, false,
                            hue, renderMode);
            delete this;
            return false;
        }
        posX += stepX;
        posY += stepY;
    } else {
        // Here the step comes before the count, so a flight with one tick left still covers its
        // last stretch before it ends.
        posX += stepX;
        posY += stepY;
        if (ticksLeft <= 1) {
            if (explode)
                FixedAtWorldCell(EXPLOSION_AT_CELL, targetCellX, targetCellY, targetZ, 10, 13, false, false, hue,
                            renderMode);
            delete this;
            return false;
        }
        --ticksLeft;
    }
    x = static_cast<int>(posX);
    y = static_cast<int>(posY);
    return true;
}

void CMissileGump::Update()
{
    if (drawItem && !fixed) {
        // On false the object has been deleted, so nothing of it may be touched after this.
        if (!advanceFlight())
            return;
    } else if (!drawItem && (!fixed || !targetLive())) {
        delete this;
        return;
    }
    const uint16_t before = currentGraphic;
    stepFrame();
    const bool changed = currentGraphic != before;
    if (fixed) {
        if (ticksLeft <= 1) {
            delete this;
            return;
        }
        --ticksLeft;
        // A standing effect is listed again only when its frame changed, as nothing else about it
        // moves.
        if (!changed)
            return;
        if (!drawItem) {
            // The mobile draws from the attached copy, so the new frame has to be written there
            // before the mobile is listed again.
            art.graphic = currentGraphic;
            if (target->listed) {
                target->RemoveFromDrawList();
                target->AddToDrawList();
            }
            return;
        }
        drawItem->Relist();
        return;
    }
    // The cell position runs along with the screen position, which keeps the missile at the right
    // depth among the things it passes. It is listed again every tick, even with an unchanged
    // frame.
    drawItem->posX += drawItem->stepX;
    drawItem->posY += drawItem->stepY;
    drawItem->posZ += drawItem->stepZ;
    drawItem->Relist();
}

// --- the constructors the messages and sequences use ----------------------------------------------

namespace {

CMissileGump* MakeGraphicEffect(int kind, CMobile* source, CMobile* target, int graphic, int sx, int sy,
                                int sz, int tx, int ty, int tz, int speed, int duration, bool reverse,
                                bool bounce, bool fixedDirection, bool explode, int hue, int mode)
{
    // Kinds 1 and 3 happen on the source mobile and give nothing without one, kind 2 uses the
    // source cell, and kind 0 takes a mobile or a cell at either end. Other kinds make no effect.
    switch (kind) {
    case 0:
        return CMissileGump::Moving(graphic, source, sx, sy, sz, target, tx, ty, tz, speed, fixedDirection,
                                    explode, hue, mode);
    case 1:
        return source ? CMissileGump::Lightning(source, hue, mode) : nullptr;
    case 2:
        return CMissileGump::FixedAtCell(graphic, sx, sy, sz, speed, duration, reverse, bounce, hue, mode);
    case 3:
        return source
                   ? CMissileGump::FixedOnMobile(graphic, source, speed, duration, reverse, bounce, hue, mode)
                   : nullptr;
    default:
        return nullptr;
    }
}

CMobile* SequenceEffectMobile(uint32_t serial)
{
    // Serial 0, an unknown serial and an object that is not a mobile all give null.
    CDynamicObj* obj = serial ? CObjectManager::GetObjBySerial(serial) : nullptr;
    return obj && obj->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(obj)) : nullptr;
}

} // namespace

void CreateGraphicEffectHued(int kind, CMobile* source, CMobile* target, int graphic, int sx, int sy, int sz,
                             int tx, int ty, int tz, int speed, int duration, bool reverse, bool bounce,
                             bool fixedDirection, bool explode, int hue, int mode)
{
    // The result can be dropped, because a finished effect is already in the gump list and deletes
    // itself.
    MakeGraphicEffect(kind, source, target, graphic, sx, sy, sz, tx, ty, tz, speed, duration, reverse, bounce,
                      fixedDirection, explode, hue, mode);
}

void CreateGraphicEffect(int kind, CMobile* source, CMobile* target, int graphic, int sx, int sy, int sz,
                         int tx, int ty, int tz, int speed, int duration, bool reverse, bool bounce,
                         bool fixedDirection, bool explode)
{
    MakeGraphicEffect(kind, source, target, graphic, sx, sy, sz, tx, ty, tz, speed, duration, reverse, bounce,
                      fixedDirection, explode, 0, 0);
}

void CreateMovingEffectLocToLoc(int graphic, int sx, int sy, int sz, int tx, int ty, int tz, int speed,
                                bool fixedDirection, bool explode)
{
    CMissileGump::Moving(graphic, nullptr, sx, sy, sz, nullptr, tx, ty, tz, speed, fixedDirection, explode, 0,
                         0);
}

void CreateMovingEffectLocToObj(int graphic, int sx, int sy, int sz, CMobile* target, int speed,
                                bool fixedDirection, bool explode)
{
    // The zeros stand in the place of the target cell, which Moving reads only if the mobile is
    // null or no longer live.
    CMissileGump::Moving(graphic, nullptr, sx, sy, sz, target, 0, 0, 0, speed, fixedDirection, explode, 0, 0);
}

void CreateMovingEffectObjToLoc(int graphic, CMobile* source, int tx, int ty, int tz, int speed,
                                bool fixedDirection, bool explode)
{
    CMissileGump::Moving(graphic, source, 0, 0, 0, nullptr, tx, ty, tz, speed, fixedDirection, explode, 0, 0);
}

void CreateMovingEffectObjToObj(int graphic, CMobile* source, CMobile* target, int speed, bool fixedDirection,
                                bool explode)
{
    CMissileGump::Moving(graphic, source, 0, 0, 0, target, 0, 0, 0, speed, fixedDirection, explode, 0, 0);
}

bool PlaySequenceEffect(CSequence* sequence, int type, const SequenceEffectData& d)
{
    const bool hued = type >= SEQ_HUED_FIXED_AT_CELL;
    // A hued type lies 9 above its plain one, so one switch serves both; the plain types get hue
    // and mode 0.
    const int plain = hued ? type - 9 : type;
    CMobile* source = SequenceEffectMobile(d.source);
    CMobile* target = SequenceEffectMobile(d.target);
    const int hue = hued ? d.hue : 0, mode = hued ? d.renderMode : 0;
    CMissileGump* e = nullptr;
    switch (plain) {
    case SEQ_FIXED_AT_CELL:
        e = CMissileGump::FixedAtCell(d.graphic, d.sourceX, d.sourceY, d.sourceZ, d.speed, d.duration,
                                      d.reverse, d.bounce, hue, mode);
        break;
    case SEQ_FIXED_ON_OBJECT:
        // A null source needs no test here, since this maker and Lightning both refuse it.
        e = CMissileGump::FixedOnMobile(d.graphic, source, d.speed, d.duration, d.reverse, d.bounce, hue,
                                        mode);
        break;
    case SEQ_LIGHTNING:
        e = CMissileGump::Lightning(source, hue, mode);
        break;
    // One call covers all four, because Moving uses the mobile where there is one and the cell
    // otherwise.
    case SEQ_MOVE_CELL_TO_CELL:
    case SEQ_MOVE_CELL_TO_OBJECT:
    case SEQ_MOVE_OBJECT_TO_CELL:
    case SEQ_MOVE_OBJECT_TO_OBJECT:
        e = CMissileGump::Moving(d.graphic, source, d.sourceX, d.sourceY, d.sourceZ, target, d.targetX,
                                 d.targetY, d.targetZ, d.speed, d.fixedDirection, d.explode, hue, mode);
        break;
    default:
        break;
    }
    // With no effect made, nothing will step the sequence later, so the caller learns it from the
    // result.
    if (!e)
        return false;
    // From here on the end of the effect moves the sequence to its next node, through the
    // destructor.
    e->sequence = sequence;
    return true;
}
