// The gump art and texts of the player's own windows: the status window and bars, the target bar,
// the party manifest, the profile's strips and the menu bar. Plain shapes in distinct colours, so a
// picture of a window shows which piece went where; bars and fills are grey where the client hues
// them. The party buttons (2360-2362), the manifest's rows (1141) and the menu bar's toggle
// (5537, 5540) share the front-end screens' pictures.
#pragma once

#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"

#include <vector>

namespace datakit {

void AddPlayerWindowArt(Installation& inst);
// The localized texts the windows name by id (menu bar labels, status tooltips).
std::vector<TextRecord> PlayerWindowTexts();

} // namespace datakit
