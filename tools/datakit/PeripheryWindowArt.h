// The gump art of the periphery windows in the data kit: the hue picker's background and OK
// button, the bulletin board and its lines (its message view is a scroll window's, see
// ScrollWindowArt.h), the course chart, the radar frames,
// the pointer arrow and the staff's escalation note. Plain boxes whose colour follows the id, so
// a golden picture shows which piece went where.
#pragma once

#include "datakit/Installation.h"

namespace datakit {

void AddPeripheryWindowArt(Installation& inst);

struct PeripheryArtIds {
    static constexpr int HUE_PICKER = 2310; // 290 x 170, the OK button 2311-2313
    static constexpr int HUE_OK = 2311;
    static constexpr int BOARD = 2170;      // 390 x 350; list area 109-354 x 159-324
    static constexpr int BOARD_LINE = 5411; // a subject line's background
    static constexpr int BOARD_BOX = 5401;  // the size of a line's thread box
    static constexpr int THREAD_COLLAPSED = 55, THREAD_EXPANDED = 56;
    static constexpr int POINTER = 4500; // 4500-4507, the eight directions
    static constexpr int CHART_PIN = 5020, CHART_COMPASS = 5021, CHART_FRAME = 5170; // frame 5170-5178
    static constexpr int PLOT_OFF = 5016, PLOT_ON = 5017, CLEAR_COURSE = 5018;
    // The land map of the course charts: 160 x 128 pixels for the 5120 x 4096 world.
    static constexpr int LAND_WIDTH = 160, LAND_HEIGHT = 128;
    // The radar's two sizes: square frames around a diamond of the key colour the map fills.
    static constexpr int RADAR_SMALL = 5010, RADAR_LARGE = 5011;
    static constexpr int RADAR_SMALL_SIZE = 120, RADAR_LARGE_SIZE = 240;
    static constexpr uint16_t RADAR_KEY = 0x0421;
};

// The kit's "radarcol.ksd" entry: land tiles by id, items at 0x4000 + graphic. Every entry has
// a colour of its own kind (land greens and browns, items reds), none is 0.
uint16_t KitRadarColour(int index);

} // namespace datakit
