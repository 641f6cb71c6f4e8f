// The world part of each drawn frame: normally the dirty rectangles of the world view; after
// the player's death, the dead-screen effect instead, which darkens the whole view a step per
// frame, shows the death label half-way and redraws the world when it ends.
#pragma once

#include <functional>

struct WorldFrameHooks {
    // Whether a game connection exists; without one nothing is drawn.
    std::function<bool()> connected;
    // The centred "You are dead." label (16th darkened frame).
    std::function<void()> showDeathLabel;
    // The death-status message to the server when the effect ends (32nd frame).
    std::function<void()> sendDeathStatus;
};

class WorldFrame {
public:
    static constexpr int DEATH_LABEL_FRAME = 16;
    static constexpr int DEAD_SCREEN_FRAMES = 32;

    static void SetHooks(WorldFrameHooks hooks);
    // Starts the dead-screen effect (the death message).
    static void StartDeadScreen();
    static int DeadScreenCounter();
    // Draws the world part of one frame; false when nothing was drawn (no connection).
    static bool Draw();
    // One darkening step over the screen rows of the ring buffer.
    static void DarkenScreen();
};
