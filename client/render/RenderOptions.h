// Display options the blitters read. "Use565" and "ShadedFonts" are the option table's own
// values (Options::state().Use565, Options::state().ShadedFonts); the tint colour lives here with its initial
// value until the configuration sets it.
#pragma once

#include "config/ConfigOptions.h"

#include <cstdint>

namespace render {

struct RenderOptions {
    struct State {
        // "CensoredBloodColor": the 15-bit colour the tint span paints reddish pixels with.
        uint16_t censoredBloodColor = 0x03E0;
    };
    static State& state()
    {
        static State s;
        return s;
    }

    // Back to the initial values (tests): 5-5-5 output, plain fonts, the initial tint colour.
    static void resetDefaults();
};

} // namespace render
