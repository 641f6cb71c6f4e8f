/*
 * Turns presses, releases, moves and hover ticks on the world into looks, uses, attacks, drags,
 * target answers and steps. Each button has a click state: 0 for none, 1 for a first press still
 * waiting, 2 for a second press in time. A waiting left press is settled as a click or a drag by
 * the hover tick, by movement or by leaving the view, while a second press makes the release a
 * double click. ClickAt serves an open target cursor before anything else. Questions about
 * flagging keep a serial in the shared state, which the box callbacks read later.
 */
#include "gumps/MapGump.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "core/VTReport.h"
#include "gumps/GameAreaEdgeGump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PopupMenu.h"
#include "gumps/WorldInput.h"
#include "gumps/YesNoGump.h"
#include "platform/Clock.h"
#include "render/DrawItem.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/ObjectDraw.h"
#include "world/Facets.h"
#include "world/FeatureFlags.h"
#include "world/HouseDesigner.h"
#include "world/ItemPropManager.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/PathFind.h"
#include "world/PlacementPreview.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

namespace mapgump {

// One instance serves the process. Serials are kept instead of pointers because the object may go
// away while its question is open, and a button callback receives nothing but the box.
struct State {
    // The object each open confirmation asks about.
    uint32_t criminalSerial = 0;
    uint32_t attackSerial = 0;
    KeptPtr<CMapGump> view;
};

State& state()
{
    static State s;
    return s;
}

} // namespace mapgump

WorldInputServices& Input()
{
    return worldinput::Services();
}

bool Live(const ValidatedObject* p)
{
    // Null counts as not live, so callers need no test of their own before asking.
    return p && PointerRegistry::state().IsValid(p);
}

CPlayerMobile* Player()
{
    // Null before there is a player and once the registry no longer knows it; callers have to test
    // the result.
    CPlayerMobile* player = CObjectManager::state().lists.player;
    return Live(player) ? player : nullptr;
}

// Objects the item-property window speaks of.
bool HasProperties(const CObj* obj)
{
    return obj && obj->IsDynamic() &&
           (obj->IsMovable() || obj->IsMobile() || obj->IsCorpse() || CItemPropManager::WantsProperties(obj));
}

void DirtyItem(const CDrawItem* item)
{
    // Null and dead items are passed over, so a reference can be handed in without checking it
    // first.
    if (Live(item))
        DirtyRect_DrawItem(item);
}

bool Beyond(int a, int b)
{
    // Strictly more than the distance, and per axis: from a press at 100, a move to 104 is still a
    // click and 105 is a drag. A diagonal move of 4 and 4 is a click too.
    return std::abs(a - b) > CMapGump::DRAG_DISTANCE;
}

bool WalkingHeld()
{
    return WalkQueue::state().blocked || WalkQueue::AwaitingConfirmation();
}

void ConfirmTargetYes(CGump* box)
{
    // The object is looked up again by serial. If it went away while the box was open, no answer
    // is given here and the box just closes.
    if (CDynamicObj* obj = CObjectManager::GetObjBySerial(mapgump::state().criminalSerial))
        Input().answerTarget(obj);
    CloseGumpCallback(box);
}

void ConfirmTargetNo(CGump* box)
{
    // ClickAt suspended the targeting when it opened the box, so a refusal has to cancel it and
    // not merely close the window.
    Input().cancelTarget();
    CloseGumpCallback(box);
}

void ConfirmAttackYes(CGump* box)
{
    // The serial goes out without a lookup, unlike the target answer, which needs the object
    // itself.
    Input().sendAttack(mapgump::state().attackSerial);
    CloseGumpCallback(box);
}

// A placing tool of the house designer places at the left press, and again at every move of the
// drag that follows it, so a row of parts is laid in one stroke (a part already in a cell is not
// placed twice). Only while the cursor is the designer's own: a target another request put up over
// a chosen tool is answered by the click, not laid as a part.
void PlaceDesignPartAtPointer()
{
    HouseDesigner& designer = HouseDesigner::Get();
    const int mode = designer.Mode();
    if (Input().houseDesignerTargeting() &&
        (mode == HouseDesigner::PLACE || mode == HouseDesigner::PLACE_WALL ||
         mode == HouseDesigner::STAIR_PIECE))
        designer.OnTarget(nullptr);
}

