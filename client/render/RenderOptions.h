// Display options the blitters read: set by the option tables when the configuration is applied,
// and by tests. Plain module-level values, main thread only, like the rest of the renderer.
#pragma once

#include <cstdint>

namespace render {

struct RenderOptions {
    // "Use565": gump and font blitters convert what they cover to 5-6-5.
    static bool use565;
    // "ShadedFonts": bitmap glyph rows darken towards the bottom.
    static bool shadedFonts;
    // "CensoredBloodColor": the 15-bit colour the tint span paints reddish pixels with.
    static uint16_t censoredBloodColor;

    static void resetDefaults();
};

} // namespace render
