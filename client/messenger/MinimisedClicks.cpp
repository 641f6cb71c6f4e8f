/*
 * Counts presses on a minimised window through a small state that Press advances, Tick expires and
 * TakeDouble consumes, and tests whether a point hits its picture.
 */
#include "messenger/MinimisedClicks.h"

#include "gumps/GumpShell.h"
#include "platform/Clock.h"

void MinimisedClicks::Press()
{
    const uint32_t now = GetTime();
    if (state == 1 && TickDiff(now, firstClickTime) <= Shell().DoubleClickTime()) {
        state = 2;
    } else {
        // A press that comes too late, or while a double click is still untaken, counts as a new
        // first click.
        state = 1;
        firstClickTime = now;
    }
}

void MinimisedClicks::Tick()
{
    if (state == 1 && TickDiff(GetTime(), firstClickTime) > Shell().DoubleClickTime())
        state = 0;
}

bool MinimisedClicks::TakeDouble()
{
    if (state != 2)
        return false;
    state = 0;
    return true;
}

bool MinimisedPictureHit(const CGump& window, int px, int py)
{
    const render::Bitmap16* picture = window.frames.size() > 1 ? window.frames[1].bitmap.get() : nullptr;
    return picture && picture->contains(px, py) && picture->at(px, py) != 0;
}
