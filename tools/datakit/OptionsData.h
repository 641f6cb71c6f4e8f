// What the options window reads from an installation: the "options" language section (its tabs
// and rows, with the built-in pages' labels) and the window's own gump art: tab buttons, the
// command buttons, radio marks, the filter and macro pages' boxes, lists and buttons.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/Installation.h"

#include <string>
#include <vector>

namespace datakit {

// The entries of the demo "options" section, entry 0 first.
std::vector<std::u16string> OptionsSectionEntries();

void AddOptionsDemoData(Installation& inst);

// The picture behind an options gump id, empty (0 x 0) for an id this part of the kit does not draw.
Image OptionsGumpPicture(int gumpId);

} // namespace datakit
