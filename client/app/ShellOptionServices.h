// What setting an option does to the shell's own subsystems: the display mode, sound and music.
// WinMain installs it before the configuration is read.
#pragma once

#include "config/ConfigOptions.h"

class ShellOptionServices : public NullOptionServices {
public:
    void setFullScreen(bool on) override;
    void enableSound(bool on) override;
    void enableMusic(bool on) override;
    void setSoundVolume(int volume) override;
    void setMusicVolume(int volume) override;
    void setItemPropsMode(int mode) override;
    void setScreenSize(int width, int height) override;
    void resizeHouseCache() override;
};
