/*
 * Defines two process-wide flags, both false until other code sets them.
 */
#include "app/AppFlags.h"

bool AppExiting = false;
bool AppQuitting = false;
