/*
 * Runs the player's own steps from request to finished animation. RequestStep checks the cells,
 * appends a record and sends it; ConfirmStep and AnimateStep then work on the same queue
 * independently, and a record leaves it once it is both confirmed and animated. Records before
 * animIndex are animated but unconfirmed, those from animIndex to pending still wait for their
 * animation. An answer that does not fit the queue empties it and blocks new steps until
 * ResetToPosition or Clear. The draw height functions at the end turn the state of a step into the
 * height of a mobile and the offset of the view.
 */
#include "world/WalkQueue.h"

#include "config/ConfigOptions.h"
#include "core/ServiceSlot.h"
#include "core/VTReport.h"
#include "platform/Clock.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "world/Facets.h"
#include "world/HouseDesigner.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/PathFind.h"
#include "world/TileData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Means that no height was found, and is low enough to lose against real heights in the std::max
// calls below.
constexpr int NO_Z = -128;
// The free height a standing place needs, equal to the height BuildCellStackUncached gives a
// mobile.
constexpr int HEADROOM = 16;
// Predicted positions west of this column wrap with the facet.
constexpr int WRAP_LIMIT_X = 5120;

CPlayerMobile* WalkingPlayer()
{
    return CObjectManager::state().lists.player;
}

uint32_t NowSeconds()
{
    return GetTime() / 1000;
}

// Number 0 is used only by the first step after Clear or ResetToPosition: 255 is followed by 1.
void AdvanceSequence(WalkQueue::State& s)
{
    s.sequence = static_cast<uint8_t>(s.sequence + 1);
    if (s.sequence == 0)
        s.sequence = 1;
}

// Drops all records and refuses new ones until blocked is lifted. While resyncSent is set, further
// mismatches send no second request.
void Resynchronise(WalkQueue::State& s)
{
    if (!s.resyncSent) {
        WalkQueue::Services().sendResyncRequest();
        s.resyncSent = true;
    }
    s.blocked = true;
    s.pending = 0;
    s.animIndex = 0;
}

// Keeps the order of the rest. The caller must lower animIndex if the removed record lay before
// it; if it lay at animIndex, that index now names the next record.
void RemoveRecord(WalkQueue::State& s, int index)
{
    for (int i = index + 1; i < s.pending; ++i)
        s.records[i - 1] = s.records[i];
    --s.pending;
}

// Land with these ids gets no entry in a cell stack, so it neither carries nor blocks. The id is
// masked first: 0x4002 counts as 2.
bool IsLandSkipped(int id)
{
    id &= TileData::ID_MASK;
    return id == 2 || (id >= 430 && id <= 437) || id == 475;
}

// Only the SOLID bit is lost: such an object no longer blocks, but a surface or bridge that is not
// impassable can still be stood on.
bool DropsSolidInPassThrough(const CObj& obj, uint32_t flags)
{
    const int g = obj.graphic;
    if (g == 1682 || g == 1781 || g == 1782 || g == 2118 || g == 2163)
        return true;
    if (obj.IsDynamic() && obj.IsMovable())
        return true;
    return (flags & TILE_DOOR) != 0;
}

// The walk check names a cell wrapped into the facet's wrap area, while what lies beyond an edge
// of that area is listed under the coordinates on the player's side of the edge (x -1 beside
// x 0): both name one cell.
bool SameCell(int itemX, int itemY, int x, int y)
{
    if (itemX == x && itemY == y)
        return true;
    const FacetInfo& facet = GetFacetInfo(MapManager::Facet());
    // Without a wrap area only equal coordinates match; this also keeps the remainders below from
    // dividing by zero.
    if (facet.RWRAP <= 0 || facet.BWRAP <= 0)
        return false;
    // The remainder keeps the sign of v, hence the added limit: with a limit of 5120, -1 becomes
    // 5119.
    auto wrap = [](int v, int limit) { return (v % limit + limit) % limit; };
    return wrap(itemX, facet.RWRAP) == wrap(x, facet.RWRAP) &&
           wrap(itemY, facet.BWRAP) == wrap(y, facet.BWRAP);
}

// On the same base the lower entry comes first. Full ties compare false both ways, so the sort in
// CalcNewZ leaves them in stack order.
bool CompareCellEntries(const CellStackEntry& a, const CellStackEntry& b)
{
    return a.baseZ != b.baseZ ? a.baseZ < b.baseZ : a.height < b.height;
}

