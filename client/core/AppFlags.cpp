/*
 * Holds the process's one AppFlags object, built on the first call.
 */
#include "core/AppFlags.h"

AppFlags& AppFlags::state()
{
    static AppFlags s;
    return s;
}
