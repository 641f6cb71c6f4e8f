// What the options window asks of the layers above the front end: the hue picker of its colour
// rows, the key press its hot-key field records, the macros' saver and the test automation hook.
// The shell installs the real calls; the base opens no picker, records no key and saves nothing,
// so the window runs alone in tests and tools.
#pragma once

#include "core/KeptPtr.h"
#include "core/ServiceSlot.h"
#include "gumps/HuePickTarget.h"

#include <cstdint>

class CGump;
class OptionItemColor;

class OptionsServices {
public:
    virtual ~OptionsServices() = default;

    // A colour setting's hue picker, made and registered at the top level, that tells `target`
    // the chosen hue (or -1) when it closes while `owner` is still there; null when none opens.
    virtual CGump* openHuePicker(CGump* /*owner*/, HuePickTarget* /*target*/, int /*initialHue*/) = 0;
    // The key-down message the window procedure recorded last for the hot-key field: its virtual
    // key and its key data (scan code in bits 16-23, extended flag in bit 24).
    virtual void lastHotKey(uint32_t& virtualKey, uint32_t& keyData) = 0;
    // Writes the installed macro list to the player's macros file.
    virtual void saveMacros() = 0;
    // The test automation hook's event with one window argument (7: the options window opened).
    virtual void automationEvent(int /*code*/, CGump* /*window*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullOptionsServices : public OptionsServices {
public:
    CGump* openHuePicker(CGump* /*owner*/, HuePickTarget* /*target*/, int /*initialHue*/) override
    {
        return nullptr;
    }
    void lastHotKey(uint32_t& virtualKey, uint32_t& keyData) override
    {
        virtualKey = 0;
        keyData = 0;
    }
    void saveMacros() override {}
    void automationEvent(int /*code*/, CGump* /*window*/) override {}
};

namespace OptionsWindow {

// Hands the picker's answer to the waiting colour row.
struct PickedColourTarget : HuePickTarget {
    void SetPickedColor(int hue) override;
};

struct State {
    ServiceSlot<OptionsServices, NullOptionsServices> services;
    PickedColourTarget pickTarget;
    // The hue picker open for a colour row and the row waiting for its answer; one of each for
    // the whole program.
    KeptPtr<CGump> picker;
    OptionItemColor* waitingRow = nullptr;
};
State& state();

// Null restores the base.
void SetServices(OptionsServices* services);
OptionsServices& Services();

} // namespace OptionsWindow