// Confirms the record of `sequence`: the map centre follows a move, an animated first record
// goes, an animated later one means the client and the server disagree.
void ConfirmRecord(WalkQueue::State& s, int sequence, bool sample)
{
    int index = -1;
    for (int i = 0; i < s.pending; ++i) {
        if (s.records[i].sequence == sequence) {
            index = i;
            break;
        }
    }
    // The number belongs to no waiting record, so the queue can no longer be matched with the
    // server's view.
    if (index < 0) {
        Resynchronise(s);
        return;
    }
    StepRecord& rec = s.records[index];
    if (sample) {
        // The signed difference lets a clock value that wrapped be recognised; negative samples
        // and those of a minute or more are ignored. The average moves halfway to each sample: 100
        // and 200 give 150.
        const int32_t roundTrip = static_cast<int32_t>(GetTime() - rec.sendTime);
        if (roundTrip >= 0 && roundTrip < 60000)
            s.averageRoundTrip = (s.averageRoundTrip + static_cast<uint32_t>(roundTrip)) / 2;
    }
    // The centre moves on confirmation, not on animation. CheckStep relies on this when it adds
    // only the unconfirmed moves to the centre.
    if (rec.IsMove())
        MapManager::MoveCentre(WalkQueue::DIR_X[rec.direction & 7], WalkQueue::DIR_Y[rec.direction & 7],
                               rec.targetZ);
    // The step has been animated already, so confirmation was all it lacked. Only the oldest
    // record may be in this position; removing it shifts the others down, and animIndex with them.
    if (index < s.animIndex) {
        if (index == 0) {
            RemoveRecord(s, 0);
            --s.animIndex;
        } else {
            Resynchronise(s);
        }
    } else {
        // The record stays until AnimateStep has shown it and removes it.
        rec.confirmed = 1;
    }
}

// Fills the record at `pending` for a step the walk check accepted.
StepRecord& AppendRecord(WalkQueue::State& s, const CPlayerMobile& player, int direction, int z, bool run)
{
    // The caller makes sure that pending is below MAX_PENDING, or this would write past the
    // records.
    StepRecord& rec = s.records[s.pending];
    rec.sequence = s.sequence;
    rec.confirmed = 0;
    rec.run = run ? 1 : 0;
    // The facing before this step: that of the last queued step if there is one, as the player
    // itself turns only when the animation gets there.
    rec.facing =
        static_cast<uint8_t>(s.pending == 0 ? (player.direction & 7) : s.records[s.pending - 1].direction);
    rec.sendTime = GetTime();
    rec.targetZ = static_cast<int8_t>(z);
    rec.direction = static_cast<uint8_t>(direction);
    // A drop counts as big from 11 units below the player's present height: from 20 down to 9, but
    // not to 10.
    rec.bigDrop = rec.IsMove() && z <= player.locZ - 11;
    ++s.pending;
    return rec;
}

// Steps by mouse or key end the following; ForcedStep leaves it on.
void StopFollowing()
{
    CPlayerMobile* player = WalkingPlayer();
    if (player && player->followActive) {
        WalkQueue::Services().overheadText(player, "Stopped following.", false);
        player->followActive = 0;
    }
}

// The height of a stair or bridge under a stepping mobile, by its orientation and the phase m.
int StairHeight(int base, int height, uint32_t flags, int facing, int m)
{
    int r;
    // The two top flag bits give the stair's orientation. Subtracting it leaves r as the direction
    // relative to the stair: 0, 1 and 7 climb, 3 to 5 descend, 2 and 6 cross.
    switch (flags & 0xC0000000u) {
    case 0x40000000u:
        r = facing - 2;
        break;
    case 0x80000000u:
        r = facing + 2;
        break;
    case 0xC0000000u:
        r = facing - 4;
        break;
    default:
        r = facing;
        break;
    }
    // Brings negative values back into 0-7: facing 0 on the first orientation gives -2, which
    // becomes 6.
    r &= 7;
    if (r == 2 || r == 6)
        return base + (height >> 1);
    const bool up = r == 0 || r == 1 || r == 7;
    // For a stair of base 0 and height 20, climbing gives 15 in phase 1 and 20 in phase 2,
    // descending gives 5 and 0; other phases take the middle, 10.
    if (m == 1)
        return up ? base + height - (height >> 2) : base + (height >> 2);
    if (m == 2)
        return up ? base + height : base;
    return base + (height >> 1);
}

// The draw height over a reference cell: the first object whose top is the reference height
// decides (stairs by the phase, anything else its top); otherwise the fall or the reference.
int DrawHeightOver(int x, int y, int refZ, int facing, int m, bool falling, int fallZ)
{
    for (CDrawItem* it = DrawManager::Head(x, y); it; it = it->nextDraw) {
        if (!it->IsObject() || it->IsMobile() || it->locX != x || it->locY != y || it->GetTopZ() != refZ)
            continue;
        const CObj* obj = static_cast<const CObj*>(it);
        const uint32_t flags = obj->GetTileFlags();
        // A bridge decides even during a fall, so fallZ is used only over other objects or none.
        if (flags & TILE_BRIDGE)
            return StairHeight(obj->locZ, obj->GetHeight(), flags, facing, m);
        return falling ? fallZ : it->GetTopZ();
    }
    return falling ? fallZ : refZ;
}

// Height between start and target as the frames of a fall pass; with two frames or fewer there is
// nothing to interpolate and the target is taken at once.
int FallHeight(int start, int target, int done, int frames)
{
    // The first two frames hold the start height. A fall from 30 to 0 over 8 frames is still at 30
    // after frame 2, at 15 after frame 5 and at 0 after frame 8.
    if (done < 2)
        return start;
    if (frames <= 2)
        return target;
    return start + (target - start) * (done - 2) / (frames - 2);
}

