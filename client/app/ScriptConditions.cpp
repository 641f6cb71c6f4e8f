#include "app/ScriptConditions.h"

#include "audio/MovieGump.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "frontend/ServerListGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "net/ConnectionManager.h"

namespace {

bool Shown(const CGump* gump)
{
    return gump && gump->visible && !gump->closing;
}

// The movie takes a click once it is the front window, which it makes itself at its first draw.
// A clicked one goes only at its next draw; until then a second click would land on it and be
// lost, so it no longer counts.
bool MovieTakesClicks()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (!Shown(g))
            continue;
        const auto* movie = dynamic_cast<const CMovieGump*>(g);
        return movie && movie->movieOpen && !movie->skip;
    }
    return false;
}

bool AnyMovie()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (dynamic_cast<CMovieGump*>(g))
            return true;
    return false;
}

struct Condition {
    const char* name;
    bool (*holds)();
};

const Condition CONDITIONS[] = {
    {"movie", MovieTakesClicks},
    {"menu",
     [] {
         const CAcctLoginGump* login = FrontEnd::state().acctLogin;
         return Shown(login) && !AnyMovie() && CGumpManager::GetFocus() == login->passwordField;
     }},
    {"servers", [] { return Shown(FrontEnd::state().serverList); }},
    {"selection", [] { return Shown(FrontEnd::state().selection) && !CGumpManager::GetModal(); }},
    {"world", [] { return ConnectionManager::state().inWorldFlag; }},
};

} // namespace

void InstallScriptConditions(platform::HeadlessBackend& backend)
{
    for (const Condition& c : CONDITIONS)
        backend.setScriptCondition(c.name, c.holds);
}