// A house design tool follows the pointer.
void DesignerFollowsPointer()
{
    if (HouseDesigner::Get().Mode() != HouseDesigner::NONE)
        HouseDesigner::Get().UpdateHover(false);
}

void OpenQuestion(const char* text, ButtonCallback yes, ButtonCallback no)
{
    // The box does not close by itself on behalf of these callers: each callback passed in is
    // CloseGumpCallback or ends by calling it. A new question must do the same.
    CGumpManager::AddGump(new CYesNoGump(text, yes, no, nullptr), nullptr);
}

} // namespace

CMapGump::CMapGump()
{
    VTReport::message("CMapGump::CMapGump(): begin.\n");
    name = "map gump";
    frames.resize(1);
    mapgump::state().view = this;
    // The view enters the gump list here, so constructing it is enough. The edge gumps follow
    // after it, and only if resizing is allowed at this moment.
    CGumpManager::AddGump(this, nullptr);
    if (Options::state().AllowWindowResize)
        GameAreaEdgeGump::CreateAll();
}

CMapGump::~CMapGump()
{
    VTReport::print("CMapGump::~CMapGump()\n");
    // Cleared only while it still names this view, so the end of an old view does not wipe out a
    // newer one.
    if (mapgump::state().view == this)
        mapgump::state().view = nullptr;
    highlightedMobile = nullptr;
    hoveredObject = nullptr;
}

CMapGump* CMapGump::Current()
{
    return mapgump::state().view;
}

bool CMapGump::HitTest(int px, int py)
{
    // The view takes the whole screen, whatever its own position: at a width of 800, x from 0 to
    // 799 hits and 800 does not.
    return px >= 0 && py >= 0 && px < render::GraphicManager::GetScreenWidth() &&
           py < render::GraphicManager::GetScreenHeight();
}

namespace {

// A reference whose object is gone is dropped with a warning instead of being read.
CObj* DropIfGone(KeptPtr<CObj>& ref, const char* where, const char* name)
{
    if (ref.stale()) {
        VTReport::warning(
            "CMapGump::%s: either pointer '%s' is not valid, or the data it points to is not valid. "
            "setting '%s = 0'\n",
            where, name, name);
        ref = nullptr;
    }
    return ref;
}

} // namespace

CMobile* CMapGump::HighlightedMobile()
{
    // The cast is unchecked. It relies on SetHighlightedMobile being given mobiles or null, and
    // HandleMouseMove drops a reference that turns out to be something else.
    return static_cast<CMobile*>(DropIfGone(highlightedMobile, "HighlightedMobile", "onMobile"));
}

CObj* CMapGump::HoveredObject()
{
    return DropIfGone(hoveredObject, "HoveredObject", "onObj");
}

// The press that waited for a second one becomes a drag while the button is still down, else a
// single click.
void CMapGump::ResolvePendingClick()
{
    leftClickState = 0;
    pressedSerial = 0;
    if (leftDown) {
        // Set before DragFrom, which clears it again when something is picked up. If nothing is,
        // the flag stays and the release merely ends the gesture instead of clicking.
        gestureCancelled = true;
        DragFrom(pressX, pressY);
    } else {
        // The click lands where the press was, not where the pointer has drifted since.
        ClickAt(pressX, pressY);
    }
}

void CMapGump::SetHighlightedMobile(CObj* mobile)
{
    // Leaving early when nothing changed saves a redraw at every mouse move. Otherwise the old
    // item is marked before the reference is replaced, since afterwards it could not be found.
    if (mobile == highlightedMobile)
        return;
    DirtyItem(highlightedMobile);
    highlightedMobile = mobile;
    DirtyItem(highlightedMobile);
}

void CMapGump::SetHoveredObject(CObj* object)
{
    if (object == hoveredObject)
        return;
    DirtyItem(hoveredObject);
    hoveredObject = object;
    DirtyItem(hoveredObject);
}

// --- left button ---------------------------------------------------------------------------------

