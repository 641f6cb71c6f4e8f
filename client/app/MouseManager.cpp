/*
 * Routes mouse buttons and pointer positions to the gumps, picks the cursor record to show and
 * times the popup help. A button event stores the position, which also re-picks the cursor, before
 * it goes to the gump holding the capture or to the one under the pointer. Update, run per fast
 * step, drives dragging, mouse-over, mouse-leave and hover ticks from the stored position. The
 * functions share one static State, whose cursor records startup must fill before their art ids
 * are usable. Handlers may close gumps, so pointers are checked against the registry or held in a
 * KeptPtr.
 */
#include "app/MouseManager.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/BusyLock.h"
#include "core/KeptPtr.h"
#include "core/MemoryManager.h"
#include "core/ServiceSlot.h"
#include "core/VTReport.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/PopupMenu.h"
#include "platform/Clock.h"
#include "render/DrawItem.h"
#include "render/DrawManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace {

namespace mousemanager {

// The position, kind and size mutexes guard the groups marked below, while requested and changed
// are atomics that SetCursor can touch without a lock. The button and hover fields are plain and
// used with no lock held, so they suit one thread only.
struct State {
    std::mutex screenLock, positionLock, kindLock, sizeLock;
    // Position lock.
    int pointerX = 0, pointerY = 0;
    // Kind lock.
    int record = -1, image = 0;
    // Size lock.
    int cursorWidth = 0, cursorHeight = 0;
    // The kind asked for, which may be KIND_DIRECTION. ChooseKind resolves it to a concrete index
    // in record, so the two values often differ.
    std::atomic<int> requested{MouseManager::KIND_NORMAL};
    std::atomic<int> changed{1};
    // War cursors fill the first KIND_COUNT entries and peace cursors the next, so kind 2 in peace
    // is entry KIND_COUNT + 2.
    MouseManager::CursorRecord records[MouseManager::RECORD_COUNT];
    int waitCount = 0;
    int pressX = 0, pressY = 0;
    // 0 when the last press hit neither an item in a container gump nor a world object.
    uint32_t pressSerial = 0;
    bool leftDown = false, rightDown = false, shiftAtRelease = false;
    int lastUpdateX = -1, lastUpdateY = -1;
    // Hover help.
    int helpState = 0;
    // Keeps its serial after a help cycle ends. State 0 compares against it, so the same object is
    // not asked about again until another object has been hovered.
    uint32_t hoverObject = 0;
    uint32_t hoverStart = 0, helpShown = 0;
    int hoverLastX = -1, hoverLastY = -1;
    KeptPtr<CGump> draggedStatus;
    uint32_t draggedStatusSerial = 0;
    ServiceSlot<MouseServices, NullMouseServices> services;
};

State& state()
{
    static State s;
    return s;
}

} // namespace mousemanager

void FillRecords()
{
    mousemanager::State& s = mousemanager::state();
    using MM = MouseManager;
    for (int kind = 0; kind < MM::KIND_COUNT; ++kind) {
        int first, last;
        // Kinds 0 to 7 and 8 to 15 share eight art ids, because the mask drops the 8 that
        // ChooseKind adds within walk range: kinds 3 and 11 both get FIRST_CURSOR_ART + 3.
        if (kind < 16) {
            first = last = MM::FIRST_CURSOR_ART + (kind & 7);
        } else if (kind == 16) {
            first = last = 0x605B;
        } else if (kind == 17) {
            // The one kind with a range of two art ids; the others have first equal to last.
            first = 0x605C, last = 0x605D;
        } else {
            // Counts on from kind 18, so kind 20 gets 0x6060.
            first = last = 0x605E + (kind - 18);
        }
        s.records[kind] = MM::CursorRecord{first, last, 0, 0, 0, 0, false};
        // The peace art follows the war art 23 ids later.
        s.records[kind + MM::KIND_COUNT] =
            MM::CursorRecord{first + MM::KIND_COUNT, last + MM::KIND_COUNT, 0, 0, 0, 0, false};
    }
}

