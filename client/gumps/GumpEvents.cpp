/*
 * Installing and fetching event services both go through one shared slot.
 */
#include "gumps/GumpEvents.h"

namespace GumpEvents {

State& state()
{
    // Constructed on the first call, whoever makes it.
    static State s;
    return s;
}

void SetServices(GumpEventServices* services)
{
    state().services.install(services);
}

GumpEventServices& Services()
{
    return state().services.get();
}

} // namespace GumpEvents
