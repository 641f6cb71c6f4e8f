/*
 * Implements the base behaviour that windows and controls share: linking, painting, hit testing,
 * moving, minimising and teardown. Siblings form a doubly linked list, top-level ones from the
 * manager's head and tail, children from firstChild and lastChild. The front of a list is the
 * topmost gump, so painting walks from last to first and hit testing from first to last. Positions
 * are relative to the parent, and the two coordinate converters sum the parent chain to get to or
 * from the screen. Manager state, world objects and waiting gumps may all point at a gump, so the
 * destructor clears those links before it unlinks the gump itself.
 */
#include "gumps/Gump.h"

#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpManagerState.h"
#include "gumps/GumpShell.h"
#include "gumps/WorldInput.h"
#include "platform/MappedFile.h"
#include "render/ArtLookup.h"
#include "render/GraphicManager.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"

#include <algorithm>
#include <cstring>

using render::Bitmap16;
using render::Pixel;
using render::Rect;

namespace {

void ReportBrokenChain(const char* where)
{
    VTReport::error("CGump::%s: either pointer 'pGump' is not valid, or the data it points to is not valid. "
                    "breaking out of loop.\n",
                    where);
}

// The sum of the positions along the parent chain, plus the game-area offset once when any gump
// on the chain is placed relative to the game area.
void ChainOffset(CGump* gump, const char* where, int& dx, int& dy)
{
    // A child at (10, 20) in a window at (100, 50) gets the offset (110, 70), before any game-area
    // shift.
    dx = dy = 0;
    bool gameArea = false;
    for (CGump* g = gump; g; g = g->parent) {
        // Checked before the first read through the link. On a bad link the walk stops, and the
        // caller gets the sum of the links read so far.
        if (!VALIDATE_RAW_POINTER(g)) {
            ReportBrokenChain(where);
            break;
        }
        dx += g->x;
        dy += g->y;
        if (g->IsGameAreaRelative())
            gameArea = true;
    }
    // Added after the walk, because a relative child inside a relative window would otherwise be
    // shifted twice.
    if (gameArea) {
        const GumpScreen screen = Shell().Screen();
        dx += screen.areaX;
        dy += screen.areaY;
    }
}

// Passing (0, 0) through the conversion yields the gump's own top-left corner on screen. The size
// is a parameter because callers measure different things: the window, its minimised size or a
// frame. Right and bottom are exclusive.
Rect ScreenRectOf(CGump* gump, int w, int h)
{
    int sx = 0, sy = 0;
    gump->GumpToScreenCoords(sx, sy);
    return {sx, sy, sx + w, sy + h};
}

// Takes the first free cell of the minimised-icon grid: columns from the left, each filled top
// to bottom. False when the screen has no room or every cell is taken.
bool TakeIconCell(int& cellX, int& cellY)
{
    // Cells start at 16 and step by 96 across and 64 down. On an 800 x 600 screen the columns are
    // 16 to 592 (seven) and the rows 16 to 464 (eight). A taken cell therefore has a nonzero
    // cellX, which is why the destructor can read 0 as "no cell".
    const int sw = CGumpManager::ScreenWidth(), sh = CGumpManager::ScreenHeight();
    for (int cx = 16; cx < sw - 112; cx += 96) {
        for (int cy = 16; cy < sh - 80; cy += 64) {
            const bool taken =
                std::any_of(CGumpManager::state().iconCells.begin(), CGumpManager::state().iconCells.end(),
                            [&](const IconCell& c) { return c.x == cx && c.y == cy; });
            if (!taken) {
                CGumpManager::state().iconCells.push_back({cx, cy});
                cellX = cx;
                cellY = cy;
                return true;
            }
        }
    }
    return false;
}

// Matches by position and removes one entry at most; a cell that is not in the list is ignored.
void ReturnIconCell(int cellX, int cellY)
{
    auto& cells = CGumpManager::state().iconCells;
    auto it = std::find_if(cells.begin(), cells.end(),
                           [&](const IconCell& c) { return c.x == cellX && c.y == cellY; });
    if (it != cells.end())
        cells.erase(it);
}

// The window pointers a world object keeps to the windows that show it.
void OwnerForgets(CObj* owner, const CGump* gump)
{
    // The registry is asked before the first call on the owner, and the order of the tests
    // matters: the casts below are allowed only once the matching kind test has passed.
    if (!owner || !PointerRegistry::state().IsValid(owner) || !owner->IsDynamic())
        return;
    auto* dynamic = static_cast<CDynamicObj*>(owner);
    // Each field is compared before it is cleared, so a different window that shows the same
    // object keeps its link.
    for (KeptPtr<CGump>* field : {&dynamic->statusGump, &dynamic->messageGump, &dynamic->stackGump})
        if (*field == gump)
            *field = nullptr;
    if (owner->IsContainer()) {
        auto* container = static_cast<CContainerObj*>(owner);
        if (container->containerGump == gump)
            container->containerGump = nullptr;
        if (owner->IsMobile()) {
            auto* mobile = static_cast<CMobile*>(owner);
            if (mobile->tradeGump == gump)
                mobile->tradeGump = nullptr;
        }
    }
    if (owner->IsMapItem()) {
        auto* map = static_cast<CMapObj*>(owner);
        if (map->chartGump == gump)
            map->chartGump = nullptr;
    }
}

} // namespace

