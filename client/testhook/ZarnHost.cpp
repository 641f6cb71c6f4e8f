#include "testhook/ZarnHost.h"

void ZarnHost::Start()
{
    // The automation library is optional and not shipped; the client runs without it.
}

void ZarnHost::Poll() {}

bool ZarnHost::IsLoaded()
{
    return false;
}
