// The hue table: 3000 rows of 32 colours indexed by a pixel's 5-bit intensity. Hue number n
// uses row n - 1; 0 means no hue. Loaded once from "hues.ksd" at start-up.
#pragma once

#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>

struct OverlayHue;

namespace render {

struct HueEntry {
    uint16_t colors[32];
    uint16_t tableStart;
    uint16_t tableEnd;
    char name[20];
};
static_assert(sizeof(HueEntry) == 88, "hue entries are stored 88 bytes each");

class HueManager {
public:
    static constexpr int HUE_ROWS = 3000;
    static constexpr int HUES_PER_GROUP = 8;
    static constexpr size_t GROUP_HEADER_SIZE = 4;

    // Reads "hues.ksd" through the file manager; a missing file is logged and leaves every
    // colour 1.
    static bool startup();
    // Fills the table from the bytes of a hues file; a short file leaves the rest zero before
    // the colour fix-up.
    static void LoadFromBytes(const uint8_t* data, size_t size);
    static void Clear();
    // The hue number (1-1000) whose table-end colour lies nearest to `color`, 0 when none.
    static int FindNearestHue(uint16_t color);
    // A replacement row from the version overlay; a row outside the table is ignored.
    static void ApplyOverlay(const OverlayHue& hue);

    struct State {
        HueEntry table[HUE_ROWS];
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

// The row a blitter reads: rows outside the table fall back to row 0 rather than reading past it.
inline const uint16_t* HueRow(int row)
{
    if (row < 0 || row >= HueManager::HUE_ROWS)
        row = 0;
    return HueManager::state().table[row].colors;
}

// The colour of `row` at the red channel of `s`; bit 15 of `s` never reaches the index.
inline Pixel HueColorByRed(const uint16_t* row, Pixel s)
{
    return row[(s >> 10) & 31];
}

} // namespace render