// Copies the chain into a separate list, so a caller can raise or unlink gumps while it goes
// through them without losing its place in the sibling links. The copy starts with `first` itself
// and is empty when that is null.
std::vector<KeptPtr<CGump>> SnapshotGumps(CGump* first, GumpWalk direction)
{
    std::vector<KeptPtr<CGump>> handles;
    for (CGump* g = first; g; g = direction == GumpWalk::Down ? g->next : g->prev)
        handles.emplace_back(g);
    return handles;
}

// --- construction and destruction --------------------------------------------------------------

CGump::CGump(int x_, int y_, CGump*, CObj* owner_, int frameCount, int width_, int height_)
    : currentFrame(0), pitch((width_ + 7) & ~7), width(width_), height(height_), x(x_), y(y_), owner(owner_),
      frames(static_cast<size_t>(std::max(frameCount, 0))), artId(owner_ && owner_->IsPlayer() ? 0 : -1),
      normalX(x_), normalY(y_), minimizedX(x_), minimizedY(y_)
{
}

CGump::CGump() = default;

// Works in a fixed order: outside references first, then the children, then the gump's own place
// in its list. The gump stays linked while its children go, so walks of the window list still find
// intact links during that time.
CGump::~CGump()
{
    GumpManagerState& s = CGumpManager::state();
    Shell().ForgetGump(this);
    CGumpManager::ReleaseCaptureOf(this);
    if (cellX != 0)
        ReturnIconCell(cellX, cellY);
    if (s.mouseOn == this)
        s.mouseOn = nullptr;
    if (s.focus == this)
        CGumpManager::CommitFocus();
    // Windows that set a role clear it themselves; a forgotten one must not leave a dangling role.
    for (KeptPtr<CGump>* role : {&s.modal, &s.helpText, &s.tooltip, &s.menuBar, &s.hoverGump})
        if (*role == this)
            *role = nullptr;
    for (KeptPtr<CGump>& slot : s.slots)
        if (slot == this)
            slot = nullptr;
    // Takes the gump out of the deletion queue too, so one that is deleted directly while queued
    // is not deleted a second time.
    std::erase_if(s.pendingDelete, [this](const KeptPtr<CGump>& queued) { return queued == this; });
    // Waiting gumps are told one by one, since they may hold a reference to this gump that the
    // manager's state does not list.
    for (CGump* g = s.head; g; g = g->next)
        if (g != this && g->IsWaitingGump())
            g->ForgetReferenceTo(this);
    OwnerForgets(owner, this);

    {
        // Each child's destructor moves firstChild on to the next sibling, which is what ends the
        // loop. That needs the child's parent pointer to be still good, so the children must go
        // before this gump does.
        CGumpManager::Teardown teardown;
        while (firstChild)
            delete firstChild;
    }

    // The ends of the list live in the parent for a child and in the manager's state for a
    // top-level window. They are corrected while prev and next still name the neighbours.
    if (parent) {
        if (parent->firstChild == this)
            parent->firstChild = next;
        if (parent->lastChild == this)
            parent->lastChild = prev;
    } else {
        if (s.head == this)
            s.head = next;
        if (s.tail == this)
            s.tail = prev;
    }
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    prev = next = nullptr;
}

// --- virtual interface ---------------------------------------------------------------------------

