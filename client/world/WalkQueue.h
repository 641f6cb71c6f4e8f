// The player's walking. Each step is predicted on the client (the walk check against the cell
// stack, the standing height, the diagonal slides), sent as a sequenced request with a walk key
// from the server, and animated at once; the server's confirmations, refusals and forced steps
// are reconciled here. Also the height queries the walk check needs, the draw height of stepping
// mobiles on stairs and during falls, and the view offset that keeps the player in the middle.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CDrawItem;
class CMobile;
class CPlayerMobile;

// What walking asks of the network, the windows, the pointer and the sound. The base has no game
// socket (every request is refused), sends nothing and shows nothing, so the model runs alone.
class WalkServices {
public:
    virtual ~WalkServices() = default;
    virtual bool hasGameSocket() = 0;
    // Message 0x02 {direction | 0x80 when running, sequence, key}.
    virtual void sendWalkRequest(uint8_t /*direction*/, uint8_t /*sequence*/, uint32_t /*key*/) = 0;
    // Message 0x22 with two zero bytes.
    virtual void sendResyncRequest() = 0;
    // The pointer lies outside the walk ellipse (walking by the pointer runs).
    virtual bool pointerOutsideWalkRange() = 0;
    // The bank box and every container window the player can no longer reach are closed.
    virtual void closeUnreachableContainers() = 0;
    // A note over the player: "ouch!" in the player's speech hue and font, the others in hue 0 and
    // font 3 as every other note of the client over a mobile ("Stopped following." too).
    virtual void overheadText(CMobile* /*mobile*/, const char* /*text*/, bool /*speechHue*/) = 0;
    virtual void playSound(int /*soundId*/) = 0;
    // The view moved by (dx, dy) pixels: weather, effects and labels follow.
    virtual void viewMoved(int /*dx*/, int /*dy*/) = 0;
    // The dead-screen effect runs: the player does not animate.
    virtual bool deathScreenRunning() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullWalkServices : public WalkServices {
public:
    bool hasGameSocket() override { return false; }
    void sendWalkRequest(uint8_t /*direction*/, uint8_t /*sequence*/, uint32_t /*key*/) override {}
    void sendResyncRequest() override {}
    bool pointerOutsideWalkRange() override { return false; }
    void closeUnreachableContainers() override {}
    void overheadText(CMobile* /*mobile*/, const char* /*text*/, bool /*speechHue*/) override {}
    void playSound(int /*soundId*/) override {}
    void viewMoved(int /*dx*/, int /*dy*/) override {}
    bool deathScreenRunning() override { return false; }
};

// The working record of the walk check: one thing in a cell that can be stood on or bumped into.
struct CellStackEntry {
    static constexpr int SOLID = 1;
    static constexpr int STANDABLE = 2;
    static constexpr int BRIDGE = 4;
    int16_t kind = 0;
    int16_t baseZ = 0;
    int16_t topZ = 0;
    int16_t height = 0;
    // Read only within the call that built the stack (a path search keeps its stacks while the
    // world does not change under it), so it stays raw.
    CDrawItem* item = nullptr; // kept raw: read within the call that built the stack
};

struct StepRecord {
    uint8_t direction = 0;
    uint8_t facing = 0; // the facing before the step; differing from direction: a turn
    uint8_t sequence = 0;
    int32_t confirmed = 0;
    uint8_t run = 0;
    uint8_t bigDrop = 0;
    uint32_t sendTime = 0;
    int8_t targetZ = 0;
    bool IsMove() const { return direction == facing; }
};

class WalkQueue {
public:
    static constexpr int MAX_PENDING = 4;
    static constexpr int MAX_CELL_STACK = 256;
    static constexpr int DIR_X[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int DIR_Y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

    enum WalkerMode { NORMAL = 1, PASS_THROUGH = 2, WET = 3 };

    struct State {
        StepRecord records[MAX_PENDING];
        int pending = 0;
        // Records before it have been animated.
        int animIndex = 0;
        uint8_t sequence = 0;
        bool blocked = false;
        bool resyncSent = false;
        bool waitForConfirmation = false;
        int stepsSent = 0;
        uint32_t lastRequestSeconds = 0;
        uint32_t averageRoundTrip = 0;
        // Animation of the current step.
        int frameCounter = 0;
        int framesPerTile = 1;
        bool animRunning = false;
        // Raised per animated frame, 3 at rest; the player's walk counter.
        int stepCounter = 0;
        int stepOffsetX = 0;
        int stepOffsetY = 0;
        bool falling = false;
        int fallStartZ = 0;
        int fallTargetZ = 0;
        int pathfindCountdown = 20;
        // Ctrl held asks for running.
        bool ctrlHeld = false;
        ServiceSlot<WalkServices, NullWalkServices> services;
        // The stacks of the standing limits and of the height search, kept here rather than on
        // the call stack, where they would be cleared on every call of a path search.
        CellStackEntry limitStack[MAX_CELL_STACK];
        CellStackEntry heightStack[MAX_CELL_STACK];
        // Cell stacks kept while a CellStackCache is alive: (x, y, mode) to a run of the pool.
        bool cacheCellStacks = false;
        std::unordered_map<uint64_t, std::pair<uint32_t, uint32_t>> cellStackRuns;
        std::vector<CellStackEntry> cellStackPool;
    };
    static State& state();

    static void SetServices(WalkServices* services);
    static WalkServices& Services();

    // One step request; run 1 run, 0 walk, -1 from the pointer; move 0 only turns.
    static bool RequestStep(int screenDirection, int run, int move);
    static void StepFromMouse(int screenDirection, int run);
    // A step from the keyboard: screen direction 0-7, key flags (0x40000000: a repeat); it runs when
    // Ctrl was held at the last key press (SetCtrlHeld).
    static void StepFromKey(int screenDirection, uint32_t flags);
    static void ConfirmStep(int sequence);
    static void ForcedStep(int direction);
    // Sequence -1 keeps the map centre.
    static void ResetToPosition(int sequence, int x, int y, int z);
    static void Clear();
    static void AnimateStep();
    static void PathfindTo(int x, int y, int z);

    static bool CheckStep(int& direction, int& z, int move);
    static bool CalcNewZ(int x, int y, int z, int direction, int& newZ);
    static void GetStandingLimits(int& low, int& high, int x, int y, int z, int direction, int mode);
    static int BuildCellStack(CellStackEntry* out, int x, int y, int mode);
    static int PlayerWalkerMode();
    static void SetStepOffsets(int direction, int frame);

    // Whether the player is between two cells (a move is animating) and in which direction.
    static bool PlayerBetweenCells(int& direction);
    // Whether a walk request waits for its confirmation (a confirmed step still being animated
    // does not count).
    static bool AwaitingConfirmation();

    // Whether Ctrl was held at the last key press: the run choice of the next key step.
    static void SetCtrlHeld(bool held);

    // While one lives, each cell's stack is built once and then copied: a path search asks for
    // the same cells many times over, from every neighbour and for both standing limits, and the
    // world does not change under it.
    class CellStackCache {
    public:
        CellStackCache();
        ~CellStackCache();
        CellStackCache(const CellStackCache&) = delete;
        CellStackCache& operator=(const CellStackCache&) = delete;
    };
};

// Draw heights of stepping mobiles (stairs, falls); both store and return the mobile's drawZ.
int GetMobileDrawZ(CMobile& mobile);
int GetPlayerDrawZ(CPlayerMobile& player);
