/*
 * Decides whether the floors and objects of a house design are properly held up, on a grid of
 * cells per storey. Add, or BuildFromMulti for an existing house, fills in the graphics; Evaluate
 * then works out the verdicts from the ground up, and IsLegal, CheckLevel and IsLegalComponent
 * only read them. Verdicts go stale when graphics change, so Evaluate must run after the last Add.
 * A grid whose size does not pass Valid is neither filled with verdicts nor judged legal.
 */
#include "world/HouseDesignGrid.h"

#include "world/Multi.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"

#include <cstdlib>

namespace {

constexpr int MAX_WALK = 18;
constexpr int SPECIAL_FIRST = 6173;
constexpr int SPECIAL_LAST = 6184;
constexpr uint32_t FLOOR_MARK = 0x200;

bool tallWithFloorMark(int graphic)
{
    // Ids beyond the item range are turned away before the tile table is read.
    if (graphic < 0 || graphic > 0x3FFF)
        return false;
    const ItemTileRow& row = TileData::Item(graphic);
    return row.height > 1 && (row.flags & FLOOR_MARK) != 0;
}

} // namespace

// Both bounds belong to the grid, hence the + 1: minX 4 and maxX 10 give a width of 7.
HouseDesignGrid::HouseDesignGrid(int houseX, int houseY, int houseZ, int minX, int maxX, int minY, int maxY,
                                 int levelCount)
    : m_width(std::abs(maxX - minX) + 1), m_depth(std::abs(maxY - minY) + 1), m_levels(levelCount),
      m_houseX(houseX), m_houseY(houseY), m_houseZ(houseZ), m_minX(minX), m_maxX(maxX), m_minY(minY),
      m_maxY(maxY)
{
    init();
    m_flags.Load();
}

HouseDesignGrid::HouseDesignGrid(int houseX, int houseY, int houseZ, int minX, int maxX, int minY, int maxY,
                                 int levelCount, const SuppInfoTable& flags)
    : m_width(std::abs(maxX - minX) + 1), m_depth(std::abs(maxY - minY) + 1), m_levels(levelCount),
      m_houseX(houseX), m_houseY(houseY), m_houseZ(houseZ), m_minX(minX), m_maxX(maxX), m_minY(minY),
      m_maxY(maxY), m_flags(flags)
{
    init();
}

void HouseDesignGrid::init()
{
    if (!Valid())
        return;
    for (int level = 0; level < m_levels; ++level) {
        ResetLevel(level);
        for (int y = 0; y < m_depth; ++y)
            for (int x = 0; x < m_width; ++x)
                at(x, y, level).floorOk = at(x, y, level).objectOk = 0;
    }
}

bool HouseDesignGrid::Valid() const
{
    // The passes over the cells rely on these limits to stay inside the grid's storage.
    return m_width >= 1 && m_width <= SIZE && m_depth >= 1 && m_depth <= SIZE && m_levels >= 1 &&
           m_levels <= LEVELS;
}

bool HouseDesignGrid::WorldToCell(int x, int y, int z, int& cx, int& cy, int& level, bool relative) const
{
    // World coordinates are first made relative to the house, so one calculation serves both
    // kinds. With houseX 100 and minX 95, relative x 2 and world x 102 both give column 7.
    if (!relative) {
        x -= m_houseX;
        y -= m_houseY;
        z -= m_houseZ;
    }
    cx = m_houseX + x - m_minX;
    cy = m_houseY + y - m_minY;
    // Each storey is 20 high, counted from the house's own z: 7 to 26 is level 0, 27 to 46 level
    // 1, 47 to 66 level 2, and 67 up level 3. Below 7 the level is still set to 0, but the result
    // is false.
    level = z >= 67 ? 3 : z >= 47 ? 2 : z >= 27 ? 1 : 0;
    return inside(cx, cy) && z >= 7;
}

