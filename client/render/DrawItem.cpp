/*
 * Keeps world view items linked into per-cell draw lists in depth-key order, and reports which
 * screen areas and cell bounds go out of date. Insertion first takes out an item that is already
 * listed, then sets its key, finds its place in the cell's list and links it there; removal marks
 * the covered area dirty and then unlinks. An item's position must stay put while it is listed,
 * because removing a list head works out the head's cell again from that position.
 */
#include "render/DrawItem.h"

#include "core/VTReport.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/ObjectDraw.h"
#include "world/Mobile.h"

#include <cstdlib>

namespace {

// Corpses and mobiles have lines of their own.
constexpr const char* HEAD_MISMATCH = "CDrawItem::RemoveFromDrawList(): code would have asserted because "
                                      "'DrawMapThingie::table[locY][locX] == this' evaluates to 0.\n";

} // namespace

CDrawItem::CDrawItem() = default;

CDrawItem::~CDrawItem()
{
    // Our own RemoveFromDrawList: a derived override no longer exists here.
    if (listed) {
        // IsObject answers false by now, so the area of a listed item is marked dirty even if a
        // roof was hiding it.
        DirtyIfShown();
        Unlink(HEAD_MISMATCH);
    }
    drawRect = render::Rect{};
    nextDraw = nullptr;
    prevDraw = nullptr;
}

void CDrawItem::ShiftCell(int dx, int dy)
{
    locX = static_cast<int16_t>(locX + dx);
    locY = static_cast<int16_t>(locY + dy);
}

void CDrawItem::Release()
{
    delete this;
}

bool CDrawItem::IsInRange(int range, int x, int y) const
{
    return std::abs(locX - x) <= range && std::abs(locY - y) <= range;
}

bool CDrawItem::IsInRangeOfPlayer(int range) const
{
    const CDrawItem* player = DrawManager::GetPlayer();
    if (!player)
        return false;
    return IsInRange(range, player->locX, player->locY);
}

bool CDrawItem::IsInUpdateRange() const
{
    if (!DrawManager::GetPlayer())
        return true;
    return IsInRangeOfPlayer(DrawManager::PlayerUpdateRange());
}

void CDrawItem::GetListCell(int& cellX, int& cellY) const
{
    cellX = locX;
    cellY = locY;
    // Adding to x what is taken from y keeps x + y, so the item stays in its back-to-front row.
    // Cell (100, 50) with cellShift 2 gives (102, 48): the sum stays 150 and the difference grows
    // from 50 to 54, or 88 pixels right.
    if (IsContainer()) {
        cellX += cellShift;
        cellY -= cellShift;
    }
}

bool CDrawItem::HitTest(int dx, int dy) const
{
    return objectdraw::LandDiamondHit(dx, dy);
}

void CDrawItem::SetDrawRect(const render::Rect& r)
{
    drawRect = r;
    if (listed)
        DrawMapThingie::StaleBound(listCell & DrawMapThingie::MASK, listCell >> 6);
}

render::Rect CDrawItem::ScreenRect() const
{
    return render::Rect{drawRect.left - DrawManager::state().viewOffsetX,
                        drawRect.top - DrawManager::state().viewOffsetY,
                        drawRect.right - DrawManager::state().viewOffsetX,
                        drawRect.bottom - DrawManager::state().viewOffsetY};
}

int CDrawItem::GetScreenX() const
{
    return (locX - locY + DrawManager::FacetWidth()) * 22 - DrawManager::state().viewOffsetX;
}

int CDrawItem::GetScreenY() const
{
    return (locX + locY) * 22 - locZ * 4 + 20 - DrawManager::state().viewOffsetY;
}

void CDrawItem::DirtyIfShown() const
{
    if (IsHiddenByRoof())
        return;
    const render::Rect r = ScreenRect();
    DirtyRect(&r);
}

// Does not ask about roofs, unlike DirtyIfShown, so an item that has just become hidden still gets
// its area repainted.
void DirtyRect_DrawItem(const CDrawItem* item)
{
    if (item && item->listed) {
        const render::Rect r = item->ScreenRect();
        DirtyRect(&r);
    }
}

void CDrawItem::RefreshIso()
{
    isoRow = locX + locY;
    isoColumn = locX - locY + DrawManager::FacetWidth();
}

