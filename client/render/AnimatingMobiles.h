// The mobiles that play an action animation (the server's actions, idle and death animations):
// stepped once per drawn frame, each at its own delay, forwards or backwards, repeated and turned
// round as asked, and taken off the list when the animation ends.
#pragma once

#include <vector>

class CMobile;

class AnimatingMobiles {
public:
    struct State {
        std::vector<CMobile*> mobiles; // kept raw: a mobile takes itself off as it goes (its destructor)
    };
    static State& state();
};

void StartMobileAnimation(CMobile* mobile);
// Ends the mobile's animation; true when that ended a dying mobile's death (which releases it
// unless `keep`).
bool StopMobileAnimation(CMobile* mobile, bool keep);
void StepMobileAnimation(CMobile* mobile);
// Once per drawn frame, before the windows are drawn.
void UpdateAnimationLists();