void HouseDesignGrid::ClearGraphics()
{
    if (!Valid())
        return;
    for (int level = 0; level < m_levels; ++level)
        for (int y = 0; y < m_depth; ++y)
            for (int x = 0; x < m_width; ++x) {
                // The verdicts stay as they were until the next Evaluate.
                HouseGridCell& c = at(x, y, level);
                c.floorGraphic = c.objectGraphic = 0;
                c.stairTop = c.special = 0;
            }
}

void HouseDesignGrid::Add(int x, int y, int z, int graphic)
{
    int cx, cy, level;
    if (!WorldToCell(x, y, z, cx, cy, level, true))
        return;
    // A cell holds one floor and one object per level, so a later tile of the same kind replaces
    // the earlier one.
    HouseGridCell& c = at(cx, cy, level);
    if (!IsFloorLikeTile(graphic)) {
        c.objectGraphic = static_cast<uint16_t>(graphic);
        return;
    }
    c.floorGraphic = static_cast<uint16_t>(graphic);
    // These floor tiles bar objects from their own cell, and returning here leaves the level above
    // unmarked.
    if (graphic >= SPECIAL_FIRST && graphic <= SPECIAL_LAST) {
        c.special = 1;
        return;
    }
    if (tallWithFloorMark(graphic)) {
        c.special = 1;
        if (level < LEVELS - 1) {
            // The cell over a tall piece must stay open: stairTop denies it a legal floor and
            // special denies it a legal object.
            at(cx, cy, level + 1).stairTop = 1;
            at(cx, cy, level + 1).special = 1;
        }
    }
}

void HouseDesignGrid::BuildFromMulti(uint32_t serial)
{
    CDynamicObj* house = CObjectManager::GetObjBySerial(serial);
    if (!house || !house->multiComponents)
        return;
    // Nothing is cleared here, so a grid used before needs ClearGraphics first.
    house->multiComponents->AddToGrid(*this);
    Evaluate();
}

void HouseDesignGrid::Evaluate()
{
    if (!Valid())
        return;
    // Levels must go upwards, because wall support reads the objectOk verdicts of the level below.
    // Within a level each pass feeds the next: walls support floors, supported floors spread,
    // legal floors carry objects, and those objects hold up their neighbours.
    for (int level = 0; level < m_levels; ++level) {
        ResetLevel(level);
        MarkWallSupport(level);
        SpreadFloorSupport(level);
        MarkLegalFloors(level);
        MarkSupportedObjects(level);
        MarkConnectedObjects(level, 2);
    }
}

void HouseDesignGrid::ResetLevel(int level)
{
    for (int y = 0; y < m_depth && y < SIZE; ++y)
        for (int x = 0; x < m_width && x < SIZE; ++x) {
            HouseGridCell& c = at(x, y, level);
            // Graphics, stairTop and special are kept, since they come from Add and no pass could
            // rebuild them.
            c.processed = 0;
            c.wallBelow = c.supported = level == 0 ? 1 : 0;
            c.floorOk = c.objectOk = 0;
        }
}

void HouseDesignGrid::MarkWallSupport(int level)
{
    for (int y = 0; y < m_depth; ++y)
        for (int x = 0; x < m_width; ++x) {
            if (level == 0) {
                HouseGridCell& c = at(x, y, 0);
                c.processed = c.wallBelow = c.supported = 1;
                continue;
            }
            const HouseGridCell& below = at(x, y, level - 1);
            // An illegal wall holds nothing up, so one fault on a lower level can make what stands
            // above it illegal too.
            if (below.objectGraphic && below.objectOk &&
                m_flags.Has(below.objectGraphic, SuppInfoTable::SUPPORTS_ABOVE))
                SupportFromBelow(x, y, level);
        }
}

