// Shared set-up of the world renderer tests: a fresh draw manager and dirty list over an
// in-memory back buffer, and a small draw item whose kind, key and colour the test chooses.
#pragma once

#include "VectorWidths.h"
#include "core/VTReport.h"
#include "render/ArtImage.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/SpanKernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace worldtest {

// CentreViewOn adds this width to x - y, so it has to be the size SetUp gives the draw manager.
constexpr int FACET_WIDTH = 768;
constexpr int FACET_HEIGHT = 512;

// Paints its diamond-sized square (or a chosen size) in one colour.
class TestItem : public CDrawItem {
public:
    // The kind decides both where AddToDrawList puts the item and what the Is functions below
    // answer.
    enum Kind { OBJECT, LAND, STATIC, MOBILE, PLAYER };

    TestItem(Kind kind, int x, int y, int z, render::Pixel colour = 0x1234) : kind(kind), colour(colour)
    {
        locX = static_cast<int16_t>(x);
        locY = static_cast<int16_t>(y);
        locZ = static_cast<int16_t>(z);
    }
    // Unlinking here lets a test delete an item at any time without leaving a dead pointer in a
    // cell list.
    ~TestItem() override
    {
        ++destroyed;
        RemoveFromDrawList();
    }

    // At altitude 5, land gets key 4, objects and statics 5, mobiles and the player 6, so land
    // sorts below what stands on it.
    void AddToDrawList() override
    {
        if (kind == LAND)
            InsertSorted(locZ - 1, false);
        else if (kind == MOBILE || kind == PLAYER)
            InsertPlain(locZ + 1);
        else
            InsertSorted(locZ, lowMulti);
    }
    // The rectangle is in world pixels, without the view offset, and rises 4 pixels for each unit
    // of altitude. An extraHeight of 30 lifts the top alone, making it 74 high instead of 44.
    void UpdateRect() override
    {
        render::Rect r;
        r.left = isoColumn * 22 - 22;
        r.top = isoRow * 22 - locZ * 4 - extraHeight;
        r.right = r.left + 44;
        r.bottom = isoRow * 22 - locZ * 4 + 44;
        // Measured from the left and bottom edges, this leaves pixels 20 to 23 of the 44 x 44 cell
        // both ways, whatever extraHeight is.
        if (tiny) {
            r.left += 20;
            r.right = r.left + 4;
            r.top = r.bottom - 24;
            r.bottom = r.top + 4;
        }
        SetDrawRect(r);
    }
    // The shade comes from world coordinates, so a world pixel keeps its colour when the view
    // scrolls, and a strip copied to the wrong place shows up as a difference. Nothing outside the
    // clip is touched.
    void DrawClip(const render::Rect& clip) override
    {
        ++draws;
        render::Pixel* base = render::GetDrawTargetPixels();
        const int pitch = render::GetDrawTargetPitch();
        const render::Rect r = ScreenRect();
        for (int y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y)
            for (int x = std::max(r.left, clip.left); x < std::min(r.right, clip.right); ++x)
                base[static_cast<ptrdiff_t>(y) * pitch + x] = static_cast<render::Pixel>(
                    colour + ((x + viewOffsetXAtDraw()) ^ (y + viewOffsetYAtDraw())) % 7);
    }
    // These answers overlap: mobiles and statics are objects too, and everything except STATIC is
    // dynamic, land included.
    bool IsObject() const override { return kind != LAND; }
    bool IsLand() const override { return kind == LAND; }
    bool IsMobile() const override { return kind == MOBILE || kind == PLAYER; }
    bool IsPlayer() const override { return kind == PLAYER; }
    bool IsDynamic() const override { return kind != STATIC; }
    // An item outside the draw lists also counts as hidden.
    bool IsHiddenByRoof() const override { return !listed || hidden; }
    uint32_t GetTileFlags() const override { return tileFlags; }
    // TearDown releases whatever is still listed, so an item left in a list must come from new.
    void Release() override { delete this; }

    static int viewOffsetXAtDraw() { return DrawManager::state().viewOffsetX; }
    static int viewOffsetYAtDraw() { return DrawManager::state().viewOffsetY; }

    Kind kind;
    render::Pixel colour;
    bool lowMulti = false;
    // A 4 x 4 item in the middle of its cell, so that items of different cells never overlap.
    bool tiny = false;
    bool hidden = false;
    uint32_t tileFlags = 0;
    int extraHeight = 0;
    int draws = 0;
    // Shared by all items, so SetUp sets it back to 0 for each test.
    static inline int destroyed = 0;
};

// The draw manager and the dirty list keep their state between tests, so SetUp puts it back to
// known values and TearDown empties the cell lists.
class WorldTest : public ::testing::Test {
public:
    static constexpr int W = 640;
    static constexpr int H = 480;

protected:
    void SetUp() override
    {
        VTReport::setEchoToStderr(false);
        DrawManager::BuildDrawOrder();
        DrawManager::ResetDrawTable();
        DrawManager::SetFacetSize(FACET_WIDTH, FACET_HEIGHT);
        DrawManager::SetPlayer(nullptr);
        DrawManager::SetPlayerUpdateRange(DrawManager::DEFAULT_UPDATE_RANGE);
        DrawManager::state().landAbove = false;
        DrawManager::state().maxObjectZ = DrawManager::state().rawMaxObjectZ = DrawManager::NO_ROOF_Z;
        DrawManager::state().viewOffsetX = 0;
        DrawManager::state().viewOffsetY = 0;
        // The buffer gets its full size before its address is handed over; resizing it later would
        // leave the dirty list with a stale pointer.
        buffer.assign(static_cast<size_t>(W) * H, 0);
        DirtyRects::SetScreenSize(W, H);
        DirtyRects::SetBackBuffer(buffer.data(), W, H);
        render::GraphicManager::state().deadScreenCounter = 0;
        TestItem::destroyed = 0;
    }
    void TearDown() override
    {
        DrawManager::SetPlayer(nullptr);
        // The head is taken by reference: each Release unlinks the item and so moves the head on,
        // which is what ends the inner loop.
        for (auto& row : DrawMapThingie::state().table)
            for (CDrawItem*& head : row)
                while (head)
                    head->Release();
        DirtyRects::SetBackBuffer(nullptr, 0, 0);
    }

    // Centre the view on cell (x, y) at altitude 0.
    static void CentreViewOn(int x, int y)
    {
        // Cell (300, 300) gives 768 * 22 - 320 = 16576 across and 600 * 22 - 240 = 12960 down.
        DrawManager::state().viewOffsetX = (x - y + FACET_WIDTH) * 22 - W / 2;
        DrawManager::state().viewOffsetY = (x + y) * 22 - H / 2;
    }

    std::vector<render::Pixel> buffer;
};

// The items of one cell list from head to tail.
inline std::vector<CDrawItem*> CellList(int x, int y)
{
    std::vector<CDrawItem*> out;
    for (CDrawItem* it = DrawManager::Head(x, y); it; it = it->nextDraw)
        out.push_back(it);
    return out;
}

} // namespace worldtest