void CMapGump::OnLButtonDown(int px, int py)
{
    CGumpManager::CommitFocus();
    // The ghosts of a placement go with the press, and a server's placement (a house, a list of
    // objects) takes the press as nothing more: holding or moving it lifts nothing, and its release
    // answers the target. A placing tool of the house designer shows its part as such a ghost at
    // every press; its press goes on, so that it places there and along the drag that follows.
    if (PlacementPreview::IsActive()) {
        PlacementPreview::Cancel();
        if (!Input().houseDesignerTargeting())
            return;
    }
    leftDown = true;
    // A second press keeps the time and the serial of the first, so the double click acts on the
    // object first pressed even if it has moved from under the pointer meanwhile.
    if (leftClickState == 1) {
        leftClickState = 2;
    } else {
        leftClickState = 1;
        leftPressTime = GetTime();
        CObj* obj = CObjectManager::GetObjAtScreenLoc(px, py);
        pressedSerial = SerialOf(obj);
    }
    pressX = px;
    pressY = py;
    PlaceDesignPartAtPointer();
}

void CMapGump::OnLButtonUp(int px, int py)
{
    // After a plain first release the state is still 1 and no branch below runs: the click waits
    // for OnHoverTick. Press, release, press, release within the limit gives states 1, 1, 2 and
    // then 0 with a double click.
    leftDown = false;
    if (gestureCancelled) {
        gestureCancelled = false;
        leftClickState = 0;
    } else if (leftClickState == 2) {
        leftClickState = 0;
        CObj* obj = CObjectManager::GetObjBySerial(pressedSerial);
        // If the object first pressed is gone, whatever lies under the pointer now is used
        // instead.
        DoubleClickObject(obj ? obj : CObjectManager::GetObjAtScreenLoc(px, py));
        // A target cursor is answered at the release without waiting out the double-click time.
        // State 0 without a drag is the press that OnLButtonDown gave up to a placement.
        pressedSerial = 0;
    } else if ((!dragStarted && leftClickState == 0) || Input().cursorKind() == TARGET_CURSOR) {
        leftClickState = 0;
        ClickAt(px, py);
    }
    dragStarted = false;
    CGumpManager::ReleaseCaptureOf(this);
}

// --- right button --------------------------------------------------------------------------------

void CMapGump::OnRButtonDown(int px, int py)
{
    rightDown = true;
    if (rightClickState != 0) {
        rightClickState = 2;
    } else {
        rightClickState = 1;
        rightPressTime = GetTime();
    }
    rightPressX = px;
    rightPressY = py;
    // Remembers that a step is owed, so a press and release between two ticks still moves the
    // player: the next tick takes the step.
    walkPending = true;
}

void CMapGump::OnRButtonUp(int px, int py)
{
    rightDown = false;
    if (rightClickState == 2) {
        rightClickState = 0;
        // This path skips the release of the capture below; PathfindTo gives it up itself once a
        // walk starts.
        PathfindTo(px, py);
        return;
    }
    // State 0 here means the press outlasted the double-click time or moved too far. With the
    // state still at 1 the owed step is left to the hover tick.
    if (walkPending && rightClickState == 0) {
        // While walking is held the step stays owed and the capture stays as it is.
        if (WalkingHeld())
            return;
        walkPending = false;
        WalkQueue::StepFromMouse(Input().pointerDirection(false), -1);
    }
    CGump* capture = CGumpManager::GetCapture();
    if (!capture || !Live(capture) || !capture->IsDragGump())
        CGumpManager::ReleaseCaptureOf(this);
}

// --- per update ----------------------------------------------------------------------------------

void CMapGump::OnHoverTick()
{
    // A held button asks for a step at every tick; an owed one is paid once, which is why the flag
    // is cleared first.
    if (rightDown || walkPending) {
        walkPending = false;
        WalkQueue::StepFromMouse(Input().pointerDirection(true), -1);
    }
    const uint32_t limit = Shell().DoubleClickTime(), now = GetTime();
    // A late right press simply starts a new count, as the walking was done already. A late left
    // press still has its click or drag to come.
    if (rightClickState == 1 && TickDiff(now, rightPressTime) > limit)
        rightClickState = 0;
    if (leftClickState == 1 && TickDiff(now, leftPressTime) > limit)
        ResolvePendingClick();
}

void CMapGump::OnMouseDrag(int px, int py)
{
    // The flag during a drag means that nothing was lifted, so the movement is free to lay house
    // parts.
    if (gestureCancelled)
        PlaceDesignPartAtPointer();
    // Moving the pointer rules out the double click but not the walking, which depends on the
    // button alone.
    if (rightDown && rightClickState && (Beyond(px, rightPressX) || Beyond(py, rightPressY)))
        rightClickState = 0;
    if (leftDown && leftClickState && (Beyond(px, pressX) || Beyond(py, pressY))) {
        // The same order as in ResolvePendingClick: DragFrom clears the flag if it lifts
        // something. Setting the state to 0 keeps this block from running again in the same drag.
        gestureCancelled = true;
        leftClickState = 0;
        // The drag begins at the press point, as the pointer may already be off the object.
        DragFrom(pressX, pressY);
    }
}