void CDrawItem::LinkAfter(CDrawItem* at, int cellX, int cellY)
{
    CDrawItem*& head = DrawManager::Head(cellX, cellY);
    listCell = static_cast<uint16_t>((cellY & DrawMapThingie::MASK) << 6 | (cellX & DrawMapThingie::MASK));
    DrawMapThingie::StaleBound(cellX, cellY);
    if (at) {
        nextDraw = at->nextDraw;
        prevDraw = at;
        if (at->nextDraw)
            at->nextDraw->prevDraw = this;
        at->nextDraw = this;
    } else {
        nextDraw = head;
        prevDraw = nullptr;
        if (head)
            head->prevDraw = this;
        head = this;
    }
}

void CDrawItem::AddToDrawList()
{
    InsertSorted(locZ, false);
}

bool CDrawItem::IsHiddenByRoof() const
{
    if (!listed)
        return true;
    // Asked for every item in every drawn rectangle: the kind's own answer instead of a cast that
    // searches the class tree.
    if (IsObject()) {
        const CObj& obj = static_cast<const CObj&>(*this);
        if (IsMobile())
            return objectdraw::MobileHiddenByRoof(static_cast<const CMobile&>(obj));
        return objectdraw::HiddenByRoof(obj);
    }
    return false;
}

void CDrawItem::InsertSorted(int key, bool lowMulti)
{
    if (listed)
        RemoveFromDrawList();
    depthKey = key;
    RefreshIso();
    int cellX, cellY;
    GetListCell(cellX, cellY);

    const bool component = IsBigMobComponent();
    CDrawItem* at = nullptr;
    for (CDrawItem* it = DrawManager::Head(cellX, cellY); it; it = it->nextDraw) {
        if (component) {
            // A piece of a tall image belongs just in front of the land it overlaps.
            if (it->IsLand()) {
                // The piece is linked directly before this tile, so taking the tile's key keeps
                // the list sorted. Without land in the cell it goes to the tail with the key
                // passed in.
                depthKey = it->depthKey;
                break;
            }
            at = it;
            continue;
        }
        // Equal keys are passed without moving `at`, so the item lands before them: key 5 into 0,
        // 5, 5, 7 follows the 0, while a plain insertion would follow the second 5.
        if (lowMulti && it->depthKey == depthKey)
            continue;
        if (it->depthKey > depthKey)
            break;
        // Land goes after land of the same key but before anything else of that key, which then
        // paints over it.
        if (it->depthKey == depthKey && IsLand() && !it->IsLand())
            break;
        at = it;
    }
    LinkAfter(at, cellX, cellY);
    listed = 1;
    UpdateRect();
    DirtyIfShown();
}

void CDrawItem::InsertPlain(int key)
{
    if (listed)
        RemoveFromDrawList();
    depthKey = key;
    RefreshIso();
    listed = 1;
    // Container kinds get their cellShift here, so this has to run before GetListCell chooses the
    // cell.
    UpdateRect();
    int cellX, cellY;
    GetListCell(cellX, cellY);
    CDrawItem* at = nullptr;
    for (CDrawItem* it = DrawManager::Head(cellX, cellY); it && it->depthKey <= depthKey; it = it->nextDraw)
        at = it;
    LinkAfter(at, cellX, cellY);
    DirtyIfShown();
}

void CDrawItem::RemoveFromDrawList()
{
    if (!listed)
        return;
    // Has to come before Unlink, which clears `listed`: an unlisted item counts as hidden and
    // would mark nothing.
    DirtyIfShown();
    Unlink(HEAD_MISMATCH);
}

void CDrawItem::Unlink(const char* mismatchLine)
{
    DrawMapThingie::StaleBound(listCell & DrawMapThingie::MASK, listCell >> 6);
    if (nextDraw)
        nextDraw->prevDraw = prevDraw;
    if (prevDraw) {
        prevDraw->nextDraw = nextDraw;
    } else {
        // Without a predecessor the item should be the head of the cell GetListCell gives now. If
        // it is not, all 4096 heads are searched, so that none is left pointing at an item that
        // may be about to be freed.
        int cellX, cellY;
        GetListCell(cellX, cellY);
        CDrawItem*& head = DrawManager::Head(cellX, cellY);
        if (head == this) {
            head = nextDraw;
        } else {
            VTReport::error("%s", mismatchLine);
            for (int y = 0; y < DrawMapThingie::SIZE; ++y)
                for (int x = 0; x < DrawMapThingie::SIZE; ++x)
                    if (CDrawItem*& h = DrawMapThingie::state().table[y][x]; h == this) {
                        h = nextDraw;
                        DrawMapThingie::StaleBound(x, y);
                    }
        }
    }
    listed = 0;
    nextDraw = nullptr;
    prevDraw = nullptr;
}
