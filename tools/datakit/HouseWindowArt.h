// The gump art of the house design window: its frame pieces (the right piece in a three- and a
// four-storey form), the page, storey, view, paging and tool buttons with their pressed looks, the
// check boxes and the door page's markers. Plain boxes whose colour
// follows the id, so a picture of the window shows which piece went where.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"

#include <vector>

namespace datakit {

void AddHouseWindowArt(Installation& inst);

// The localized texts of the window: the stairs page's two text boxes.
std::vector<TextRecord> HouseWindowTexts();

// The picture behind one of these gump ids, empty (0 x 0) for an id the kit does not draw.
Image HouseWindowGumpPicture(int gumpId);

} // namespace datakit
