/*
 * Moves mobiles between cells, chooses their animations and footsteps, and keeps them in the draw
 * list. QueueStep puts incoming steps in a short queue; UpdateMovement takes them one at a time,
 * sets the new cell at once and lets a shrinking offset cover the distance. Changes of place or
 * frame sit between RemoveFromDrawList and AddToDrawList, so the old picture is marked for
 * redrawing before the fields change. Actions, idle gestures and deaths start through
 * PlayAnimation. The player differs mainly in its frame counter and list cell, which come from
 * WalkQueue, and in turning towards its war target.
 */
#include "world/Mobile.h"

#include "config/ConfigOptions.h"
#include "core/ServiceSlot.h"
#include "core/VTReport.h"
#include "datafiles/DefTables.h"
#include "platform/Clock.h"
#include "render/AnimatingMobiles.h"
#include "render/BigMobComponent.h"
#include "render/BodyTables.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/MobileDraw.h"
#include "render/MountBodies.h"
#include "render/TransparencyCircle.h"
#include "world/DyingMobiles.h"
#include "world/FeatureFlags.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/PlacementPreview.h"
#include "world/Sequence.h"
#include "world/TileData.h"
#include "world/WalkQueue.h"

#include <cstdio>
#include <cstdlib>

namespace {

// One row pairs a body with the art that stands for it; GetArt scans the rows in order and answers
// -1 for a body without one.
struct StatuetteArt {
    int body;
    int art;
};

const StatuetteArt STATUETTES[] = {
    {5, 24861},   {6, 24858},   {200, 24863}, {201, 24859}, {204, 24868}, {205, 24869},
    {211, 24856}, {212, 24862}, {214, 24857}, {217, 24860}, {225, 24866}, {226, 24864},
    {228, 24865}, {238, 24867}, {291, 24870}, {292, 24871},
};

// Cell steps indexed by facing: 0 is y - 1, 2 is x + 1, 4 is y + 1, 6 is x - 1, with the diagonals
// between. FaceWarTarget searches them backwards, from a step to its facing.
constexpr int DIR_X[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int DIR_Y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr uint32_t IDLE_AFTER_MS = 2000;
constexpr uint32_t IDLE_ANIMATION_AFTER_MS = 15000;
constexpr int MAX_MOBILES_FOR_IDLE = 20;

// The step offset of a facing after n of c frames, as the table of the movement pass gives it.
void StepOffsetOf(int facing, int n, int c, int& x, int& y)
{
    // Multiplying before dividing keeps the fraction in integer arithmetic: with n = 3 and c = 4,
    // a is 16 and b is 33, while n / c alone would be 0. c must not be 0, which GetFramesPerTile
    // ensures.
    const int a = 22 * n / c;
    const int b = 44 * n / c;
    switch (facing & 7) {
    case 0:
        x = a, y = -a;
        break;
    case 1:
        x = b, y = 0;
        break;
    case 2:
        x = a, y = a;
        break;
    case 3:
        x = 0, y = b;
        break;
    case 4:
        x = -a, y = a;
        break;
    case 5:
        x = -b, y = 0;
        break;
    case 6:
        x = -a, y = -a;
        break;
    default:
        x = 0, y = -b;
        break;
    }
}

// An empty layer counts as no light, so callers may pass a layer without checking it.
bool HoldsLight(const CObj* item)
{
    return item && (TileData::ItemFlags(item->graphic) & TILE_LIGHTSOURCE);
}

// Bodies that keep animating while they stand (flames, spirits, a held light).
bool AnimatesStanding(const CMobile& m)
{
    const int body = m.graphic;
    if (body == 13 || body == 15 || body == 16 || body == 574)
        return true;
    return body >= 400 && HoldsLight(m.layers[2]);
}

// Notoriety carries a marker in its hundreds: 103 means notoriety 3 and also turns warningStyle
// off, which changes the text AttackWarningText returns. The readers call this too, so merely
// asking for a notoriety can switch the text.
void NoteNotoriety(int value)
{
    if (value >= 100)
        mobiles::state().warningStyle = 0;
}

// The group and frame of the moment, as the footsteps hear them.
void GetWalkAnimation(const CMobile& m, int& group, int& frame)
{
    const int body = m.graphic;
    const int cls = BodyTables::GetBodyAnimClass(body);
    int walkCounter = m.walkFrame;
    bool running = m.running != 0;
    bool idle = false;
    bool light = false;
    // The player's steps are counted by WalkQueue, so walkFrame and running of the object itself
    // are not used for it.
    if (m.IsPlayer()) {
        const WalkQueue::State& w = WalkQueue::state();
        walkCounter = w.stepCounter;
        running = w.animRunning;
        idle = m.idle != 0;
        light = HoldsLight(m.layers[1]);
    }
    const bool mountedPeople = IsPeopleBody(body) && m.layers[CMobile::LAYER_MOUNT];
    int frames;
    // Class 2 bodies with the monster layout must be caught here, before the plain class 2 branch,
    // because their groups are numbered differently.
    if (cls == 0 || cls == 1 || (cls == 2 && BodyUsesMonsterLayout(body))) {
        if (BodyUsesAnimalLayout(body))
            group = running ? 1 : 0, frames = 5;
        else
            group = running && BodyMovesWithAction19(body) ? 19 : 0, frames = 10;
    } else if (cls == 2) {
        group = running ? 1 : 0, frames = 5;
    } else if (idle && !mountedPeople) {
        group = 7, frames = 1;
    } else if (mountedPeople) {
        group = running ? 24 : 23, frames = 5;
    } else {
        group = running ? (light ? 6 : 4) : (light ? 2 : 0);
        frames = 10;
    }
    const int actionFrame = m.GetActionFrame();
    if (actionFrame < 0) {
        // The cycle is one shorter than the frame count, so 10 frames give 0 to 8. The second
        // modulo keeps a negative counter in range: -1 becomes 8. A single frame is handled apart,
        // since it would divide by zero.
        frame = frames <= 1 ? 0 : ((walkCounter % (frames - 1)) + (frames - 1)) % (frames - 1);
    } else {
        // A running action overrides the walking group and frame. Played forwards it starts with
        // actionLastFrame at 0, so the group is then the action itself.
        group = m.action + m.actionLastFrame;
        frame = actionFrame;
    }
}

} // namespace

namespace mobiles {

// Built on first use, so it is ready even for code that runs during static initialisation.
State& state()
{
    static State s;
    return s;
}

void SetServices(MobileServices* services)
{
    state().services.install(services);
}

MobileServices& Services()
{
    return state().services.get();
}

const char* AttackWarningText()
{
    return state().warningStyle ? "This may flag you criminal!" : "This will lower notoriety !";
}

void UseSkill(int skill)
{
    Services().sendSkillUse(skill);
    state().lastSkillUsed = skill;
}

} // namespace mobiles

// Each mobile enters the world's list and count on construction, before it is placed in any cell;
// the destructor undoes both.
CMobile::CMobile(uint32_t serialIn, int body, int increment) : CContainerObj(serialIn, body, increment, true)
{
    lastMoveTime = GetTime();
    WorldLists& w = CObjectManager::state().lists;
    ListPushHead(w.mobileList, this, &CMobile::nextMobile, &CMobile::prevMobile);
    ++w.mobileCount;
}

CMobile::~CMobile()
{
    WorldLists& w = CObjectManager::state().lists;
    // While the world is being torn down nothing is unlinked, released or reported from here, and
    // the worn items are left alone.
    if (w.tearingDown)
        return;
    if (animSlot != -1) {
        // Ending the animation of a dying mobile releases it; clearing the mark first keeps that
        // from happening again inside the destructor.
        dying = 0;
        StopMobileAnimation(this, true);
    }
    ApplyPendingDirectionChanges(0, serial, true);
    if (markNode)
        MobileMarkList::Remove(markNode);
    CObjectManager::Services().mobileGone(this);
    // Bands can outlive the mobile's own listing (a purge of its cell unlists it alone); they
    // point back at it and go with it.
    CBigMobComponent::ReleaseBands(*this);
    if (!detached)
        CMobile::RemoveFromWorld();
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (CObj* worn = layers[layer]) {
            worn->Release(); // empties the layer through RemoveFromWorld
            layers[layer] = nullptr;
        }
    }
    // The count drops only if the mobile was really in the list, so the two stay in step.
    if (ListUnlink(w.mobileList, this, &CMobile::nextMobile, &CMobile::prevMobile))
        --w.mobileCount;
}

