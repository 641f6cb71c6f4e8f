#include "app/AppAutomation.h"

#include "app/AppItemProps.h"
#include "app/AppMacros.h"
#include "app/LoginControl.h"
#include "app/WorldShell.h"
#include "gumps/GenericGump.h"
#include "testhook/ZarnEvents.h"
#include "testhook/ZarnHost.h"

namespace appautomation {

struct State {
    AppGameWindowServices gameWindows;
    AppServerGumpServices serverGumps;
};

State& state()
{
    static State s;
    return s;
}

} // namespace appautomation

void AppGameWindowServices::pickerOpened(CGump* window, const std::string& title, uint32_t serial,
                                         const std::vector<std::string>& texts)
{
    ZarnEvents::PostPicker(window, title, serial, texts);
}

void AppGameWindowServices::spellbookOpened(CGump* window, CObj* book, int indexPages, int kind)
{
    ZarnEvents::PostSpellbook(window, book, indexPages, kind);
}

void AppServerGumpServices::GumpOpened(GenericGump* gump, const std::string& layout)
{
    ZarnEvents::PostServerGump(gump, layout);
}

void AppLoginServices::automationEvent(int code, const int32_t* args, int count)
{
    ZarnEvents::PostIntegers(code, args, count);
}

void AppWorldMessageServices::automationEvent(int code, const int32_t* args, int count)
{
    ZarnEvents::PostIntegers(code, args, count);
}

void AppMacroServices::automationEvent(int id, int value)
{
    if (id == ZarnEvents::MACRO_STARTED)
        ZarnEvents::PostMacroStarted(value);
}

void AppMacroServices::automationResult(int code, const std::string& bytes)
{
    if (code == ZarnEvents::MACRO_LIST)
        ZarnEvents::PostMacroList(bytes);
}

void AppItemPropWindowServices::automationEvent(int code, const std::string& first, const std::string& second)
{
    if (code == ZarnEvents::ITEM_PROPERTIES)
        ZarnEvents::PostItemProperties(first, second);
}

void AppAutomation::Install(const platform::EnvLookup& env)
{
    ZarnHost::SetEnvironment(env);
    GameWindows::SetServices(&appautomation::state().gameWindows);
    InstallServerGumpServices(&appautomation::state().serverGumps);
}

void AppAutomation::Uninstall()
{
    GameWindows::SetServices(nullptr);
    InstallServerGumpServices(nullptr);
}