void CGump::BringToFront(bool keepFocus)
{
    // Moves the gump to the head of its sibling list, which makes it the last one painted and the
    // first one hit. It does not raise the parent.
    if (IsCharCreation() || IsNeverRaised())
        return;
    GumpManagerState& s = CGumpManager::state();
    // Focus stays when the focused control is a direct child of this gump; for a control elsewhere
    // it is committed, unless the caller asks to keep it.
    if (!keepFocus && s.focus && s.focus->parent != this)
        CGumpManager::CommitFocus();
    // No predecessor means the gump is already at the head, so the links and the speech labels
    // stay as they are.
    if (!prev)
        return;
    prev->next = next;
    if (next)
        next->prev = prev;
    // References to the real end pointers, so the same relinking serves both a child list and the
    // top-level list.
    CGump*& head = parent ? parent->firstChild : s.head;
    CGump*& tail = parent ? parent->lastChild : s.tail;
    // Must come before prev is cleared: the old predecessor becomes the new tail.
    if (tail == this)
        tail = prev;
    prev = nullptr;
    next = head;
    if (head)
        head->prev = this;
    head = this;
    if (IsBark())
        return;
    // The speech labels of this window stay over it.
    for (CGump* g = s.tail; g && g != this;) {
        // The predecessor is read first because raising a label relinks it. Going from back to
        // front keeps the labels' order: for this window, A, B the walk raises B and then A, which
        // gives A, B, this window.
        CGump* above = g->prev;
        if (g->IsBark() && g->AttachedWindow() == this)
            g->BringToFront(false);
        g = above;
    }
}

// Finds the deepest gump under a point given in this gump's coordinates, or null when the point
// misses this gump. Children are asked only after this gump's own test has passed, so a child is
// not found where it reaches past its parent.
CGump* CGump::GetGumpAt(int px, int py, CGump* excluded)
{
    if (!HitTest(px, py))
        return nullptr;
    int sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    for (CGump* child = firstChild; child; child = child->next) {
        if (!VALIDATE_RAW_POINTER(child)) {
            VTReport::error(
                "CGump::GetGumpAt: either pointer 'pGump' is not valid, or the data it points to is "
                "not valid. returning FALSE.\n");
            return nullptr;
        }
        if (!child->visible || child->closing)
            continue;
        // A button belongs to one page, and on any other page it must not catch the click.
        if (child->IsButton() && child->GetButtonPage() != currentPage)
            continue;
        // Tag 0 belongs to every group; another tag counts only while it equals this gump's own.
        if (child->groupTag != 0 && child->groupTag != groupTag)
            continue;
        // A fresh copy for each child, since the conversion changes its arguments in place.
        int cx = sx, cy = sy;
        child->ScreenToGumpCoords(cx, cy);
        // The first hit wins, as the list runs from the front. `excluded` applies to direct
        // children only, for it is not passed further down.
        if (child != excluded && child->HitTest(cx, cy))
            return child->GetGumpAt(cx, cy, nullptr);
    }
    return this;
}

// Gives the first frame's pixels, whichever frame is current, or null when that frame is absent or
// empty.
Pixel* CGump::GetPixels()
{
    if (frames.empty() || !frames[0].bitmap || frames[0].bitmap->pixels.empty())
        return nullptr;
    return frames[0].bitmap->pixels.data();
}

// Does work only during an active pass that saves, so it may be called at any other time without
// effect. The gump's own area is cut to the dirty rectangle before it is saved.
void CGump::SaveUnder(const Rect& dirty)
{
    if (!visible || closing)
        return;
    GumpManagerState& s = CGumpManager::state();
    GumpPass& pass = s.pass;
    if (!pass.active || !pass.save)
        return;
    const Rect own = ScreenRectOf(this, width, height);
    // A child that reaches past this gump's rectangle (buttons wider than their strip) is drawn
    // there too; outside the world view nothing else would put those pixels back.
    for (CGump* child = lastChild; child; child = child->prev) {
        const Rect c = ScreenRectOf(child, child->width, child->height);
        if (c.left < own.left || c.top < own.top || c.right > own.right || c.bottom > own.bottom)
            child->SaveUnder(dirty);
    }
    if (!RectsIntersect(own, dirty))
        return;
    Rect r;
    RectIntersection(own, dirty, r);
    backgroundSaved = true;
    GumpDraw::SaveUnder(r);
}