void CMobile::RemoveFromWorld()
{
    CDynamicObj::RemoveFromWorld();
}

CObj* CMobile::GetLayerItem(int index) const
{
    return index >= 0 && index < LAYER_COUNT ? layers[index] : nullptr;
}

int CMobile::GetArt() const
{
    for (const StatuetteArt& s : STATUETTES)
        if (s.body == graphic)
            return s.art;
    return -1;
}

void CMobile::DirtyRect() const
{
    DirtyRect_DrawItem(this);
}

void CMobile::AddToDrawList()
{
    InsertPlain(locZ + 1);
    int cellX, cellY;
    GetListCell(cellX, cellY);
    const CObj* mount = layers[LAYER_MOUNT];
    // A rider counts as large when the mount's body is large, even if its own is not.
    const bool large =
        IsLargeBody(graphic) || (mounted && mount && IsLargeBody(GetMountBody(mount->graphic)));
    // A purge of the mobile's own cell unlists it without its bands; they go before new ones come.
    CBigMobComponent::ReleaseBands(*this);
    if (large && bandTop < GetDrawRect().bottom) {
        const bool wideMount =
            mount && (mount->graphic == 16024 || mount->graphic == 16061 || mount->graphic == 16062);
        CBigMobComponent::AddBands(*this, cellX, cellY, wideMount, IsPlayer());
    }
    // Footsteps hang on listing: UpdateMovement takes a walking mobile out and adds it again as
    // its frame advances, so each new frame is tested for a sound here.
    PlayFootstep();
}

