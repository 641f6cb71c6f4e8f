// Drawing the art of graphic effects: item art centred on a point, plain or turned by an angle
// of 256 steps a turn, hued and blended by the effect's render mode; and the chain of effects
// attached to a world object, which the object's own drawing draws over it.
#pragma once

#include "render/Pixel.h"

#include <cstdint>

// One effect attached to an object, as the object's drawing needs it; the effect that owns it
// keeps it current and unlinks it when it goes.
struct AttachedEffectArt {
    uint16_t graphic = 0;
    uint8_t angle = 0;
    int32_t hue = 0;
    int32_t renderMode = 0;
    AttachedEffectArt* next = nullptr;
};

namespace render {

// The rectangle the item art 0x4000 + graphic covers with its bottom row centred at (x, y),
// widened for the angle; false without art.
bool EffectArtRect(int graphic, int angle, int x, int y, Rect& out);
// Draws the item art 0x4000 + graphic with the middle of its bottom row at (x, y): rotated when
// the angle is not 0; hued when a hue is given; opaque or through the mode's blend table.
void DrawEffectArt(int graphic, int angle, int x, int y, const Rect& clip, int hue, int renderMode);
// One attached effect centred on the centre of an object's screen rectangle.
void DrawAttachedEffectArt(int graphic, int angle, const Rect& objectRect, const Rect& clip, int hue,
                           int renderMode);
// Every effect of a chain over the object's screen rectangle.
void DrawAttachedEffects(const AttachedEffectArt* chain, const Rect& objectRect, const Rect& clip);

} // namespace render