// The own picture is skipped when it misses the dirty rectangle, but the children are still asked,
// because they may reach past this gump.
void CGump::Draw(const Rect& dirty)
{
    if (!visible || closing)
        return;
    const Rect r = ScreenRectOf(this, width, height);
    if (RectsIntersect(r, dirty)) {
        if (const Bitmap16* bitmap = CurrentBitmap()) {
            // The drawn size is the smaller of the window's and the bitmap's, so a window larger
            // than its bitmap does not read past the pixels.
            const int w = std::min<int>(width, bitmap->width);
            const int h = std::min<int>(height, bitmap->height);
            GumpDraw::BlitToScreen(IsTransparent() ? render::SpanCopyTransparent : render::SpanCopy,
                                   bitmap->pixels.data(), bitmap->width, w, h, r.left, r.top, dirty);
        }
    }
    // From last to first, so that the first child ends up on top, in agreement with GetGumpAt.
    for (CGump* child = lastChild; child; child = child->prev)
        child->Draw(dirty);
}

// Takes the gump's own coordinates. With an art id, the art's size and nonzero pixels decide and
// width and height play no part. Without one, an opaque gump is hit anywhere in its rectangle and
// a transparent one only on nonzero pixels of its current frame.
bool CGump::HitTest(int px, int py)
{
    if (noHitTest)
        return false;
    if (artId >= 0) {
        int w = 0, h = 0;
        render::GumpArt::GetSize(artId, w, h);
        return px >= 0 && py >= 0 && px < w && py < h && render::GumpArt::GetPixel(artId, px, py) != 0;
    }
    if (px < 0 || py < 0 || px >= width || py >= height)
        return false;
    if (!IsTransparent())
        return true;
    const Bitmap16* bitmap = CurrentBitmap();
    return bitmap && bitmap->contains(px, py) && bitmap->at(px, py) != 0;
}

void CGump::OnLButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}

void CGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}

void CGump::OnMouseOver(int, int)
{
    Shell().SetPointerCursor(0);
}

void CGump::OnMouseLeave()
{
    Shell().SetCursor(0);
    worldinput::Services().hoverItemProperties(0);
}

const CObj* CGump::ShownObject() const
{
    return owner;
}

void CGump::GetTooltip(std::u16string& out, int, int)
{
    // An explicit tooltip number wins over the art id. When neither gives a number, the text is
    // cleared so that the caller's old one does not stay.
    const int number = tooltipId != GUMP_NO_TOOLTIP ? tooltipId : artId;
    if (number == GUMP_NO_TOOLTIP || number == -1) {
        out.clear();
        return;
    }
    out = GetTooltipText(number);
}

// --- coordinates, moving, placement --------------------------------------------------------------

void CGump::GumpToScreenCoords(int& px, int& py)
{
    int dx, dy;
    ChainOffset(this, "GumpToScreenCoords", dx, dy);
    px += dx;
    py += dy;
}

// The inverse of GumpToScreenCoords: the same chain offset is subtracted, so a point taken there
// and back is unchanged while no gump on the chain moves.
void CGump::ScreenToGumpCoords(int& px, int& py)
{
    int dx, dy;
    ChainOffset(this, "ScreenToGumpCoords", dx, dy);
    px -= dx;
    py -= dy;
}