void HouseDesignGrid::SupportFromBelow(int x, int y, int level)
{
    HouseGridCell& c = at(x, y, level);
    c.wallBelow = 1;
    const uint16_t wall = level > 0 ? at(x, y, level - 1).objectGraphic : 0;
    // A west-edge wall also supports the cell to its east, a north-edge wall the cell to its
    // south. A piece that is both gives only the first, unless that cell lies outside the grid.
    if (m_flags.IsWestEdge(wall) && inside(x + 1, y))
        at(x + 1, y, level).supported = 1;
    else if (m_flags.IsNorthEdge(wall) && inside(x, y + 1))
        at(x, y + 1, level).supported = 1;
    // Only a floor resting on the wall passes support on to all four neighbours.
    if (!c.floorGraphic)
        return;
    static constexpr int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : STEPS)
        if (inside(x + s[0], y + s[1]))
            at(x + s[0], y + s[1], level).supported = 1;
}

void HouseDesignGrid::SpreadFloorSupport(int level)
{
    if (level == 0) {
        for (int y = 0; y < m_depth; ++y)
            for (int x = 0; x < m_width; ++x) {
                HouseGridCell& c = at(x, y, 0);
                c.processed = c.wallBelow = c.supported = 1;
            }
        return;
    }
    static constexpr int DIRECTIONS[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    // Each cell spreads once, so the passes end.
    for (bool changed = true; changed;) {
        // A walk can support cells the scan has already passed, so the passes repeat until no walk
        // succeeds.
        changed = false;
        for (int x = 0; x < m_width; ++x)
            for (int y = 0; y < m_depth; ++y) {
                HouseGridCell& c = at(x, y, level);
                if (c.processed || !(c.wallBelow || c.supported) || !c.floorGraphic)
                    continue;
                // The |= runs all four walks even after one has succeeded.
                for (const auto& d : DIRECTIONS)
                    changed |= WalkFloor(x, y, level, d[0], d[1]);
                c.processed = 1;
            }
    }
}

// Bridges a run of floor between two supports. From x 2 with the next supported cell at x 6, the
// fourth step finds it and cells 3 to 6 become supported. If the floor breaks off, the grid ends
// or 18 steps pass first, nothing is marked.
bool HouseDesignGrid::WalkFloor(int x, int y, int level, int dx, int dy)
{
    for (int step = 1; step <= MAX_WALK; ++step) {
        const int cx = x + dx * step, cy = y + dy * step;
        if (!inside(cx, cy) || !at(cx, cy, level).floorGraphic)
            return false;
        const HouseGridCell& c = at(cx, cy, level);
        if (c.wallBelow || c.supported) {
            for (int s = 1; s <= step; ++s)
                at(x + dx * s, y + dy * s, level).supported = 1;
            return true;
        }
    }
    return false;
}

bool HouseDesignGrid::isStairPiece(int graphic) const
{
    return tallWithFloorMark(graphic);
}

void HouseDesignGrid::MarkLegalFloors(int level)
{
    for (int y = 0; y < m_depth; ++y)
        for (int x = 0; x < m_width; ++x) {
            HouseGridCell& c = at(x, y, level);
            // Row 0 and column 0 never take a legal floor, even at ground level; they are left to
            // edge pieces. A stair piece on the top level is refused because no storey follows it.
            c.floorOk = !c.stairTop && c.floorGraphic && x != 0 && y != 0 &&
                        !(level == m_levels - 1 && isStairPiece(c.floorGraphic)) &&
                        (level == 0 || c.wallBelow || c.supported);
        }
}

// Column 0 takes only west-edge pieces and row 0 only north-edge pieces; the cell at 0, 0 needs a
// piece that is both and a corner as well. Elsewhere any object passes.
bool HouseDesignGrid::edgeAllows(int x, int y, uint16_t object) const
{
    if (x == 0 && !m_flags.IsWestEdge(object))
        return false;
    if (x == 0 && y == 0 && !m_flags.IsCorner(object))
        return false;
    if (y == 0 && !m_flags.IsNorthEdge(object))
        return false;
    return true;
}

void HouseDesignGrid::MarkSupportedObjects(int level)
{
    auto floorOkAt = [&](int x, int y) { return inside(x, y) && at(x, y, level).floorOk; };
    for (int y = 0; y < m_depth; ++y)
        for (int x = 0; x < m_width; ++x) {
            HouseGridCell& c = at(x, y, level);
            c.objectOk = 0;
            const uint16_t o = c.objectGraphic;
            if (!o || c.special || !edgeAllows(x, y, o) || !m_flags.Has(o, SuppInfoTable::SUPPORTED_OBJECT))
                continue;
            // Outer cells have no legal floor of their own, so an edge piece may rest on the floor
            // just inside. On level 1 a west-edge piece at 0, 3 with no wall below is legal if the
            // floor at 1, 3 is.
            if (c.wallBelow || c.floorOk || (m_flags.IsNorthEdge(o) && floorOkAt(x, y + 1)) ||
                (m_flags.IsWestEdge(o) && floorOkAt(x + 1, y)) ||
                (m_flags.IsCorner(o) && floorOkAt(x + 1, y + 1)))
                c.objectOk = 1;
        }
}

void HouseDesignGrid::MarkConnectedObjects(int level, int value)
{
    static constexpr int NEIGHBOURS[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    for (int y = 0; y < m_depth; ++y)
        for (int x = 0; x < m_width; ++x) {
            HouseGridCell& c = at(x, y, level);
            if (!c.objectGraphic || c.objectOk || c.special || !edgeAllows(x, y, c.objectGraphic))
                continue;
            for (const auto& n : NEIGHBOURS) {
                const int nx = x + n[0], ny = y + n[1];
                if (!inside(nx, ny))
                    continue;
                const HouseGridCell& other = at(nx, ny, level);
                // Only objects marked 1, those with support of their own, can hold a neighbour.
                // Evaluate passes 2 for the neighbours, so support reaches one cell and does not
                // chain along a row. A 2 still counts as legal, and such an object can support the
                // level above.
                if (other.objectOk == 1 &&
                    m_flags.ConnectsTo(c.objectGraphic, other.objectGraphic, n[0], n[1])) {
                    c.objectOk = static_cast<uint8_t>(value);
                    break;
                }
            }
        }
}

bool HouseDesignGrid::IsLegalComponent(int graphic, int x, int y, int z) const
{
    int cx, cy, level;
    // Positions outside the grid, and graphics that are not the ones stored in their cell, are not
    // judged here and count as legal.
    if (!WorldToCell(x, y, z, cx, cy, level, false))
        return true;
    const HouseGridCell& c = Cell(cx, cy, level);
    if (IsFloorLikeTile(graphic) && graphic == c.floorGraphic)
        return c.floorOk != 0;
    if (graphic == c.objectGraphic)
        return c.objectOk != 0;
    return true;
}

bool HouseDesignGrid::IsLegal(HouseGridReport* report) const
{
    if (!Valid())
        return false;
    // Checking stops at the first faulty level, so at most one message is reported.
    for (int level = 0; level < m_levels; ++level)
        if (!CheckLevel(level, report))
            return false;
    return true;
}

bool HouseDesignGrid::CheckLevel(int level, HouseGridReport* report) const
{
    // A storey the house does not have cannot be at fault; this is answered before the size check.
    if (level >= m_levels)
        return true;
    if (!Valid())
        return false;
    for (int x = 0; x < m_width; ++x)
        for (int y = 0; y < m_depth; ++y) {
            const HouseGridCell& c = Cell(x, y, level);
            // When both are illegal in one cell, the object is the one named.
            const char* fault = (c.objectGraphic && !c.objectOk) ? "Illegal Object!"
                                : (c.floorGraphic && !c.floorOk) ? "Illegal Floor!"
                                                                 : nullptr;
            if (fault) {
                // The report is optional; without one the caller still gets the verdict.
                if (report)
                    report->systemMessage(fault, REPORT_HUE, REPORT_FONT);
                return false;
            }
        }
    return true;
}
