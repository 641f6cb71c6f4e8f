/*
 * Keeps the player's update range in step with the server. Wishes from the setters, and from the
 * view's width in automatic mode, land in one pending slot of the shared state; TrySend passes it
 * on once the player is in the world and the interval has run out, and Apply hands the server's
 * answer to the player. AutoUpdate also retries what the interval held back, so it has to be
 * called regularly. The remaining functions redraw the out-of-range colour when the map centre
 * moves or the option is switched.
 */
#include "world/UpdateRange.h"

#include "config/ConfigOptions.h"
#include "platform/Clock.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Named apart from the handlers' own Player(): both can meet in one unity batch.
CPlayerMobile* RangePlayer()
{
    return CObjectManager::state().lists.player;
}

// A new desired range that differs from the current one becomes pending and is sent when it may.
void Desire(int range)
{
    UpdateRange::State& s = UpdateRange::state();
    // Automatic mode ends even when the wish equals the current range and nothing is sent.
    s.automatic = false;
    if (range == UpdateRange::CurrentRange())
        return;
    s.pending = true;
    s.pendingRange = range;
    s.desired = range;
    UpdateRange::TrySend();
}

void RedrawAround(int x1, int y1, int x2, int y2, bool force)
{
    const CPlayerMobile* player = RangePlayer();
    if (!player)
        return;
    // The range is the same at both ends, so only the centre moves; Apply does the reverse.
    const int range = player->GetUpdateRange();
    DrawManager::RedrawRangeChange(x1, y1, range, x2, y2, range, force);
}

} // namespace

UpdateRange::State& UpdateRange::state()
{
    static State s;
    return s;
}

void UpdateRange::SetServices(UpdateRangeServices* services)
{
    state().services.install(services);
}

UpdateRangeServices& UpdateRange::Services()
{
    return state().services.get();
}

int UpdateRange::Clamp(int range)
{
    return std::clamp(range, MIN_RANGE, MAX_RANGE);
}

int UpdateRange::CurrentRange()
{
    const State& s = state();
    if (s.pending)
        return s.pendingRange;
    if (const CPlayerMobile* player = RangePlayer())
        return player->GetUpdateRange();
    return s.desired;
}

void UpdateRange::Reset()
{
    // Assigning through the base part resets the range fields only; the installed services
    // survive.
    static_cast<Range&>(state()) = Range{};
    if (CPlayerMobile* player = RangePlayer())
        player->ResetUpdateRange();
}

void UpdateRange::Apply(int range)
{
    CPlayerMobile* player = RangePlayer();
    // Cleared even without a player, so that the same range may be requested again.
    state().lastSent = -1;
    if (!player)
        return;
    const int old = player->GetUpdateRange();
    player->SetUpdateRange(range);
    // Only a smaller range can leave objects the client already holds outside it.
    if (range < old)
        CObjectManager::ReleaseOutOfRange();
    if (GetColorOutOfRange()) {
        const int x = MapManager::CentreX();
        const int y = MapManager::CentreY();
        DrawManager::RedrawRangeChange(x, y, old, x, y, range, false);
    }
}

void UpdateRange::SetDesired(int range)
{
    Desire(Clamp(range));
}

// Counts from the desired range, not the player's, so steps made before the server answers add up:
// two decreases from 18 ask for 16.
void UpdateRange::Change(int delta)
{
    // A macro's step may be any 32-bit number: summed wide, a huge step stops at the limit it
    // heads for instead of wrapping round to the other.
    const int64_t wanted = static_cast<int64_t>(state().desired) + delta;
    Desire(static_cast<int>(std::clamp<int64_t>(wanted, MIN_RANGE, MAX_RANGE)));
}

void UpdateRange::Increase()
{
    Change(1);
}

void UpdateRange::Decrease()
{
    Change(-1);
}

void UpdateRange::SetMinimum()
{
    Desire(MIN_RANGE);
}

void UpdateRange::SetMaximum()
{
    Desire(MAX_RANGE);
}

void UpdateRange::TrySend()
{
    State& s = state();
    // A range equal to lastSent stays pending: it was already asked for, and Apply has not yet
    // cleared lastSent.
    if (!Services().inGameWorld() || !s.pending || s.pendingRange == s.lastSent)
        return;
    const uint32_t now = GetTime();
    if (TickDiff(now, s.lastSendTime) <= SEND_INTERVAL_MS)
        return;
    s.lastSent = s.pendingRange;
    Services().sendUpdateRange(s.pendingRange);
    s.lastSendTime = now;
    s.pending = false;
}

void UpdateRange::Report()
{
    const CPlayerMobile* player = RangePlayer();
    if (!player)
        return;
    char text[96];
    const int range = player->GetUpdateRange();
    if (range == state().desired)
        std::snprintf(text, sizeof text, "Current update range is %d", range);
    else
        std::snprintf(text, sizeof text, "Desired update range is %d, current is %d", state().desired, range);
    Services().systemMessage(text);
}

void UpdateRange::AutoUpdate()
{
    if (!Services().inGameWorld())
        return;
    State& s = state();
    if (s.automatic) {
        const float width = static_cast<float>(render::GraphicManager::GetScreenWidth());
        // A view 600 pixels wide gives 13.6 + 3, rounded up to 17; from 640 pixels on the result
        // is 18.
        const int r = Clamp(static_cast<int>(std::ceil(width * 0.022727273f + 3.0f)));
        if (r != CurrentRange()) {
            // Set here and not through Desire, which would end automatic mode.
            s.pending = true;
            s.pendingRange = r;
            s.desired = r;
            TrySend();
        }
    }
    TrySend();
}

void UpdateRange::FollowCentre()
{
    if (!GetColorOutOfRange())
        return;
    State& s = state();
    const int x = MapManager::CentreX();
    const int y = MapManager::CentreY();
    // After a reset the stored centre is -1, which is no cell to redraw from, so the first redraw
    // starts and ends at the present centre.
    if (s.force) {
        s.colourX = x;
        s.colourY = y;
    } else if (s.colourX == x && s.colourY == y) {
        return;
    }
    RedrawAround(s.colourX, s.colourY, x, y, s.force);
    s.force = false;
    s.colourX = x;
    s.colourY = y;
}

void UpdateRange::EnableOutOfRangeColor()
{
    SetOutOfRangeColor(true);
}

void UpdateRange::DisableOutOfRangeColor()
{
    SetOutOfRangeColor(false);
}

void UpdateRange::ToggleOutOfRangeColor()
{
    SetOutOfRangeColor(!GetColorOutOfRange());
}

void UpdateRange::SetOutOfRangeColor(bool on)
{
    if (GetColorOutOfRange() == on)
        return;
    Options::state().ColorOutOfRange = on ? 1 : 0;
    const int x = MapManager::CentreX();
    const int y = MapManager::CentreY();
    RedrawAround(x, y, x, y, true);
}

bool UpdateRange::GetColorOutOfRange()
{
    return Options::state().ColorOutOfRange != 0;
}
