#include "render/RenderOptions.h"

namespace render {

bool RenderOptions::use565 = false;
bool RenderOptions::shadedFonts = false;
uint16_t RenderOptions::censoredBloodColor = 0x03E0;

void RenderOptions::resetDefaults()
{
    use565 = false;
    shadedFonts = false;
    censoredBloodColor = 0x03E0;
}

} // namespace render
