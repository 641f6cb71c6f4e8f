// The walk queue as the keyboard and pointer hand it steps: screen directions with key flags.
#pragma once

#include <cstdint>

class WalkQueue {
public:
    // A step asked for from the keyboard: screen direction 0-7, key flags (0x40000000 repeat).
    static void StepFromKey(int direction, uint32_t flags);
    // The last step asked for (-1 none), for the predicted walking to take up.
    static int LastRequestedDirection();
    static void Clear();
};
