// The double click that restores a minimised messenger window, and the hit test of its picture
// (frame 1): shared by the HTML windows and the GM chat window.
#pragma once

#include "gumps/Gump.h"

#include <cstdint>

class MinimisedClicks {
public:
    // A press on the minimised window: a first click, or the second within the double-click time.
    void Press();
    // A hover tick: a first click left alone past the double-click time is forgotten.
    void Tick();
    // True once, after the second click.
    bool TakeDouble();

    // 0, 1 after a first click, 2 after the second.
    int state = 0;
    uint32_t firstClickTime = 0;
};

// A non-transparent pixel of the minimised picture.
bool MinimisedPictureHit(const CGump& window, int x, int y);
