/*
 * Precomputes translucent mixing, greying, rotation and darkening into one shared state, so
 * drawing needs only lookups. BuildRenderTables has to run before the tables are read, since they
 * start out all zero; SelectBlendTable then picks the one CurrentBlendTable returns.
 */
#include "render/BlendTables.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Every result stays within 0-31, so TranslucentPixel can shift it into place without spilling
// into the next channel. For d = s = 16, mode 3 caps 40 at 31 and mode 4 gives 16 + 8 = 24.
int BlendEntry(int mode, int d, int s)
{
    switch (mode) {
    case 1:
        return d * s / 32;
    case 2:
        return std::min(d + s, 31);
    case 3:
        return std::min(d * s / 32 + d + s, 31);
    case 4:
        return std::min((d + s) / 2 + d * s / 32, 31);
    case 5:
        return std::min((d + s) / 4 + d * s / 32, 31);
    case 6:
        return std::max(d - s, 0);
    case 7:
        return std::max(s - d, 0);
    default:
        return 0;
    }
}

} // namespace

void BuildBlendTables()
{
    for (int mode = 0; mode < 8; ++mode)
        for (int d = 0; d < 32; ++d)
            for (int s = 0; s < 32; ++s)
                BlendTables::state().tables[mode][d][s] = static_cast<uint16_t>(BlendEntry(mode, d, s));
    // 0x7FFF gives (31 + 15 + 31) / 3 = 25.
    for (int c = 0; c < 65536; ++c)
        BlendTables::state().grey[c] =
            static_cast<uint8_t>((((c >> 5) & 31) + ((c >> 11) & 15) + (c & 31)) / 3);
}

void SineTable()
{
    const double step = 2.0 * 3.14159265358979323846 / 256.0;
    for (int i = 0; i < 256; ++i) {
        BlendTables::state().sine[i] = static_cast<int32_t>(std::sin(i * step) * 65536.0);
        BlendTables::state().cosine[i] = static_cast<int32_t>(std::cos(i * step) * 65536.0);
    }
}

void BuildShadeTable()
{
    for (int s = 0; s < 32; ++s)
        for (int c = 0; c < 32; ++c)
            BlendTables::state().shade[s][c] = static_cast<uint8_t>(c * (32 - s) / 32);
}

void BuildRenderTables()
{
    BuildBlendTables();
    SineTable();
    BuildShadeTable();
}

void SelectBlendTable(int mode)
{
    // The mask comes first, so 0x12 selects table 2.
    const int m = mode & 0xF;
    BlendTables::state().current = &BlendTables::state().tables[m >= 8 ? 1 : m];
}

const BlendTable& CurrentBlendTable()
{
    return *BlendTables::state().current;
}

} // namespace render
