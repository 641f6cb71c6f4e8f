// The gump art of the spell and ability icons, the books, the trade, vendor and picker windows and
// the text query, drawn as plain distinct shapes so the pictures of those windows can be checked.
#pragma once

#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"

#include <vector>

namespace datakit {

void AddSpellWindowArt(Installation& inst);
// The spells' names and tooltips of the three books, and the weapon abilities' names and pages.
std::vector<TextRecord> SpellWindowTexts();

} // namespace datakit
