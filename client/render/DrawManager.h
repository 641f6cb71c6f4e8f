// DrawManager: the grid of per-cell draw lists that follows the player, the projection from cells
// to world pixels, the back-to-front cell order, the roof and land limits that hide what is above
// the player, screen picking, and (DirtyRects.h) the dirty rectangles and the world frame.
//
// Projection: cell (x, y) at altitude z has the top vertex of its 44 x 44 diamond at world pixel
// column (x - y + facet width) * 22 and row (x + y) * 22 - z * 4; screen = world - view offset.
//
// Module-level state, main thread only, like the rest of the renderer.
#pragma once

#include "core/KeptPtr.h"
#include "render/DrawItem.h"
#include "render/Pixel.h"

#include <cstdint>

class DrawManager {
public:
    static constexpr int MAX_DRAW_ORDER = 4096;
    static constexpr int NO_ROOF_Z = 127;
    // Default update range while no player exists.
    static constexpr int DEFAULT_UPDATE_RANGE = 18;
    static constexpr int UNSET_CORNER = -128;

    struct State {
        // World pixel at the screen's top-left corner.
        int32_t viewOffsetX = 0;
        int32_t viewOffsetY = 0;

        // Relative cells (x low 6 bits, y high 6 bits) in back-to-front order.
        uint16_t drawOrder[MAX_DRAW_ORDER];
        int drawOrderCount = 0;

        int32_t maxObjectZ = NO_ROOF_Z;
        int32_t rawMaxObjectZ = NO_ROOF_Z;
        bool landAbove = false;
        int32_t maxLandZ = 0;

        // Set while UpdateMaxDrawZ refreshes the cached foliage visibility of objects.
        bool foliageRecompute = false;
        // Set while a hidden foliage object is drawn translucent by DrawRect.
        bool drawingTranslucentHidden = false;

        int facetWidth = 0;
        int facetHeight = 0;
        KeptPtr<CDrawItem> player;
        // The player as DrawRect found it: drawing deletes nothing, and every land tile and item
        // asks for the player, so the walk checks it once.
        CDrawItem* drawingPlayer = nullptr; // kept raw: set and cleared around one draw pass
        bool drawing = false;
        // Counts DrawRect's passes, so that facts read once a pass can tell when they are stale.
        uint32_t drawPass = 0;
        int updateRange = DEFAULT_UPDATE_RANGE;
        // The window's top-left cell, and the corner the last scroll followed.
        int cornerX = UNSET_CORNER;
        int cornerY = UNSET_CORNER;
        int baseX = 0;
        int baseY = 0;
        uint8_t visited[DrawMapThingie::SIZE][DrawMapThingie::SIZE];
    };
    // Inline: the draw walk reads the view offset and limits for every item.
    static State& state()
    {
        static State s;
        return s;
    }

    static void startup();
    static void BuildDrawOrder();
    // Every head null, window base 0, corner -128 so that the first scroll purges everything.
    static void ResetDrawTable();

    // The facet the view shows (width and height in cells); set by the map manager.
    static void SetFacetSize(int width, int height);
    static int FacetWidth();
    static int FacetHeight();

    // The player as a draw item (null without one), and its update range; set by the world model.
    static void SetPlayer(CDrawItem* player);
    // Inline while drawing: every land tile and item asks for it then.
    static CDrawItem* GetPlayer()
    {
        const State& s = state();
        return s.drawing ? s.drawingPlayer : KeptPlayer();
    }
    static void SetPlayerUpdateRange(int range);
    static int PlayerUpdateRange() { return state().updateRange; }
    // The player as kept, checked for life.
    static CDrawItem* KeptPlayer();

    // Follow the player: the window's top-left cell becomes (x - 32, y - 32); reused cells are
    // purged. Called after every position change.
    static void ScrollDrawTable(int playerX, int playerY);
    static int WindowBaseX();
    static int WindowBaseY();
    static void PurgeCell(int x, int y);
    static void PurgeDrawTable();

    // The whole screen becomes dirty: ring back to 0, back buffer cleared.
    static void RedrawAll();
    // RedrawAll even when a full redraw is already pending.
    static void ResetScreen();
    // Move the view content by (dx, dy) pixels by moving the ring start.
    static void ScrollView(int dx, int dy);
    // The world part of one frame: every dirty rectangle drawn and lit, then the list emptied.
    static void DrawDirtyRects();

    // Draw the world inside one dirty screen rectangle into the current target.
    static void DrawRect(const render::Rect& rect);
    // The lighting passes over a rectangle just drawn (render/Lighting.cpp): coloured light in
    // three channels, plain light in one.
    static void LightRectColored(const render::Rect& rect);
    static void LightRect(const render::Rect& rect);

    // Recompute the roof limit from what stands over the player.
    static void UpdateMaxDrawZ();
    static int FloodRoof(int lowest, int x, int y, int refZ);
    // Land-above mode from the land altitude of the player's cell; a change redraws everything.
    // True when the mode was off and is now on.
    static bool UpdateLandAbove(int playerLandZ, int playerZ);

    static void RedrawRangeChange(int x1, int y1, int range1, int x2, int y2, int range2, bool force);

    // Topmost pickable item under a screen point, or null.
    static CDrawItem* GetDrawItemAtScreenLoc(int x, int y, bool ignoreLand);
    // Land tile whose rectangle centre is nearest a screen point, or null.
    static CDrawItem* GetLandAtScreenLoc(int x, int y);
    // Last item of a cell list, or null.
    static CDrawItem* GetTopDrawItemInCell(int x, int y);

    // After an art update: land tiles whose map land id is `id` (low 15 bits) are drawn again;
    // objects drawn with graphic `id` are listed again (their size may have changed).
    static void RedrawLandByGraphic(int id);
    static void RefreshItemsByGraphic(int id);

    // The cell list of absolute cell (x, y).
    static CDrawItem*& Head(int x, int y)
    {
        return DrawMapThingie::state().table[y & DrawMapThingie::MASK][x & DrawMapThingie::MASK];
    }
};