// The pace follows the gait the animation is in, which a step takes over from its record only as it
// completes: the pictures the mobile drawing chooses by that gait and the pace then always agree.
int PlayerFramesPerTile(const CPlayerMobile& player, const WalkQueue::State& s)
{
    const render::AnimSpeed speed = render::GraphicManager::state().animSpeed[player.graphic % 1000];
    int frames = s.animRunning ? speed.second : speed.first;
    const bool mounted = player.IsMounted();
    if (mounted)
        frames /= 2;
    // Deeper falls take longer, two more frames for each full 11 units: a drop of 33 adds 6 to the
    // walking pace. Mounted players keep their pace.
    if (s.falling && !mounted)
        frames = speed.first + ((s.fallStartZ - s.fallTargetZ) / 11) * 2;
    // Halving a pace of 1 gives 0, and SetStepOffsets divides by the frame count.
    return std::max(frames, 1);
}

} // namespace

WalkQueue::State& WalkQueue::state()
{
    static State s;
    return s;
}

void WalkQueue::SetServices(WalkServices* services)
{
    state().services.install(services);
}

WalkServices& WalkQueue::Services()
{
    return state().services.get();
}

void WalkQueue::SetCtrlHeld(bool held)
{
    state().ctrlHeld = held;
}

// Forgets all steps and lifts the block without touching the player's position or the drawing;
// ResetToPosition does those too.
void WalkQueue::Clear()
{
    State& s = state();
    s.animRunning = false;
    s.waitForConfirmation = false;
    s.blocked = false;
    s.stepCounter = 0;
    s.frameCounter = 0;
    s.sequence = 0;
    s.animIndex = 0;
    s.pending = 0;
    s.stepsSent = 0;
    s.stepOffsetX = s.stepOffsetY = 0;
    s.falling = false;
}

int WalkQueue::PlayerWalkerMode()
{
    const CPlayerMobile* player = WalkingPlayer();
    if (!player)
        return NORMAL;
    // Tested before the mount, so a ghost passes through whatever it rides.
    if (player->IsGhost() || player->graphic == 987)
        return PASS_THROUGH;
    const CObj* mount = player->layers[CMobile::LAYER_MOUNT];
    if (mount && mount->graphic == 16051)
        return WET;
    return NORMAL;
}

// While such an object lives, BuildCellStack remembers each stack it builds. The world must not
// change meanwhile, or old stacks would be returned. Use one at a time: the destructor switches
// caching off and empties it, even if another is still alive.
WalkQueue::CellStackCache::CellStackCache()
{
    State& s = state();
    s.cellStackRuns.clear();
    s.cellStackPool.clear();
    s.cacheCellStacks = true;
}

WalkQueue::CellStackCache::~CellStackCache()
{
    State& s = state();
    s.cacheCellStacks = false;
    s.cellStackRuns.clear();
    s.cellStackPool.clear();
}

namespace {

int BuildCellStackUncached(CellStackEntry* out, int x, int y, int mode);

} // namespace

// Writes the entries of a cell to out and returns their number. During a CellStackCache scope a
// repeated question is answered by a copy from the pool.
int WalkQueue::BuildCellStack(CellStackEntry* out, int x, int y, int mode)
{
    State& s = state();
    if (!s.cacheCellStacks)
        return BuildCellStackUncached(out, x, y, mode);
    // x takes the upper 32 bits, y and mode 16 bits each. The unsigned casts keep the sign bits of
    // a negative coordinate from spilling into the other fields.
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 |
                         static_cast<uint64_t>(static_cast<uint16_t>(y)) << 16 | static_cast<uint16_t>(mode);
    const auto found = s.cellStackRuns.find(key);
    if (found != s.cellStackRuns.end()) {
        // A run is kept as start and count rather than as a pointer, because the pool may move in
        // memory as it grows.
        const auto [first, count] = found->second;
        std::copy_n(s.cellStackPool.begin() + first, count, out);
        return static_cast<int>(count);
    }
    const int count = BuildCellStackUncached(out, x, y, mode);
    // The run must be recorded before the entries are appended, since the pool's present size is
    // its start. Empty cells are remembered too, with a count of 0.
    s.cellStackRuns.emplace(
        key, std::pair{static_cast<uint32_t>(s.cellStackPool.size()), static_cast<uint32_t>(count)});
    s.cellStackPool.insert(s.cellStackPool.end(), out, out + count);
    return count;
}

