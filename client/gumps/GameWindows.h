// GameWindows: how the window manager reaches the game windows, which live above it. The manager
// decides where a window opens and whether one is already open; the installed factory makes and
// registers the window of a gump id. Until one is installed nothing is made, and the manager
// reports the window as unavailable.
#pragma once

#include "core/ServiceSlot.h"

class CGump;
class CObj;

class GameWindowServices {
public:
    virtual ~GameWindowServices() = default;

    // The container window of `object` with background gump art `gumpArt` (width x height) at
    // (x, y), registered under `parent` (top level when null); null when none can be made.
    virtual CGump* makeContainer(CObj* /*object*/, int /*gumpArt*/, int /*x*/, int /*y*/, int /*width*/,
                                 int /*height*/, CGump* /*parent*/)
    {
        return nullptr;
    }
    // Any other window of a gump id for an object (may be null), made and registered; null when
    // this client has no such window.
    virtual CGump* makeWindow(CObj* /*object*/, int /*gumpId*/, CGump* /*parent*/) { return nullptr; }
};

class GameWindows {
public:
    // Null restores the do-nothing factory.
    static void SetServices(GameWindowServices* services);
    static GameWindowServices& Services();

    struct State {
        ServiceSlot<GameWindowServices> services;
    };
    static State& state();
};