bool WarCursors()
{
    return CApp::IsWarMode();
}

// Only logs, printing the pointer's name twice. Clearing the pointer is left to the caller.
void ReportInvalid(const char* where, const char* what)
{
    VTReport::error(
        "MouseManager::%s: either pointer '%s' is not valid, or the data it points to is not valid. "
        "setting '%s = 0'.\n",
        where, what, what);
}

// Validity test of a gump pointer that may be stale.
bool Valid(CGump* gump)
{
    return gump && PointerRegistry::state().IsValid(gump);
}

// The object a window marks (its context menu, its status window) stays marked while the pointer
// rests on that window; off it, the object is redrawn unmarked.
void ForgetHighlightOutside(const CGump* under)
{
    CPlayerMobile* player = CObjectManager::state().lists.player;
    // The windows are compared by address only, so neither pointer is followed and either may be
    // null or stale.
    if (!player || !PointerRegistry::state().IsValid(player) || player->highlightSerial == 0 ||
        player->highlightWindow == under)
        return;
    if (CDynamicObj* marked = CObjectManager::GetObjBySerial(player->highlightSerial))
        DirtyRect_DrawItem(marked);
    player->highlightSerial = 0;
    player->highlightWindow = nullptr;
}

} // namespace

std::mutex& MouseManager::ScreenLock()
{
    return mousemanager::state().screenLock;
}

void MouseManager::startup()
{
    mousemanager::State& s = mousemanager::state();
    VTReport::print("MouseManager::startup: begin.\n");
    {
        std::lock_guard<std::mutex> k(s.kindLock);
        // No index equals -1, so the next ChooseKind sees a change and copies the art id and size
        // afresh.
        s.record = -1;
        s.image = 0;
    }
    CGumpManager::SetCapture(nullptr);
    EnableDrawing(false);
    s.changed = 1;
    s.requested = KIND_NORMAL;
    s.waitCount = 0;
    s.helpState = 0;
    s.hoverObject = 0;
    s.pressSerial = 0;
    s.leftDown = s.rightDown = false;
    // FillRecords overwrites whole records, so the images are freed while the records still hold
    // their old contents. The pointer position and the last-update place are not reset here.
    FreeImages();
    FillRecords();
}

void MouseManager::shutdown()
{
    StopCursorTimer();
    FreeImages();
    EnableDrawing(false);
}

int MouseManager::GetCursor()
{
    return mousemanager::state().requested.load();
}

bool MouseManager::CursorChanged()
{
    return mousemanager::state().changed.load() != 0;
}

void MouseManager::SetCursor(int kind)
{
    mousemanager::State& s = mousemanager::state();
    // Outside the world a KIND_WAIT request becomes normal here, before the test below, so only a
    // wait already counted shows the wait cursor there.
    if (!CApp::InWorld())
        kind = KIND_NORMAL;
    // A direct request for the wait cursor counts as one open wait. It therefore stays in force
    // until an EndWait, even if other kinds are requested meanwhile.
    if (kind == KIND_WAIT && s.waitCount <= 0)
        s.waitCount = 1;
    if (s.waitCount > 0)
        kind = KIND_WAIT;
    // The exchange returns the old kind, so repeating a request raises no redraw. The record
    // itself is re-picked only by the next ChooseKind.
    if (s.requested.exchange(kind) != kind)
        s.changed.store(1);
}

void MouseManager::BeginWait()
{
    // Only counts. The wait cursor appears with the next SetCursor call, and likewise EndWait
    // brings no other cursor back by itself.
    ++mousemanager::state().waitCount;
}

void MouseManager::EndWait()
{
    mousemanager::State& s = mousemanager::state();
    if (s.waitCount > 0)
        --s.waitCount;
}

int MouseManager::WaitCount()
{
    return mousemanager::state().waitCount;
}

