/*
 * Keeps one process-wide record of the login in progress, which the static accessors read and
 * change in place. Screens and services are reached through slots in that record, so callers need
 * not test for a missing one. Reset empties the login data but leaves the installed slots and the
 * account site alone.
 */
#include "net/LoginState.h"

#include "config/ConfigFile.h"

#include <string.h>

LoginState::State& LoginState::state()
{
    static State s;
    return s;
}

void LoginState::SetScreens(LoginScreens* screens)
{
    state().screens.install(screens);
}

LoginScreens& LoginState::Screens()
{
    return state().screens.get();
}

void LoginState::SetServices(LoginServices* services)
{
    state().services.install(services);
}

LoginServices& LoginState::Services()
{
    return state().services.get();
}

void LoginState::Reset()
{
    State& s = state();
    s.servers.clear();
    for (CharacterSlot& slot : s.slots) {
        slot.name.clear();
        WipeSecret(slot.password);
    }
    WipeSecret(s.characterPassword);
    s.characterCount = 0;
    s.cities.clear();
    s.relayKey = 0;
    s.selectedServerId = -1;
    s.gameServerFlag = false;
}

std::string LoginState::WindowTitle()
{
    const LoginConfig::State& login = LoginConfig::state();
    std::string title = login.AccountName + " " + login.ShardName;
    if (state().gameServerFlag)
        title += " (" + login.CharacterName + ")";
    return title;
}

std::string LoginState::GetShardName(int index)
{
    const auto& servers = state().servers;
    if (index < 0 || (size_t)index >= servers.size())
        return "shard number out of range";
    return servers[(size_t)index].name;
}

const LoginState::Server* LoginState::FindServer(uint16_t index)
{
    // A row with an empty name is passed over even when its index matches, so a later named row
    // with that index can still be found.
    for (const Server& server : state().servers)
        if (server.index == index && !server.name.empty())
            return &server;
    return nullptr;
}

void WipeSecret(std::string& secret)
{
    // The overwrite has to come before clear(), which sets the size to 0 and would leave nothing
    // to wipe. Unlike a plain memset, explicit_bzero is not optimised away.
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}
