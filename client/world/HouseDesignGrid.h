// The house designer's own judgement of a design: the components in a grid over the house's
// footprint and its upper storeys, with support spread by fixed rules. It says whether a part may
// be drawn as legal and whether the whole house may be committed.
#pragma once

#include "world/HouseTables.h"

#include <array>
#include <cstdint>

struct HouseGridCell {
    uint8_t processed = 0; // its floor support was spread already
    uint8_t wallBelow = 0; // carried by a wall on the storey below
    uint8_t supported = 0; // floor support
    uint8_t floorOk = 0;
    uint8_t objectOk = 0;      // 1: carried itself, 2: through a connected neighbour
    uint16_t floorGraphic = 0; // 0: none
    uint16_t objectGraphic = 0;
    uint8_t stairTop = 0; // a stair piece on the storey below ends here
    uint8_t special = 0;  // a stair piece or a tile 6173-6184 stands here
};

// Where the grid's verdicts are told to the player.
class HouseGridReport {
public:
    virtual ~HouseGridReport() = default;
    virtual void systemMessage(const char* text, int hue, int font) = 0;
};

class HouseDesignGrid {
public:
    static constexpr int SIZE = 32;
    static constexpr int LEVELS = 4;
    static constexpr int REPORT_HUE = 946;
    static constexpr int REPORT_FONT = 1;

    // Bounds in world cells (the designer's, with the row in front of the house). Reads the
    // supplement flags.
    HouseDesignGrid(int houseX, int houseY, int houseZ, int minX, int maxX, int minY, int maxY,
                    int levelCount);
    // For tests and tools: the flags given instead of read.
    HouseDesignGrid(int houseX, int houseY, int houseZ, int minX, int maxX, int minY, int maxY,
                    int levelCount, const SuppInfoTable& flags);

    bool Valid() const;
    // The cell of a position (relative to the house, or in the world); false outside the grid.
    bool WorldToCell(int x, int y, int z, int& cx, int& cy, int& level, bool relative) const;
    void ClearGraphics();
    // Enters a component by its offsets from the house.
    void Add(int x, int y, int z, int graphic);
    // Rebuilds from the house's component list and spreads the support; nothing without them.
    void BuildFromMulti(uint32_t serial);
    // Spreads the support over the components entered.
    void Evaluate();
    // A component (world position) outside the grid, or not the cell's floor or object, is legal.
    bool IsLegalComponent(int graphic, int x, int y, int z) const;
    // Every storey in order; the first fault is reported (when `report` is given).
    bool IsLegal(HouseGridReport* report) const;
    bool CheckLevel(int level, HouseGridReport* report) const;

    const HouseGridCell& Cell(int x, int y, int level) const { return m_cells[index(x, y, level)]; }
    int Width() const { return m_width; }
    int Depth() const { return m_depth; }
    int LevelCount() const { return m_levels; }

    void ResetLevel(int level);
    void MarkWallSupport(int level);
    void SupportFromBelow(int x, int y, int level);
    void SpreadFloorSupport(int level);
    bool WalkFloor(int x, int y, int level, int dx, int dy);
    void MarkLegalFloors(int level);
    void MarkSupportedObjects(int level);
    void MarkConnectedObjects(int level, int value);

private:
    static size_t index(int x, int y, int level)
    {
        return static_cast<size_t>(level) * SIZE * SIZE + static_cast<size_t>(y) * SIZE +
               static_cast<size_t>(x);
    }
    static bool inside(int x, int y) { return x >= 0 && x < SIZE && y >= 0 && y < SIZE; }
    HouseGridCell& at(int x, int y, int level) { return m_cells[index(x, y, level)]; }
    void init();
    bool edgeAllows(int x, int y, uint16_t object) const;
    bool isStairPiece(int graphic) const;

    std::array<HouseGridCell, SIZE * SIZE * LEVELS> m_cells{};
    int m_width = 0;
    int m_depth = 0;
    int m_levels = 0;
    int m_houseX = 0, m_houseY = 0, m_houseZ = 0;
    int m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    SuppInfoTable m_flags;
};
