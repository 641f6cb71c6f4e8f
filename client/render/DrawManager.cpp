/*
 * Keeps a 64 x 64 window of cell lists around the player, and paints, hides and picks what is
 * listed in it. Scrolling purges the table cells that the moved window reuses. Drawing walks the
 * cells in a precomputed back-to-front order and passes over those whose cached bound misses the
 * rectangle; item picking walks the same order backwards, so its first hit is the topmost. The
 * draw order must be built first, or drawing and picking find nothing.
 */
#include "render/DrawManager.h"

#include "core/VTReport.h"
#include "render/ArtImage.h"
#include "render/DirtyRects.h"
#include "world/MapManager.h"
#include "world/Obj.h"
#include "world/TileData.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool Meets(const render::Rect& item, const render::Rect& rect)
{
    // Inclusive on every side, as the draw walk has always tested.
    return item.top <= rect.bottom && item.bottom >= rect.top && item.left <= rect.right &&
           item.right >= rect.left;
}

bool Holds(const render::Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

namespace drawmanager {

// Recomputes the bound of table cell (x, y), both already masked, and marks it fresh. Plain
// minima and maxima with no notion of an empty rectangle: a point-sized drawRect still meets a
// rectangle on its edge under the walk's inclusive test, and so must the bound that holds it.
const render::Rect& FreshBound(DrawMapThingie::State& t, int x, int y)
{
    render::Rect u{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const CDrawItem* it = t.table[y][x]; it; it = it->nextDraw) {
        const render::Rect& r = it->GetDrawRect();
        u.left = std::min(u.left, r.left);
        u.top = std::min(u.top, r.top);
        u.right = std::max(u.right, r.right);
        u.bottom = std::max(u.bottom, r.bottom);
    }
    t.bound[y][x] = u;
    t.boundFresh[y][x] = true;
    return t.bound[y][x];
}

} // namespace drawmanager

namespace {

template <class F> void ForEachDrawOrderCell(F&& f)
{
    const DrawManager::State& s = DrawManager::state();
    for (int i = 0; i < s.drawOrderCount; ++i) {
        const int rx = s.drawOrder[i] & 63;
        const int ry = s.drawOrder[i] >> 6;
        f(s.baseX + rx, s.baseY + ry);
    }
}

} // namespace

void DrawManager::startup()
{
    VTReport::print("DrawManager::startup: begin.\n");
    state().landAbove = false;
}

// The player stands at relative cell (32, 32), so the limits reach 33 rows above and below its sum
// of 64, and 29 half-tile columns to either side. A larger x + y is further down the screen and
// painted later; cells of one row run left to right.
void DrawManager::BuildDrawOrder()
{
    State& s = state();
    struct Cell {
        int rx, ry;
    };
    std::vector<Cell> cells;
    for (int ry = 0; ry < 64; ++ry)
        for (int rx = 0; rx < 64; ++rx)
            if (std::abs(rx - ry) <= 29 && rx + ry >= 31 && rx + ry <= 97)
                cells.push_back({rx, ry});
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.rx + a.ry != b.rx + b.ry ? a.rx + a.ry < b.rx + b.ry : a.rx < b.rx;
    });
    s.drawOrderCount = static_cast<int>(cells.size());
    for (int i = 0; i < s.drawOrderCount; ++i)
        s.drawOrder[i] = static_cast<uint16_t>(cells[i].rx | cells[i].ry << 6);
}

void DrawManager::ResetDrawTable()
{
    State& s = state();
    std::memset(DrawMapThingie::state().table, 0, sizeof DrawMapThingie::state().table);
    std::memset(DrawMapThingie::state().boundFresh, 0, sizeof DrawMapThingie::state().boundFresh);
    s.baseX = s.baseY = 0;
    // For a player at x 0 the new corner is -32, which is 96 cells from -128, so the first scroll
    // passes the 64-cell limit and purges the whole table.
    s.cornerX = s.cornerY = DrawManager::UNSET_CORNER;
}

void DrawManager::SetFacetSize(int width, int height)
{
    State& s = state();
    s.facetWidth = width;
    s.facetHeight = height;
}

