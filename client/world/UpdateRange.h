// The update range: how many cells around the player the server sends objects for and the client
// keeps them. The client asks for a range (chosen by the player, or following the view's width),
// at most once every 750 ms; the server's answer becomes the player's range. Objects beyond it
// can be drawn in an out-of-range colour, and what changes colour is redrawn.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>

// What the update range asks of the layers above. The base is never in the game world (so
// nothing is sent), sends nothing and shows nothing.
class UpdateRangeServices {
public:
    virtual ~UpdateRangeServices() = default;
    // From entering the world until the main menu shows again.
    virtual bool inGameWorld() = 0;
    // Message 0xC8 {range}.
    virtual void sendUpdateRange(int /*range*/) = 0;
    // A system line (hue 0, font 3).
    virtual void systemMessage(const char* /*text*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullUpdateRangeServices : public UpdateRangeServices {
public:
    bool inGameWorld() override { return false; }
    void sendUpdateRange(int /*range*/) override {}
    void systemMessage(const char* /*text*/) override {}
};

class UpdateRange {
public:
    static constexpr int MIN_RANGE = 5;
    static constexpr int MAX_RANGE = 18;
    static constexpr uint32_t SEND_INTERVAL_MS = 750;

    // What Reset clears.
    struct Range {
        int desired = MAX_RANGE;
        bool automatic = true;
        bool pending = false;
        int pendingRange = 0;
        int lastSent = -1;
        uint32_t lastSendTime = 0;
        // The map centre at the last out-of-range redraw; -1 after a reset.
        int colourX = -1;
        int colourY = -1;
        bool force = true;
    };
    struct State : Range {
        ServiceSlot<UpdateRangeServices, NullUpdateRangeServices> services;
    };
    static State& state();

    static void SetServices(UpdateRangeServices* services);
    static UpdateRangeServices& Services();

    // Login, disconnect, server switch.
    static void Reset();
    // The server's answer.
    static void Apply(int range);
    // Changes of the desired range; each ends the automatic mode.
    static void SetDesired(int range);
    static void Change(int delta);
    static void Increase();
    static void Decrease();
    static void SetMinimum();
    static void SetMaximum();
    static void TrySend();
    static void Report();
    // Once per world step.
    static void AutoUpdate();
    // After each move of the map centre.
    static void FollowCentre();

    static void EnableOutOfRangeColor();
    static void DisableOutOfRangeColor();
    static void ToggleOutOfRangeColor();
    static void SetOutOfRangeColor(bool on);
    static bool GetColorOutOfRange();

    // The pending range, else the player's, else the desired one.
    static int CurrentRange();
    static int Clamp(int range);
};
