#include "render/RenderOptions.h"

namespace render {

void RenderOptions::resetDefaults()
{
    Options::state().Use565 = 0;
    Options::state().ShadedFonts = 0;
    state().censoredBloodColor = 0x03E0;
}

} // namespace render