int DrawManager::FacetWidth()
{
    return state().facetWidth;
}
int DrawManager::FacetHeight()
{
    return state().facetHeight;
}
void DrawManager::SetPlayer(CDrawItem* player)
{
    state().player = player;
}
void DrawManager::SetPlayerUpdateRange(int range)
{
    state().updateRange = range;
}
CDrawItem* DrawManager::KeptPlayer()
{
    return state().player.get();
}

int DrawManager::WindowBaseX()
{
    return state().baseX;
}
int DrawManager::WindowBaseY()
{
    return state().baseY;
}

// Map columns 64 apart share a table column. Moving the corner from 100 to 103 drops columns 100
// to 102, whose slots then serve 164 to 166; moving back reuses the same three slots, so one range
// covers both directions. Items for the entering cells must be listed after this returns, or the
// purge would take them out too.
void DrawManager::ScrollDrawTable(int playerX, int playerY)
{
    State& s = state();
    const int newX = playerX - 32;
    const int newY = playerY - 32;
    int oldX = s.cornerX;
    int oldY = s.cornerY;
    if (newX == oldX && newY == oldY)
        return;

    // Crossing a facet edge: compare against the old corner seen from the other side.
    if (oldX + 32 < s.facetWidth) {
        // On a facet 1024 wide, stepping from x 1023 to 0 takes the corner from 991 to -32. The
        // old corner is then read as -33, so one column is purged and not the whole table.
        if (oldX >= s.facetWidth - 64 && newX < 0)
            oldX -= s.facetWidth;
        else if (oldX < 0 && newX > s.facetWidth - 64)
            oldX += s.facetWidth;
    }
    if (oldY + 32 < s.facetHeight) {
        if (oldY >= s.facetHeight - 64 && newY < 0)
            oldY -= s.facetHeight;
        else if (oldY < 0 && newY > s.facetHeight - 64)
            oldY += s.facetHeight;
    }

    if (std::abs(newX - oldX) >= 64 || std::abs(newY - oldY) >= 64) {
        PurgeDrawTable();
    } else {
        const int fromX = std::min(oldX, newX), toX = std::max(oldX, newX);
        for (int x = fromX; x < toX; ++x)
            for (int y = 0; y < 64; ++y)
                PurgeCell(x, y);
        const int fromY = std::min(oldY, newY), toY = std::max(oldY, newY);
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < 64; ++x)
                PurgeCell(x, y);
    }
    s.cornerX = newX;
    s.cornerY = newY;
    s.baseX = newX & 63;
    s.baseY = newY & 63;
}

void DrawManager::PurgeCell(int x, int y)
{
    // Releasing an item can free others listed in this same cell (a tall mobile's or corpse's
    // bands, what a mobile wears), so no pointer into the list is held across a release: the
    // walk starts again at the head, where only the items that stay are left before it.
    CDrawItem* player = nullptr;
    CDrawItem* it = Head(x, y);
    while (it) {
        CDrawItem* next = it->nextDraw;
        if (!it->IsDynamic() && !it->IsLand()) {
            it = next;
            continue;
        }
        // Unlinked by hand and not through RemoveFromDrawList, so nothing is marked dirty here and
        // the cell's bound has to be made stale separately.
        if (next)
            next->prevDraw = it->prevDraw;
        if (it->prevDraw)
            it->prevDraw->nextDraw = next;
        else
            Head(x, y) = next;
        DrawMapThingie::StaleBound(x, y);
        // Cleared before Release, so that the destructor does not unlink the item a second time.
        it->listed = 0;
        it->nextDraw = nullptr;
        it->prevDraw = nullptr;
        if (it->IsPlayer()) {
            RedrawAll();
            // Put back only after the walk: relisted at once, the player could land in this same
            // list and be met again and again.
            player = it;
            it = next;
        } else if (it->CanReleaseOnPurge()) {
            it->Release();
            it = Head(x, y);
        } else {
            it = next;
        }
    }
    if (player)
        player->AddToDrawList();
}

void DrawManager::PurgeDrawTable()
{
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            PurgeCell(x, y);
}