// Does nothing for a mobile that is not listed. Callers therefore save the listed state
// beforehand, to know whether to add it again.
void CMobile::RemoveFromDrawList()
{
    if (!listed)
        return;
    CBigMobComponent::ReleaseBands(*this);
    DirtyIfShown();
    Unlink("CMobile::RemoveFromDrawList(): code would have asserted because "
           "'DrawMapThingie::table[locY][locX] == this' evaluates to 0\n");
}

// While a step is under way the mobile is listed under the larger x and the larger y of its old
// and new cells. locX and locY already hold the new cell, so a step with facing 1 from (10, 10) to
// (11, 9) is listed at (11, 10), and facing 7 to (9, 9) at (10, 10). direction must match the step
// for this to hold.
void CMobile::GetListCell(int& cellX, int& cellY) const
{
    cellX = locX + cellShift;
    cellY = locY - cellShift;
    if (stepOffsetX == 0 && stepOffsetY == 0)
        return;
    switch (direction & 7) {
    case 0:
    case 1:
        ++cellY;
        break;
    case 5:
    case 6:
        ++cellX;
        break;
    case 7:
        ++cellX, ++cellY;
        break;
    default:
        break;
    }
}

void CMobile::GetScreenAnchor(int& x, int& y) const
{
    mobiledraw::GetScreenAnchor(*this, x, y);
}

bool CMobile::IsGhost() const
{
    return graphic == 402 || graphic == 403 || ghost;
}

int CMobile::GetActionFrame() const
{
    return actionActive ? actionFrame : -1;
}

