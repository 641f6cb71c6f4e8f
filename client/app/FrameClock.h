// The clocks of the main loop: the fixed 50 ms tick with its catch-up rule, the frame update's
// own step clocks, and the game clock (20 real seconds make one game minute).
#pragma once

#include <cstdint>

// Decides, on every pass of the main loop, how many frame updates are due.
class FixedTick {
public:
    static constexpr uint32_t INTERVAL = 50;

    struct Due {
        bool skipDrawUpdate = false; // a catch-up update without drawing, before the normal one
        bool update = false;         // one normal update
    };

    void reset(uint32_t now) { m_base = now; }
    // 50-99 ms after the base: one update and the base moves on by exactly one interval.
    // 100 ms or more: one update (preceded by an undrawn one with frame skipping) and the base
    // jumps to now, dropping the backlog.
    Due step(uint32_t now, bool frameSkipping);
    // Milliseconds until the next update is due (0 when it is due now).
    uint32_t untilDue(uint32_t now) const;
    uint32_t base() const { return m_base; }

private:
    uint32_t m_base = 0;
};

struct GameClockState {
    int hours = 0;   // 0-23
    int minutes = 0; // 0-59
    int steps = 0;   // 0-19, one per real second
};

class FrameClock {
public:
    struct State {
        GameClockState gameClock;
        // The frame clocks TakeFrameTime stores.
        uint32_t frameMillis = 0;
        int64_t frameSeconds = 0;
    };
    static State& state();
};

// One real second: the step advances, carrying into minutes and hours.
void AdvanceGameClock();

// Taken at the start of every frame update: a millisecond count for the frame's own steps and
// animations, and wall-clock seconds for the keep-alive, walk requests and the reopen queue.
uint32_t GetFrameMillis();
int64_t GetFrameSeconds();

// The steps of CApp::UpdateFrame that are due at a given frame clock.
class FrameSteps {
public:
    static constexpr uint32_t FAST_STEP_MS = 33;
    static constexpr uint32_t WORLD_STEP_MS = 76;
    static constexpr uint32_t SECOND_MS = 1000;

    struct Due {
        bool fast = false;
        bool newSecond = false;
        bool world = false;
    };
    Due step(uint32_t frameMillis);
    void reset() { *this = FrameSteps(); }

private:
    uint32_t m_lastFast = 0, m_lastSecond = 0, m_lastWorld = 0;
};

namespace FrameClockInternal {
// Stores the frame clocks; CApp::UpdateFrame calls it first.
void TakeFrameTime();
} // namespace FrameClockInternal
