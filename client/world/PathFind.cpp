/*
 * Searches for a walkable route between two cells and then feeds it to the walk queue step by
 * step. FindPath takes the open node with the smallest f, and Expand and AddNeighbour create or
 * improve the cells around it, with Propagate passing a cheaper cost on to nodes already reached.
 * StartWalker turns the parent links of the result into child links, which PathWalkStep follows.
 * Search and walker share one state whose pointers all refer to its node store, so a node is valid
 * only until the next FreeLists or FindPath.
 */
#include "world/PathFind.h"

#include "core/VTReport.h"
#include "world/WalkQueue.h"

#include <cmath>
#include <cstdlib>

namespace {

uint64_t PathCellKey(int x, int y, int z)
{
    // The unsigned casts keep a negative z from sign-extending over x and y: z = -5 fills just the
    // low 16 bits, as 0xFFFB.
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 |
           static_cast<uint64_t>(static_cast<uint16_t>(y)) << 16 | static_cast<uint16_t>(z);
}

float PathDistance(int x, int y, int z, int gx, int gy, int gz)
{
    const float dx = static_cast<float>(x - gx);
    const float dy = static_cast<float>(y - gy);
    const float dz = static_cast<float>(z - gz);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void RecordNeighbour(PathNode* parent, PathNode* node)
{
    for (PathNode*& slot : parent->neighbours) {
        if (slot == node)
            return;
        if (!slot) {
            slot = node;
            return;
        }
    }
}

// Before the first node whose f is not smaller, so the newest of equal keys comes first.
void InsertOpen(PathManager::State& s, PathNode* node)
{
    // Walking the links rather than the nodes lets an insert at the head work like any other.
    PathNode** at = &s.open;
    while (*at && (*at)->f < node->f)
        at = &(*at)->next;
    node->next = *at;
    *at = node;
}

} // namespace

PathManager::State& PathManager::state()
{
    static State s;
    return s;
}

void PathManager::startup()
{
    VTReport::message("PathManager::startup: begin.\n");
    FreeLists();
}

void PathManager::shutdown()
{
    FreeLists();
}

void PathManager::FreeLists()
{
    State& s = state();
    s.open = nullptr;
    s.byCell.clear();
    s.nodes.clear();
    s.updateStack.clear();
    s.walkerActive = false;
    s.current = nullptr;
}

PathNode* PathManager::FindPath(int sx, int sy, int sz, int gx, int gy, int gz, int nodeLimit, int tolerance)
{
    // This also ends a walk in progress, since its nodes are about to go.
    FreeLists();
    State& s = state();
    s.counter = 0;
    const WalkQueue::CellStackCache cells;
    // A deque keeps its elements in place as it grows at the end, so the raw node pointers held
    // elsewhere stay good.
    PathNode& start = s.nodes.emplace_back();
    start.x = sx, start.y = sy, start.z = sz;
    start.h = PathDistance(sx, sy, sz, gx, gy, gz);
    start.f = start.h;
    s.byCell[PathCellKey(sx, sy, sz)] = &start;
    InsertOpen(s, &start);
    for (;;) {
        PathNode* node = s.open;
        if (!node)
            return nullptr;
        s.open = node->next;
        node->next = nullptr;
        node->closed = true;
        // The count comes before the goal test: with a limit of 100, a goal taken as the 100th
        // node is accepted and as the 101st is not.
        if (++s.counter > nodeLimit || s.counter > MAX_EXPANDED)
            return nullptr;
        if (std::abs(node->x - gx) <= tolerance && std::abs(node->y - gy) <= tolerance &&
            std::abs(node->z - gz) <= 8)
            return node;
        Expand(node, gx, gy, gz);
    }
}

void PathManager::Expand(PathNode* node, int gx, int gy, int gz)
{
    const int x = node->x, y = node->y, z = node->z;
    for (int i = 0; i < 8; ++i) {
        const int nx = x + WalkQueue::DIR_X[i];
        const int ny = y + WalkQueue::DIR_Y[i];
        int nz = 0;
        if (!WalkQueue::CalcNewZ(nx, ny, z, i, nz))
            continue;
        if (i & 1) {
            // A diagonal is taken only when both cells beside it can be stood on too.
            const int a = i - 1;
            // For i = 7 the cells beside it are 6 and 0, the mask wrapping 8 round.
            const int b = (i + 1) & 7;
            int sideZ = 0;
            if (!WalkQueue::CalcNewZ(x + WalkQueue::DIR_X[a], y + WalkQueue::DIR_Y[a], z, a, sideZ) ||
                !WalkQueue::CalcNewZ(x + WalkQueue::DIR_X[b], y + WalkQueue::DIR_Y[b], z, b, sideZ))
                continue;
        }
        AddNeighbour(node, nx, ny, nz, gx, gy, gz);
    }
}

void PathManager::AddNeighbour(PathNode* parent, int x, int y, int z, int gx, int gy, int gz)
{
    State& s = state();
    const float g = parent->g + 1;
    const auto found = s.byCell.find(PathCellKey(x, y, z));
    if (found != s.byCell.end()) {
        PathNode* node = found->second;
        RecordNeighbour(parent, node);
        if (g < node->g) {
            node->parent = parent;
            node->g = g;
            node->f = g + node->h;
            // Only a closed node has been expanded and may have passed its old cost to neighbours.
            if (node->closed)
                Propagate(node);
        }
        return;
    }
    if (s.nodes.size() >= MAX_NODES)
        return;
    PathNode& node = s.nodes.emplace_back();
    node.parent = parent;
    node.x = x, node.y = y, node.z = z;
    node.g = g;
    node.h = PathDistance(x, y, z, gx, gy, gz);
    node.f = g + node.h;
    s.byCell[PathCellKey(x, y, z)] = &node;
    InsertOpen(s, &node);
    RecordNeighbour(parent, &node);
}

void PathManager::Propagate(PathNode* node)
{
    std::vector<PathNode*>& stack = state().updateStack;
    stack.clear();
    stack.push_back(node);
    // Every push lowers a node's g by at least one step, so the walk ends.
    while (!stack.empty()) {
        PathNode* p = stack.back();
        stack.pop_back();
        for (PathNode* q : p->neighbours) {
            if (!q)
                break;
            // If p drops from 9 to 6, a neighbour at 10 becomes 7 and is pushed in turn, while one
            // at 7 or less stays as it is.
            if (p->g + 1 < q->g) {
                q->parent = p;
                q->g = p->g + 1;
                q->f = q->g + q->h;
                stack.push_back(q);
            }
        }
    }
}

void PathManager::PathLinkBack(PathNode* goal)
{
    for (PathNode* n = goal; n && n->parent; n = n->parent)
        n->parent->child = n;
}

void PathManager::StartWalker(PathNode* goal, int facing)
{
    // A failed search can be passed straight in; nothing starts.
    if (!goal)
        return;
    PathLinkBack(goal);
    PathNode* start = goal;
    while (start->parent)
        start = start->parent;
    State& s = state();
    s.current = start;
    start->walkedDirection = facing;
    s.walkerActive = true;
}

void PathManager::StopWalker()
{
    State& s = state();
    s.walkerActive = false;
    s.current = nullptr;
}

void PathWalkStep()
{
    PathManager::State& s = PathManager::state();
    if (!s.walkerActive || !s.current || WalkQueue::state().pending > 2)
        return;
    PathNode* c = s.current;
    PathNode* n = c->child;
    // No child means the goal is reached, and the whole search is released with the walk.
    if (!n) {
        PathManager::FreeLists();
        return;
    }
    int d = -1;
    for (int i = 0; i < 8; ++i)
        if (WalkQueue::DIR_X[i] == n->x - c->x && WalkQueue::DIR_Y[i] == n->y - c->y)
            d = i;
    if (d < 0) {
        PathManager::FreeLists();
        return;
    }
    // The position advances only if the node already carries this direction; otherwise the request
    // counts as a turn. Arriving with 2 and needing 4, the first call stores 4 and stays, and the
    // next moves on to n, which inherits 4.
    if (c->walkedDirection == d)
        s.current = n;
    s.current->walkedDirection = d;
    WalkQueue::RequestStep((d + 1) & 7, -1, 1);
}
