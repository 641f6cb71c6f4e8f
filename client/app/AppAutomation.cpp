#include "app/AppAutomation.h"

#include "app/AppItemProps.h"
#include "app/AppMacros.h"
#include "app/LoginControl.h"
#include "app/WorldShell.h"
#include "frontend/AverMapGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "frontend/MacroPlayer.h"
#include "frontend/ProfessionWindow.h"
#include "frontend/ServerListGump.h"
#include "gumps/GenericGump.h"
#include "testhook/ZarnEvents.h"
#include "testhook/ZarnHost.h"

namespace appautomation {

struct State {
    AppGameWindowServices gameWindows;
    AppServerGumpServices serverGumps;
    AppZarnClientServices client;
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
    ZarnEvents::LoginWindows windows;
    windows.serverList = FrontEnd::state().serverList;
    windows.selection = FrontEnd::state().selection;
    windows.profession = Creation::state().professionWindow;
    windows.startingCity = Creation::state().cityMap;
    ZarnEvents::PostIntegers(code, args, count, windows);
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

size_t AppZarnClientServices::macroCount()
{
    return MacroPlayer::Macros().size();
}

const void* AppZarnClientServices::macroAt(size_t index)
{
    return index < MacroPlayer::Macros().size() ? &MacroPlayer::Macros()[index] : nullptr;
}

size_t AppZarnClientServices::macroActionCount(size_t index)
{
    return index < MacroPlayer::Macros().size() ? MacroPlayer::Macros()[index].actions.size() : 0;
}

void AppAutomation::Install(const platform::EnvLookup& env)
{
    ZarnHost::SetEnvironment(env);
    ZarnClient::SetServices(&appautomation::state().client);
    GameWindows::SetServices(&appautomation::state().gameWindows);
    InstallServerGumpServices(&appautomation::state().serverGumps);
}

void AppAutomation::Uninstall()
{
    ZarnClient::SetServices(nullptr);
    GameWindows::SetServices(nullptr);
    InstallServerGumpServices(nullptr);
}
