// A platform backend bundles the services the layers above receive at construction. Only
// main.cpp picks the backend; everything else sees these interfaces.
#pragma once

#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/MidiPlayer.h"
#include "platform/Shell.h"
#include "platform/Window.h"

#include <memory>

namespace platform {

struct Services {
    Window& window;
    Display& display;
    Shell& shell;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Window& window() = 0;
    virtual Display& display() = 0;
    virtual Shell& shell() = 0;
    // Opens the sound output; on failure the client plays no sound. The device must not outlive
    // the backend.
    virtual AudioResult openAudio(std::unique_ptr<AudioDevice>& out) = 0;
    virtual MidiPlayer& midi() = 0;
    Services services() { return {window(), display(), shell()}; }
};

} // namespace platform