void CMapGump::HandleMouseMove(int px, int py)
{
    CMobile* highlighted = HighlightedMobile();
    if (highlighted && !highlighted->IsMobile()) {
        VTReport::warning("CMapGump::HandleMouseMove: ! onMobile->IsMobile()\n");
        highlightedMobile = nullptr;
    }
    // Called for its side effect alone: it drops the hovered reference if that object is gone,
    // before the comparison below uses it.
    HoveredObject();
    WorldInputServices& input = Input();
    const bool targeting = input.targeting();
    Shell().SetCursor(targeting ? TARGET_CURSOR : 0);
    CObj* obj = CObjectManager::GetObjAtScreenLoc(px, py);

    // The player's own mobile is not marked, and pointing at anything that is not another mobile
    // clears the mark.
    if (input.warMode() || targeting)
        SetHighlightedMobile(obj && obj->IsMobile() && !obj->IsPlayer() ? obj : nullptr);

    const bool counts = HasProperties(obj);
    // The property window follows everything with properties, while the hover mark below also asks
    // that the object can be moved. Serial 0 tells the window that nothing is under the pointer.
    input.hoverItemProperties(counts ? SerialOf(obj) : 0);
    SetHoveredObject(counts && obj->IsMovable() ? obj : nullptr);
    DesignerFollowsPointer();
}

void CMapGump::HandleMouseMoveAway()
{
    if (highlightedMobile) {
        // The checked getter may give null for a mobile that is gone, which DirtyItem accepts.
        DirtyItem(HighlightedMobile());
        highlightedMobile = nullptr;
    }
    if (hoveredObject) {
        DirtyItem(HoveredObject());
        hoveredObject = nullptr;
        Input().hoverItemProperties(0);
    }
    // Off the world the tool meets nothing, so no part stays marked from the last one crossed.
    DesignerFollowsPointer();
    // A waiting press is settled at once: with the button still down it becomes a drag, so an item
    // pulled quickly out of the view is still lifted.
    if (leftClickState == 1)
        ResolvePendingClick();
    else
        leftClickState = 0;
}

// --- clicks --------------------------------------------------------------------------------------

void CMapGump::ClickAt(int px, int py)
{
    WorldInputServices& input = Input();
    if (input.targeting()) {
        // The object under the original press is preferred, so a mobile that walked on between
        // press and release is still the one answered.
        CDrawItem* candidate = CObjectManager::GetObjBySerial(input.pressSerial());
        if (!candidate)
            candidate = DrawManager::GetDrawItemAtScreenLoc(px, py, input.targetKind() != 1);
        bool confirm = false;
        // Only mobiles raise the question, and only with the option on. In mode 1 the player has
        // to be known and of a notoriety other than 4; in mode 2 the target alone decides.
        if (Options::state().NotorietyQuery && candidate && candidate->IsMobile()) {
            const auto* mobile = static_cast<const CMobile*>(candidate);
            const CPlayerMobile* player = Player();
            if (input.targetMode() == 1)
                confirm = player && player->GetNotoriety() != 4 && !mobile->IsNotInnocent();
            else if (input.targetMode() == 2)
                confirm = !mobile->IsNotHostile();
        }
        if (confirm) {
            // Targeting rests while the box is open; ConfirmTargetYes or ConfirmTargetNo takes it
            // up again from the serial stored by the call below.
            input.suspendTargeting();
            Shell().SetPointerCursor(0);
            SetHighlightedMobile(nullptr);
            DirtyItem(candidate);
            ConfirmCriminalAction(static_cast<CDynamicObj*>(candidate)->serial);
        } else {
            // The candidate may be null here: a click that met nothing is handed on as well.
            input.answerTarget(candidate);
            DirtyItem(candidate);
        }
        return;
    }

    CObj* obj = CObjectManager::GetObjAtScreenLoc(px, py);
    if (!obj)
        return;
    if (input.altHeld() && !input.ctrlHeld() && obj->IsMobile()) {
        CPlayerMobile* player = Player();
        if (!player)
            return;
        if (obj == player) {
            // The label is chosen before the flag is cleared, since it reports whether a following
            // was really ended.
            input.showLabel(player, player->followActive ? "Stopped following." : "Not following.");
            player->followActive = 0;
            PathManager::StopWalker();
            PathManager::FreeLists();
        } else {
            input.showLabel(player, "Now following.");
            player->followActive = 1;
            player->followSerial = static_cast<CDynamicObj*>(obj)->serial;
            // The distance at the start is stored as player minus mobile: a player at 105,100 and
            // a mobile at 103,101 give 2,-1.
            player->followOffsetX = player->locX - obj->locX;
            player->followOffsetY = player->locY - obj->locY;
        }
        return;
    }
    if (!obj->IsDynamic()) {
        CObjectManager::ShowStaticName(obj);
        return;
    }
    const bool shiftWanted = Options::state().ShiftForContext != 0;
    // The menu comes when Shift matches the option: held with the option on, not held with it off.
    // The single click below goes on either way.
    if (input.shiftAtRelease() == shiftWanted && CPopupMenuMgr::Enabled())
        CPopupMenuMgr::Request(SerialOf(obj));
    SingleClickObject(obj);
}