void DrawManager::DrawRect(const render::Rect& rect)
{
    State& s = state();
    // Land above the limit is hidden in this mode and would leave old pixels showing, so the area
    // is blanked first. The fill does no clipping: the rectangle must lie inside the draw target.
    if (s.landAbove) {
        render::Pixel* base = render::GetDrawTargetPixels();
        const int pitch = render::GetDrawTargetPitch();
        for (int y = rect.top; y < rect.bottom; ++y)
            std::fill(base + static_cast<ptrdiff_t>(y) * pitch + rect.left,
                      base + static_cast<ptrdiff_t>(y) * pitch + rect.right, render::Pixel{0});
    }
    // The rectangle in world pixels, so that each item's own rectangle is tested as it stands.
    const render::Rect world{rect.left + s.viewOffsetX, rect.top + s.viewOffsetY, rect.right + s.viewOffsetX,
                             rect.bottom + s.viewOffsetY};
    // Has to be set before `drawing`, since GetPlayer returns this pointer once that flag is up
    // and would hand out the one from the last pass.
    s.drawingPlayer = GetPlayer();
    ++s.drawPass;
    s.drawing = true;
    DrawMapThingie::State& table = DrawMapThingie::state();
    for (int i = 0; i < s.drawOrderCount; ++i) {
        const int x = (s.baseX + (s.drawOrder[i] & 63)) & DrawMapThingie::MASK;
        const int y = (s.baseY + (s.drawOrder[i] >> 6)) & DrawMapThingie::MASK;
        // Drawing a cell may change drawRects of cells not yet walked, so each bound is asked for
        // as its cell comes up.
        CDrawItem* head = table.table[y][x];
        if (!head ||
            !Meets(table.boundFresh[y][x] ? table.bound[y][x] : drawmanager::FreshBound(table, x, y), world))
            continue;
        for (CDrawItem* it = head; it; it = it->nextDraw) {
            // A cell's bound can meet the rectangle when none of its items do: items at 0 to 44
            // and 200 to 244 give a bound that covers a rectangle at 100 to 120.
            if (!Meets(it->GetDrawRect(), world))
                continue;
            if (!it->IsHiddenByRoof()) {
                it->DrawClip(rect);
            } else if (it->IsObject() && (it->GetTileFlags() & TILE_FOLIAGE)) {
                // Hidden foliage stays in view as a faint outline.
                s.drawingTranslucentHidden = true;
                it->DrawClip(rect);
                s.drawingTranslucentHidden = false;
            }
        }
    }
    s.drawing = false;
}

// Looks first at what stands over the player's own cell, then for a roof over the next cell down
// the screen, whose joined tiles are flooded to find their lowest altitude. Without a listed
// player both limits stay at NO_ROOF_Z.
void DrawManager::UpdateMaxDrawZ()
{
    State& s = state();
    const int oldLimit = s.maxObjectZ;
    const int oldRaw = s.rawMaxObjectZ;
    s.maxObjectZ = s.rawMaxObjectZ = NO_ROOF_Z;
    CDrawItem* player = GetPlayer();
    if (!player || !player->listed)
        return;
    const int px = player->locX, py = player->locY, pz = player->locZ;

    int limit = NO_ROOF_Z;
    for (CDrawItem* it = Head(px, py); it; it = it->nextDraw) {
        if (it->IsLand() || it->IsMobile())
            continue;
        const int z = it->locZ;
        const uint32_t flags = it->GetTileFlags();
        // Only things more than 14 above the player count: at z 0 an item at 14 is ignored and one
        // at 15 sets the limit. A roof tile counts here only if it is also a surface; other roof
        // tiles are left to the second walk.
        if (pz + 14 < z && z < limit && !(flags & (TILE_FOLIAGE | TILE_SEETHROUGH)) &&
            (!(flags & TILE_ROOF) || (flags & TILE_SURFACE)))
            limit = z;
    }
    int raw = limit;
    for (CDrawItem* it = Head(px + 1, py + 1); it; it = it->nextDraw) {
        if (it->IsLand() || it->IsMobile())
            continue;
        const int z = it->locZ;
        const uint32_t flags = it->GetTileFlags();
        if (pz + 14 < z && z < limit && !(flags & (TILE_SURFACE | TILE_SEETHROUGH)) && (flags & TILE_ROOF)) {
            limit = raw = z;
            std::memset(s.visited, 0, sizeof s.visited);
            raw = FloodRoof(z, it->locX, it->locY, z);
        }
    }
    s.maxObjectZ = limit;
    s.rawMaxObjectZ = raw;

    // Foliage visibility is cached per object and only recomputed here; what changed is redrawn.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (CDrawItem* it = DrawMapThingie::state().table[y][x]; it; it = it->nextDraw) {
                if (!it->IsObject() || !(it->GetTileFlags() & TILE_FOLIAGE))
                    continue;
                // Asked first without the flag for the cached answer, then with it for the new
                // one; in the other order a change would go unnoticed.
                const bool before = it->IsHiddenByRoof();
                s.foliageRecompute = true;
                const bool after = it->IsHiddenByRoof();
                s.foliageRecompute = false;
                if (before != after)
                    DirtyRect_DrawItem(it);
            }
        }
    }

    // Objects less than 16 above the player are kept in view however low the roof reaches. With
    // the player at 0 and a roof sloping from 20 down to 5, the object limit becomes 16 while
    // rawMaxObjectZ keeps the 5.
    s.maxObjectZ = std::max(raw, pz + 16);
    if (s.maxObjectZ != oldLimit || s.rawMaxObjectZ != oldRaw)
        RedrawAll();
}