// Not a plain getter: a graphic of 1000 or more is rewritten to 50 on the mobile itself. The
// result is at least 1, because callers divide by it.
int CMobile::GetFramesPerTile()
{
    if (graphic >= 1000)
        graphic = 50;
    const render::AnimSpeed speed = render::GraphicManager::state().animSpeed[graphic % 1000];
    int c;
    if (bigZStep)
        c = speed.first + (zStepDiff / 11) * 2;
    else
        c = running ? speed.second : speed.first;
    if (c <= 0) {
        // The flag is shared by all mobiles, so the message box appears once and not on every
        // movement pass.
        if (!mobiles::state().framesPerTileReported) {
            mobiles::state().framesPerTileReported = true;
            VTReport::error("UpdateMovement: MovesPerTile()==0\n");
            VTReport::Services().showMessageBox("MovesPerTile()==0", "UpdateMovement:");
        }
        c = 1;
    }
    return c;
}

void CMobile::PlayAnimation(int actionIn, int frames, int delay, int repeatCount, int reverse, int repeat)
{
    // While a sequence is being recorded the request is only stored as a node; the mobile itself
    // does not change.
    if (CSequence* recording = CSequence::Recording()) {
        SequenceAnimationData d;
        d.mobile = serial;
        d.action = static_cast<uint16_t>(actionIn);
        d.frameCount = static_cast<uint16_t>(frames);
        d.repeatCount = static_cast<uint16_t>(repeatCount);
        d.reverse = static_cast<uint16_t>(reverse);
        d.repeat = static_cast<uint16_t>(repeat);
        d.delay = static_cast<uint16_t>(delay);
        recording->AddNode(SEQ_ANIMATION, &d, sizeof d);
        return;
    }
    // Starting an action counts as activity, which puts off both standing idle and the next idle
    // gesture.
    lastMoveTime = GetTime();
    const bool wasListed = listed != 0;
    if (wasListed)
        RemoveFromDrawList();
    SetActionStart(actionIn, frames, delay, repeatCount, reverse, repeat);
    StartMobileAnimation(this);
    // A mobile that is in the world but was not listed gets listed here as well.
    if (wasListed || !detached)
        AddToDrawList();
}

void CMobile::SetActionStart(int actionIn, int frames, int delay, int repeatCount, int reverse, int repeat)
{
    action = static_cast<uint16_t>(actionIn);
    actionFrameCount = static_cast<uint16_t>(frames);
    actionDelay = static_cast<uint16_t>(delay);
    actionRepeatCount = static_cast<uint16_t>(repeatCount);
    actionReverse = static_cast<uint16_t>(reverse);
    actionRepeat = static_cast<uint16_t>(repeat);
    actionTimer = 0;
    actionActive = 1;
    if (reverse) {
        // Played backwards, 5 frames start at frame 4. The tests for zero matter because the
        // fields are 16 bits wide, where 0 - 1 would be stored as 65535.
        actionFrame = static_cast<uint16_t>(frames > 0 ? frames - 1 : 0);
        actionLastFrame = static_cast<uint16_t>(repeatCount > 0 ? repeatCount - 1 : 0);
    } else {
        actionFrame = 0;
        actionLastFrame = 0;
    }
}

void CMobile::StopAction()
{
    if (!actionActive)
        return;
    actionActive = 0;
    // This comes last because a dying mobile may be released by the call, after which no member
    // may be touched.
    StopMobileAnimation(this, false);
}