// Called with moveSelf for the gump being moved and, through the recursion, without it for its
// descendants. Their stored positions are relative to the parent and stay untouched; the recursion
// only gathers the screen area they covered before and after.
void CGump::MoveBy(int dx, int dy, bool moveSelf, Rect* rect, bool keepOnScreen)
{
    // A nonzero currentPage, as Minimize sets it, selects the minimised size for the area and for
    // the limits below.
    const int w = currentPage != 0 ? minWidth : width;
    const int h = currentPage != 0 ? minHeight : height;
    const int oldX = x, oldY = y;
    int leftX = 0, rightX = 0, topY = 0, bottomY = 0;
    const bool barGroup = moveSelf && keepOnScreen && !parent && IsStatusGump() &&
                          VisibleBarParts(leftX, rightX, topY, bottomY);
    if (rect && !moveSelf) {
        // The parent has already moved: this gump covered the area one step back before.
        Rect before = ScreenRectOf(this, w, h);
        before.left -= dx;
        before.right -= dx;
        before.top -= dy;
        before.bottom -= dy;
        RectUnion(rect, &before);
    }
    if (moveSelf) {
        x += dx;
        y += dy;
        if (barGroup) {
            // The whole group follows this window: its outermost bars, where they would move to,
            // keep a part of the group on the screen.
            const int sw = CGumpManager::ScreenWidth(), sh = CGumpManager::ScreenHeight();
            // The correction is what the group would overshoot by. On a screen 800 wide the limit
            // is 749: with rightX 740 and dx 20 the bar would reach 760, so 11 is taken back and
            // the window moves by 9.
            if (rightX + dx > sw - 51)
                x -= rightX + dx - (sw - 51);
            if (leftX + dx < 50 - w)
                x += 50 - w - (leftX + dx);
            if (bottomY + dy > sh - 51)
                y -= bottomY + dy - (sh - 51);
            if (topY + dy < 50 - h)
                y += 50 - h - (topY + dy);
        } else if (keepOnScreen) {
            // A child's position is its parent's coordinates, and it is seen only through its
            // parent: it is kept on the parent, not held to the screen's size, which would throw
            // a child of a parent larger than the screen across it.
            const int sw = parent ? parent->width : CGumpManager::ScreenWidth();
            const int sh = parent ? parent->height : CGumpManager::ScreenHeight();
            // At least 50 pixels stay visible, or the whole gump if it is smaller. On a screen 800
            // wide, a gump 200 wide may have x from -150 to 750, and one 30 wide from 0 to 770.
            const int keepW = std::min(w, 50), keepH = std::min(h, 50);
            x = std::max(std::min(x, sw - keepW), keepW - w);
            y = std::max(std::min(y, sh - keepH), keepH - h);
        }
    }
    // Receives the children's areas when the caller's rectangle is not to be filled, so they can
    // be handed a valid pointer in either case.
    Rect collected{};
    for (CGump* child = firstChild; child; child = child->next)
        child->MoveBy(dx, dy, false, rect && !moveSelf ? rect : &collected, keepOnScreen);
    // Speech labels follow by the distance really moved after the limits, not by the one asked
    // for. They are not limited themselves, or they would slip away from their window at the
    // screen's edge.
    const int movedX = x - oldX, movedY = y - oldY;
    if (!parent && (movedX || movedY)) {
        for (CGump* g = CGumpManager::state().head; g; g = g->next)
            if (g->IsBark() && g->AttachedWindow() == this)
                g->MoveBy(movedX, movedY, true, nullptr, false);
    }
    // Together with the earlier step this makes the rectangle cover both the old and the new
    // place.
    if (rect && !moveSelf) {
        const Rect after = ScreenRectOf(this, w, h);
        RectUnion(rect, &after);
    }
}

// Turns a target position into a distance. With keepOnScreen the gump may stop short of the
// target.
void CGump::MoveTo(int newX, int newY, bool moveSelf, Rect* rect, bool keepOnScreen)
{
    MoveBy(newX - x, newY - y, moveSelf, rect, keepOnScreen);
}

void CGump::ClampToParent()
{
    if (!parent)
        return;
    // The upper limit is applied before the lower one, so a child larger than its parent ends at
    // 0: 400 wide in a parent of 300 gives -100, then 0.
    x = std::min(x, parent->width - width);
    y = std::min(y, parent->height - height);
    x = std::max(x, 0);
    y = std::max(y, 0);
}

// Chooses a size by the kind of window first, then by its art. With neither, the size stays 0 and
// just the top-left corner is held within the screen.
void CGump::ClampToScreen()
{
    int w = 0, h = 0;
    if (IsOptionsGump() || IsPartyGump()) {
        w = 500, h = 400;
    } else if (IsHueGump()) {
        w = 290, h = 170;
    } else if (IsChatGump()) {
        w = 300, h = 200;
    } else if (IsContextHelp()) {
        w = 400, h = 300;
    } else if (IsNewItemPropGump() || IsBBGump()) {
        // The board's frame is its background art, kept here as its size rather than its art id.
        w = width, h = height;
    } else if (artId >= 0) {
        render::GumpArt::GetSize(artId, w, h);
    }
    const int sw = CGumpManager::ScreenWidth(), sh = CGumpManager::ScreenHeight();
    if (x < 0)
        x = 0;
    else if (x + w > sw)
        x = sw - w;
    if (y < 0)
        y = 0;
    else if (y + h > sh)
        y = sh - h;
}

void CGump::PlaceBesideGameView()
{
    const int viewW = render::GraphicManager::GetScreenWidth();
    const int viewH = render::GraphicManager::GetScreenHeight();
    int w = 0, h = 0;
    if (artId >= 0)
        render::GumpArt::GetSize(artId, w, h);
    const int right = viewW + 5 - w / 2 - x;
    const int down = viewH + 5 - h / 2 - y;
    if (right > down)
        y = viewH + 5;
    else
        x = viewW + 5;
    ClampToScreen();
}