namespace {

int BuildCellStackUncached(CellStackEntry* out, int x, int y, int mode)
{
    using W = WalkQueue;
    constexpr int NORMAL = W::NORMAL, WET = W::WET, PASS_THROUGH = W::PASS_THROUGH;
    constexpr int MAX_CELL_STACK = W::MAX_CELL_STACK;
    int count = 0;
    const CPlayerMobile* player = WalkingPlayer();
    // Goes from the top draw item downwards and stops one short of the array's size: CalcNewZ
    // appends one closing entry to the same array. Items beyond that are left out.
    for (CDrawItem* it = DrawManager::GetTopDrawItemInCell(x, y); it && count < MAX_CELL_STACK - 1;
         it = it->prevDraw) {
        if (it->IsEffect() || !SameCell(it->locX, it->locY, x, y))
            continue;
        CellStackEntry e;
        if (it->IsLand()) {
            const int id = MapManager::GetLandTileId(x, y);
            if (IsLandSkipped(id))
                continue;
            const uint32_t flags = TileData::LandFlags(id & TileData::ID_MASK);
            // Which land can carry the player depends on the mode: wet land in WET mode, otherwise
            // land that is not impassable.
            if (mode == WET)
                e.kind = (flags & TILE_WET) ? 7 : 1;
            else
                e.kind = (flags & TILE_IMPASSABLE) ? 1 : 7;
            e.baseZ = static_cast<int16_t>(it->GetBaseZ());
            e.topZ = static_cast<int16_t>(it->GetTopZ());
            e.height = static_cast<int16_t>(e.topZ - e.baseZ);
            // Kept so that GetStandingLimits can recognise land and ask for its height in the
            // step's direction.
            e.item = it;
            out[count++] = e;
            continue;
        }
        // Mobiles are left out here and taken from the mobile list below, where further conditions
        // apply.
        if (!it->IsObject() || it->IsMobile() || it->IsPlayer())
            continue;
        const CObj* obj = static_cast<const CObj*>(it);
        const uint32_t flags = obj->GetTileFlags();
        int kind = 0;
        if (mode == WET) {
            // In WET mode dry objects have no entry at all, so they neither carry nor block.
            if (!(flags & TILE_WET))
                continue;
            kind = 6;
        } else {
            // A surface also fills space, as a ceiling for whoever stands below. One that is
            // impassable as well is SOLID only and gives no footing; a bridge without the surface
            // flag gives footing but bounds nothing.
            if (flags & (TILE_IMPASSABLE | TILE_SURFACE))
                kind |= CellStackEntry::SOLID;
            if (!(flags & TILE_IMPASSABLE)) {
                if (flags & TILE_SURFACE)
                    kind |= CellStackEntry::STANDABLE;
                if (flags & TILE_BRIDGE)
                    kind |= CellStackEntry::BRIDGE;
            }
            if (mode == PASS_THROUGH && DropsSolidInPassThrough(*obj, flags))
                kind &= ~CellStackEntry::SOLID;
            if (obj->IsDynamic() && ((obj->graphic >= 14662 && obj->graphic <= 14692) || obj->graphic == 130))
                kind &= ~CellStackEntry::SOLID;
            // Nothing is left to stand on or run into, so the object would only use up a place in
            // the stack.
            if (kind == 0)
                continue;
        }
        e.kind = static_cast<int16_t>(kind);
        e.baseZ = obj->locZ;
        e.topZ = static_cast<int16_t>(obj->GetTopZ());
        e.height = static_cast<int16_t>(obj->GetHeight());
        e.item = it;
        out[count++] = e;
    }
    // At full stamina the player walks through other mobiles; only on the first facet.
    if (player && mode == NORMAL && MapManager::Facet() == 0 && !(player->statusFlags & 0x10) &&
        player->stamina != player->staminaMax) {
        for (CMobile* m = CObjectManager::state().lists.mobileList.head; m && count < MAX_CELL_STACK - 1;
             m = m->nextMobile) {
            if (m == player || m->detached || !SameCell(m->locX, m->locY, x, y) || m->IsGhost() ||
                (m->statusFlags & 0x10))
                continue;
            CellStackEntry e;
            // A mobile fills 16 units above its feet and is not STANDABLE: it can be in the way,
            // but nobody climbs onto it.
            e.kind = CellStackEntry::SOLID;
            e.baseZ = m->locZ;
            e.topZ = static_cast<int16_t>(m->locZ + 16);
            e.height = 16;
            out[count++] = e;
        }
    }
    return count;
}

} // namespace

// Looks at the cell the step comes from, one cell back from the target x, y. low becomes the
// highest support at or below z, high the greatest height from which the step may reach up.
void WalkQueue::GetStandingLimits(int& low, int& high, int x, int y, int z, int d, int mode)
{
    const int back = (d + 4) & 7;
    const int cx = x + DIR_X[back];
    const int cy = y + DIR_Y[back];
    CellStackEntry* const stack = state().limitStack;
    const int count = BuildCellStack(stack, cx, cy, mode);
    low = NO_Z;
    high = z;
    for (int i = 0; i < count; ++i) {
        const CellStackEntry& e = stack[i];
        // Land may slope, so its height for direction d counts for both limits, instead of its
        // top.
        if (e.item && e.item->IsLand() && e.topZ <= z) {
            const int h = e.item->GetZAt(d);
            low = std::max(low, h);
            high = std::max(high, h);
            continue;
        }
        if ((e.kind & CellStackEntry::SOLID) && e.topZ <= z)
            low = std::max(low, static_cast<int>(e.topZ));
        // A player on a stair may leave it at its full height or at its foot. With topZ 5 equal to
        // z, base 0 and height 10, high rises to 10 and low is at most 0.
        if ((e.kind & CellStackEntry::BRIDGE) && e.topZ == z) {
            high = std::max(high, e.baseZ + e.height);
            low = std::min(low, static_cast<int>(e.baseZ));
        }
    }
    // Allows a small step up: from flat ground at 0 a surface at 2 can be reached, one at 3
    // cannot.
    high += 2;
}