// Each neighbour is compared with the altitude of the tile it was reached from, so a slope of 20,
// 15, 10 is followed down to 10 although it drops more than 6 in all. A cell is marked even when
// no roof tile in it matches, and is not tried again from another altitude. The caller has to
// clear `visited` before each flood.
int DrawManager::FloodRoof(int lowest, int x, int y, int refZ)
{
    // Iterative flood over the roof tiles joined to the one over the player; the visited table
    // bounds it to the 4096 cells of the window.
    struct Step {
        int x, y, refZ;
    };
    std::vector<Step> stack;
    stack.push_back({x, y, refZ});
    while (!stack.empty()) {
        const Step s = stack.back();
        stack.pop_back();
        uint8_t& seen = state().visited[s.y & 63][s.x & 63];
        if (seen)
            continue;
        seen = 1;
        for (CDrawItem* it = Head(s.x, s.y); it; it = it->nextDraw) {
            if (!it->IsObject() || it->IsMobile() || !(it->GetTileFlags() & TILE_ROOF) ||
                std::abs(s.refZ - it->locZ) > 6)
                continue;
            lowest = std::min(lowest, static_cast<int>(it->locZ));
            // Pushed in reverse so that they are visited west, east, north, south.
            stack.push_back({s.x, s.y + 1, it->locZ});
            stack.push_back({s.x, s.y - 1, it->locZ});
            stack.push_back({s.x + 1, s.y, it->locZ});
            stack.push_back({s.x - 1, s.y, it->locZ});
            break;
        }
    }
    return lowest;
}

// Land must be more than 16 above the player: at z 0, land at 16 leaves the mode off and land at
// 17 turns it on. While it is on, a change of the player's altitude moves maxLandZ and redraws,
// but the result is still false.
bool DrawManager::UpdateLandAbove(int playerLandZ, int playerZ)
{
    State& s = state();
    if (playerLandZ > playerZ + 16) {
        const bool began = !s.landAbove;
        if (began || s.maxLandZ != playerZ + 16) {
            s.landAbove = true;
            s.maxLandZ = playerZ + 16;
            RedrawAll();
        }
        return began;
    }
    if (s.landAbove) {
        s.landAbove = false;
        RedrawAll();
    }
    return false;
}

// Marks visible items that enter or leave range when the centre or the radius changes. With range
// 18 and a step from x 100 to 101, items at x 82 drop out and items at x 119 come in. `force` adds
// those that are outside the new range, changed or not.
void DrawManager::RedrawRangeChange(int x1, int y1, int range1, int x2, int y2, int range2, bool force)
{
    const render::Rect screen{0, 0, DirtyRects::ScreenWidth(), DirtyRects::ScreenHeight()};
    ForEachDrawOrderCell([&](int x, int y) {
        for (CDrawItem* it = Head(x, y); it; it = it->nextDraw) {
            if (!Meets(it->ScreenRect(), screen))
                continue;
            // DrawRect still paints hidden foliage faintly, so that can need repainting; other
            // hidden items are not painted at all.
            if (it->IsHiddenByRoof() && !(it->IsObject() && (it->GetTileFlags() & TILE_FOLIAGE)))
                continue;
            const bool a = it->IsInRange(range1, x1, y1);
            const bool b = it->IsInRange(range2, x2, y2);
            if (a != b || (force && !b))
                DirtyRect_DrawItem(it);
        }
    });
}

