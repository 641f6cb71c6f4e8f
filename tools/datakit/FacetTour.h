// The tour of a facet that the scale test and benchmark take: a walk of single cells from one
// corner to the other, with teleports away and back along it, and the client's own calls that
// take each move as play takes it.
#pragma once

#include <cstdint>
#include <vector>

namespace datakit {

struct TourMove {
    bool teleport = false;
    int dx = 0, dy = 0; // a step: one cell, -1 to 1 each way
    int x = 0, y = 0;   // a teleport: where to
};

struct TourPlan {
    int fromX, fromY, toX, toY;
    int steps;         // each one cell
    int teleports;     // half of them away from the walk, half back to where it was
    int width, height; // where teleports may land
    uint32_t seed;
};

// Every step moves one cell: towards the straight line from start to end, sideways and back when
// the line needs no move at that step.
std::vector<TourMove> FacetTourPath(const TourPlan& plan);

// Takes a move for the placed player (serial `serial`): a step as a confirmed walk step moves the
// map centre and the player, a teleport as the server's player update places both; then the
// object manager's pass of a tick at `now`.
void TakeTourMove(uint32_t serial, const TourMove& move, uint32_t now);

} // namespace datakit