void MouseManager::GetPointerPos(int& x, int& y)
{
    mousemanager::State& s = mousemanager::state();
    // Lock order: screen, position, kind, size.
    std::lock_guard<std::mutex> p(s.positionLock);
    // Both locks are taken, so a caller must hold neither: std::mutex is not recursive. ChooseKind
    // holds the kind lock while it switches records, so this call waits for that to finish.
    std::lock_guard<std::mutex> k(s.kindLock);
    x = s.pointerX;
    y = s.pointerY;
}

void MouseManager::GetCursorSize(int& width, int& height)
{
    mousemanager::State& st = mousemanager::state();
    std::lock_guard<std::mutex> s(st.sizeLock);
    width = st.cursorWidth;
    height = st.cursorHeight;
}

void MouseManager::SetPointerPos(int x, int y)
{
    mousemanager::State& s = mousemanager::state();
    {
        std::lock_guard<std::mutex> p(s.positionLock);
        s.pointerX = x;
        s.pointerY = y;
    }
    // Called after the position lock is released, because ChooseKind reads the position again
    // through PointerOffset and would deadlock on the same mutex.
    ChooseKind(false);
}

// Splits the plane into eight sectors, 0 up and then clockwise, with borders at slopes 2 and 1/2.
// Screen y grows downward: (0, 10) gives 4, (-10, 0) gives 6, and (10, -10) gives 1, since -10 <
// -20 fails and -20 < -10 holds. The centre itself gives 0.
int MouseManager::DirectionFromOffset(int dx, int dy)
{
    const int f = 2 * dy;
    if (dx <= 0) {
        if (-2 * dx < dy)
            return 4;
        if (-dx < f)
            return 5;
        if (dx < f)
            return 6;
        if (2 * dx < dy)
            return 7;
        return 0;
    }
    if (dy < -2 * dx)
        return 0;
    if (f < -dx)
        return 1;
    if (f < dx)
        return 2;
    if (dy < 2 * dx)
        return 3;
    return 4;
}

namespace {
// Gives the offset from the centre of the game area. With offsetX 100 and a width of 800, x counts
// as inside from 100 to 899 and dx is x - 500. The offset is filled in even when the pointer is
// outside.
void PointerOffset(int& dx, int& dy, bool& inside)
{
    mousemanager::State& s = mousemanager::state();
    int x, y;
    {
        std::lock_guard<std::mutex> p(s.positionLock);
        x = s.pointerX;
        y = s.pointerY;
    }
    const int w = GetBaseScreenWidth(), h = GetBaseScreenHeight();
    inside =
        x >= DisplaySurfaces::state().gameArea.offsetX && x < DisplaySurfaces::state().gameArea.offsetX + w &&
        y >= DisplaySurfaces::state().gameArea.offsetY && y < DisplaySurfaces::state().gameArea.offsetY + h;
    dx = x - (DisplaySurfaces::state().gameArea.offsetX + w / 2);
    dy = y - (DisplaySurfaces::state().gameArea.offsetY + h / 2);
}
} // namespace

int MouseManager::GetDirection(bool anyPosition)
{
    int dx, dy;
    bool inside;
    PointerOffset(dx, dy, inside);
    // -1 means no direction, and ChooseKind turns it into the normal cursor. With anyPosition set,
    // a pointer outside the area still gets a direction.
    if (!inside && !anyPosition)
        return -1;
    return DirectionFromOffset(dx, dy);
}

bool MouseManager::InWalkRange()
{
    int dx, dy;
    bool inside;
    PointerOffset(dx, dy, inside);
    // An ellipse around the centre, wider than high by 4 to 3: (40, 0) and (0, 30) both give
    // 14400.
    return 9 * dx * dx + 16 * dy * dy <= WALK_ELLIPSE_LIMIT;
}

