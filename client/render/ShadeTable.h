// The shade table shared by land texturing, lighting and frame darkening: entry [s][c] is the
// 5-bit channel value c darkened by shade s (0 brightest, 31 black), c * (32 - s) / 32.
// Beside it, three word tables of the same values unshifted and moved into the display's green
// and red positions, read by the radar window.
#pragma once

#include "render/Pixel.h"

#include <cstdint>

namespace render {

struct ShadeTable {
    struct State {
        uint8_t entry[32][32];
        uint32_t blueWords[32][32];
        uint32_t greenWords[32][32];
        uint32_t redWords[32][32];
        bool built = false;
    };
    static State& state()
    {
        static State s;
        return s;
    }

    // Builds the tables once; later calls do nothing.
    static void Build();
};

inline Pixel ShadePixel(Pixel p, int shade)
{
    const uint8_t* row = ShadeTable::state().entry[shade & 31];
    return MakePixel(row[RedOf(p)], row[GreenOf(p)], row[BlueOf(p)]);
}

} // namespace render