// Looks for a place to stand at x, y. Between solid entries it searches gaps of at least HEADROOM,
// and among the footings there it takes the one nearest to z. A floor at 0 under a ceiling at 20
// gives 0; with the ceiling at 10 the step is blocked.
bool WalkQueue::CalcNewZ(int x, int y, int z, int d, int& newZ)
{
    if (HouseDesigner::Get().InDesignMode()) {
        newZ = z;
        return true;
    }
    const int mode = PlayerWalkerMode();
    int low, high;
    GetStandingLimits(low, high, x, y, z, d, mode);
    CellStackEntry* const stack = state().heightStack;
    int count = BuildCellStack(stack, x, y, mode);
    // A stable insertion sort: the stacks are short, and std::stable_sort would take a buffer
    // from the heap on every call.
    for (int i = 1; i < count; ++i) {
        const CellStackEntry e = stack[i];
        int j = i;
        for (; j > 0 && CompareCellEntries(e, stack[j - 1]); --j)
            stack[j] = stack[j - 1];
        stack[j] = e;
    }
    // Closes the stack with a solid entry above the highest height, so the space over the topmost
    // object is examined like any other gap.
    stack[count++] = CellStackEntry{CellStackEntry::SOLID, 128, 128, 128, nullptr};

    z = std::max(z, low);
    int best = 1000000;
    // Overwritten even when the step is blocked, so callers must not pass a height they still
    // need.
    newZ = NO_Z;
    int prevTop = low;
    int maxTop = NO_Z;
    for (int i = 0; i < count; ++i) {
        const CellStackEntry& e = stack[i];
        // Other entries do not bound a gap; they only offer footing in the loop below.
        if (!(e.kind & CellStackEntry::SOLID))
            continue;
        if (e.baseZ - prevTop >= HEADROOM) {
            for (int j = i - 1; j >= 0; --j) {
                const CellStackEntry& f = stack[j];
                const bool standable = (f.kind & CellStackEntry::STANDABLE) != 0;
                const bool bridge = (f.kind & CellStackEntry::BRIDGE) != 0;
                if (!standable && !bridge)
                    continue;
                // Skips footing that an already passed solid entry rises above, or that has too
                // little room under this one.
                if (f.topZ < maxTop || e.baseZ - f.topZ < HEADROOM)
                    continue;
                // A surface must have its top within reach; for a bridge it is enough that its
                // foot is.
                if (!((standable && f.topZ <= high) || (bridge && f.baseZ <= high)))
                    continue;
                const int distance = std::abs(z - f.topZ);
                if (distance < best) {
                    best = distance;
                    newZ = f.topZ;
                }
            }
        }
        // prevTop starts at low and measures the room, maxTop starts at NO_Z and only tells what
        // is covered. A surface below low therefore remains a possible place to step down to.
        prevTop = std::max(prevTop, static_cast<int>(e.topZ));
        maxTop = std::max(maxTop, static_cast<int>(e.topZ));
    }
    return newZ != NO_Z;
}

// Decides what a step towards d becomes: a move, a slide along one side of a diagonal, a turn, or
// nothing (false). d and z are rewritten to the step to take, so the caller must use them
// afterwards.
bool WalkQueue::CheckStep(int& d, int& z, int move)
{
    State& s = state();
    const CPlayerMobile* player = WalkingPlayer();
    if (!player)
        return false;
    d &= 7;
    const int facing = s.pending == 0 ? (player->direction & 7) : s.records[s.pending - 1].direction;
    if (!move)
        return d != facing;
    int x = MapManager::CentreX();
    int y = MapManager::CentreY();
    int pz = MapManager::CentreZ();
    for (int i = 0; i < s.pending; ++i) {
        const StepRecord& r = s.records[i];
        // Confirmed moves are already part of the map centre; counting them again would predict a
        // cell too far.
        if (r.confirmed || !r.IsMove())
            continue;
        x += DIR_X[r.direction & 7];
        y += DIR_Y[r.direction & 7];
        pz = r.targetZ;
    }
    const bool wrap = x < WRAP_LIMIT_X;
    const FacetInfo& facet = GetFacetInfo(MapManager::Facet());
    auto target = [&](int dir, int& tx, int& ty) {
        tx = x + DIR_X[dir];
        ty = y + DIR_Y[dir];
        if (wrap && facet.RWRAP > 0 && facet.BWRAP > 0) {
            tx = (tx % facet.RWRAP + facet.RWRAP) % facet.RWRAP;
            ty = (ty % facet.BWRAP + facet.BWRAP) % facet.BWRAP;
        }
    };
    auto free = [&](int dir, int& outZ) {
        int tx, ty;
        target(dir, tx, ty);
        return CalcNewZ(tx, ty, pz, dir, outZ);
    };
    // A blocked step turns the player where it stands.
    z = pz;
    if ((d & 1) == 0) {
        // A height of its own, because CalcNewZ overwrites its result on failure and z must keep
        // pz for a turn.
        int sz = 0;
        if (free(d, sz)) {
            z = sz;
            return true;
        }
        return d != facing;
    }
    // Direction 7 has the neighbours 6 and 0.
    const int a = d - 1;
    const int b = (d + 1) & 7;
    int dz = 0, az = 0, bz = 0;
    const bool diagonalFree = free(d, dz);
    const bool aFree = free(a, az);
    const bool bFree = free(b, bz);
    // A diagonal needs both neighbouring cells free as well, so the player cannot cut between two
    // obstacles. Otherwise the step slides to a free neighbour, the clockwise one first.
    if (diagonalFree && aFree && bFree) {
        z = dz;
        return true;
    }
    if (bFree) {
        d = b, z = bz;
        return true;
    }
    if (aFree) {
        d = a, z = az;
        return true;
    }
    return d != facing;
}

