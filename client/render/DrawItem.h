// CDrawItem: the base of everything drawn in the world view (land tiles, statics, items, corpses,
// mobiles, graphic effects, pieces of large images). Each item is linked into the draw list of
// the map cell it stands on, sorted by its depth key, so that walking the cells back to front and
// each list head to tail paints the scene in the right order.
//
// The cell lists live in DrawMapThingie::table, a 64 x 64 torus indexed by absolute cell
// coordinates modulo 64. Items are checked for life through ValidatedObject before anyone follows
// a raw pointer to them.
#pragma once

#include "core/PointerRegistry.h"
#include "render/Pixel.h"

#include <cstdint>

class CDrawItem;

struct DrawMapThingie {
    static constexpr int SIZE = 64;
    static constexpr int MASK = SIZE - 1;
    struct State {
        // [y & 63][x & 63]
        CDrawItem* table[SIZE][SIZE]; // kept raw: the cell lists' heads; an item unlinks as it goes
        // The union of the drawRects of a cell's items, so that a drawn rectangle passes over
        // whole cells that cannot meet it without reading their items. Valid only while the
        // cell's fresh flag is set; every list change and every drawRect change of a listed item
        // clears it, and the draw walk recomputes a bound that is not fresh.
        render::Rect bound[SIZE][SIZE];
        bool boundFresh[SIZE][SIZE];
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static void StaleBound(int x, int y) { state().boundFresh[y & MASK][x & MASK] = false; }
};

class CDrawItem : public ValidatedObject {
public:
    CDrawItem();
    CDrawItem(const CDrawItem&) = delete;
    CDrawItem& operator=(const CDrawItem&) = delete;
    // Unlinks a listed item as the base knows it; a class whose list cell or removal differs
    // (containers, mobiles) removes itself in its own destructor first.
    virtual ~CDrawItem();

    // Pooled classes return to their pool instead of being deleted.
    virtual void Release();
    // Draw the item clipped to a screen rectangle of the current draw target.
    virtual void DrawClip(const render::Rect& clip) = 0;
    // Recompute drawRect (and, for container kinds, cellShift and bandTop).
    virtual void UpdateRect() = 0;
    // Link into the cell list at the item's depth key (base key: z) and mark it dirty.
    virtual void AddToDrawList();
    // Unlink, marking the rectangle it covered dirty.
    virtual void RemoveFromDrawList();
    // Moves the item's cell by whole cells while it is out of its list (the map centre wrapping
    // at a facet's edge); a kind that keeps a finer position of its own moves that too.
    virtual void ShiftCell(int dx, int dy);

    // True for world objects (CObj and every kind of it) and nothing else: callers cast on it.
    virtual bool IsObject() const { return false; }
    virtual bool IsLand() const { return false; }
    virtual bool IsStretchedLand() const { return false; }
    virtual bool IsMobile() const { return false; }
    virtual bool IsPlayer() const { return false; }
    // Statics and the placement preview answer false: purging a cell keeps them.
    virtual bool IsDynamic() const { return true; }
    // Containers, corpses, mobiles: listed cellShift cells to the screen right of their cell.
    virtual bool IsContainer() const { return false; }
    virtual bool IsEffect() const { return false; }
    virtual bool IsBigMobComponent() const { return false; }
    // The item must not be drawn now (never while unlisted). World objects and mobiles follow
    // the roof and land limits.
    virtual bool IsHiddenByRoof() const;
    virtual uint32_t GetTileFlags() const { return 0; }
    virtual int GetTopZ() const { return locZ; }
    virtual int GetBaseZ() const { return locZ; }
    virtual int GetZAt(int /*point*/) const { return locZ; }
    virtual void RemoveFromWorld() {}
    virtual bool IsInRange(int range, int x, int y) const;
    virtual bool IsInRangeOfPlayer(int range) const;
    virtual bool IsInUpdateRange() const;
    virtual bool CanReleaseOnPurge() const { return true; }

    // The cell whose list holds (or would hold) the item: its own cell, moved cellShift cells to
    // the screen right for container kinds. Mobiles between two cells add their step adjustment.
    virtual void GetListCell(int& cellX, int& cellY) const;

    // Picking: whether the point (dx, dy), relative to drawRect's top-left corner, hits the item.
    // The base answers with the land diamond.
    virtual bool HitTest(int dx, int dy) const;

    // Image rectangle in world pixels, right and bottom exclusive. Every change goes through
    // SetDrawRect, which keeps the listing cell's screen bound honest.
    const render::Rect& GetDrawRect() const { return drawRect; }
    void SetDrawRect(const render::Rect& r);
    // drawRect less the view offset.
    render::Rect ScreenRect() const;
    // The screen place of the item's cell, whatever its picture: the column of the cell's centre
    // and the row 20 pixels below its top vertex at the item's height.
    int GetScreenX() const;
    int GetScreenY() const;
    bool IsListed() const { return listed != 0; }

    // The cell's draw list; an item leaves it before its memory goes.
    CDrawItem* nextDraw = nullptr; // kept raw: an item leaves its cell list as it goes
    CDrawItem* prevDraw = nullptr; // kept raw: an item leaves its cell list as it goes
    int32_t listed = 0;
    int16_t locX = 0;
    int16_t locY = 0;
    int16_t locZ = 0;
    // x - y + facet width and x + y, refreshed by every insertion.
    int32_t isoColumn = 0;
    int32_t isoRow = 0;
    int32_t depthKey = 0;
    // Container kinds only: whole 44-pixel cells the image reaches right of its anchor, and the
    // world row of the anchor cell's centre (corpses and mobiles). 0 for everything else.
    int32_t cellShift = 0;
    int32_t bandTop = 0;

protected:
    // The general sorted insertion: key `key`; with `lowMulti` (a multi component 0 or 1 high)
    // items of the same key are stepped over so that it joins in front of them.
    void InsertSorted(int key, bool lowMulti);
    // Corpses, mobiles, the player: after the last item whose key is at most `key`, in the cell
    // GetListCell gives after UpdateRect. No land or multi tie rules.
    void InsertPlain(int key);
    // Unlink without dirty marking; repairs a wrong cell head by scanning every head.
    // `mismatchLine` is the class's own log line for a head that does not match.
    void Unlink(const char* mismatchLine);
    // Mark the screen rectangle dirty unless the item is hidden.
    void DirtyIfShown() const;

private:
    void LinkAfter(CDrawItem* at, int cellX, int cellY);
    void RefreshIso();

    render::Rect drawRect;
    // The absolute cell whose list the item was last linked into, masked to the table (y << 6 | x).
    uint16_t listCell = 0;
};

// Mark an item's screen rectangle dirty when it is listed.
void DirtyRect_DrawItem(const CDrawItem* item);
