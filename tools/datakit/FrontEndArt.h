// The gump art of the screens before the world (main menu, account login, server list, character
// selection and its dialogs): backdrops, corner and navigation buttons, the choice list's scroll
// arrows, markers and sort buttons, each drawn as a plain shape in a colour of its own so that a
// picture of a screen shows which piece went where.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/Installation.h"

namespace datakit {

void AddFrontEndGumpArt(Installation& inst);

// The picture behind a front-end gump id, empty (0 x 0) for an id this part of the kit does not draw.
Image FrontEndGumpPicture(int gumpId);

// The edition line the kit's "verinfo" carries, and its patch number.
constexpr const char* DEMO_EDITION = "VTO_Retail";
constexpr int DEMO_PATCH = 12;

} // namespace datakit