void CGump::PlaceAtMouse()
{
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    x = px;
    y = py;
    ClampToScreen();
}

// Sets the normal and the minimised position along with the current one, so a first Minimize
// without an icon cell leaves the window where it started.
void CGump::StartAt(int px, int py)
{
    x = normalX = minimizedX = px;
    y = normalY = minimizedY = py;
}

// A gump holds itself as well as its descendants at any depth. Null gives false, so the result of
// GetFocus can be passed unchecked.
bool CGump::Holds(const CGump* g) const
{
    for (; g; g = g->parent)
        if (g == this)
            return true;
    return false;
}

void CGump::MinimizeReleasingKeys()
{
    // Left with a hidden control, the keys would vanish unseen: the player could neither walk, nor
    // speak, nor run a macro until a click somewhere took them back.
    if (Holds(CGumpManager::GetFocus()))
        CGumpManager::CommitFocus();
    Minimize();
}

void CGump::Minimize()
{
    // A cell is looked for only when the gump has none and the option is on. If the grid is full,
    // the icon goes to the last minimised position instead.
    if (cellX == 0 && cellY == 0 && Options::state().AutoArrangeMinimized) {
        int cx = 0, cy = 0;
        if (TakeIconCell(cx, cy)) {
            cellX = cx;
            cellY = cy;
            minimizedX = cx;
            minimizedY = cy;
        }
    }
    // The normal position must be stored before the move overwrites x and y, as Restore returns to
    // it.
    normalX = x;
    normalY = y;
    currentPage = 1;
    // No screen limits here: the stored position is to be reached exactly.
    MoveTo(minimizedX, minimizedY, true, nullptr, false);
}

void CGump::MinimizeClearingFrame2()
{
    // Frame 2 is the third one, hence the size test. Its pixels are cleared but the bitmap stays
    // allocated.
    if (frames.size() > 2 && frames[2].bitmap)
        ClearBitmap(*frames[2].bitmap);
    Minimize();
}

void CGump::Restore()
{
    // The mirror of Minimize: the icon's present place is kept first, so an icon the player
    // dragged comes back where it was left.
    minimizedX = x;
    minimizedY = y;
    currentPage = 0;
    MoveTo(normalX, normalY, true, nullptr, false);
    if (cellX != 0)
        ReturnIconCell(cellX, cellY);
}

// --- frames and the test hook's comparison --------------------------------------------------------

Bitmap16* CGump::CurrentBitmap()
{
    // An index out of range, a missing bitmap and one without pixels all give null, so callers
    // need a single test.
    if (currentFrame < 0 || currentFrame >= static_cast<int>(frames.size()))
        return nullptr;
    Bitmap16* bitmap = frames[size_t(currentFrame)].bitmap.get();
    return bitmap && !bitmap->pixels.empty() ? bitmap : nullptr;
}

// Paints the current frame at its full size, without the limit to width and height that Draw
// applies, and without the children or a test for visibility.
void CGump::BlitCurrentBitmap(const Rect& dirty)
{
    const Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *bitmap, sx, sy, dirty);
}

// Tests the bitmap's bounds alone; a pixel of value 0 counts as inside, unlike in HitTest.
bool CGump::InsideCurrentBitmap(int px, int py)
{
    const Bitmap16* bitmap = CurrentBitmap();
    return bitmap && bitmap->contains(px, py);
}

// Makes a new bitmap at the index, growing the list if needed. A bitmap already there is replaced,
// so pointers to it or its pixels must not be used afterwards.
Bitmap16* CGump::MakeFrame(int index, int frameWidth, int frameHeight)
{
    if (index < 0)
        return nullptr;
    if (index >= static_cast<int>(frames.size()))
        frames.resize(size_t(index) + 1);
    // The bitmap takes 16-bit sizes, and a plain cast would wrap: 70000 would become 4464.
    // Clamping gives 65535, and a negative size becomes 0.
    const int w = std::clamp(frameWidth, 0, 0xFFFF), h = std::clamp(frameHeight, 0, 0xFFFF);
    frames[size_t(index)].bitmap = std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h));
    return frames[size_t(index)].bitmap.get();
}

