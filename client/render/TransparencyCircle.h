// The circle of transparency: statics that stand above the player inside a circle around a
// screen point fade towards the rim, so the player stays visible under roofs and trees. The
// fade is a per-channel blend by squared distance: nothing of the object at the centre, all of
// it at the rim.
#pragma once

#include "render/ArtImage.h"
#include "render/Pixel.h"
#include "render/Spans.h"

#include <cstdint>

class TransparencyCircle {
public:
    static constexpr int DEFAULT_RADIUS = 64;
    static constexpr int MIN_RADIUS = 2;
    static constexpr int MAX_RADIUS = 256;

    // Radius 64 centred on the screen (of the given size).
    static void Init(int screenWidth, int screenHeight);
    static void SetRadius(int radius);
    static void SetCentre(int x, int y);
    static void Recompute();

    // Whether the circle fades an object: never dynamic objects or graphics 6038-6066; only when
    // its top is more than 5 above the player and its screen rectangle meets the circle.
    static bool Covers(bool dynamic, int graphic, int topZ, int playerZ, const render::Rect& screenRect);

    // An item art image through the circle.
    static void DrawArt(render::SpanFunc span, const render::ArtImage* image, const render::Rect& clip, int x,
                        int y);
    // One run through the circle; the destination's place in the draw target gives its position.
    static void DrawSpan(render::SpanFunc span, render::Pixel* dst, const render::Pixel* src, int count);

    static render::Pixel Blend(render::Pixel s, render::Pixel d, int q);

    struct State {
        render::Rect rect;
        int radius = DEFAULT_RADIUS;
        int radiusSquared = 0;
        // log2 of radiusSquared when it is a power of two (the blend shifts), else 0 (it divides).
        int shift = 0;
        int centreX = 320;
        int centreY = 240;
        int screenWidth = 640;
        int screenHeight = 480;
        // The span DrawArt passes through while it draws.
        render::SpanFunc drawArtSpan = nullptr;
    };
    static State& state()
    {
        static State s;
        return s;
    }
};
