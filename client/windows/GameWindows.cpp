// The game windows' side of the gump manager: the factory that opens them by gump id and makes the
// menu bar, and the services the shell installs for them.
#include "windows/GameWindowServices.h"

#include "windows/MenuBarGump.h"
#include "windows/StatusGump.h"
#include "world/Mobile.h"

namespace gamewindows_detail {

constexpr int WINDOW_STATUS_GUMP_ID = 8;

} // namespace gamewindows_detail

CGump* GameWindowsFactory::openWindow(CObj* object, int gumpId, CGump*, bool isContainer)
{
    if (isContainer)
        return nullptr;
    switch (gumpId) {
    case gamewindows_detail::WINDOW_STATUS_GUMP_ID:
        // The player's own window opens big, any other mobile's as the small bar.
        if (object && object->IsMobile())
            return StatusWindows::Open(static_cast<CMobile*>(object), !object->IsPlayer());
        return nullptr;
    default:
        return nullptr;
    }
}

CGump* GameWindowsFactory::makeMenuBar()
{
    return new MenuBarGump();
}

namespace GameWindows {

State& state()
{
    static State s;
    return s;
}

void SetServices(GameWindowServices* services)
{
    state().services.install(services);
}

GameWindowServices& Services()
{
    return state().services.get();
}

void Install()
{
    gamewindows::SetFactory(&state().factory);
    WindowMessages::SetServices(&state().messages);
}

void Uninstall()
{
    gamewindows::SetFactory(nullptr);
    WindowMessages::SetServices(nullptr);
}

} // namespace GameWindows
