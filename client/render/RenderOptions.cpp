#include "render/RenderOptions.h"

namespace render {

uint16_t RenderOptions::censoredBloodColor = 0x03E0;

void RenderOptions::resetDefaults()
{
    Options::state().Use565 = 0;
    Options::state().ShadedFonts = 0;
    censoredBloodColor = 0x03E0;
}

} // namespace render
