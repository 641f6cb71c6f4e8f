/*
 * Holds the one services slot that callers share; it is built on first use, so either function may
 * be called first.
 */
#include "gumps/WorldInput.h"

#include "core/ServiceSlot.h"

namespace worldinput {

namespace {

struct State {
    ServiceSlot<WorldInputServices, NullWorldInputServices> services;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void SetServices(WorldInputServices* services)
{
    state().services.install(services);
}

WorldInputServices& Services()
{
    return state().services.get();
}

} // namespace worldinput