bool WalkQueue::RequestStep(int screenDirection, int run, int move)
{
    State& s = state();
    // Noted even if the request is refused below.
    s.lastRequestSeconds = NowSeconds();
    CPlayerMobile* player = WalkingPlayer();
    if (!player || s.blocked || s.pending >= MAX_PENDING || !Services().hasGameSocket())
        return false;
    int d = (screenDirection - 1) & 7;
    int z = player->locZ;
    if (!CheckStep(d, z, move))
        return false;
    // A run of -1 leaves the choice to the pointer's distance.
    bool running = run == -1 ? Services().pointerOutsideWalkRange() : run != 0;
    if (Options::state().AlwaysRun)
        running = true;
    // Comes after AlwaysRun so that exhaustion wins over the option; ghosts are exempt.
    if (!player->IsGhost() && player->stamina <= 1)
        running = false;
    const StepRecord& rec = AppendRecord(s, *player, d, z, running);
    Services().sendWalkRequest(static_cast<uint8_t>(rec.direction | (rec.run ? 0x80 : 0)), rec.sequence,
                               player->PopWalkKey());
    ++s.stepsSent;
    // Only after the record has taken its number and gone out, so the next step gets a new one.
    AdvanceSequence(s);
    Services().closeUnreachableContainers();
    return true;
}

void WalkQueue::StepFromMouse(int screenDirection, int run)
{
    StopFollowing();
    const State& s = state();
    // A new step waits until all queued ones are animated, so holding the mouse does not fill the
    // queue.
    if (s.animIndex == s.pending && !s.blocked)
        RequestStep(screenDirection, run, 1);
}

void WalkQueue::StepFromKey(int screenDirection, uint32_t flags)
{
    StopFollowing();
    const State& s = state();
    const int run = s.ctrlHeld ? 1 : 0;
    // With this bit the key waits like the mouse; without it the step is queued at once, behind
    // any still to be animated.
    if (flags & 0x40000000u) {
        if (s.animIndex == s.pending && !s.blocked)
            RequestStep(screenDirection, run, 1);
        return;
    }
    RequestStep(screenDirection, run, 1);
}

void WalkQueue::ConfirmStep(int sequence)
{
    State& s = state();
    // ResetToPosition sets the count to 0, so an answer to an earlier step must not take it below
    // that.
    if (s.stepsSent > 0)
        --s.stepsSent;
    ConfirmRecord(s, sequence, true);
}

// Queues a step and confirms it at once, without a walk request, a count in stepsSent or a
// round-trip sample. Only its animation remains.
void WalkQueue::ForcedStep(int direction)
{
    State& s = state();
    s.lastRequestSeconds = NowSeconds();
    if (s.blocked)
        return;
    if (s.pending >= MAX_PENDING)
        Resynchronise(s);
    CPlayerMobile* player = WalkingPlayer();
    if (!player || !Services().hasGameSocket())
        return;
    int d = direction & 7;
    int z = 0;
    if (!CheckStep(d, z, 1))
        return;
    const StepRecord& rec = AppendRecord(s, *player, d, z, Services().pointerOutsideWalkRange());
    const int sequence = rec.sequence;
    AdvanceSequence(s);
    ConfirmRecord(s, sequence, false);
}

// Drops all steps and puts the player on the given position, or for sequence -1 back on the map
// centre with its height unchanged. The queue is cleared even without a player.
void WalkQueue::ResetToPosition(int sequence, int x, int y, int z)
{
    State& s = state();
    s.stepsSent = 0;
    CPlayerMobile* player = WalkingPlayer();
    const bool wasListed = player && player->listed;
    // Taken off before the position changes and put back after it, so the draw list does not keep
    // the player under the old cell.
    if (wasListed)
        player->RemoveFromDrawList();
    s.frameCounter = 0;
    s.sequence = 0;
    s.pending = 0;
    s.animIndex = 0;
    s.stepOffsetX = s.stepOffsetY = 0;
    s.blocked = false;
    s.falling = false;
    if (!player)
        return;
    if (sequence == -1) {
        player->locX = static_cast<int16_t>(MapManager::CentreX());
        player->locY = static_cast<int16_t>(MapManager::CentreY());
    } else {
        MapManager::SetPosition(x, y, z);
        player->locX = static_cast<int16_t>(x);
        player->locY = static_cast<int16_t>(y);
        player->locZ = static_cast<int16_t>(z);
    }
    if (wasListed || !player->detached)
        player->AddToDrawList();
    DrawManager::RedrawAll();
    // Reads the step offsets and the queue, so it comes after both have been cleared.
    GetPlayerDrawZ(*player);
    DrawManager::UpdateMaxDrawZ();
}

