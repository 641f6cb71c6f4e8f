// The exit list of the start-up: every module start registers its shutdown here, and the end of
// the process runs them newest first. The process wiring hands RunAll to the C run time's exit
// list, so a fatal report or a quit from anywhere still stops the modules in reverse order; a
// refusal that must end the process without any shutdown discards the list first.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ExitHandlers {
public:
    // `name` appears in the log when the handler runs.
    static void Register(const char* name, std::function<void()> handler);
    // Runs and forgets every handler, newest first. A handler that registers another or calls
    // RunAll again does not run anything twice.
    static void RunAll();
    // Forgets every handler without running it.
    static void Discard();
    static std::vector<std::string> Names();
};
