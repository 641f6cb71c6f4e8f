/*
 * Restores three display options, held in the configuration's own state, to initial values.
 */
#include "render/RenderOptions.h"

namespace render {

void RenderOptions::resetDefaults()
{
    Options::state().Use565 = 0;
    Options::state().ShadedFonts = 0;
    Options::state().CensoredBloodColor = Options::State{}.CensoredBloodColor;
}

} // namespace render