void MouseManager::ChooseKind(bool forceRedraw)
{
    mousemanager::State& s = mousemanager::state();
    // Taken before the kind lock, since it locks the position and the lock order puts position
    // first.
    const int d = GetDirection(false);
    int k = s.requested.load();
    // Adding 8 within walk range selects a different record with the same art, so direction 2
    // becomes kind 10.
    if (k == KIND_DIRECTION)
        k = d == -1 ? KIND_NORMAL : d + (InWalkRange() ? 8 : 0);
    if (!WarCursors())
        k += KIND_COUNT;
    // Raised before the early returns below, so a forced redraw happens even when the record stays
    // the same.
    if (forceRedraw)
        s.changed.store(1);
    if (k < 0 || k >= RECORD_COUNT)
        return;
    std::lock_guard<std::mutex> kindLock(s.kindLock);
    if (k == s.record)
        return;
    s.changed.store(1);
    {
        std::lock_guard<std::mutex> sizeLock(s.sizeLock);
        // The size is copied only when the record changes. A size written into the current record
        // later does not reach GetCursorSize until another record has been chosen.
        s.cursorWidth = s.records[k].maxWidth;
        s.cursorHeight = s.records[k].maxHeight;
    }
    s.record = k;
    s.image = s.records[k].firstArt;
}

void MouseManager::GetPressPos(int& x, int& y)
{
    mousemanager::State& s = mousemanager::state();
    x = s.pressX;
    y = s.pressY;
}

void MouseManager::GetWorldPosAt(int x, int y, int& cellX, int& cellY)
{
    // Stays -1, -1 when no land is drawn at that place, so callers must test for it.
    cellX = cellY = -1;
    if (const CDrawItem* land = DrawManager::GetLandAtScreenLoc(x, y)) {
        cellX = land->locX;
        cellY = land->locY;
    }
}

uint32_t MouseManager::GetPressSerial()
{
    return mousemanager::state().pressSerial;
}

bool MouseManager::LeftDown()
{
    return mousemanager::state().leftDown;
}

bool MouseManager::RightDown()
{
    return mousemanager::state().rightDown;
}

bool MouseManager::ShiftAtRelease()
{
    return mousemanager::state().shiftAtRelease;
}

int MouseManager::CurrentRecord()
{
    mousemanager::State& s = mousemanager::state();
    std::lock_guard<std::mutex> k(s.kindLock);
    return s.record;
}

int MouseManager::CurrentImage()
{
    mousemanager::State& s = mousemanager::state();
    std::lock_guard<std::mutex> k(s.kindLock);
    return s.image;
}

const MouseManager::CursorRecord& MouseManager::Record(int index)
{
    static const CursorRecord none;
    // A bad index yields a shared blank record. MutableRecord clamps instead, so there index -1
    // reaches record 0.
    return index >= 0 && index < RECORD_COUNT ? mousemanager::state().records[index] : none;
}

MouseManager::CursorRecord& MouseManager::MutableRecord(int index)
{
    return mousemanager::state().records[std::clamp(index, 0, RECORD_COUNT - 1)];
}

void MouseManager::ClearChanged()
{
    mousemanager::state().changed.store(0);
}

// --- buttons -----------------------------------------------------------------------------------

namespace {

// A press or release anywhere but on the open context menu closes it.
void ClosePopupOutside(int x, int y)
{
    if (CPopupMenuMgr::IsOpen() && !CPopupMenuMgr::MenuHitTest(x, y))
        CPopupMenuMgr::Close();
}

} // namespace

