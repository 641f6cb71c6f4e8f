// Where a picture of one size shows on a screen of another in full screen: scaled to fit with its
// proportions kept and centred between black bars, each screen pixel showing the picture pixel
// nearest to its centre; and the way back from a screen point to the picture point under it.
#pragma once

#include "platform/Events.h"

#include <vector>

namespace platform {

// The screen rectangle the picture fills and the picture's scale.
struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
    float scale = 1.0f;
};

// The whole screen when the proportions agree; else the full width or height, the other side in
// proportion (rounded down) and centred.
Viewport FitPicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

// The picture point under a screen point (outside the viewport it lies outside the picture).
Point ScreenToPicture(const Viewport& view, int x, int y);

// For each of `to` screen pixels along one side, the one of `from` picture pixels whose span holds
// the screen pixel's centre.
void NearestSource(int from, int to, std::vector<int>& map);

} // namespace platform
