// Tables built once when the renderer starts: the eight translucency tables the blend spans and
// rotated blitters read, the grey table of the rotated grey-hue blitters, the sine and cosine
// tables of the rotated blitters, and the shade table of frame darkening and land shading.
#pragma once

#include <cstdint>

namespace render {

using BlendTable = uint16_t[32][32];

struct BlendTables {
    struct State {
        // entry[d][s] for a destination channel d and a source channel s (0-31); mode 0 stays zero.
        BlendTable tables[8];
        // Luminance of every 16-bit colour, 0-31 (the red term uses half the red channel).
        uint8_t grey[65536];
        // entry[s][c] = c x (32 - s) / 32: channel c darkened by shade s.
        uint8_t shade[32][32];
        // sin and cos of i x 2 pi / 256 in 16.16 fixed point, truncated toward zero.
        int32_t sine[256];
        int32_t cosine[256];
        // The table the translucent spans read (SelectBlendTable).
        const BlendTable* current = &tables[0];
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

// Fills the translucency tables and the grey table.
void BuildBlendTables();
// Fills the sine and cosine tables.
void SineTable();
// Fills the shade table.
void BuildShadeTable();
// Everything above at once; the renderer's start-up and tests call it.
void BuildRenderTables();

// Makes the table of mode & 0xF current (modes 8-15 share table 1).
void SelectBlendTable(int mode);
// Mode 0 (of the low four bits) means draw opaque instead of translucent.
inline bool IsOpaqueBlendMode(int mode)
{
    return (mode & 0xF) == 0;
}
// The table the translucent spans and blended rotated blitters read.
const BlendTable& CurrentBlendTable();

// Each channel through a translucency table; bit 0 keeps a mixed black from turning transparent.
inline uint16_t TranslucentPixel(const BlendTable& t, uint16_t d, uint16_t s)
{
    return static_cast<uint16_t>((t[(d >> 10) & 31][(s >> 10) & 31] << 10) |
                                 (t[(d >> 5) & 31][(s >> 5) & 31] << 5) | t[d & 31][s & 31] | 1);
}

} // namespace render
