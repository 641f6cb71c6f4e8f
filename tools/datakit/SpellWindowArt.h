// The gump art of the spell and ability icons, the books, the trade, vendor and picker windows and
// the text query, drawn as plain distinct shapes so the pictures of those windows can be checked.
#pragma once

#include "datakit/Installation.h"

namespace datakit {

void AddSpellWindowArt(Installation& inst);

} // namespace datakit
