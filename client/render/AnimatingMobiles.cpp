#include "render/AnimatingMobiles.h"

#include "core/KeptPtr.h"
#include "world/DyingMobiles.h"
#include "world/Mobile.h"
#include "world/Sequence.h"

#include <algorithm>

AnimatingMobiles::State& AnimatingMobiles::state()
{
    static State s;
    return s;
}

void StartMobileAnimation(CMobile* mobile)
{
    if (!mobile || mobile->animSlot != -1)
        return;
    AnimatingMobiles::state().mobiles.push_back(mobile);
    mobile->animSlot = 1;
}

bool StopMobileAnimation(CMobile* mobile, bool keep)
{
    if (!mobile)
        return false;
    std::vector<CMobile*>& list = AnimatingMobiles::state().mobiles;
    const auto it = std::find(list.begin(), list.end(), mobile);
    if (it != list.end()) {
        mobile->actionActive = 0;
        if (mobile->listed) {
            mobile->RemoveFromDrawList();
            mobile->AddToDrawList();
        }
        list.erase(it);
    }
    mobile->animSlot = -1;
    if (CSequence* sequence = mobile->sequence) {
        mobile->sequence = nullptr;
        CSequence::Step(sequence);
    }
    const bool dying = mobile->dying != 0;
    mobile->dying = 0;
    if (dying && !mobile->IsPlayer()) {
        ApplyPendingDirectionChanges(0, mobile->serial, keep);
        return true;
    }
    return false;
}

void StepMobileAnimation(CMobile* m)
{
    const bool wasListed = m->listed != 0;
    if (wasListed)
        m->RemoveFromDrawList();
    bool stop = false;
    const int count = m->actionFrameCount;
    if (m->actionReverse) {
        if (m->actionFrame != 0 && m->actionFrame <= count) {
            --m->actionFrame;
        } else if (m->actionLastFrame != 0) {
            --m->actionLastFrame;
            m->actionFrame = static_cast<uint16_t>(count > 0 ? count - 1 : 0);
        } else if (m->actionRepeat) {
            m->actionRepeat = 0;
            m->actionReverse = 0;
            ++m->actionFrame;
        } else {
            stop = true;
        }
    } else {
        // A repeat count of 0 never ends the animation by itself: the index never equals -1.
        if (m->actionFrame + 1 < count) {
            ++m->actionFrame;
        } else if (static_cast<int>(m->actionLastFrame) != static_cast<int>(m->actionRepeatCount) - 1) {
            // The look-up cuts the action and this index to 7 bits only after its tables, so the
            // index runs on in its 16 bits.
            m->actionLastFrame = static_cast<uint16_t>(m->actionLastFrame + 1);
            m->actionFrame = 0;
        } else if (m->actionRepeat) {
            m->actionRepeat = 0;
            m->actionReverse = 1;
            if (m->actionFrame > 0)
                --m->actionFrame;
        } else {
            stop = true;
        }
    }
    m->actionTimer = 0;
    if (wasListed)
        m->AddToDrawList();
    if (stop)
        StopMobileAnimation(m, false);
}

void UpdateAnimationLists()
{
    // A step can end an animation (and release a dying mobile), so the list is taken as handles
    // first and each mobile checked before it is touched.
    const std::vector<CMobile*>& now = AnimatingMobiles::state().mobiles;
    const std::vector<KeptPtr<CMobile>> list(now.begin(), now.end());
    for (const KeptPtr<CMobile>& handle : list) {
        CMobile* m = handle.get();
        if (!m)
            continue;
        std::vector<CMobile*>& live = AnimatingMobiles::state().mobiles;
        if (std::find(live.begin(), live.end(), m) == live.end())
            continue;
        const uint16_t old = m->actionTimer++;
        if (old > m->actionDelay)
            StepMobileAnimation(m);
    }
}
