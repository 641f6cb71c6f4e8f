// The path manager: an A* search over the eight step directions, with the walk check deciding
// which neighbour cells can be stood on and at what height, and the path walker that asks for
// one step per world step along a found path. The node sets are bounded, so no search can grow
// without limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

struct PathNode {
    float f = 0, h = 0, g = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t walkedDirection = 0;
    PathNode* parent = nullptr;
    PathNode* child = nullptr;
    PathNode* neighbours[8] = {};
    // The next node of the open list (sorted by f as each node went in; an improved node keeps its
    // place, and a new one is placed against the current f of those before it).
    PathNode* next = nullptr;
    bool closed = false;
};

class PathManager {
public:
    // Past this many expanded nodes no search goes on, whatever its limit.
    static constexpr int MAX_EXPANDED = 5000;
    // Every node a search may make: each expanded node adds at most eight.
    static constexpr size_t MAX_NODES = 8 * MAX_EXPANDED + 1;

    struct State {
        std::deque<PathNode> nodes;
        std::unordered_map<uint64_t, PathNode*> byCell;
        // The first node of the open list; null when it is empty.
        PathNode* open = nullptr;
        std::vector<PathNode*> updateStack;
        int counter = 0;
        bool walkerActive = false;
        PathNode* current = nullptr;
    };
    static State& state();

    static void startup();
    static void shutdown();
    // The goal node, or null: no path within `nodeLimit` expanded nodes. The tolerance applies to
    // x and y; z always allows 8.
    static PathNode* FindPath(int sx, int sy, int sz, int gx, int gy, int gz, int nodeLimit, int tolerance);
    static void FreeLists();
    static void PathLinkBack(PathNode* goal);
    // Links the path back and walks it from its start, facing `facing`.
    static void StartWalker(PathNode* goal, int facing);
    static void StopWalker();
    static bool WalkerActive() { return state().walkerActive; }
    // Nodes expanded by the last search.
    static int NodeCount() { return state().counter; }

private:
    static void Expand(PathNode* node, int gx, int gy, int gz);
    static void AddNeighbour(PathNode* parent, int x, int y, int z, int gx, int gy, int gz);
    static void Propagate(PathNode* node);
};

// The path walker, once per world step.
void PathWalkStep();