void WalkQueue::SetStepOffsets(int d, int f)
{
    State& s = state();
    const int frames = std::max(s.framesPerTile, 1);
    // Even directions move 22 pixels on both screen axes, odd ones 44 on a single axis. After one
    // frame of four, direction 0 gives 5 and -5, direction 1 gives 11 and 0.
    const int a = 22 * f / frames;
    const int b = 44 * f / frames;
    static constexpr int SX[8][2] = {{1, 0}, {0, 1}, {1, 0}, {0, 0}, {-1, 0}, {0, -1}, {-1, 0}, {0, 0}};
    static constexpr int SY[8][2] = {{-1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 0}, {-1, 0}, {0, -1}};
    d &= 7;
    s.stepOffsetX = SX[d][0] * a + SX[d][1] * b;
    s.stepOffsetY = SY[d][0] * a + SY[d][1] * b;
}

bool WalkQueue::AwaitingConfirmation()
{
    const State& s = state();
    for (int i = 0; i < s.pending && i < MAX_PENDING; ++i)
        if (!s.records[i].confirmed)
            return true;
    return false;
}

bool WalkQueue::PlayerBetweenCells(int& direction)
{
    const State& s = state();
    const CPlayerMobile* player = WalkingPlayer();
    if (!player || (s.stepOffsetX == 0 && s.stepOffsetY == 0))
        return false;
    direction = player->direction & 7;
    return true;
}

// Advances the step at animIndex by one frame: the fall state first, then the position, the step
// offsets, and last the view that depends on them all.
void WalkQueue::AnimateStep()
{
    State& s = state();
    CPlayerMobile* player = WalkingPlayer();
    if (!player || Services().deathScreenRunning())
        return;
    if (s.pending > 0 && s.animIndex < s.pending && s.records[s.animIndex].bigDrop) {
        // The heights are taken once, at the first frame, and hold for the whole fall.
        if (!s.falling) {
            s.falling = true;
            s.fallStartZ = player->locZ;
            s.fallTargetZ = s.records[s.animIndex].targetZ;
        }
    } else {
        s.falling = false;
    }
    if (player->listed) {
        if (s.pending == 0 && !player->idle) {
            player->RemoveFromDrawList();
            player->idle = 1;
            s.stepCounter = 3;
            player->AddToDrawList();
        } else if (s.pending > 0 && player->idle) {
            player->RemoveFromDrawList();
            player->idle = 0;
            player->AddToDrawList();
        }
    }
    if (s.animIndex >= s.pending)
        return;
    // A copy, because RemoveRecord shifts the array while the direction is still needed for the
    // offsets.
    StepRecord rec = s.records[s.animIndex];
    if (s.waitForConfirmation && !rec.confirmed)
        return;

    player->StopAction();
    player->DirtyEquipmentLights();
    const bool wasListed = player->listed != 0;
    if (wasListed)
        player->RemoveFromDrawList();
    player->lastMoveTime = GetTime();
    ++s.stepCounter;
    const int oldViewX = DrawManager::state().viewOffsetX;
    const int oldViewY = DrawManager::state().viewOffsetY;
    const int oldX = player->locX, oldY = player->locY, oldZ = player->locZ;
    ++s.frameCounter;
    s.framesPerTile = PlayerFramesPerTile(*player, s);

    // A turn completes in its first frame. A move over four frames shows three with growing
    // offsets; the fourth changes the cell and returns the counter, and with it the offset, to 0.
    if (s.frameCounter >= s.framesPerTile || !rec.IsMove()) {
        if (s.falling) {
            const int drop = s.fallStartZ - s.fallTargetZ;
            // Falls of 11 to 21 units pass without cry or sound.
            if (!player->IsGhost() && drop >= 22) {
                Services().overheadText(player, "ouch!", true);
                const int first = (player->graphic & 1) ? 331 : 340;
                Services().playSound(first + std::rand() % 5);
            }
            s.falling = false;
        }
        s.frameCounter = 0;
        s.animRunning = rec.run != 0;
        player->direction = rec.direction;
        if (rec.IsMove()) {
            player->locX = static_cast<int16_t>(player->locX + DIR_X[rec.direction & 7]);
            player->locY = static_cast<int16_t>(player->locY + DIR_Y[rec.direction & 7]);
            player->locZ = rec.targetZ;
            // The design window's storey buttons mark the storey the player now stands on.
            if (HouseDesigner::Get().InDesignMode()) {
                HouseDesigner::Get().UpdatePlaceholderVisibility();
                HouseDesigner::Services().redrawDesignWindow();
            }
        }
        // A confirmed record is finished, and animIndex then names its successor. Otherwise the
        // index moves past it, and ConfirmRecord removes it later.
        if (rec.confirmed) {
            RemoveRecord(s, s.animIndex);
            Services().closeUnreachableContainers();
        } else {
            ++s.animIndex;
        }
    }
    SetStepOffsets(rec.direction, s.frameCounter);
    // Must follow SetStepOffsets: it computes the new view offsets from them, and the difference
    // to the old ones is the scroll.
    GetPlayerDrawZ(*player);
    const int dx = oldViewX - DrawManager::state().viewOffsetX;
    const int dy = oldViewY - DrawManager::state().viewOffsetY;
    if (dx || dy) {
        Services().viewMoved(dx, dy);
        // Scrolling pays only while part of the old picture stays in view; larger jumps redraw
        // everything.
        if (std::abs(dx) < render::GraphicManager::GetScreenWidth() &&
            std::abs(dy) < render::GraphicManager::GetHalfScreenHeight())
            DrawManager::ScrollView(dx, dy);
        else
            DrawManager::RedrawAll();
    }
    if (wasListed || !player->detached)
        player->AddToDrawList();
    if (player->locX != oldX || player->locY != oldY || player->locZ != oldZ)
        DrawManager::UpdateMaxDrawZ();
}