void SingleClickObject(CObj* obj)
{
    if (!obj)
        return;
    // With properties on, an object that has them gets no look request, even when the chosen mode
    // shows no window for a click.
    if (ClientFeatureFlags::ItemPropertiesOn() && HasProperties(obj)) {
        constexpr int SINGLE_CLICK_MODE = 3;
        // Only an object the server gave properties, or one whose request waits, has a window to
        // show; a look at any other object shows nothing.
        const uint32_t serial = SerialOf(obj);
        const bool known =
            CItemPropManager::IsStale(serial) || CItemPropManager::GetPropertyCount(serial) > 0;
        if (ItemPropsModeOf(Options::state().ItemPropsMode) == SINGLE_CLICK_MODE && known)
            Input().showItemProperties(serial);
        return;
    }
    Input().sendLook(SerialOf(obj));
}

void DoubleClickObject(CObj* obj)
{
    WorldInputServices& input = Input();
    if (!obj || !obj->IsDynamic() || input.targeting())
        return;
    auto* dyn = static_cast<CDynamicObj*>(obj);
    // The order of the tests matters: the player is a mobile too and has to be caught first, and
    // mobiles out of war mode leave before the attack at the end.
    if (obj->IsPlayer()) {
        if (static_cast<CMobile*>(obj)->IsMounted())
            input.sendUse(dyn->serial);
        else
            input.requestOwnPaperdoll();
        return;
    }
    if (obj->IsMobile() && !input.warMode()) {
        input.sendUse(dyn->serial);
        return;
    }
    if (dyn->serial & CObjectManager::ITEM_SERIAL_BIT) {
        if (!obj->IsCorpse()) {
            CObjectManager::UseObject(obj);
            return;
        }
        // Corpses piled on one spot all open, so none hides under another.
        int cellX = 0, cellY = 0;
        obj->GetListCell(cellX, cellY);
        // Only corpses of exactly the same place and height open. Others listed in this cell at
        // another height stay closed.
        for (CDrawItem* it = DrawManager::Head(cellX, cellY); it; it = it->nextDraw)
            if (it->IsObject() && static_cast<CObj*>(it)->IsCorpse() && it->locX == obj->locX &&
                it->locY == obj->locY && it->locZ == obj->locZ)
                CObjectManager::UseObject(static_cast<CObj*>(it));
        return;
    }
    if (obj->IsMobile()) {
        // Reached in war mode only. The question needs all three: a facet that asks, the option on
        // and the notoriety hue 89; otherwise the attack goes out at once.
        if (GetUsesNotoQueryByFacetId() && Options::state().NotorietyQuery &&
            GetNotorietyHue(static_cast<CMobile*>(obj)) == 89)
            ConfirmAttack(dyn->serial);
        else
            input.sendAttack(dyn->serial);
    }
}

void ConfirmCriminalAction(uint32_t serial)
{
    // Stored before the box opens, because the yes callback reads the serial from here.
    mapgump::state().criminalSerial = serial;
    OpenQuestion("This may flag you criminal!", ConfirmTargetYes, ConfirmTargetNo);
}

void ConfirmAttack(uint32_t serial)
{
    mapgump::state().attackSerial = serial;
    // Refusing needs nothing but closing the box, as no targeting was suspended for an attack.
    OpenQuestion(mobiles::AttackWarningText(), ConfirmAttackYes, CloseGumpCallback);
}