// Compares the first frame with a 24-bit BMP file. Black pixels in the file match anything, so a
// reference picture can blank out the parts that vary.
bool CGump::CompareWithBitmap(const char* fileName)
{
    if (!fileName)
        return false;
    platform::MappedFile file;
    if (!file.openRead(fileName))
        return false;
    const uint8_t* d = file.data();
    const size_t size = file.size();
    // Built byte by byte because the header fields are little-endian and not aligned; the first
    // one read is at offset 10.
    auto le32 = [d](size_t at) {
        return int32_t(uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
                       uint32_t(d[at + 3]) << 24);
    };
    // 54 bytes are the 14-byte file header and the 40-byte info header. This test must precede the
    // reads below, which rely on that length.
    if (size < 54 || d[0] != 'B' || d[1] != 'M' || d[28] != 24)
        return false;
    const int32_t dataOffset = le32(10), bw = le32(18), bh = le32(22);
    // The file may be as wide as the window or rounded up to a multiple of 4: for a window 101
    // wide, 101 and 104 are both accepted.
    const int paddedWidth = (width + 3) & ~3;
    if (bh != height || (bw != width && bw != paddedWidth) || bw <= 0 || dataOffset < 0)
        return false;
    const Pixel* pixels = GetPixels();
    const Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!pixels || !frame)
        return false;
    // BMP rows are padded to 4 bytes: 101 pixels take 303 bytes and a stride of 304.
    const size_t stride = (size_t(bw) * 3 + 3) & ~size_t(3);
    if (size_t(dataOffset) + stride * size_t(bh) > size)
        return false;
    for (int row = 0; row < bh; ++row) {
        // A BMP with a positive height stores its bottom row first, so row 0 of the frame is the
        // file's last row.
        const uint8_t* line = d + size_t(dataOffset) + stride * size_t(bh - 1 - row);
        for (int col = 0; col < bw; ++col) {
            const uint8_t b = line[col * 3], g = line[col * 3 + 1], r = line[col * 3 + 2];
            if (b == 0 && g == 0 && r == 0)
                continue;
            // Past the frame's edge the pixel counts as 0, so anything but black in the file's
            // extra columns is a mismatch.
            const Pixel p = frame->contains(col, row) ? frame->at(col, row) : 0;
            // The 5-bit channels are widened by a plain shift, so full intensity is 31 << 3 = 248.
            // A file that stores 255 there does not match.
            if (((p & 31) << 3) != b || (((p >> 5) & 31) << 3) != g || (((p >> 10) & 31) << 3) != r)
                return false;
        }
    }
    return true;
}

// --- free functions ------------------------------------------------------------------------------

