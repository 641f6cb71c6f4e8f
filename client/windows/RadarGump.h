// CRadarGump: the overhead map of the cells around the player, one pixel a cell, coloured from
// "radarcol.ksd" (land by tile id, items at 0x4000 + graphic) with the highest static or object
// of each cell over the land (a mobile by its graphic, as an item is), darkened by the light
// level, turned by 45 degrees into the diamond of its gump art, with a blinking white dot where
// the player stands. One at a time; gump id 5010 (small) and 5011 (large), a double click swaps
// the two sizes at the same place.
#pragma once

#include "gumps/Gump.h"

#include <cstdint>
#include <optional>
#include <vector>

class CRadarGump : public CGump {
public:
    static constexpr int SMALL_ART = 5010, LARGE_ART = 5011;
    // A map image wider than this is the large radar.
    static constexpr int SMALL_HALF_WIDTH_LIMIT = 100;
    static constexpr uint32_t RENDER_INTERVAL = 500;
    // The window always keeps this much of itself on the screen while dragged.
    static constexpr int KEEP_ON_SCREEN = 160;
    static constexpr int DRAG_DISTANCE = 4;
    static constexpr int BLINK_TICKS = 4;
    static constexpr int COLOUR_ENTRIES = 0x10000;
    static constexpr int ITEM_COLOURS = 0x4000;
    // Land tile 2 is the void under the map's holes: it shows as the art's own key colour.
    static constexpr int VOID_LAND = 2;
    // Static blocks beyond this x belong to the area east of the wrap.
    static constexpr int WRAP_STATICS_EDGE = 5112;
    static constexpr render::Pixel KEY_COLOUR_555 = 0x0421, KEY_COLOUR_565 = 0x0841;
    static constexpr render::Pixel MINIMISED_FILL = 0x1414;
    static constexpr const char* COLOUR_FILE = "radarcol.ksd";

    CRadarGump(int x, int y, int gumpArt);
    ~CRadarGump() override;

    // The open radar, null when none.
    static CRadarGump* Current();
    // Opens the radar of a gump id; an open one is replaced by the other size at its place.
    static CRadarGump* Open(int gumpId);
    static void Close();

    // Rebuilds the picture when the player's cell, the light or the facet changed.
    void Render();
    void UpdateIfDue();
    void BlinkPlayerDot();

    void Update() override;
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    bool IsRadarGump() override { return true; }

    // The colour the map image holds for a cell (before the turn), in display format.
    render::Pixel MapPixel(int column, int row) const;
    int MapWidth() const { return mapWidth; }
    int MapHeight() const { return mapHeight; }
    render::Pixel KeyColour() const { return keyColour; }
    // The top-left cell of the last render.
    int Left() const { return left; }
    int Top() const { return top; }

    int gumpArt = 0;
    uint32_t renderTime = 0;

private:
    void Rotate();
    // A radar colour made ready for the image: the bright-white replacement, the light, the low
    // bit that keeps it visible, the display format.
    render::Pixel Finish(uint16_t colour, int light) const;
    uint16_t ItemColour(int graphic, uint16_t hue) const;
    void PutObject(int cellX, int cellY, int z, int graphic, uint16_t hue, int light);
    void DrawLand(bool beyondWrap, int light);
    void DrawStatics(bool beyondWrap, int light);
    void DrawDynamics(int light);

    int mapWidth = 0, mapHeight = 0;
    int left = 0, top = 0;
    std::vector<render::Pixel> map;
    std::vector<int8_t> depth;
    render::Pixel keyColour = KEY_COLOUR_555;
    int lastX = -1, lastY = -1, lastLight = -1, lastFacet = -1;
    int blinkCount = 0;
    std::optional<render::Pixel> savedCentre;
    int clickState = 0;
    uint32_t clickTime = 0;
    bool buttonDown = false;
    bool dragged = false;
};