void MouseManager::OnLButtonDown(int x, int y)
{
    mousemanager::State& s = mousemanager::state();
    // Cleared before any handler runs, so a handler that asks during the press sees 0 and not the
    // previous press's serial.
    s.pressSerial = 0;
    s.leftDown = true;
    SetPointerPos(x, y);
    ClosePopupOutside(x, y);
    CGump* capture = CGumpManager::GetCapture();
    CGump* target = capture ? capture : CGumpManager::GetGumpAt(x, y, nullptr, false);
    if (target && !Valid(target)) {
        ReportInvalid("OnLButtonDown", "pCapture");
        CGumpManager::SetCapture(nullptr);
        target = nullptr;
    }
    // The press may close the window, and another may be made in its place.
    const KeptPtr<CGump> pressed(target);
    if (target) {
        // The capture is set before the handler runs, so the handler can still release it or pass
        // it on.
        CGumpManager::SetCapture(target);
        int gx = x, gy = y;
        target->ScreenToGumpCoords(gx, gy);
        target->OnLButtonDown(gx, gy);
    }
    // Stored after the gump's handler, which therefore still reads the previous press position
    // from GetPressPos.
    s.pressX = x;
    s.pressY = y;
    if (CGump* still = pressed.get(); still && still->IsContainerGump()) {
        int gx = x, gy = y;
        still->ScreenToGumpCoords(gx, gy);
        s.pressSerial = still->GetItemSerialAt(gx, gy);
    } else if (!target) {
        // The world is searched only if no gump took the press. When the gump closed itself,
        // target is still non-null, so the serial stays 0.
        s.pressSerial = Services().pickDynamicObject(x, y);
    }
}

void MouseManager::OnLButtonUp(int x, int y)
{
    mousemanager::State& s = mousemanager::state();
    s.leftDown = false;
    if (platform::Window* window = AppPlatform::GetWindow())
        s.shiftAtRelease = window->modifiers().shift;
    SetPointerPos(x, y);
    ClosePopupOutside(x, y);
    CGump* capture = CGumpManager::GetCapture();
    bool keep = false;
    if (capture && !Valid(capture)) {
        ReportInvalid("OnLButtonUp", "pCapture");
    } else if (capture) {
        // The help text gump gets screen coordinates unconverted, and its capture is dropped below
        // instead of by its own handler.
        const bool helpText = capture == CGumpManager::GetHelpTextGump();
        int gx = x, gy = y;
        if (!helpText)
            capture->ScreenToGumpCoords(gx, gy);
        capture->OnLButtonUp(gx, gy);
        // A normal capture gump releases the capture itself.
        keep = !helpText;
    }
    if (!keep)
        CGumpManager::SetCapture(nullptr);
}

void MouseManager::OnRButtonDown(int x, int y)
{
    mousemanager::state().rightDown = true;
    SetPointerPos(x, y);
    ClosePopupOutside(x, y);
    CGump* target = CGumpManager::GetCapture();
    if (!target) {
        CGump* modal = CGumpManager::GetModal();
        int mx = x, my = y;
        if (Valid(modal))
            modal->ScreenToGumpCoords(mx, my);
        // A modal gump is asked first, but a press beside it falls through to the ordinary list.
        if (Valid(modal) && modal->HitTest(mx, my)) {
            target = modal->GetGumpAt(mx, my, nullptr);
        } else {
            for (CGump* gump = CGumpManager::Head(); gump; gump = gump->next) {
                // The walk stops here because a gump that fails the test cannot be trusted to give
                // its next pointer.
                if (!Valid(gump))
                    break;
                int gx = x, gy = y;
                gump->ScreenToGumpCoords(gx, gy);
                if (!gump->visible || gump->closing || !gump->HitTest(gx, gy))
                    continue;
                // Barks let the right button through to what lies below them, except item property
                // gumps.
                if (gump->IsBark() && !gump->IsItemPropGump())
                    continue;
                target = gump->GetGumpAt(gx, gy, nullptr);
                break;
            }
        }
    }
    if (target && !Valid(target)) {
        ReportInvalid("OnRButtonDown", "pCapture");
        CGumpManager::SetCapture(nullptr);
        return;
    }
    CGumpManager::SetCapture(target);
    if (target) {
        int gx = x, gy = y;
        target->ScreenToGumpCoords(gx, gy);
        target->OnRButtonDown(gx, gy);
    }
}

