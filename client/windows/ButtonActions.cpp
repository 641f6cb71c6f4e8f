/*
 * A callback that ignores its window, for use where nothing should happen.
 */
#include "windows/ButtonActions.h"

void EmptyFunction(CGump*) {}
