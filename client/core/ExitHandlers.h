// The exit list of the start-up: every module start registers its shutdown here, and the end of
// the process runs them newest first: the end of main, and every exit the client itself takes
// (a fatal report, a quit from anywhere) through RunAllThenExit; a refusal that must end the
// process without any shutdown discards the list first.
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
    // Runs every handler, then ends the process with exit(code): the shutdowns run while the
    // module states they use are still there, which exit() destroys.
    [[noreturn]] static void RunAllThenExit(int code);
    // Forgets every handler without running it.
    static void Discard();
    static std::vector<std::string> Names();
};
