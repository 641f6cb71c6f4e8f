// What the automation hook asks of the layers above it (the front end, the game windows, the
// shell): the shell installs its implementation at start-up; the base answers "nothing there",
// so the hook runs alone in tests and a row whose target is missing refuses.
#pragma once

#include "core/ServiceSlot.h"

#include <cstddef>
#include <cstdint>

class ZarnClientServices {
public:
    virtual ~ZarnClientServices() = default;

    // The player's macro list: its length, the identity of a macro (stable while the list is
    // not replaced) and its number of actions.
    virtual size_t macroCount() { return 0; }
    virtual const void* macroAt(size_t /*index*/) { return nullptr; }
    virtual size_t macroActionCount(size_t /*index*/) { return 0; }
};

namespace ZarnClient {

struct State {
    ServiceSlot<ZarnClientServices> services;
};
State& state();

// Null restores the base.
void SetServices(ZarnClientServices* services);
ZarnClientServices& Services();

} // namespace ZarnClient
