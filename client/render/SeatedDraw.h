// Seated drawing: a person standing still on a seat is drawn sitting. A standing frame of the body
// and its worn items is composed into a 64 x 128 picture, bent into a sitting pose by one of four
// fixed pixel remap tables and copied to the screen at the seat's height; the front of an armchair
// is then drawn again over the sitter. The same pictures give the seated rectangle and picking.
//
// One composite serves every seated mobile: the module is not re-entrant, and its current seat
// is only valid between IsSeated and the seated operation that follows it.
#pragma once

#include "render/Pixel.h"

#include <cstdint>

class CMobile;

struct SeatRow {
    int graphic;
    int mask;        // 1 facing 0, 2 facing 2, 4 facing 4, 8 facing 6, 16 idle mobiles only
    int offsetSide;  // facings 2 and 4
    int offsetFront; // facings 0 and 6
    int frontWidth;
};

class SkipDrawHandler {
public:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 128;
    static constexpr int IDLE_ONLY = 16;

    struct State {
        const SeatRow* seat = nullptr;
        render::Pixel composite[WIDTH * HEIGHT];
        int left = 0;
        int top = 0;
        int seatFacing = 0;
        bool mirrored = false;
        render::Rect clip;
        // [facing / 2][row * 64 + column]: the composite pixel shown there, -1 for pixel (0, 0).
        int16_t remap[4][WIDTH * HEIGHT];
        State();
    };
    static State& state();

    static void startup();
    static const SeatRow* FindSeat(int graphic);
    static bool IsSeated(const CMobile& mobile);
    static int NearestSeatFacing(int facing);
    static void GetSeatedAnimIndex(int body, int seatFacing, int& group, int& frame);
    // One frame's runs into the composite; `hue` is a hue word (bit 15: partial hue).
    static void ComposeFrame(uint16_t hue, const render::Pixel* palette, const uint8_t* runs, bool mirrored);
    static render::Pixel SeatedPixel(int x, int y);

    static void SeatedUpdateRect(CMobile& mobile);
    // False when nothing was drawn (a hidden person the player cannot see, no frame): the
    // effects attached to the person are then not drawn either.
    static bool SeatedDrawClip(CMobile& mobile, const render::Rect& clip);
    // (x, y) in world pixels.
    static bool SeatedHitTest(CMobile& mobile, int x, int y);
};
