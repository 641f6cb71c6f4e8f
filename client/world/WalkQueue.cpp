#include "world/WalkQueue.h"

namespace {
struct State {
    int lastDirection = -1;
};

State& state()
{
    static State s;
    return s;
}
} // namespace

void WalkQueue::StepFromKey(int direction, uint32_t)
{
    if (direction >= 0 && direction < 8)
        state().lastDirection = direction;
}

int WalkQueue::LastRequestedDirection()
{
    return state().lastDirection;
}

void WalkQueue::Clear()
{
    state().lastDirection = -1;
}