void WalkQueue::PathfindTo(int x, int y, int z)
{
    State& s = state();
    // Once set to 20, the countdown swallows the next 18 calls and lets the 19th through.
    if (--s.pathfindCountdown > 1)
        return;
    s.pathfindCountdown = 20;
    CPlayerMobile* player = WalkingPlayer();
    if (!player)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d", x, y, z);
    Services().overheadText(player, text, false);
    PathNode* goal = PathManager::FindPath(MapManager::CentreX(), MapManager::CentreY(),
                                           MapManager::CentreZ(), x, y, z, 500, 1);
    if (!goal) {
        PathManager::StopWalker();
        return;
    }
    PathManager::StartWalker(goal, player->direction & 7);
    std::snprintf(text, sizeof text, "Pathfinding to %d, %d, %d.", x, y, z);
    Services().overheadText(player, text, false);
}

// ---------------------------------------------------------------------------------------------
// Draw heights

int GetPlayerDrawZ(CPlayerMobile& player)
{
    const WalkQueue::State& s = WalkQueue::state();
    DrawManager::State& ds = DrawManager::state();
    const int halfW = render::GraphicManager::GetHalfScreenWidth();
    const int halfH = render::GraphicManager::GetHalfScreenHeight();
    // One cell along x shifts the view by 22 pixels on both axes; a unit of height shifts it by 4.
    // The step offsets fill the way between two cells.
    ds.viewOffsetX =
        (player.locX - player.locY + DrawManager::FacetWidth()) * 22 - (halfW - 1) + s.stepOffsetX;

    int refX = player.locX, refY = player.locY, refZ = player.locZ;
    int m = s.frameCounter;
    int facing = player.direction & 7;
    // From the third frame on the target cell decides. Seen from there the step runs backwards, so
    // the facing is reversed and the phase counts down: frame 3 gives m 1, frame 4 gives 0.
    if (s.frameCounter >= 3 && s.animIndex < s.pending) {
        const StepRecord& rec = s.records[s.animIndex];
        if (rec.IsMove()) {
            refX += WalkQueue::DIR_X[rec.direction & 7];
            refY += WalkQueue::DIR_Y[rec.direction & 7];
            refZ = rec.targetZ;
            m = 4 - s.frameCounter;
            facing = (facing + 4) & 7;
        }
    }
    const int fallZ = FallHeight(s.fallStartZ, s.fallTargetZ, s.frameCounter, s.framesPerTile);
    const int drawZ = DrawHeightOver(refX, refY, refZ, facing, m, s.falling, fallZ);
    player.drawZ = drawZ;
    // Uses drawZ, so the height has to be known before the vertical offset.
    ds.viewOffsetY = (player.locX + player.locY) * 22 - drawZ * 4 - (halfH - 23) + s.stepOffsetY;
    return drawZ;
}

int GetMobileDrawZ(CMobile& mobile)
{
    const int frames = mobile.GetFramesPerTile();
    const int n = mobile.stepFramesLeft;
    int refX = mobile.locX, refY = mobile.locY, refZ = mobile.locZ;
    int m = 0;
    int facing = mobile.direction & 7;
    // locX and locY already name the target here, while stepFramesLeft counts down. With 4 frames,
    // 4 and 3 left use the previous cell with m 0 and 1; 2 and 1 left use the target with m 2 and
    // 1 and the facing reversed.
    if (n > frames / 2) {
        refX = mobile.prevX, refY = mobile.prevY, refZ = mobile.prevZ;
        m = frames - n;
    } else if (n > 0) {
        m = n;
        facing = (facing + 4) & 7;
    }
    // zStepDiff is the start height relative to the target, so their sum gives back where the fall
    // began.
    const int start = mobile.locZ + mobile.zStepDiff;
    const int fallZ = FallHeight(start, mobile.locZ, frames - n, frames);
    mobile.drawZ = DrawHeightOver(refX, refY, refZ, facing, m, mobile.bigZStep != 0 && n > 0, fallZ);
    return mobile.drawZ;
}
