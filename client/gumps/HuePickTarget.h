// Where a hue picker opened for a colour setting delivers its result. The setting's row lives in
// the front end and the picker among the game windows, so the two meet here, below both.
#pragma once

class HuePickTarget {
public:
    virtual ~HuePickTarget() = default;
    // The chosen hue (2-1001), or -1 when the player cancelled the choice.
    virtual void SetPickedColor(int hue) = 0;
};