void CMobile::PlayDeath(uint32_t corpseSerial, int fall)
{
    // The serial is marked before DyingMobiles::Add, so the record tying the corpse to this mobile
    // holds the marked serial.
    serial |= DYING_MARK;
    if (corpseSerial != 0)
        DyingMobiles::Add(corpseSerial, serial, direction & 7, fall);
    int deathAction, frames = 5;
    switch (BodyTables::GetBodyAnimClass(graphic)) {
    case 0:
        deathAction = fall ? 2 : 3;
        break;
    case 1:
        deathAction = 8, frames = 15;
        break;
    case 2:
        deathAction = fall ? 8 : 12;
        break;
    default:
        deathAction = fall ? 21 : 22;
        break;
    }
    PlayAnimation(deathAction, frames, 0, 1, 0, 0);
    dying = 1;
}

// Starts an occasional gesture for a mobile that has been still for over 15 seconds. PlayAnimation
// resets lastMoveTime, so a gesture also begins the wait for the next.
void CMobile::MaybeIdleAnimation()
{
    const WorldLists& w = CObjectManager::state().lists;
    if (IsMounted() || w.mobileCount > MAX_MOBILES_FOR_IDLE || PlacementPreview::IsActive() ||
        TickDiff(GetTime(), lastMoveTime) <= IDLE_ANIMATION_AFTER_MS)
        return;
    // The chance per call falls as the world fills: 2 in 124 with one mobile, 2 in 200 with
    // twenty. The same roll then chooses between the two gestures, r being 0 or 1.
    const int r = std::rand() % (4 * w.mobileCount + 120);
    if (r >= 2)
        return;
    // The alternative body only serves to find the animation class; graphic keeps its value.
    int body = graphic;
    if (ArtTable* table = DefTables::Get(DefTables::Body))
        body = table->GetAlternative(static_cast<uint16_t>(body), 0);
    int idleAction, frames, repeat = 0;
    switch (BodyTables::GetBodyAnimClass(body)) {
    case 0:
        idleAction = r == 1 ? 17 : 18, frames = 5, repeat = body == 21;
        break;
    case 1:
        idleAction = r == 1 ? 3 : 4, frames = r == 1 ? 15 : 20;
        break;
    case 2:
        if (r == 1 || body == 5)
            idleAction = 9, frames = 5;
        else
            idleAction = 10, frames = 3;
        break;
    default:
        idleAction = r == 1 ? 5 : 6, frames = 5, repeat = r == 1;
        break;
    }
    PlayAnimation(idleAction, frames, 0, 1, 0, repeat);
}

void CMobile::PlayFootstep()
{
    if (graphic >= 1000 || IsGhost() || idle || (statusFlags & 0x80))
        return;
    int group = 0, frame = 0;
    GetWalkAnimation(*this, group, frame);
    if (BodyTables::GetBodyAnimClass(graphic) != BodyTables::PEOPLE || !Options::state().Footsteps)
        return;
    int sound = -1;
    // Walking on foot cycles through frames 0 to 8, so both 1 and 6 are reached and two sounds
    // alternate. Mounted groups cycle through 0 to 3, so group 23 sounds once a cycle and group 24
    // twice, on 1 and 3.
    if ((group >= 0 && group <= 7) || group == 23)
        sound = frame == 1 ? 299 : frame == 6 ? 300 : -1;
    else if (group == 24)
        sound = frame == 1 ? 297 : frame == 3 ? 298 : -1;
    if (sound < 0)
        return;
    if (IsPlayer())
        mobiles::Services().playSound(sound);
    else
        mobiles::Services().playSoundAt(sound, locX, locY, locZ);
}

void CMobile::SetNotoriety(int value)
{
    notoriety = value;
    NoteNotoriety(value);
    DirtyRect();
}

int CMobile::GetNotoriety() const
{
    NoteNotoriety(notoriety);
    return notoriety % 100;
}

bool CMobile::IsNotInnocent() const
{
    NoteNotoriety(notoriety);
    return notoriety % 100 != 1;
}

// Values 4 to 6 are the hostile ones, after the hundreds are dropped: 105 is hostile, 7 is not.
bool CMobile::IsNotHostile() const
{
    NoteNotoriety(notoriety);
    const int n = notoriety % 100;
    return n < 4 || n > 6;
}

