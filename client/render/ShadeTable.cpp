/*
 * Fills the shared shade tables on the first call, which must come before ShadePixel reads them.
 */
#include "render/ShadeTable.h"

namespace render {

void ShadeTable::Build()
{
    State& st = state();
    if (st.built)
        return;
    st.built = true;
    for (int s = 0; s < 32; ++s) {
        for (int c = 0; c < 32; ++c) {
            // Multiplying first keeps precision; the division truncates, so c 31 at shade 16 gives
            // 496 / 32 = 15.
            const uint32_t v = static_cast<uint32_t>(c * (32 - s) / 32);
            st.entry[s][c] = static_cast<uint8_t>(v);
            st.blueWords[s][c] = v;
            st.greenWords[s][c] = v << GREEN_SHIFT;
            st.redWords[s][c] = v << RED_SHIFT;
        }
    }
}

} // namespace render
