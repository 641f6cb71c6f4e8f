// Bands of a tall mobile or corpse image. The image is drawn with its owner, in the owner's
// cell; the parts that reach down into cells further down the screen are drawn again by one
// component per 44-pixel band, listed in the cell the band overlaps, so that what stands in
// those cells in front of the owner is painted over it in the right order.
#pragma once

#include "core/KeptPtr.h"
#include "render/DrawItem.h"

class CContainerObj;

class CBigMobComponent : public CDrawItem {
public:
    CBigMobComponent(int cellX, int cellY, int bandTop, int bandBottom, CContainerObj* owner);
    ~CBigMobComponent() override;

    void Release() override;
    // The owner's image, clipped to the band.
    void DrawClip(const render::Rect& clip) override;
    // The band rectangle is fixed at construction.
    void UpdateRect() override {}
    bool IsBigMobComponent() const override { return true; }
    bool IsHiddenByRoof() const override;
    uint32_t GetTileFlags() const override { return 0; }

    int32_t sliceTop = 0;
    int32_t sliceBottom = 0;
    KeptPtr<CContainerObj> owner;
    // The owner's list of bands; a band unlinks itself as it goes.
    CBigMobComponent* nextMobComp = nullptr; // kept raw: a band unlinks as it goes
    CBigMobComponent* prevMobComp = nullptr; // kept raw: a band unlinks as it goes

    // Set while a band draws its owner: the owner then keeps the band's clip instead of cutting
    // its image at its anchor row.
    static bool DrawingSlice();

    // The bands of an owner just listed in cell (cellX, cellY): pieces of 44 rows from its
    // bandTop down to the bottom of its drawRect, one cell further down the screen each;
    // `extraPiece` adds the piece a wide mount needs in the cell below. `markDirty` marks each
    // new piece for drawing.
    static void AddBands(CContainerObj& owner, int cellX, int cellY, bool extraPiece, bool markDirty);
    static void ReleaseBands(CContainerObj& owner);
};
