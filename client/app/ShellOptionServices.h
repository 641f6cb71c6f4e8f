// What setting an option does to the shell's own subsystems: the display mode, sound and music.
// WinMain installs it before the configuration is read.
#pragma once

#include "config/ConfigOptions.h"

class ShellOptionServices : public OptionServices {
public:
    void setFullScreen(bool on) override;
    void enableSound(bool on) override;
    void enableMusic(bool on) override;
    void setSoundVolume(int volume) override;
    void setMusicVolume(int volume) override;
    void setItemPropsMode(int mode) override;
    void setScreenSize(int width, int height) override;
    void resizeHouseCache() override;
    void popupHelpChanged() override;
    void setCircleTransRadius(int radius) override;
    void setCircleTransCentre(int x, int y) override;
    void setColorOutOfRange(bool on) override;
    void enableTranslation(bool on) override;
    void resetPixelConstants555() override;
};
