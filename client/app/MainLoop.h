// The main loop: each pass polls the test hook, refreshes the player serial every 100 passes,
// dispatches the window events, pumps the network and runs the fixed 50 ms tick. When nothing is
// due it waits for input instead of spinning: until the tick when idle, a few milliseconds while
// server traffic, a sound fade or an automation peer's calls are under way, so every step keeps
// its timing without holding a core busy.
#pragma once

#include <cstdint>

class MainLoop {
public:
    static constexpr int SERIAL_REFRESH_PASSES = 100;

    // Runs until the quit event; returns its exit code.
    static int Run();
    // One pass; false once the quit event was met (its code in *exitCode).
    static bool Pass(int* exitCode);
    // The wait while an automation peer is at work: a peer that makes one call at a time sends
    // the next as soon as it has the answer, and is answered once a wait. It holds for a tick
    // after the peer's last work (PEER_QUIET_MS), so a peer that thinks a while between calls
    // keeps the pace too.
    static constexpr int PEER_WAIT_MS = 1;
    static constexpr uint32_t PEER_QUIET_MS = 50;

    // The longest a pass with nothing due waits for input: the peer's wait while an automation
    // peer is at work, a short slice while other work paced by the passes is under way (server
    // traffic, a sound fade), else up to the tick.
    static int WaitSlice();
    // The base time of the fixed tick is set to now.
    static void ResetTick();
    // Frame updates run so far (any thread may read it).
    static long Updates();
    static long SkippedDrawUpdates();
};
