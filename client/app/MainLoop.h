// The main loop: each pass polls the test hook, refreshes the player serial every 100 passes,
// dispatches the window events, pumps the network and runs the fixed 50 ms tick. When nothing is
// due it waits for input instead of spinning: until the tick when idle, a few milliseconds while
// server traffic or a sound fade is under way, so every step keeps its timing without holding a
// core busy.
#pragma once

#include <cstdint>

class MainLoop {
public:
    static constexpr int SERIAL_REFRESH_PASSES = 100;

    // Runs until the quit event; returns its exit code.
    static int Run();
    // One pass; false once the quit event was met (its code in *exitCode).
    static bool Pass(int* exitCode);
    // The base time of the fixed tick is set to now.
    static void ResetTick();
    // Frame updates run so far (any thread may read it).
    static long Updates();
    static long SkippedDrawUpdates();
};