void CMobile::SetStateFlag(int flag)
{
    ghost = static_cast<uint8_t>(flag != 0);
    DirtyRect();
}

void CMobile::DirtyEquipmentLights() const
{
    // Runs through layer 25 inclusive, so the layers array must have at least 26 entries.
    for (int layer = 0; layer <= 25; ++layer)
        if (const CObj* item = layers[layer]; item && item->inLightList)
            CObjectManager::DirtyLightSource(item);
    // The circle of transparency stays put on the screen while the world moves under it with
    // the player: what it faded and what comes into it are both drawn again.
    if (IsPlayer() && Options::state().UseCircleTrans) {
        const render::Rect circle = TransparencyCircle::state().rect;
        ::DirtyRect(&circle);
    }
}

void CMobile::QueueStep(int x, int y, int z, int body, uint8_t dir, uint16_t hueIn, uint8_t flags)
{
    lastMoveTime = GetTime();
    // With the queue full, the waiting steps are dropped and the mobile jumps straight to the
    // newest position, so it cannot fall ever further behind.
    if (stepCount >= MAX_STEPS) {
        const bool wasListed = listed != 0;
        if (wasListed)
            RemoveFromDrawList();
        locX = static_cast<int16_t>(x);
        locY = static_cast<int16_t>(y);
        locZ = static_cast<int16_t>(z);
        drawZ = z;
        stepFramesLeft = 1;
        graphic = static_cast<uint16_t>(body & 0x3FFF);
        direction = dir & 0x7F;
        hue = ClampHue(hueIn);
        stepCount = 0;
        UpdateDisplayGraphic();
        UpdateDrawHue();
        SetStatusFlags(this, flags);
        idle = 0;
        if (wasListed)
            AddToDrawList();
        return;
    }
    if (idle) {
        const bool wasListed = listed != 0;
        if (wasListed)
            RemoveFromDrawList();
        idle = 0;
        if (wasListed)
            AddToDrawList();
    }
    bool differs;
    // A repeat is measured against where the mobile will end up: the last queued step, or its
    // present state when none waits. Bit 0x80 of the direction means running and is kept apart in
    // the mobile, hence the two separate tests in the second case.
    if (stepCount > 0) {
        const QueuedStep& last = steps[stepCount - 1];
        differs = last.x != x || last.y != y || last.z != z || last.direction != dir || last.body != body ||
                  last.statusFlags != flags;
    } else {
        differs = locX != x || locY != y || locZ != z || (direction & 0x7F) != (dir & 0x7F) ||
                  ((dir & 0x80) != 0) != (running != 0) || graphic != body || statusFlags != flags;
    }
    if (!differs)
        return;
    QueuedStep& step = steps[stepCount++];
    step.x = static_cast<int16_t>(x);
    step.y = static_cast<int16_t>(y);
    step.z = static_cast<int16_t>(z);
    step.body = static_cast<uint16_t>(body);
    step.direction = dir;
    step.statusFlags = flags;
}