bool RectsIntersect(const Rect& a, const Rect& b)
{
    // The edges are half-open: a rectangle that ends at 100 and one that starts at 100 do not
    // intersect.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Needs rectangles that overlap, so callers test with RectsIntersect first. Spans 0-50 and 30-80
// give 30-50, but the separate spans 0-10 and 20-30 would give 20-30 rather than an empty result.
void RectIntersection(const Rect& a, const Rect& b, Rect& out)
{
    out.left = (b.left <= a.left && a.left < b.right) ? a.left : b.left;
    out.right = (b.left < a.right && a.right <= b.right) ? a.right : b.right;
    out.top = (b.top <= a.top && a.top < b.bottom) ? a.top : b.top;
    out.bottom = (b.top < a.bottom && a.bottom <= b.bottom) ? a.bottom : b.bottom;
}

void RectUnion(Rect* a, const Rect* b)
{
    if (!a || !b)
        return;
    // All zeros means "nothing gathered yet". Without this case, a union that starts from an empty
    // rectangle would stretch to the screen's corner.
    if (a->left == 0 && a->top == 0 && a->right == 0 && a->bottom == 0) {
        *a = *b;
        return;
    }
    a->left = std::min(a->left, b->left);
    a->top = std::min(a->top, b->top);
    a->right = std::max(a->right, b->right);
    a->bottom = std::max(a->bottom, b->bottom);
}

// Both pitches count pixels, not bytes, since they are added to Pixel pointers.
void CopyRowsTransparent(int rows, int width, Pixel* dst, const Pixel* src, int dstPitch, int srcPitch)
{
    for (int r = 0; r < rows; ++r, dst += dstPitch, src += srcPitch)
        render::SpanCopyTransparent(dst, src, width);
}

void DrawThreePieceFrame(int firstArt, int middleCount, Bitmap16& bitmap, int topY, int bottomMargin)
{
    int topW = 0, topH = 0;
    render::GumpArt::GetSize(firstArt, topW, topH);
    ArtToBitmap(firstArt, 0, topY, bitmap);
    if (middleCount <= 0)
        return;
    // The art ids run in sequence: top, middle pieces, bottom. With firstArt 100 and middleCount 3
    // the middle pieces are 101 to 103 and the bottom is 104.
    const int bottomArt = firstArt + middleCount + 1;
    int bottomW = 0, bottomH = 0;
    render::GumpArt::GetSize(bottomArt, bottomW, bottomH);
    const int bottomY = bitmap.height - bottomH - bottomMargin;
    int midW = 0, midH = 0;
    render::GumpArt::GetSize(firstArt + 1, midW, midH);
    // Centres a middle piece narrower than the top: widths 200 and 180 give 10.
    const int midX = midW < topW ? (topW - midW) / 2 : 0;
    if (midW == 0)
        return;
    const Rect band{0, topH, bitmap.width, bottomY + 1};
    // Starts one row up, so the first middle piece overlaps the top's last row and leaves no gap.
    // With topY 0, a top 40 high, a bottom edge at 270 and pieces 70 high, they start at 39, 109,
    // 179 and 249, and the last is clipped.
    int y = topY + topH - 1;
    for (int i = 0; y < bottomY; ++i) {
        const int art = firstArt + 1 + i % middleCount;
        int w = 0, h = 0;
        render::GumpArt::GetSize(art, w, h);
        // A missing middle piece would never advance the pen.
        if (h <= 0)
            break;
        if (y + h > bottomY)
            ArtToBitmapClipped(art, band, midX, y, bitmap);
        else
            ArtToBitmap(art, midX, y, bitmap);
        y += h;
    }
    // Drawn last and one row higher, so it covers the end of the middle. A bottom as wide as the
    // top starts at the left edge; another width takes the middle's inset.
    ArtToBitmap(bottomArt, bottomW == topW ? 0 : midX, bottomY - 1, bitmap);
}

void DeleteSelfHandler(CGump* gump)
{
    // Goes through DeleteLater rather than deleting at once, because a handler can be called from
    // inside the gump's own methods.
    if (gump)
        CGumpManager::DeleteLater(gump);
}

void RaiseHandler(CGump* gump)
{
    if (gump)
        gump->BringToFront(false);
}

void ReleaseCaptureHandler(CGump*)
{
    // Drops the capture whichever gump holds it, while the mouse-up handlers release it just for
    // their own gump.
    CGumpManager::SetCapture(nullptr);
}

void CloseGumpCallback(CGump* gump)
{
    if (gump)
        CGumpManager::DeleteLater(gump);
}

void DrawBitmapBlit(CGump* gump, const Rect& dirty)
{
    if (!gump || !gump->visible || gump->closing)
        return;
    // The area comes from the first frame's size, not from the window's width and height.
    const Bitmap16* frame = gump->frames.empty() ? nullptr : gump->frames[0].bitmap.get();
    const int w = frame ? frame->width : 0, h = frame ? frame->height : 0;
    const Rect r = ScreenRectOf(gump, w, h);
    if (!RectsIntersect(r, dirty))
        return;
    Rect inter;
    RectIntersection(r, dirty, inter);
    if (frame && !frame->pixels.empty())
        GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *frame, r.left, r.top, inter);
    // The children get the cut rectangle, so what reaches past the frame is not painted here,
    // whereas Draw passes the dirty rectangle on whole.
    for (CGump* child = gump->lastChild; child; child = child->prev)
        child->Draw(inter);
}

void DrawFrameThenChildren(CGump* gump, size_t index, const Rect& dirty, bool withChildren)
{
    if (!gump || !gump->visible || gump->closing)
        return;
    // An index past the end or an empty frame skips the picture alone; the children are still
    // painted, with the full dirty rectangle.
    const Bitmap16* frame = index < gump->frames.size() ? gump->frames[index].bitmap.get() : nullptr;
    if (frame && !frame->pixels.empty()) {
        int sx = 0, sy = 0;
        gump->GumpToScreenCoords(sx, sy);
        GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *frame, sx, sy, dirty);
    }
    if (!withChildren)
        return;
    for (CGump* child = gump->lastChild; child; child = child->prev)
        child->Draw(dirty);
}
