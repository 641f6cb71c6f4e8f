#include "core/ExitHandlers.h"

#include <cstdlib>
#include <utility>

namespace {

struct Entry {
    std::string name;
    std::function<void()> handler;
};

namespace exithandlers {

struct State {
    std::vector<Entry> list;
};

State& state()
{
    // Never destroyed: the run time's exit list may run the handlers after the static objects
    // made later than its registration are gone.
    static auto* s = new State;
    return *s;
}

} // namespace exithandlers

} // namespace

void ExitHandlers::Register(const char* name, std::function<void()> handler)
{
    exithandlers::state().list.push_back({name ? name : "", std::move(handler)});
}

void ExitHandlers::RunAll()
{
    // Take each entry off the list before running it, so a re-entered RunAll (a fatal report
    // from a shutdown) carries on with the rest instead of repeating this one.
    while (!exithandlers::state().list.empty()) {
        Entry entry = std::move(exithandlers::state().list.back());
        exithandlers::state().list.pop_back();
        if (entry.handler)
            entry.handler();
    }
}

void ExitHandlers::RunAllThenExit(int code)
{
    RunAll();
    std::exit(code);
}

void ExitHandlers::Discard()
{
    exithandlers::state().list.clear();
}

std::vector<std::string> ExitHandlers::Names()
{
    std::vector<std::string> names;
    for (const Entry& e : exithandlers::state().list)
        names.push_back(e.name);
    return names;
}
