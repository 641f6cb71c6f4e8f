#include "core/AppFlags.h"

bool AppExiting = false;
bool AppQuitting = false;
