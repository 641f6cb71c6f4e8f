// Stands in for the subsystems above the configuration: every call the option code makes on
// them is recorded as one line of text ("setScreenSize 800 600").
#pragma once

#include "config/ConfigOptions.h"

#include <string>
#include <vector>

// A test registers one of these with SetOptionServices, runs setters and compares calls with the
// lines it expects. A service that is not overridden here keeps the NullOptionServices behaviour
// and leaves no line.
struct RecordingServices : NullOptionServices {
    void setFullScreen(bool on) override { add("setFullScreen", on); }
    void enableSound(bool on) override { add("enableSound", on); }
    void enableMusic(bool on) override { add("enableMusic", on); }
    void setSoundVolume(int volume) override { add("setSoundVolume", volume); }
    void setMusicVolume(int volume) override { add("setMusicVolume", volume); }
    void popupHelpChanged() override { calls.push_back("popupHelpChanged"); }
    void setCircleTransRadius(int radius) override { add("setCircleTransRadius", radius); }
    void setCircleTransCentre(int x, int y) override
    {
        // Two values do not fit add, so the line is put together here in the same form, with
        // single spaces.
        calls.push_back("setCircleTransCentre " + std::to_string(x) + " " + std::to_string(y));
    }
    void resizeHouseCache() override { calls.push_back("resizeHouseCache"); }
    void setScreenSize(int width, int height) override
    {
        calls.push_back("setScreenSize " + std::to_string(width) + " " + std::to_string(height));
    }
    void setItemPropsMode(int mode) override { add("setItemPropsMode", mode); }
    void setColorOutOfRange(bool on) override { add("setColorOutOfRange", on); }
    void enableTranslation(bool on) override { add("enableTranslation", on); }
    void resetPixelConstants555() override { calls.push_back("resetPixelConstants555"); }

    // Switches arrive here as int, so true is recorded as 1: "setFullScreen 1".
    void add(const char* name, int value)
    {
        calls.push_back(std::string(name) + " " + std::to_string(value));
    }
    // Holds the lines in call order. Nothing here empties it, so a test interested in one later
    // call looks at back().
    std::vector<std::string> calls;
};
