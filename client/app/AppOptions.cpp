#include "app/AppOptions.h"

#include "app/CApp.h"
#include "app/MainWindow.h"
#include "frontend/OptionsGump.h"
#include "gumps/GameWindowFactory.h"

namespace appoptions {

struct State {
    AppOptionsServices services;
    AppWindowFactory factory;
};

State& state()
{
    static State s;
    return s;
}

} // namespace appoptions

void AppOptionsServices::lastHotKey(uint32_t& virtualKey, uint32_t& keyData)
{
    // The key message's flags word carries the scan code and the extended bit that the macro's
    // key name comes from.
    LastHotKey(virtualKey, keyData);
}

void AppOptionsServices::saveMacros()
{
    CApp::SaveMacros();
}

CGump* AppWindowFactory::openWindow(CObj* object, int gumpId, CGump* parent, bool isContainer)
{
    if (gumpId == OptionsGump::GUMP_ID && !isContainer)
        return OptionsGump::Create();
    return GameWindowsFactory::openWindow(object, gumpId, parent, isContainer);
}

namespace AppOptions {

void Install()
{
    OptionsWindow::SetServices(&appoptions::state().services);
    gamewindows::SetFactory(&appoptions::state().factory);
}

void Uninstall()
{
    OptionsWindow::SetServices(nullptr);
    gamewindows::SetFactory(nullptr);
}

} // namespace AppOptions
