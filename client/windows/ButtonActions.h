// The action that does nothing, for the buttons, handlers and exit handlers that need one. The
// other small button actions live with their windows: the macro list's and the scrolling choice
// list's scroll buttons, the character creation window's pane switch, the world view's
// confirmation answers and the login box's world entry (frontend/FrontEnd.h).
#pragma once

#include "gumps/ButtonGump.h"

// The no-op action, empty handler and empty exit handler.
void EmptyFunction(CGump* window);
