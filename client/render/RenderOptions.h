// Display options the blitters read. "Use565", "ShadedFonts" and "CensoredBloodColor" are the
// configuration's own values (Options::state()), so what the configuration file sets is what the
// blitters draw with.
#pragma once

#include "config/ConfigOptions.h"

#include <cstdint>

namespace render {

struct RenderOptions {
    // Back to the initial values (tests): 5-5-5 output, plain fonts, the initial tint colour.
    static void resetDefaults();
};

} // namespace render