void MouseManager::OnRButtonUp(int x, int y)
{
    mousemanager::state().rightDown = false;
    SetPointerPos(x, y);
    ClosePopupOutside(x, y);
    CGump* capture = CGumpManager::GetCapture();
    // The release is not passed to the help text gump. The block at the end deletes that gump if
    // the pointer is inside it.
    if (capture && capture == CGumpManager::GetHelpTextGump()) {
        CGumpManager::SetCapture(nullptr);
        capture = nullptr;
    }
    if (capture && !Valid(capture)) {
        ReportInvalid("OnRButtonUp", "pCapture");
        CGumpManager::SetCapture(nullptr);
    } else if (capture) {
        int gx = x, gy = y;
        capture->ScreenToGumpCoords(gx, gy);
        capture->OnRButtonUp(gx, gy);
    }
    CGump* help = CGumpManager::GetHelpTextGump();
    if (Valid(help)) {
        int left = 0, top = 0;
        help->GumpToScreenCoords(left, top);
        // Strict comparisons leave out the edge: with left 100 and width 50, x counts from 101 to
        // 149.
        if (x > left && x < left + help->width && y > top && y < top + help->height)
            delete help;
    }
}

// --- per fast step -----------------------------------------------------------------------------

void MouseManager::Update()
{
    mousemanager::State& s = mousemanager::state();
    UpdateHelpHovering();
    int x, y;
    GetPointerPos(x, y);
    CGump* capture = CGumpManager::GetCapture();
    if (capture && !Valid(capture)) {
        ReportInvalid("Update", "pCapture");
        CGumpManager::SetCapture(nullptr);
    } else if (capture) {
        int gx = x, gy = y;
        capture->ScreenToGumpCoords(gx, gy);
        capture->OnMouseDrag(gx, gy);
    }
    // The window under the pointer is held with its identity: the handlers called before it
    // gets its own call may close it, and another window may be made in its place.
    const KeptPtr<CGump> under(CGumpManager::GetGumpAt(x, y, nullptr, false));
    // The last place is looked at through the labels a click passes through: a label that came up
    // under a resting pointer takes the pointer off the server window below it.
    CGump* previous = CGumpManager::GetGumpAt(s.lastUpdateX, s.lastUpdateY, nullptr, true);
    // The coordinates -1, -1 tell a generic gump that the pointer has left it. It is looked up by
    // the last position, since it may never have been the mouse-on gump.
    if (previous && previous != under.get() && Valid(previous) && previous->IsGenericGump())
        previous->OnMouseOver(-1, -1);
    s.lastUpdateX = x;
    s.lastUpdateY = y;
    ForgetHighlightOutside(under.get());

    if (under.stale())
        ReportInvalid("Update", "pGump");
    CGump* mouseon = CGumpManager::GetMouseOn();
    if (mouseon && mouseon != under.get()) {
        if (Valid(mouseon))
            mouseon->OnMouseLeave();
        else
            ReportInvalid("Update", "CGumpManager::mouseonGump");
    }
    // Stores null if the gump has closed since the lookup, so no dead pointer is remembered as
    // mouse-on.
    CGumpManager::SetMouseOn(under.get());
    if (CGump* gump = under.get()) {
        int gx = x, gy = y;
        gump->ScreenToGumpCoords(gx, gy);
        gump->OnMouseOver(gx, gy);
        // The mouse-over call may have closed the gump.
        if (CGump* still = under.get())
            still->OnHoverTick();
    }
    // The capture is read again because the handlers above may have changed it. Its holder gets a
    // tick wherever the pointer is.
    if (CGump* held = CGumpManager::GetCapture(); Valid(held))
        held->OnHoverTick();
}

