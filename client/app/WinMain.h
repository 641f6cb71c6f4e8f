// The client's entry: every module start in its fixed order, each followed by the registration
// of its shutdown (ExitHandlers), the refusals, the window and the start objects, then the main
// loop; on the quit event it tears down what it made itself and returns the exit code. The
// registered shutdowns run when the process ends (or when the caller runs them).
#pragma once

#include "platform/Backend.h"
#include "platform/UserFolder.h"

#include <string>

struct WinMainSettings {
    // The user folder (the working folder; lock files, logs and settings live there).
    std::string userFolder;
    platform::EnvLookup env;
    // Whether a refusal or a fatal report ends the process; otherwise they return (tests).
    bool performExit = false;
    // Named in the log.
    std::string backendName = "headless";
};

// Exit codes of the refusals: a copy found by its window ends normally, the others with 1.
constexpr int EXIT_COPY_RUNNING = 0;
constexpr int EXIT_SECOND_COPY = 1;
constexpr int EXIT_PATCHER_RUNNING = 1;
constexpr int EXIT_COLOUR_DEPTH = 1;

int WinMain(platform::Backend& backend, const WinMainSettings& settings);
