// The world part of each drawn frame: normally the dirty rectangles of the world view; after
// the player's death, the dead-screen effect instead, which darkens the whole view a step per
// frame, shows the death label half-way and redraws the world when it ends.
#pragma once

#include "render/Pixel.h"

// What the world frame asks of the layers above. The base is connected, shows and sends
// nothing, has no placement preview, so the renderer draws alone (tests,
// tools, benchmarks).
class WorldFrameServices {
public:
    virtual ~WorldFrameServices() = default;

    // Whether a game connection exists; without one nothing is drawn.
    virtual bool connected() = 0;
    // The centred "You are dead." label (16th darkened frame).
    virtual void showDeathLabel() = 0;
    // The death-status message to the server when the effect ends (32nd frame).
    virtual void sendDeathStatus() = 0;

    // A placement preview: before the rectangles are drawn it places its ghost objects under the
    // pointer, afterwards it removes them again (marking their areas for the next frame).
    virtual bool previewActive() = 0;
    virtual void showPreviewAtPointer() = 0;
    virtual void deletePreviewGhosts() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullWorldFrameServices : public WorldFrameServices {
public:
    bool connected() override { return true; }
    void showDeathLabel() override {}
    void sendDeathStatus() override {}
    bool previewActive() override { return false; }
    void showPreviewAtPointer() override {}
    void deletePreviewGhosts() override {}
};

class WorldFrame {
public:
    static constexpr int DEATH_LABEL_FRAME = 16;
    static constexpr int DEAD_SCREEN_FRAMES = 32;

    // Null restores the base services.
    static void SetServices(WorldFrameServices* services);
    static WorldFrameServices& Services();
    // Starts the dead-screen effect (the death message).
    static void StartDeadScreen();
    // Ends it without its redraw or reply: the world it darkened has been left.
    static void StopDeadScreen();
    static int DeadScreenCounter();
    // Draws the world part of one frame; false when nothing was drawn (no connection).
    static bool Draw();
    // One darkening step over the screen rows of the ring buffer.
    static void DarkenScreen();
};