// One movement pass: settle the idle state, count down the current step, start the next one if it
// is done, then work out the offset and list the mobile again. A walk of 4 frames per tile gives
// offsets for 3, 2 and 1 frames left; the fourth pass reaches 0 and either rests there or starts
// the next queued step at once.
void CMobile::UpdateMovement(uint32_t now)
{
    bool left = false;
    bool framePassed = false;
    // left records that this pass took the mobile out of the draw list, so that only such a mobile
    // is put back at the end.
    auto leave = [&] {
        if (listed) {
            RemoveFromDrawList();
            left = true;
        }
    };
    if (stepFramesLeft > 0 || stepCount > 0) {
        lastMoveTime = now;
        // The lights are marked at the old position here and at the new one after the move, so
        // neither place keeps a stale picture.
        if (listed)
            DirtyEquipmentLights();
        leave();
        if (actionActive) {
            actionActive = 0;
            // A dying mobile is released when its animation ends; it must not be touched again.
            if (StopMobileAnimation(this, false))
                return;
        }
        ++walkFrame;
    } else if (idle) {
        if (!warMode && !actionActive)
            MaybeIdleAnimation();
        if (AnimatesStanding(*this)) {
            leave();
            ++walkFrame;
        }
    } else if (TickDiff(now, lastMoveTime) > IDLE_AFTER_MS || graphic == 80 || graphic == 81) {
        leave();
        idle = 1;
        walkFrame = 3;
    }

    if (stepFramesLeft > 0) {
        --stepFramesLeft;
        framePassed = true;
    }
    if (stepFramesLeft == 0 && stepCount > 0) {
        const QueuedStep step = steps[0];
        direction = step.direction & 0x7F;
        // Must be read before locZ is overwritten. Only descents count: from 30 to 5 is a drop of
        // 25, while a climb gives a negative difference and stays a normal step.
        bigZStep = locZ - step.z >= 22;
        zStepDiff = bigZStep ? locZ - step.z : 0;
        running = (step.direction & 0x80) ? 1 : 0;
        graphic = static_cast<uint16_t>(step.body & 0x3FFF);
        prevX = locX;
        prevY = locY;
        prevZ = locZ;
        if (!left && listed)
            leave();
        locX = step.x;
        locY = step.y;
        locZ = step.z;
        UpdateDisplayGraphic();
        SetStatusFlags(this, step.statusFlags);
        const int dx = std::abs(step.x - prevX);
        const int dy = std::abs(step.y - prevY);
        // Only a move to a neighbouring cell is spread over frames. A turn on the spot or a longer
        // jump leaves the counter at 0 and shows at once. GetFramesPerTile depends on graphic,
        // running and bigZStep, so these must already be set.
        if (dx <= 1 && dy <= 1 && dx + dy >= 1)
            stepFramesLeft = GetFramesPerTile() - 1;
        // Moves the remaining steps forward, keeping them in order of arrival.
        for (int i = 1; i < stepCount; ++i)
            steps[i - 1] = steps[i];
        --stepCount;
    }
    stepOffsetX = stepOffsetY = 0;
    if (stepFramesLeft > 0)
        StepOffsetOf(direction, stepFramesLeft, GetFramesPerTile(), stepOffsetX, stepOffsetY);
    if (left) {
        // The drawing height depends on the new place, so it is brought up to date before the
        // mobile is listed again.
        GetMobileDrawZ(*this);
        AddToDrawList();
    }
    if (framePassed) {
        DirtyEquipmentLights();
        if (barks.held())
            mobiles::Services().labelsFollow(this);
    }
}

// ---------------------------------------------------------------------------------------------
// CPlayerMobile

CPlayerMobile::CPlayerMobile(uint32_t serialIn, int body, int increment) : CMobile(serialIn, body, increment)
{
    warMode = 0;
    CObjectManager::state().lists.player = this;
    DrawManager::SetPlayer(this);
}

CPlayerMobile::~CPlayerMobile()
{
    // Each pointer is cleared only while it still names this object, so a player created in the
    // meantime stays registered.
    if (CObjectManager::state().lists.player == this)
        CObjectManager::state().lists.player = nullptr;
    if (DrawManager::GetPlayer() == this)
        DrawManager::SetPlayer(nullptr);
}

// Same rule as for other mobiles, the larger x and y of the two cells, but here locX and locY
// still hold the cell being left. Facing 3 therefore moves the list cell on by both, while facings
// 0, 6 and 7 keep it.
void CPlayerMobile::GetListCell(int& cellX, int& cellY) const
{
    cellX = locX + cellShift;
    cellY = locY - cellShift;
    int dir;
    if (!WalkQueue::PlayerBetweenCells(dir))
        return;
    switch (dir & 7) {
    case 3:
        ++cellX, ++cellY;
        break;
    case 4:
    case 5:
        ++cellY;
        break;
    case 1:
    case 2:
        ++cellX;
        break;
    default:
        break;
    }
}

