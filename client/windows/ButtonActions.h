// The action that does nothing, for the buttons, handlers and exit handlers that need one. The
// other small button actions live with their windows: the macro list's and the scrolling choice
// list's scroll buttons, the character creation window's pane switch and the world view's
// confirmation answers.
#pragma once

#include "gumps/ButtonGump.h"

// The no-op action, empty handler and empty exit handler.
void EmptyFunction(CGump* window);
