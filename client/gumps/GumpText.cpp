#include "gumps/GumpText.h"

// The language manager (localized text and language sections) is being built beside the window
// framework; until it is in, no text id and no section resolves.
std::u16string GumpLocalizedText(uint32_t, bool)
{
    return {};
}

int GumpSectionSize(const char*)
{
    return 0;
}

std::u16string GumpSectionString(const char*, int)
{
    return {};
}