void MouseManager::UpdateHelpHovering()
{
    mousemanager::State& s = mousemanager::state();
    const uint32_t now = GetTime();
    int x, y;
    GetPointerPos(x, y);
    const uint32_t object = Services().pickDynamicObject(x, y);
    // State 0 waits for a new object, 1 for a resting pointer and the delay, 2 sends the request,
    // 3 waits for the help gump or the timeout, and 4 waits for the cycle to end. At most one step
    // is taken per call.
    switch (s.helpState) {
    case 0:
        s.hoverStart = now;
        if (object && object != s.hoverObject) {
            s.hoverObject = object;
            s.hoverLastX = x;
            s.hoverLastY = y;
            s.helpState = 1;
        }
        break;
    case 1:
        // A move only postpones the delay test to a later call; hoverStart keeps the time of the
        // last call in state 0.
        if (x != s.hoverLastX || y != s.hoverLastY) {
            s.hoverLastX = x;
            s.hoverLastY = y;
        } else if (TickDiff(now, s.hoverStart) >= static_cast<uint32_t>(Options::state().PopupHelpPreDelay)) {
            s.helpState = 2;
        }
        break;
    case 2:
        // The object may have left the world while the pointer rested: the server is not asked
        // about it, and an object sent again under the same serial counts as a new one.
        if (s.hoverObject && !CObjectManager::GetObjBySerial(s.hoverObject)) {
            VTReport::error(
                "MouseManager::UpdateHelpHovering: pointer 'hover_object' is not valid,setting to 0.\n");
            s.hoverObject = 0;
        }
        if (Options::state().PopupHelpEnabled && s.hoverObject)
            Services().requestPopupHelp(s.hoverObject);
        s.helpShown = now;
        s.helpState = 3;
        break;
    case 3:
        if (CGumpManager::GetHelpTextGump() || TickDiff(now, s.helpShown) >= HELP_SHOWN_MS)
            s.helpState = 4;
        break;
    default:
        // With PopupHelpPersistant on, a new cycle waits until the help gump is gone. Otherwise
        // the next call can already pick a new object.
        if (!Options::state().PopupHelpPersistant || !CGumpManager::GetHelpTextGump())
            s.helpState = 0;
        break;
    }

    CGump* help = CGumpManager::GetHelpTextGump();
    if (!help)
        return;
    if (!Valid(help)) {
        VTReport::error(
            "MouseManager::UpdateHelpHovering: either pointer 'CGumpManager::helpTextGump' is not "
            "valid, or the data it points to is not valid. the program may crash!\n");
        CGumpManager::SetHelpTextGump(nullptr);
        return;
    }
    int left = 0, top = 0;
    help->GumpToScreenCoords(left, top);
    const bool inside = x > left && x < left + help->width && y > top && y < top + help->height;
    // A capture held by the window's own pane, bar or borders is a press made on the window.
    if (!inside && !Options::state().PopupHelpSticky && !help->Holds(CGumpManager::GetCapture()))
        delete help;
}

void MouseManager::SetDraggedStatus(CGump* window, uint32_t serial)
{
    mousemanager::State& s = mousemanager::state();
    s.draggedStatus = window;
    // Tested after the assignment, so a null window stores serial 0 whatever was passed in.
    s.draggedStatusSerial = s.draggedStatus ? serial : 0;
}

CGump* MouseManager::DraggedStatus()
{
    mousemanager::State& s = mousemanager::state();
    CGump* window = s.draggedStatus.get();
    // Window and serial are cleared together once the window is gone. DraggedStatusSerial goes
    // through this call so that a serial never outlives its window.
    if (!window) {
        s.draggedStatus = nullptr;
        s.draggedStatusSerial = 0;
    }
    return window;
}

uint32_t MouseManager::DraggedStatusSerial()
{
    return DraggedStatus() ? mousemanager::state().draggedStatusSerial : 0;
}

int MouseManager::HelpState()
{
    return mousemanager::state().helpState;
}

void MouseManager::SetServices(MouseServices* services)
{
    mousemanager::state().services.install(services);
}

MouseServices& MouseManager::Services()
{
    return mousemanager::state().services.get();
}
