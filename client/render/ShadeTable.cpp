#include "render/ShadeTable.h"

namespace render {

uint8_t ShadeTable::entry[32][32];
uint32_t ShadeTable::blueWords[32][32];
uint32_t ShadeTable::greenWords[32][32];
uint32_t ShadeTable::redWords[32][32];

void ShadeTable::Build()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    for (int s = 0; s < 32; ++s) {
        for (int c = 0; c < 32; ++c) {
            const uint32_t v = static_cast<uint32_t>(c * (32 - s) / 32);
            entry[s][c] = static_cast<uint8_t>(v);
            blueWords[s][c] = v;
            greenWords[s][c] = v << GREEN_SHIFT;
            redWords[s][c] = v << RED_SHIFT;
        }
    }
}

} // namespace render