CDrawItem* DrawManager::GetDrawItemAtScreenLoc(int x, int y, bool ignoreLand)
{
    State& s = state();
    const int wx = x + s.viewOffsetX;
    const int wy = y + s.viewOffsetY;
    for (int i = s.drawOrderCount - 1; i >= 0; --i) {
        const int cx = s.baseX + (s.drawOrder[i] & 63);
        const int cy = s.baseY + (s.drawOrder[i] >> 6);
        CDrawItem* tail = Head(cx, cy);
        while (tail && tail->nextDraw)
            tail = tail->nextDraw;
        for (CDrawItem* it = tail; it; it = it->prevDraw) {
            if (!Holds(it->GetDrawRect(), wx, wy) || it->IsHiddenByRoof() || it->IsBigMobComponent() ||
                it->IsEffect())
                continue;
            if (it->IsLand()) {
                if (ignoreLand || (s.landAbove && it->locZ > s.maxLandZ))
                    continue;
            } else if (!it->IsObject()) {
                continue;
            }
            if (it->HitTest(wx - it->GetDrawRect().left, wy - it->GetDrawRect().top))
                return it;
        }
    }
    return nullptr;
}

// Land rectangles overlap, so the nearest centre decides and not HitTest. Point (40, 40) is 36
// from the centre of a tile spanning 0 to 44 both ways, but 8 from that of its neighbour spanning
// 22 to 66, so the neighbour wins. On a tie the tile met first, from the later cell in draw order,
// is kept.
CDrawItem* DrawManager::GetLandAtScreenLoc(int x, int y)
{
    State& s = state();
    const int wx = x + s.viewOffsetX;
    const int wy = y + s.viewOffsetY;
    CDrawItem* best = nullptr;
    int bestDistance = 9999;
    for (int i = s.drawOrderCount - 1; i >= 0; --i) {
        const int cx = s.baseX + (s.drawOrder[i] & 63);
        const int cy = s.baseY + (s.drawOrder[i] >> 6);
        for (CDrawItem* it = Head(cx, cy); it; it = it->nextDraw) {
            if (!it->IsLand() || !Holds(it->GetDrawRect(), wx, wy))
                continue;
            const int centreX = (it->GetDrawRect().left + it->GetDrawRect().right) >> 1;
            const int centreY = (it->GetDrawRect().top + it->GetDrawRect().bottom) >> 1;
            const int distance = std::abs(centreX - wx) + std::abs(centreY - wy);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = it;
            }
        }
    }
    return best;
}

CDrawItem* DrawManager::GetTopDrawItemInCell(int x, int y)
{
    CDrawItem* it = Head(x, y);
    while (it && it->nextDraw)
        it = it->nextDraw;
    return it;
}

// Compares the map's tile id and not a value kept in the item. The mask drops bit 15, so 0x8123
// matches 0x0123.
void DrawManager::RedrawLandByGraphic(int id)
{
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (CDrawItem* it = DrawMapThingie::state().table[y][x]; it; it = it->nextDraw)
                if (it->IsLand() && ((MapManager::GetLandTileId(it->locX, it->locY) ^ id) & 0x7FFF) == 0)
                    DirtyRect_DrawItem(it);
}

void DrawManager::RefreshItemsByGraphic(int id)
{
    // Collected first: relisting moves items within and between the lists being walked, and a
    // corpse listed again makes its bands anew.
    std::vector<KeptPtr<CObj>> found;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (CDrawItem* it = DrawMapThingie::state().table[y][x]; it; it = it->nextDraw)
                if (CObj* obj = it->IsObject() && !it->IsMobile() ? dynamic_cast<CObj*>(it) : nullptr)
                    if (obj->graphic + obj->graphicInc == id)
                        found.emplace_back(obj);
    for (const KeptPtr<CObj>& handle : found) {
        // Relisting one object can free another that was collected, so each handle is asked again
        // just before use.
        if (CObj* obj = handle.get()) {
            obj->RemoveFromDrawList();
            obj->AddToDrawList();
        }
    }
}