// --- drag, pathfinding, help ---------------------------------------------------------------------

void CMapGump::DragFrom(int px, int py)
{
    // Keeps the coming release from counting as a click even after gestureCancelled and the click
    // state are cleared below.
    dragStarted = true;
    WorldInputServices& input = Input();
    CObj* obj = nullptr;
    // A known press serial is final: if that object is gone, nothing else under the pointer is
    // lifted in its place.
    if (const uint32_t serial = input.pressSerial())
        obj = CObjectManager::GetObjBySerial(serial);
    else
        obj = CObjectManager::GetObjAtScreenLoc(px, py);
    const bool member = obj && obj->IsMobile() && input.isPartyMember(SerialOf(obj));
    CPlayerMobile* player = Player();
    // A ghost can pull status windows off party members only and lifts no items. A blocked drag
    // runs through to the end and clears the gesture.
    const bool ghostBlocked = player && player->IsGhost() && !member;
    if (!ghostBlocked && obj && obj->IsMobile()) {
        auto* mobile = static_cast<CMobile*>(obj);
        CGump* window = input.statusWindowFor(mobile);
        if (!Live(window) || !window->GetName() || std::strcmp(window->GetName(), "status gump") != 0)
            return;
        window->visible = true;
        window->ClampToScreen();
        // The window's press point is put at its middle, then the capture passes to it, so the
        // rest of the drag belongs to the window.
        window->pressX = window->minWidth / 2;
        window->pressY = window->minHeight / 2;
        CGumpManager::SetCapture(window);
        input.setDraggedStatus(window, mobile);
        input.sendMobileQuery(4, mobile->serial);
    } else if (!ghostBlocked) {
        // Nothing to lift leaves the gesture cancelled: its release only ends it, and a placing
        // tool of the house designer goes on placing along the drag.
        if (!obj || CObjectManager::state().held.lifted || !obj->IsMovable())
            return;
        CObjectManager::GetObject(static_cast<CDynamicObj*>(obj), 0);
    }
    // The gesture ends here: a pulled-out status window takes the release, which this view then
    // never sees.
    gestureCancelled = false;
    leftClickState = 0;
}

void CMapGump::PathfindTo(int px, int py)
{
    const WalkQueue::State& walk = WalkQueue::state();
    if (!Options::state().AllowPathfind || PathManager::WalkerActive() || WalkingHeld())
        return;
    CDrawItem* goal = DrawManager::GetDrawItemAtScreenLoc(px, py, false);
    CPlayerMobile* player = Player();
    if (!goal || !player)
        return;
    int x = MapManager::CentreX(), y = MapManager::CentreY(), z = MapManager::CentreZ();
    // The path starts where the player will stand once the moves under way are done. From a centre
    // of 100,100, one unconfirmed move with offsets 1,0 gives 101,100; confirmed records and those
    // that are not moves add nothing.
    for (int i = 0; i < walk.pending; ++i) {
        const StepRecord& step = walk.records[i];
        if (step.confirmed || !step.IsMove())
            continue;
        // The mask keeps the low three bits, so any flags above them cannot run past the eight
        // directions.
        x += WalkQueue::DIR_X[step.direction & 7];
        y += WalkQueue::DIR_Y[step.direction & 7];
        z = step.targetZ;
    }
    PathNode* found = PathManager::FindPath(x, y, z, goal->locX, goal->locY, goal->locZ, 500, 0);
    // A second search, differing in its last argument, is made only if the first finds nothing.
    if (!found)
        found = PathManager::FindPath(x, y, z, goal->locX, goal->locY, goal->locZ, 500, 1);
    if (!found) {
        Input().showLabel(player, "Can't get there");
        return;
    }
    PathManager::StartWalker(found, player->direction & 7);
    Input().showLabel(player, "Pathfinding!");
    CGumpManager::ReleaseCaptureOf(this);
}

void CMapGump::OnHelpRequest(int px, int py)
{
    CDrawItem* item = DrawManager::GetDrawItemAtScreenLoc(px, py, true);
    // Both tests are needed before the cast, since map pieces without a serial may also lie under
    // the pointer.
    if (item && item->IsObject() && item->IsDynamic())
        Input().sendHelpRequest(static_cast<CDynamicObj*>(item)->serial);
}
