#include "world/WalkQueue.h"

namespace {
int g_lastDirection = -1;
} // namespace

void WalkQueue::StepFromKey(int direction, uint32_t)
{
    if (direction >= 0 && direction < 8)
        g_lastDirection = direction;
}

int WalkQueue::LastRequestedDirection()
{
    return g_lastDirection;
}

void WalkQueue::Clear()
{
    g_lastDirection = -1;
}
