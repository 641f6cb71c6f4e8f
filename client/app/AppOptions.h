// The options window's calls into the shell (the hue picker of its colour rows, the key press its
// hot-key field takes, the macros' saver) and the window factory through which the gump manager
// opens it: the game windows' factory with the options window added, which the game windows
// cannot make themselves.
#pragma once

#include "frontend/OptionsServices.h"
#include "windows/GameWindowServices.h"

class AppOptionsServices : public OptionsServices {
public:
    CGump* openHuePicker(CGump* owner, HuePickTarget* target, int initialHue) override;
    void lastHotKey(uint32_t& virtualKey, uint32_t& keyData) override;
    void saveMacros() override;
    void automationEvent(int code, CGump* window) override;
};

class AppWindowFactory : public GameWindowsFactory {
public:
    CGump* openWindow(CObj* object, int gumpId, CGump* parent, bool isContainer) override;
};

namespace AppOptions {

// After WorldShell::Install, whose game windows' factory this one replaces.
void Install();
void Uninstall();

} // namespace AppOptions
