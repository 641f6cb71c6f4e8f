#include "app/MouseManager.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "config/ConfigOptions.h"
#include "core/AppFlags.h"
#include "core/BusyLock.h"
#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "platform/Clock.h"

#include <algorithm>

std::function<uint32_t(int x, int y)> MouseManager::pickDynamicObject;
std::function<void(uint32_t serial)> MouseManager::requestPopupHelp;

namespace {

std::mutex g_screenLock, g_positionLock, g_kindLock, g_sizeLock;

// Position lock.
int g_pointerX = 0, g_pointerY = 0;
// Kind lock.
int g_record = -1, g_image = 0;
// Size lock.
int g_cursorWidth = 0, g_cursorHeight = 0;

std::atomic<int> g_requested{MouseManager::KIND_NORMAL};
std::atomic<int> g_changed{1};

MouseManager::CursorRecord g_records[MouseManager::RECORD_COUNT];
int g_waitCount = 0;
int g_pressX = 0, g_pressY = 0;
uint32_t g_pressSerial = 0;
bool g_leftDown = false, g_rightDown = false, g_shiftAtRelease = false;
int g_lastUpdateX = -1, g_lastUpdateY = -1;

// Hover help.
int g_helpState = 0;
uint32_t g_hoverObject = 0;
uint32_t g_hoverStart = 0, g_helpShown = 0;
int g_hoverLastX = -1, g_hoverLastY = -1;

void FillRecords()
{
    using MM = MouseManager;
    for (int kind = 0; kind < MM::KIND_COUNT; ++kind) {
        int first, last;
        if (kind < 16) {
            first = last = MM::FIRST_CURSOR_ART + (kind & 7);
        } else if (kind == 16) {
            first = last = 0x605B;
        } else if (kind == 17) {
            first = 0x605C, last = 0x605D;
        } else {
            first = last = 0x605E + (kind - 18);
        }
        g_records[kind] = MM::CursorRecord{first, last, 0, 0, 0, 0, false};
        // The peace art follows the war art 23 ids later.
        g_records[kind + MM::KIND_COUNT] =
            MM::CursorRecord{first + MM::KIND_COUNT, last + MM::KIND_COUNT, 0, 0, 0, 0, false};
    }
}

bool WarCursors()
{
    return CApp::IsWarMode();
}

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
    return gump && PointerRegistry::Global().IsValid(gump);
}

} // namespace

std::mutex& MouseManager::ScreenLock()
{
    return g_screenLock;
}

void MouseManager::startup()
{
    VTReport::print("MouseManager::startup: begin.\n");
    {
        std::lock_guard<std::mutex> k(g_kindLock);
        g_record = -1;
        g_image = 0;
    }
    CGumpManager::SetCapture(nullptr);
    EnableDrawing(false);
    g_changed = 1;
    g_requested = KIND_NORMAL;
    g_waitCount = 0;
    g_helpState = 0;
    g_hoverObject = 0;
    g_pressSerial = 0;
    g_leftDown = g_rightDown = false;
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
    return g_requested.load();
}

bool MouseManager::CursorChanged()
{
    return g_changed.load() != 0;
}

void MouseManager::SetCursor(int kind)
{
    if (!CApp::InWorld())
        kind = KIND_NORMAL;
    if (kind == KIND_WAIT && g_waitCount <= 0)
        g_waitCount = 1;
    if (g_waitCount > 0)
        kind = KIND_WAIT;
    if (g_requested.exchange(kind) != kind)
        g_changed.store(1);
}

void MouseManager::BeginWait()
{
    ++g_waitCount;
}

void MouseManager::EndWait()
{
    if (g_waitCount > 0)
        --g_waitCount;
}

int MouseManager::WaitCount()
{
    return g_waitCount;
}

void MouseManager::GetPointerPos(int& x, int& y)
{
    // Lock order: screen, position, kind, size.
    std::lock_guard<std::mutex> p(g_positionLock);
    std::lock_guard<std::mutex> k(g_kindLock);
    x = g_pointerX;
    y = g_pointerY;
}

void MouseManager::GetCursorSize(int& width, int& height)
{
    std::lock_guard<std::mutex> s(g_sizeLock);
    width = g_cursorWidth;
    height = g_cursorHeight;
}

