// CCourseGump: a chart (a map item) as a picture of a rectangle of the world, on which the player
// plots a course of up to 50 numbered pins joined by lines while the server allows editing. Pins
// are added, inserted on a line, moved and removed with the mouse; every edit goes to the server
// (0x56) and is applied at once to the map item's pins. The land picture comes from the density
// file "mzavavup.rle".
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonGump;
class CMapObj;

// The land map of the density file: its size and one flag a pixel (land or not). Width and
// height are checked against the file's size; the runs stop at width x height.
struct ChartLandMap {
    int width = 0, height = 0;
    std::vector<uint8_t> land;
};
// False (with a log line) for a file that cannot hold its stated size.
bool ParseChartLandMap(const uint8_t* data, size_t size, ChartLandMap& out);

class CCourseGump : public CGump {
public:
    static constexpr int CHART_LEFT = 24, CHART_TOP = 31;
    static constexpr int FRAMED_ART = 5021; // also the compass
    static constexpr int PIN_ART = 5020;
    static constexpr int FRAME_ART = 5170;
    static constexpr int PLOT_OFF_ART = 5016, PLOT_ON_ART = 5017;
    static constexpr int CLEAR_ART = 5018;
    static constexpr int MAX_PINS = 50;
    static constexpr int LINE_NEAR = 10;
    static constexpr int DRAG_DISTANCE = 4;
    static constexpr int DENSITY_HUE_ENTRY = 348;
    static constexpr int WORLD_WIDTH = 5120, WORLD_HEIGHT = 4096;
    static constexpr render::Pixel LINE_COLOUR = 0x7FFF;
    static constexpr render::Pixel MINIMISED_FILL = 0x1414;
    static constexpr const char* LAND_FILE = "mzavavup.rle";
    enum Action { APPEND = 1, INSERT = 2, MOVE = 3, REMOVE = 4, CLEAR = 5, SWITCH_EDITING = 6 };

    CCourseGump(int x, int y, int gumpArt, CMapObj* map, int left, int top, int right, int bottom,
                int chartWidth, int chartHeight);
    ~CCourseGump() override;

    // The chart window of a map item, null when none is open.
    static CCourseGump* Of(CMapObj* map);

    void Redraw();
    // The server answered a request to edit (0x56 action 7).
    void SetEditing(bool allowed);
    // The plot button: asks the server to switch editing.
    void RequestEditing();
    // The clear button: every pin goes.
    void ClearCourse();

    // The pin under a point (the last one wins), -1 for none.
    int PinAt(int x, int y) const;
    // The line (0-based: from pin n to pin n + 1) nearest a point under LINE_NEAR pixels, with the
    // point projecting inside it; -1 for none.
    int NearestLine(int x, int y) const;
    bool InChart(int x, int y) const;
    // A single click at a point: a pin is added or inserted on the nearest line.
    void AddPinAt(int x, int y);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnHoverTick() override;
    // A pending click is resolved at once when the pointer leaves: the hover tick stops with it.
    void OnMouseLeave() override;
    bool IsCourseGump() override { return true; }

    CMapObj* Map() const;

    int gumpArt = 0;
    int worldLeft = 0, worldTop = 0, worldRight = 0, worldBottom = 0;
    int chartWidth = 0, chartHeight = 0;
    bool editing = false;
    KeptPtr<CButtonGump> plotButton;
    KeptPtr<CButtonGump> clearButton;
    // Mouse state: the press, the click count, the pressed pin and a pin being moved.
    bool buttonDown = false;
    int clickState = 0;
    uint32_t clickTime = 0;
    int pressedPin = -1;
    bool moving = false;
    int movingIndex = -1;
    // The press went past the click's slop away from the pins: it drags the window.
    bool movingWindow = false;
    // While a pin moves inside the chart its neighbours reach for the pointer, not for each other.
    bool joinHidden = false;
    bool markerShown = false;
    int markerX = 0, markerY = 0;

private:
    void SendEdit(int action, int number, int x, int y);
    void StartMove();
    void EndMove(int x, int y);
    // The first click waited long enough, or the pointer left: a held press moves its pin, a
    // released one adds a pin.
    void ResolvePress();
    void DrawDensity(render::Bitmap16& frame);
    // A pin's picture and its number (1-based).
    void DrawPin(render::Bitmap16& frame, int index);
    render::Bitmap16 backup;
};
