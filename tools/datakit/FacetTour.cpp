/*
 * Plans a repeatable walk across a facet and plays it move by move through the client's own
 * managers. FacetTourPath only computes moves from the plan, while TakeTourMove changes the
 * client's state and expects the player to be placed already. Steps are relative to the map
 * centre, so moves must be taken in the order of the list.
 */
#include "datakit/FacetTour.h"

#include "render/DrawManager.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <cstdlib>

namespace datakit {

namespace {

int sign(int64_t v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

uint32_t next(uint32_t& state)
{
    // The low bits of such a generator repeat quickly, so only the upper 24 are handed out.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

std::vector<TourMove> FacetTourPath(const TourPlan& plan)
{
    std::vector<TourMove> moves;
    // Teleports come in pairs spread between the steps: 1000 steps with 4 teleports give a pair
    // after steps 333 and 666. An odd one left over is not used.
    const int everyTeleport = plan.teleports > 0 ? plan.steps / (plan.teleports / 2 + 1) : 0;
    int x = plan.fromX, y = plan.fromY, teleportsLeft = plan.teleports;
    uint32_t random = plan.seed;
    for (int step = 0; step < plan.steps; ++step) {
        // The target is computed in 64 bits and reaches the end exactly at the last step. The walk
        // gains one cell a step at most, so it arrives only if steps covers the longer axis.
        const int64_t wantX = plan.fromX + int64_t{plan.toX - plan.fromX} * (step + 1) / plan.steps;
        const int64_t wantY = plan.fromY + int64_t{plan.toY - plan.fromY} * (step + 1) / plan.steps;
        TourMove move;
        move.dx = sign(wantX - x);
        move.dy = sign(wantY - y);
        if (move.dx == 0 && move.dy == 0)
            move.dy = (step & 1) ? -1 : 1;
        x += move.dx;
        y += move.dy;
        moves.push_back(move);
        if (everyTeleport > 0 && teleportsLeft >= 2 && (step + 1) % everyTeleport == 0) {
            TourMove away;
            away.teleport = true;
            // Lands 18 cells or more from the edges; width and height must be greater than 36 for
            // the modulo to work.
            away.x = 18 + static_cast<int>(next(random) % static_cast<uint32_t>(plan.width - 36));
            away.y = 18 + static_cast<int>(next(random) % static_cast<uint32_t>(plan.height - 36));
            TourMove back;
            back.teleport = true;
            back.x = x;
            back.y = y;
            moves.push_back(away);
            moves.push_back(back);
            teleportsLeft -= 2;
        }
    }
    return moves;
}

void TakeTourMove(uint32_t serial, const TourMove& move, uint32_t now)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    if (!obj)
        return;
    if (move.teleport) {
        const int z = MapManager::GetLandZ(move.x, move.y);
        CObjectManager::HandleMove(serial, obj->graphic, 0, 1, move.x, move.y, z, obj->direction, obj->hue,
                                   0);
        MapManager::SetPosition(move.x, move.y, z);
    } else {
        // The height is read at the target cell before the centre moves; afterwards the same sum
        // would point one step too far.
        const int z = MapManager::GetLandZ(MapManager::CentreX() + move.dx, MapManager::CentreY() + move.dy);
        MapManager::MoveCentre(move.dx, move.dy, z);
        // The walk's animation puts the player on the cell the centre moved to.
        const bool listed = obj->IsListed();
        // The object leaves the draw list while its position changes and returns only if it was
        // listed before.
        if (listed)
            obj->RemoveFromDrawList();
        obj->locX = static_cast<int16_t>(MapManager::CentreX());
        obj->locY = static_cast<int16_t>(MapManager::CentreY());
        obj->locZ = static_cast<int16_t>(z);
        if (listed)
            obj->AddToDrawList();
        DrawManager::UpdateMaxDrawZ();
    }
    CObjectManager::UpdateMovement(now);
}

} // namespace datakit