// The player's own answer is fixed, yet the notoriety is still noted for its effect on the warning
// text.
bool CPlayerMobile::IsNotInnocent() const
{
    NoteNotoriety(notoriety);
    return true;
}

bool CPlayerMobile::IsNotHostile() const
{
    NoteNotoriety(notoriety);
    return true;
}

void CPlayerMobile::SetNotoriety(int value)
{
    notoriety = value;
    NoteNotoriety(value);
    // A change of the player's notoriety has every listed mobile drawn again, not just the player.
    for (CMobile* m = CObjectManager::state().lists.mobileList.head; m; m = m->nextMobile)
        m->DirtyRect();
}

void CPlayerMobile::SetPersonalLight(int level)
{
    if (level == personalLight)
        return;
    int old = personalLight;
    personalLight = level;
    // The global light takes differences: going from 5 to 8 adds 3, and from 8 to 2 adds -6. The
    // old level must be saved before it is overwritten.
    CObjectManager::AddGlobalLight(level - old, !detached);
}

void CPlayerMobile::SetWalkKey(uint32_t key, int slot)
{
    if (slot >= 0 && slot < 5)
        walkKeys[slot] = key;
}

// Zero marks a free slot. The key goes into the first free one and is dropped when none is left.
void CPlayerMobile::PushWalkKey(uint32_t key)
{
    for (uint32_t& k : walkKeys) {
        if (k == 0) {
            k = key;
            return;
        }
    }
}

// Takes the first filled slot and frees it; 0 means no key is held. Slot order decides, not age: a
// key pushed after a pop can land in slot 0 and come out next.
uint32_t CPlayerMobile::PopWalkKey()
{
    for (uint32_t& k : walkKeys) {
        if (k != 0) {
            const uint32_t key = k;
            k = 0;
            return key;
        }
    }
    return 0;
}

void CPlayerMobile::SetUpdateRange(int range)
{
    updateRange = static_cast<uint8_t>(range);
    DrawManager::SetPlayerUpdateRange(range);
}

void CPlayerMobile::FaceWarTarget()
{
    const WalkQueue::State& w = WalkQueue::state();
    // Waits until no step is pending and at least 4 seconds have passed since the last request, so
    // turning does not compete with walking.
    if (w.pending > 0 || GetTime() / 1000 - w.lastRequestSeconds < 4)
        return;
    CDynamicObj* target = CObjectManager::GetObjBySerial(mobiles::Services().warTargetSerial());
    if (!target || !target->IsMobile())
        return;
    const int dx = (target->locX > locX) - (target->locX < locX);
    const int dy = (target->locY > locY) - (target->locY < locY);
    // Only facings 0 to 6 are searched; 7 is what remains for (-1, -1), and a target on the same
    // cell ends there too.
    int facing = 7;
    for (int d = 0; d < 7; ++d) {
        if (DIR_X[d] == dx && DIR_Y[d] == dy) {
            facing = d;
            break;
        }
    }
    // The request carries the facing plus one, wrapped by the mask: facing 2 is sent as 3 and 7 as
    // 0.
    if (facing != (direction & 7))
        WalkQueue::RequestStep((facing + 1) & 7, -1, 0);
}

void CPlayerMobile::UpdateIdle()
{
    if (detached || !idle)
        return;
    if (AnimatesStanding(*this) && listed) {
        RemoveFromDrawList();
        // The player's frame comes from this counter, so it advances between removal and listing,
        // as walkFrame does for others.
        ++WalkQueue::state().stepCounter;
        AddToDrawList();
    }
    if (!warMode && !actionActive)
        MaybeIdleAnimation();
    else if (warMode)
        FaceWarTarget();
}
