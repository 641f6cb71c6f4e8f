// The left presses of a double click, counted the way the windows with a click state share: 0 no
// press pending, 1 a first press at the recorded time, 2 the second press (the release then runs
// the double-click action).
#pragma once

#include "gumps/GumpShell.h"
#include "platform/Clock.h"

#include <cstdint>

// A press after a first one is the second; any other press is a first, timed now.
inline void CountPress(int& clickState, uint32_t& clickTime)
{
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = GetTime();
    }
}

// Whether a second press that comes exactly at the double-click time still pairs with the first:
// in the macro editor and the item-property window it does.
enum class DoubleClickEnd { Before, AtTheLatest };

// CountPress for the windows whose first press lapses: once the double-click time has passed
// since it, the press is a first again. True for a first press.
inline bool CountPressWithinDoubleClickTime(int& clickState, uint32_t& clickTime,
                                            DoubleClickEnd end = DoubleClickEnd::Before)
{
    if (clickState == 1) {
        const uint32_t age = TickDiff(GetTime(), clickTime);
        const uint32_t limit = Shell().DoubleClickTime();
        if (age < limit || (end == DoubleClickEnd::AtTheLatest && age == limit)) {
            clickState = 2;
            return false;
        }
    }
    clickState = 1;
    clickTime = GetTime();
    return true;
}