void MouseManager::SetPointerPos(int x, int y)
{
    {
        std::lock_guard<std::mutex> p(g_positionLock);
        g_pointerX = x;
        g_pointerY = y;
    }
    ChooseKind(false);
}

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
void PointerOffset(int& dx, int& dy, bool& inside)
{
    int x, y;
    {
        std::lock_guard<std::mutex> p(g_positionLock);
        x = g_pointerX;
        y = g_pointerY;
    }
    const int w = GetBaseScreenWidth(), h = GetBaseScreenHeight();
    inside = x >= GameArea.offsetX && x < GameArea.offsetX + w && y >= GameArea.offsetY &&
             y < GameArea.offsetY + h;
    dx = x - (GameArea.offsetX + w / 2);
    dy = y - (GameArea.offsetY + h / 2);
}
} // namespace

int MouseManager::GetDirection(bool anyPosition)
{
    int dx, dy;
    bool inside;
    PointerOffset(dx, dy, inside);
    if (!inside && !anyPosition)
        return -1;
    return DirectionFromOffset(dx, dy);
}

bool MouseManager::InWalkRange()
{
    int dx, dy;
    bool inside;
    PointerOffset(dx, dy, inside);
    return 9 * dx * dx + 16 * dy * dy <= WALK_ELLIPSE_LIMIT;
}

void MouseManager::ChooseKind(bool forceRedraw)
{
    const int d = GetDirection(false);
    int k = g_requested.load();
    if (k == KIND_DIRECTION)
        k = d == -1 ? KIND_NORMAL : d + (InWalkRange() ? 8 : 0);
    if (!WarCursors())
        k += KIND_COUNT;
    if (forceRedraw)
        g_changed.store(1);
    if (k < 0 || k >= RECORD_COUNT)
        return;
    std::lock_guard<std::mutex> kindLock(g_kindLock);
    if (k == g_record)
        return;
    g_changed.store(1);
    {
        std::lock_guard<std::mutex> sizeLock(g_sizeLock);
        g_cursorWidth = g_records[k].maxWidth;
        g_cursorHeight = g_records[k].maxHeight;
    }
    g_record = k;
    g_image = g_records[k].firstArt;
}

void MouseManager::GetPressPos(int& x, int& y)
{
    x = g_pressX;
    y = g_pressY;
}

uint32_t MouseManager::GetPressSerial()
{
    return g_pressSerial;
}

bool MouseManager::LeftDown()
{
    return g_leftDown;
}

bool MouseManager::RightDown()
{
    return g_rightDown;
}

int MouseManager::CurrentRecord()
{
    std::lock_guard<std::mutex> k(g_kindLock);
    return g_record;
}

int MouseManager::CurrentImage()
{
    std::lock_guard<std::mutex> k(g_kindLock);
    return g_image;
}

const MouseManager::CursorRecord& MouseManager::Record(int index)
{
    static const CursorRecord none;
    return index >= 0 && index < RECORD_COUNT ? g_records[index] : none;
}

MouseManager::CursorRecord& MouseManager::MutableRecord(int index)
{
    return g_records[std::clamp(index, 0, RECORD_COUNT - 1)];
}

void MouseManager::ClearChanged()
{
    g_changed.store(0);
}

// --- buttons -----------------------------------------------------------------------------------

void MouseManager::OnLButtonDown(int x, int y)
{
    g_pressSerial = 0;
    g_leftDown = true;
    SetPointerPos(x, y);
    CGump* capture = CGumpManager::GetCapture();
    CGump* target = capture ? capture : CGumpManager::GetGumpAt(x, y, nullptr, false);
    if (target && !Valid(target)) {
        ReportInvalid("OnLButtonDown", "pCapture");
        CGumpManager::SetCapture(nullptr);
        target = nullptr;
    } else if (target) {
        CGumpManager::SetCapture(target);
        int gx = x, gy = y;
        target->ScreenToGumpCoords(gx, gy);
        target->OnLButtonDown(gx, gy);
    }
    g_pressX = x;
    g_pressY = y;
    if (target && Valid(target) && target->IsContainerGump()) {
        int gx = x, gy = y;
        target->ScreenToGumpCoords(gx, gy);
        g_pressSerial = target->GetItemSerialAt(gx, gy);
    } else if (!target && pickDynamicObject) {
        g_pressSerial = pickDynamicObject(x, y);
    }
}

