// What the options window asks of the layers above the front end: the hue picker of its colour
// rows, the key press its hot-key field records, the macros' saver and the test automation hook.
// The shell installs the real calls; the base opens no picker, records no key and saves nothing,
// so the window runs alone in tests and tools.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>

class CGump;
class OptionItemColor;

class OptionsServices {
public:
    virtual ~OptionsServices() = default;

    // A hue picker at (x, y) with the id and the initial hue, made and registered at the top
    // level, that reports to OptionItemColor::SetPickedColor when it closes; null when none.
    virtual CGump* openHuePicker(int /*x*/, int /*y*/, int /*id*/, int /*initialHue*/) { return nullptr; }
    // The key-down message the window procedure recorded last for the hot-key field: its virtual
    // key and its key data (scan code in bits 16-23, extended flag in bit 24).
    virtual void lastHotKey(uint32_t& virtualKey, uint32_t& keyData)
    {
        virtualKey = 0;
        keyData = 0;
    }
    // Writes the installed macro list to the player's macros file.
    virtual void saveMacros() {}
    // The test automation hook's event with one window argument (7: the options window opened).
    virtual void automationEvent(int /*code*/, CGump* /*window*/) {}
};

namespace OptionsWindow {

struct State {
    ServiceSlot<OptionsServices> services;
    // The hue picker open for a colour row and the row waiting for its answer; one of each for
    // the whole program.
    CGump* picker = nullptr;
    OptionItemColor* waitingRow = nullptr;
};
State& state();

// Null restores the base.
void SetServices(OptionsServices* services);
OptionsServices& Services();

} // namespace OptionsWindow
