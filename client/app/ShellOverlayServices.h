// The shell's side of the version overlay: its blocks replace rows of the tables already loaded
// (animated art, hues and fonts). WinMain installs it while the overlay is read.
#pragma once

#include "datafiles/VersionOverlay.h"
#include "render/AnimData.h"
#include "render/FontManager.h"
#include "render/HueManager.h"

#include <utility>
#include <vector>

class ShellOverlayServices : public OverlayServices {
public:
    void animArt(const OverlayAnimArt& art) override { AnimData::ApplyOverlay(art); }
    void hue(const OverlayHue& hue) override { render::HueManager::ApplyOverlay(hue); }
    void font(int fontNumber, std::vector<OverlayFontChar>&& chars) override
    {
        render::FontManager::ApplyOverlayFont(fontNumber, std::move(chars));
    }
};