void MouseManager::OnLButtonUp(int x, int y)
{
    g_leftDown = false;
    if (platform::Window* window = AppPlatform::GetWindow())
        g_shiftAtRelease = window->modifiers().shift;
    SetPointerPos(x, y);
    CGump* capture = CGumpManager::GetCapture();
    bool keep = false;
    if (capture && !Valid(capture)) {
        ReportInvalid("OnLButtonUp", "pCapture");
    } else if (capture) {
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
    g_rightDown = true;
    SetPointerPos(x, y);
    CGump* target = CGumpManager::GetCapture();
    if (!target) {
        CGump* modal = CGumpManager::GetModal();
        int mx = x, my = y;
        if (Valid(modal))
            modal->ScreenToGumpCoords(mx, my);
        if (Valid(modal) && modal->HitTest(mx, my)) {
            target = modal->GetGumpAt(mx, my, nullptr);
        } else {
            for (CGump* gump = CGumpManager::Head(); gump; gump = gump->next) {
                if (!Valid(gump))
                    break;
                int gx = x, gy = y;
                gump->ScreenToGumpCoords(gx, gy);
                if (!gump->visible || gump->closing || !gump->HitTest(gx, gy))
                    continue;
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
    g_rightDown = false;
    SetPointerPos(x, y);
    CGump* capture = CGumpManager::GetCapture();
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
        if (x > left && x < left + help->width && y > top && y < top + help->height)
            delete help;
    }
}

// --- per fast step -----------------------------------------------------------------------------

void MouseManager::Update()
{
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
    CGump* gump = CGumpManager::GetGumpAt(x, y, nullptr, false);
    CGump* previous = CGumpManager::GetGumpAt(g_lastUpdateX, g_lastUpdateY, nullptr, false);
    if (previous && previous != gump && Valid(previous) && previous->IsGenericGump())
        previous->OnMouseOver(-1, -1);
    g_lastUpdateX = x;
    g_lastUpdateY = y;

    if (gump && !Valid(gump)) {
        ReportInvalid("Update", "pGump");
        gump = nullptr;
    }
    CGump* mouseon = CGumpManager::GetMouseOn();
    if (mouseon && mouseon != gump) {
        if (Valid(mouseon))
            mouseon->OnMouseLeave();
        else
            ReportInvalid("Update", "CGumpManager::mouseonGump");
    }
    CGumpManager::SetMouseOn(gump);
    if (gump) {
        int gx = x, gy = y;
        gump->ScreenToGumpCoords(gx, gy);
        gump->OnMouseOver(gx, gy);
        // The mouse-over call may have closed the gump.
        if (Valid(gump))
            gump->OnHoverTick();
    }
    if (CGump* held = CGumpManager::GetCapture(); Valid(held))
        held->OnHoverTick();
}

void MouseManager::UpdateHelpHovering()
{
    const uint32_t now = GetTime();
    int x, y;
    GetPointerPos(x, y);
    const uint32_t object = pickDynamicObject ? pickDynamicObject(x, y) : 0;
    switch (g_helpState) {
    case 0:
        g_hoverStart = now;
        if (object && object != g_hoverObject) {
            g_hoverObject = object;
            g_hoverLastX = x;
            g_hoverLastY = y;
            g_helpState = 1;
        }
        break;
    case 1:
        if (x != g_hoverLastX || y != g_hoverLastY) {
            g_hoverLastX = x;
            g_hoverLastY = y;
        } else if (TickDiff(now, g_hoverStart) >= static_cast<uint32_t>(Options::state().PopupHelpPreDelay)) {
            g_helpState = 2;
        }
        break;
    case 2:
        if (Options::state().PopupHelpEnabled && g_hoverObject && requestPopupHelp)
            requestPopupHelp(g_hoverObject);
        g_helpShown = now;
        g_helpState = 3;
        break;
    case 3:
        if (CGumpManager::GetHelpTextGump() || TickDiff(now, g_helpShown) >= HELP_SHOWN_MS)
            g_helpState = 4;
        break;
    default:
        if (!Options::state().PopupHelpPersistant || !CGumpManager::GetHelpTextGump())
            g_helpState = 0;
        break;
    }

    CGump* help = CGumpManager::GetHelpTextGump();
    if (!help)
        return;
    if (!Valid(help)) {
        VTReport::error("MouseManager::UpdateHelpHovering: either pointer 'CGumpManager::GetHelpTextGump()' "
                        "is not valid, "
                        "or the data it points to is not valid. the program may crash!\n");
        CGumpManager::SetHelpTextGump(nullptr);
        return;
    }
    int left = 0, top = 0;
    help->GumpToScreenCoords(left, top);
    const bool inside = x > left && x < left + help->width && y > top && y < top + help->height;
    if (!inside && !Options::state().PopupHelpSticky && CGumpManager::GetCapture() != help)
        delete help;
}

int MouseManager::HelpState()
{
    return g_helpState;
}
