/*
 * Keeps the state of one house being designed in the client and applies each edit to the local
 * component list while sending the matching command through a replaceable services object.
 * StartDesign() comes first, because it makes the part tables that placing and picking need. A
 * click enters at OnTarget(), which goes by the mode to erase, place or pick; placing passes
 * CanPlace() and PlaceAt(), then AddComponent() and RemoveComponent(), which keep the counts,
 * placeholder tiles and check grid in step. Storeys are derived from heights above the house's
 * base. The renderer's questions at the end are answered from the same state.
 */
#include "world/HouseDesigner.h"

#include "core/MemoryManager.h"
#include "core/ServiceSlot.h"
#include "render/DrawManager.h"
#include "world/Mobile.h"
#include "world/MultiCache.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/PlacementPreview.h"
#include "world/TileData.h"

#include <algorithm>
#include <climits>

namespace {

// HIDDEN and TRANSLUCENT are values for a component's designState, handed out through VIEW_STATES;
// 0 there is the plain view.
constexpr int HIDDEN = 4;
constexpr int TRANSLUCENT = 8;
constexpr int ILLEGAL_HUE = 43;
constexpr int MESSAGE_HUE = 946;
constexpr int MESSAGE_FONT = 1;
constexpr int WINDOW_X = 50;
constexpr int WINDOW_Y = 50;

namespace designstate {

struct DesignerState {
    HouseDesigner designer;
    ServiceSlot<HouseDesignerServices, NullHouseDesignerServices> services;
};

// The static is built on the first call, so designer and services exist whenever they are first
// asked for, whatever order other statics are built in.
DesignerState& designerState()
{
    static DesignerState s;
    return s;
}

} // namespace designstate

// A graphic outside 0 to 0x3FFF is not looked up and has height 0. Such a value, the unset
// selection -1 included, therefore counts as a floor in floorHeight().
int tileHeight(int graphic)
{
    return graphic >= 0 && graphic <= 0x3FFF ? TileData::Item(graphic).height : 0;
}

// Floor height: the parts a storey's floor is made of.
bool floorHeight(int graphic)
{
    // Heights 0 and 1 are floors, 2 and more are tall parts. Replacing, erasing, views and
    // placeholders all split a storey by this limit.
    return tileHeight(graphic) < 2;
}

CPlayerMobile* player()
{
    return CObjectManager::state().lists.player;
}

// How the parts of a storey are shown in each view: {floors, tall parts}.
constexpr int VIEW_STATES[7][2] = {{0, 0},      {0, TRANSLUCENT},           {0, HIDDEN},     {TRANSLUCENT, 0},
                                   {HIDDEN, 0}, {TRANSLUCENT, TRANSLUCENT}, {HIDDEN, HIDDEN}};

} // namespace

// ---------------------------------------------------------------------------------------------
// CDesignTileObj

CDesignTileObj::CDesignTileObj(int x, int y, int z, uint16_t hueIn)
{
    // The graphic and both hues are set before PlaceInWorld(), so the tile enters the world with
    // its looks complete.
    graphic = GRAPHIC;
    graphicInc = 0;
    hue = hueIn;
    drawHue = hueIn;
    UpdateDisplayGraphic();
    PlaceInWorld(x, y, z);
}

// While the object lists are torn down the tile leaves them alone; otherwise it takes itself out
// of the world, unless `detached` says that was done already.
CDesignTileObj::~CDesignTileObj()
{
    if (CObjectManager::state().lists.tearingDown)
        return;
    if (!detached)
        CObj::RemoveFromWorld();
}

uint32_t CDesignTileObj::GetTileFlags() const
{
    return CObj::GetTileFlags() | TILE_TRANSLUCENT;
}

// ---------------------------------------------------------------------------------------------
// State

HouseDesigner& HouseDesigner::Get()
{
    return designstate::designerState().designer;
}

void HouseDesigner::SetServices(HouseDesignerServices* services)
{
    designstate::designerState().services.install(services);
}

HouseDesignerServices& HouseDesigner::Services()
{
    return designstate::designerState().services.get();
}

// Returns to the state without a house and sends no command. The shown counts become -1, which no
// real count equals, so the next CountsChanged() answers true.
void HouseDesigner::Reset()
{
    destroyPlaceholders();
    m_grid.reset();
    m_tables.reset();
    m_mode = NONE;
    m_selected = -1;
    m_baseZ = UNSET_Z;
    std::fill(std::begin(m_views), std::end(m_views), 0);
    m_house = 0;
    m_highlights.clear();
    m_components = m_fixtures = 0;
    m_shownComponents = m_shownFixtures = -1;
    m_boundsCached = false;
}

// The house is kept by serial and looked up on each call, so no pointer to it is held between
// calls. Callers must expect null.
CDynamicObj* HouseDesigner::house() const
{
    return m_house ? CObjectManager::GetObjBySerial(m_house) : nullptr;
}

// The base height is taken from the house the first time it is found and then kept until m_baseZ
// is unset. Without a house the answer is 0, and that 0 is not stored, so a later call can still
// pick up the real height.
int HouseDesigner::baseZ()
{
    if (m_baseZ == UNSET_Z)
        if (CDynamicObj* h = house())
            m_baseZ = h->locZ;
    return m_baseZ == UNSET_Z ? 0 : m_baseZ;
}

void HouseDesigner::sendArgs(uint16_t sub, std::initializer_list<uint32_t> args)
{
    Services().sendCommand(sub, std::vector<uint32_t>(args));
}

// ---------------------------------------------------------------------------------------------
// Bounds, storeys and limits

bool HouseDesigner::multiBounds(int multiId, Bounds& out)
{
    // The bounds are offsets from the house's origin. `out` is written only on success; a multi
    // without records gives false.
    std::vector<MultiRecord> records;
    if (!GetMultiRecords(multiId, records) || records.empty())
        return false;
    // The extremes are reversed at the start so that the first record sets all four sides.
    Bounds b{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
    for (const MultiRecord& r : records) {
        b.minX = std::min<int>(b.minX, r.x);
        b.maxX = std::max<int>(b.maxX, r.x);
        b.minY = std::min<int>(b.minY, r.y);
        b.maxY = std::max<int>(b.maxY, r.y);
    }
    // Records with y from -3 to 3 give maxY 4. Code that wants the house proper must therefore
    // stop at maxY - 1 or compare with `<`.
    ++b.maxY; // the row in front of the house
    out = b;
    return true;
}

// Gives the designed house's bounds in world cells, front row included. They are worked out once
// and kept, so m_boundsCached has to be cleared when another house is taken up, or the old house's
// bounds would be returned.
bool HouseDesigner::GetHouseBounds(Bounds& out)
{
    CDynamicObj* h = house();
    if (!h || !h->multiComponents)
        return false;
    if (m_boundsCached) {
        out = m_bounds;
        return true;
    }
    Bounds b;
    if (!multiBounds(h->multiComponents->multiId, b))
        return false;
    b.minX += h->locX;
    b.maxX += h->locX;
    b.minY += h->locY;
    b.maxY += h->locY;
    m_bounds = b;
    m_boundsCached = true;
    out = b;
    return true;
}

// Tests the bounding rectangle, front row included, not the actual components; an empty cell
// inside the rectangle still counts. The first match in the list is returned.
CDynamicObj* HouseDesigner::FindHouseAt(int x, int y)
{
    for (CDynamicObj* d = CObjectManager::state().lists.dynamicObjects.head; d; d = d->nextDynamic) {
        Bounds b;
        if (!d->multiComponents || !multiBounds(d->multiComponents->multiId, b))
            continue;
        if (x >= d->locX + b.minX && x <= d->locX + b.maxX && y >= d->locY + b.minY && y <= d->locY + b.maxY)
            return d;
    }
    return nullptr;
}

int HouseDesigner::LevelCount()
{
    Bounds b;
    if (!GetHouseBounds(b))
        return 3;
    // The depth leaves out the extra front row, so it has no + 1. With minY 0 and maxY 14 the
    // depth is 14, which already gives four storeys; 13 by 13 gives three.
    const int width = b.maxX - b.minX + 1, depth = b.maxY - b.minY;
    return width >= 14 || depth >= 14 ? 4 : 3;
}

// The limit applies to parts other than doors and teleporters, which CanPlace() checks against
// MaxFixtures(). Without bounds it is 0, so nothing more fits.
int HouseDesigner::MaxComponents()
{
    Bounds b;
    if (!GetHouseBounds(b))
        return 0;
    const int w = b.maxX - b.minX + 1, d = b.maxY - b.minY, s = LevelCount();
    const int a = (w - 1) * (d - 1);
    // For a 7 by 7 house, s is 3 and a is 36: 3 * (36 + 28 - 4) = 180, plus a quarter of 108 = 27,
    // plus 14 + 21 - 5 = 30, which makes 237.
    return s * (a + 2 * (w + d) - 4) + static_cast<int>(s * a * 0.25) + 2 * d + 3 * w - 5;
}

// Asking also marks the present counts as shown, so a second call without an edit between answers
// false. It suits one asker; a second one would miss changes.
bool HouseDesigner::CountsChanged()
{
    const bool changed = m_components != m_shownComponents || m_fixtures != m_shownFixtures;
    m_shownComponents = m_components;
    m_shownFixtures = m_fixtures;
    return changed;
}

// The storey follows from the player's height, not from a stored choice. Level 0 means below the
// first storey's floor, and is also the answer outside design mode.
int HouseDesigner::CurrentLevel()
{
    CPlayerMobile* p = player();
    if (!p || !InDesignMode())
        return 0;
    const int d = p->locZ - baseZ();
    // Storey floors lie 7, 27, 47 and 67 above the base. A player 26 above it is on storey 1, one
    // 27 above it on storey 2.
    return d < 7 ? 0 : d < 27 ? 1 : d < 47 ? 2 : d < 67 ? 3 : 4;
}

// Together with LevelHighZ() this cuts the height into bands without gaps, both ends included:
// base to base + 6 for level 0, + 7 to + 26 for storey 1, + 27 to + 46 for storey 2.
int HouseDesigner::LevelLowZ(int level)
{
    return level <= 0 ? baseZ() : baseZ() + 20 * level - 13;
}

int HouseDesigner::LevelHighZ(int level)
{
    return level <= 0 ? baseZ() + 6 : baseZ() + 20 * level + 6;
}

void HouseDesigner::CountComponents()
{
    m_shownComponents = m_shownFixtures = -1;
    m_components = m_fixtures = 0;
    CDynamicObj* h = house();
    if (!h || !h->multiComponents)
        return;
    for (const MultiComponentEntry& e : h->multiComponents->Entries()) {
        // Graphics 0 and 1 are not counted. AddComponent() and RemoveComponent() use the same
        // test, and the three must agree or the running counts drift from a fresh count.
        if (!e.object || e.object->graphic <= 1)
            continue;
        ++m_components;
        // A fixture is counted in both numbers; the ordinary parts are m_components - m_fixtures.
        if (isDoorOrTeleporter(e.object->graphic))
            ++m_fixtures;
    }
}

// A set mode is not enough: when the component list has an owner, the player must also stand
// within the bounds. Stepping outside makes this false while m_mode and m_house stay, and stepping
// back makes it true again.
bool HouseDesigner::InDesignMode()
{
    CDynamicObj* h = house();
    if (!h || m_mode == NONE)
        return false;
    if (h->multiComponents && h->multiComponents->owner) {
        CPlayerMobile* p = player();
        Bounds b;
        if (!p || !GetHouseBounds(b) || p->locX < b.minX || p->locX > b.maxX || p->locY < b.minY ||
            p->locY > b.maxY)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Starting and ending

void HouseDesigner::StartDesign(uint32_t serial)
{
    // The old house's remains go before the new serial is used: house() needs m_house, and the
    // bounds and base height must be unset so that they are read from the new house.
    m_tables = std::make_unique<HousePartTables>();
    destroyPlaceholders();
    m_house = serial;
    m_components = m_fixtures = 0;
    m_shownComponents = m_shownFixtures = -1;
    m_boundsCached = false;
    m_baseZ = UNSET_Z;
    m_grid.reset();
    Bounds b;
    // The grid stays null when the house or its multi data is not there. Every use of m_grid has
    // to allow for that.
    if (CDynamicObj* h = house(); h && GetHouseBounds(b))
        m_grid = std::make_unique<HouseDesignGrid>(h->locX, h->locY, h->locZ, b.minX, b.maxX, b.minY, b.maxY,
                                                   LevelCount());
    CountComponents();
    rebuildGrid();
    m_mode = IDLE;
    Services().openDesignWindow(WINDOW_X, WINDOW_Y);
    RebuildFloorPlaceholders();
    DrawManager::RedrawAll();
}

void HouseDesigner::SetMode(int mode)
{
    if (mode == NONE) {
        // Resetting the views and clearing the highlights both reach the components through
        // house(), so m_house may be zeroed only after them.
        setAllViews(0);
        ClearHighlights();
        if (m_mode != NONE)
            EndTool();
        m_baseZ = UNSET_Z;
        m_selected = -1;
        m_house = 0;
    }
    m_mode = mode;
}

void HouseDesigner::CloseDesign()
{
    // m_mode is left as it is; with m_house at 0, InDesignMode() is false all the same.
    m_house = 0;
    m_components = m_fixtures = 0;
    m_shownComponents = m_shownFixtures = -1;
    m_boundsCached = false;
    m_grid.reset();
    if (!CObjectManager::state().lists.tearingDown)
        destroyPlaceholders();
    DrawManager::RedrawAll();
    if (player())
        sendArgs(CMD_CLOSE, {});
}

// Ends the design locally: the window, tool, views, counts, grid and placeholders go, and unlike
// CloseDesign() no CMD_CLOSE is sent.
void HouseDesigner::EndDesign()
{
    Services().closeDesignWindow();
    SetMode(NONE);
    m_components = m_fixtures = 0;
    m_shownComponents = m_shownFixtures = -1;
    m_boundsCached = false;
    m_grid.reset();
    destroyPlaceholders();
}

void HouseDesigner::DesignArrived(uint32_t serial)
{
    if (serial != m_house || !InDesignMode())
        return;
    // The stored views are written onto the components the list holds now. Counts, grid and
    // placeholders are then worked out from that same list rather than adjusted.
    RefreshLevels();
    CountComponents();
    rebuildGrid();
    RebuildFloorPlaceholders();
}

void HouseDesigner::rebuildGrid()
{
    if (m_grid)
        m_grid->BuildFromMulti(m_house);
}

// ---------------------------------------------------------------------------------------------
// Local edits

void HouseDesigner::AddComponent(uint32_t serial, const MultiComponentRecord& r)
{
    CDynamicObj* h = CObjectManager::GetObjBySerial(serial);
    if (!h || !h->multiComponents)
        return;
    MultiComponentList* list = h->multiComponents;
    // The hue is not part of the search, so the same graphic at the same place is a duplicate even
    // in another hue, and nothing changes.
    if (list->Find(r.x, r.y, r.z, r.graphic))
        return;
    AddMultiRecord(h, r.x, r.y, r.z, r.graphic, list->extent, false, 1, r.hue);
    MultiCache::AddComponent(serial, r);
    // A real floor takes the place of the placeholder that marked the empty cell;
    // RemoveComponent() does the reverse.
    if (floorHeight(r.graphic))
        removePlaceholdersAt(h->locX + r.x, h->locY + r.y, h->locZ + r.z);
    h->MoveTo(h->locX, h->locY, h->locZ);
    list->PlaceAll(h->locX, h->locY, h->locZ);
    if (r.graphic > 1) {
        ++m_components;
        if (isDoorOrTeleporter(r.graphic))
            ++m_fixtures;
    }
    if (serial == m_house)
        rebuildGrid();
}

void HouseDesigner::RemoveComponent(uint32_t serial, const MultiComponentRecord& r)
{
    CDynamicObj* h = CObjectManager::GetObjBySerial(serial);
    // Nothing else is touched when the list has no such component, so the counts and the cache
    // follow real removals only.
    if (!h || !h->multiComponents || !h->multiComponents->Remove(r))
        return;
    MultiCache::RemoveComponent(serial, r);
    if (floorHeight(r.graphic) && serial == m_house)
        AddPlaceholder(h->locX + r.x, h->locY + r.y, h->locZ + r.z);
    h->MoveTo(h->locX, h->locY, h->locZ);
    h->multiComponents->PlaceAll(h->locX, h->locY, h->locZ);
    if (r.graphic > 1) {
        // The counts are held at 0 or above.
        m_components = std::max(0, m_components - 1);
        if (isDoorOrTeleporter(r.graphic))
            m_fixtures = std::max(0, m_fixtures - 1);
    }
    if (serial == m_house)
        rebuildGrid();
}

void HouseDesigner::ReplaceAt(const MultiComponentRecord& r, int span)
{
    CDynamicObj* h = house();
    if (!h || !h->multiComponents)
        return;
    // Only parts of the same kind are replaced: a new floor leaves a wall in the cell alone, and a
    // new wall leaves the floor.
    bool floor = floorHeight(r.graphic);
    if (m_mode == STAIRCASE) {
        // A staircase clears floors whatever the height of its own piece, and over two storeys.
        // With r.z 7 and span 20 the range grows from 7-26 to 7-46, so the floor at 27 goes and
        // the stairs open into the storey above. Tall parts in the way were refused by CanPlace().
        floor = true;
        span += 20;
    }
    for (bool again = true; again;) {
        again = false;
        for (const MultiComponentEntry& e : h->multiComponents->Entries()) {
            if (!e.object || e.x != r.x || e.y != r.y || e.z < r.z || e.z > r.z + span - 1 ||
                floorHeight(e.object->graphic) != floor)
                continue;
            // Removing changes the list being walked, so the walk stops here and starts again from
            // the beginning until a pass finds nothing to replace.
            RemoveComponent(m_house, {e.object->graphic, e.object->hue, e.x, e.y, e.z});
            again = true;
            break;
        }
    }
    AddComponent(m_house, r);
}

// ---------------------------------------------------------------------------------------------
// Placing

bool HouseDesigner::AnyComponentInBox(int x0, int y0, int x1, int y1, int zLow, int zHigh, bool tall,
                                      const HouseComponentTable* table)
{
    // The box is in world cells and heights with all edges included. `tall` passes over floors,
    // and a table, when given, narrows the search to its tiles.
    CDynamicObj* h = house();
    if (!h || !h->multiComponents)
        return false;
    for (const MultiComponentEntry& e : h->multiComponents->Entries()) {
        if (!e.object)
            continue;
        const int wx = h->locX + e.x, wy = h->locY + e.y, wz = h->locZ + e.z;
        if (wx < x0 || wx > x1 || wy < y0 || wy > y1 || wz < zLow || wz > zHigh)
            continue;
        if (tall && floorHeight(e.object->graphic))
            continue;
        if (table && !table->HasTile(e.object->graphic))
            continue;
        return true;
    }
    return false;
}

// Judges a world cell for the current tool and selection. It changes nothing, so the hover preview
// and the click can both ask it and get the same answer.
bool HouseDesigner::CanPlace(int x, int y)
{
    Bounds b;
    CDynamicObj* h = house();
    CPlayerMobile* p = player();
    if (!h || !p || !m_tables || !GetHouseBounds(b))
        return false;
    const int limit = MaxComponents();
    const int used = m_components - m_fixtures;
    switch (m_mode) {
    case PLACE:
    case PLACE_WALL: {
        // `y >= b.maxY` keeps ordinary parts out of the front row, which is left to stair pieces.
        if (x < b.minX || x > b.maxX || y < b.minY || y >= b.maxY)
            return false;
        if (AnyComponentInBox(x, y, x, y, p->locZ, p->locZ, false, &m_tables->stairs))
            return false;
        const CObj* floor = nullptr;
        const CObj* tall = nullptr;
        // Finds the floor and the tall part standing in the cell at exactly the player's height.
        // At most one of each is kept, the last in list order.
        for (const MultiComponentEntry& e : h->multiComponents->Entries())
            if (e.object && h->locX + e.x == x && h->locY + e.y == y && h->locZ + e.z == p->locZ)
                (tileHeight(e.object->graphic) <= 1 ? floor : tall) = e.object;
        const bool fixture = isDoorOrTeleporter(m_selected);
        const bool selectedFloor = IsFloorLikeTile(m_selected);
        const bool replaces = (floor && IsFloorLikeTile(floor->graphic) && selectedFloor &&
                               isDoorOrTeleporter(floor->graphic) == fixture) ||
                              (tall && !IsFloorLikeTile(tall->graphic) && !selectedFloor &&
                               isDoorOrTeleporter(tall->graphic) == fixture);
        // A part that takes the place of one of its own kind is allowed at once: neither the
        // limits nor the edge rules are asked again.
        if (replaces)
            return true;
        // Fixtures and ordinary parts have separate limits, so a full set of doors does not stop
        // walls, nor the other way round.
        if (!(fixture ? m_fixtures < MaxFixtures() : used < limit))
            return false;
        SuppInfoTable flags;
        flags.Load();
        // The corner has to be asked before the two edges, because its cell satisfies both edge
        // tests as well. Inner cells have no such condition.
        if (x == b.minX && y == b.minY)
            return flags.IsCorner(m_selected);
        if (x == b.minX)
            return flags.IsWestEdge(m_selected);
        if (y == b.minY)
            return flags.IsNorthEdge(m_selected);
        return true;
    }
    case STAIRCASE: {
        // The top storey takes no staircase, as it would lead to a storey the house does not have.
        if (CurrentLevel() == LevelCount())
            return false;
        std::vector<MultiRecord> records;
        if (!GetMultiRecords(m_selected, records) || records.empty())
            return false;
        // One record is left out of the sum. With a limit of 237 and 200 parts used, a staircase
        // of 37 records gives 236 and passes; 38 give 237 and are refused.
        if (used + static_cast<int>(records.size()) - 1 >= limit)
            return false;
        int fx0 = INT_MAX, fx1 = INT_MIN, fy0 = INT_MAX, fy1 = INT_MIN;
        for (const MultiRecord& r : records) {
            fx0 = std::min(fx0, x + r.x);
            fx1 = std::max(fx1, x + r.x);
            fy0 = std::min(fy0, y + r.y);
            fy1 = std::max(fy1, y + r.y);
        }
        // The whole footprint has to lie inside the west column, the north row and the front row,
        // none of which it may touch.
        if (fx0 <= b.minX || fy0 <= b.minY || fx1 > b.maxX || fy1 >= b.maxY)
            return false;
        const int level = CurrentLevel();
        // Looks for tall parts through this storey and the next, from + 7 to + 46 on storey 1.
        // Floors do not block, since ReplaceAt() takes them away.
        return !AnyComponentInBox(fx0, fy0, fx1, fy1, LevelLowZ(level), LevelHighZ(level) + 20, true,
                                  nullptr);
    }
    case STAIR_PIECE:
        // Single stair pieces go in the front row alone, not in its westmost cell, and only while
        // the player is on the ground or the first storey.
        return x > b.minX && x <= b.maxX && y == b.maxY && CurrentLevel() <= 1 && used < limit;
    default:
        return false;
    }
}

bool HouseDesigner::PlaceAt(int x, int y)
{
    CDynamicObj* h = house();
    if (!h || !h->multiComponents || !CanPlace(x, y))
        return false;
    const int level = CurrentLevel();
    // A stair piece stands at the base height even when the player is on the first storey. Other
    // parts go to the storey's floor, so storey 2 gives base + 27. PreviewHeight() must follow the
    // same rule, or the preview would float apart from the placed part.
    const int lowZ = (m_mode == STAIR_PIECE || level == 0) ? baseZ() : baseZ() + 20 * level - 13;
    const auto dx = static_cast<int16_t>(x - h->locX), dy = static_cast<int16_t>(y - h->locY),
               dz = static_cast<int16_t>(lowZ - h->locZ);
    if (m_mode == STAIRCASE) {
        // The offsets can be negative and are sign-extended: -3 is sent as 0xFFFFFFFD. The height
        // is not sent; dz serves the local edit.
        sendArgs(CMD_STAIRCASE,
                 {static_cast<uint32_t>(m_selected), static_cast<uint32_t>(dx), static_cast<uint32_t>(dy)});
        PlaceStaircaseLocally(dx, dy, dz);
        return true;
    }
    // A part already there is neither sent nor added again.
    if (h->multiComponents->Find(dx, dy, dz, m_selected))
        return false;
    sendArgs(CMD_PLACE,
             {static_cast<uint32_t>(m_selected), static_cast<uint32_t>(dx), static_cast<uint32_t>(dy)});
    ReplaceAt({static_cast<uint16_t>(m_selected), 0, dx, dy, dz}, 20);
    return true;
}

void HouseDesigner::PlaceStaircaseLocally(int16_t dx, int16_t dy, int16_t dz)
{
    // ReplaceAt() goes by m_mode to open the floor above, so this has to run while the mode is
    // still STAIRCASE.
    std::vector<MultiRecord> records;
    GetMultiRecords(m_selected, records);
    // Every record, shown or not: the server adds the whole staircase to the design.
    for (const MultiRecord& r : records)
        ReplaceAt({r.graphic, 0, static_cast<int16_t>(dx + r.x), static_cast<int16_t>(dy + r.y),
                   static_cast<int16_t>(dz + r.z)},
                  20);
}

// ---------------------------------------------------------------------------------------------
// Erasing

int HouseDesigner::GetStairPieceKind(int tile) const
{
    if (!m_tables)
        return -1;
    // Answers 0 for tiles[8], 1 to 4 for tiles[0] to tiles[3], and -1 for anything else.
    // RemoveStaircase() takes 1 to 4 as the direction of the flight and 0 as a piece that tells
    // none.
    for (const HousePartRecord& r : m_tables->stairs.Records()) {
        if (r.tiles[8] == tile)
            return 0;
        for (int i = 0; i < 4; ++i)
            if (r.tiles[static_cast<size_t>(i)] == tile)
                return i + 1;
    }
    return -1;
}

bool HouseDesigner::EraseObject(CObj* clicked)
{
    CDynamicObj* h = house();
    if (!h || !h->multiComponents || !clicked || !PointerRegistry::state().IsValid(clicked) ||
        !clicked->IsObject())
        return false;
    // The tool is armed again before the part goes, so erasing can carry on with the next click,
    // and the old highlights are cleared while their parts still exist.
    if (m_mode == ERASE)
        ArmEraseTool();
    const int level = CurrentLevel();
    // Level 0 and storey 1 share one band, base to base + 26, so parts at the foundation's height
    // can be erased from the first storey. hoverErase() uses the same band.
    const int low = level <= 1 ? baseZ() : LevelLowZ(level);
    const int high = level <= 1 ? baseZ() + 26 : LevelHighZ(level);
    if (clicked->locZ < low || clicked->locZ > high)
        return false;
    const MultiComponentEntry* hit = nullptr;
    // Only a component of the designed house may be erased; any other object finds no entry.
    for (const MultiComponentEntry& e : h->multiComponents->Entries())
        if (e.object == clicked)
            hit = &e;
    if (!hit)
        return false;
    // A copy is needed because `hit` points into the list that RemoveComponent() changes, while
    // the steps below still use the part's place and graphic.
    const MultiComponentRecord record{clicked->graphic, clicked->drawHue, hit->x, hit->y, hit->z};
    sendArgs(CMD_ERASE, {record.graphic, static_cast<uint32_t>(record.x), static_cast<uint32_t>(record.y),
                         static_cast<uint32_t>(record.z)});
    const bool wasFloor = tileHeight(record.graphic) <= 1;
    RemoveComponent(m_house, record);
    Bounds b;
    const bool frontRow = GetHouseBounds(b) && h->locY + record.y == b.maxY;
    // A stair piece in the front row was placed singly and goes alone while the player is on level
    // 0 or 1. Any other stair piece takes its whole staircase with it.
    if (isStairPiece(record.graphic) && !(level <= 1 && frontRow))
        RemoveStaircase(record);
    // The first storey is not left with a hole: an erased floor there is followed by the plain
    // floor tile at the same place.
    if (level == 1 && wasFloor)
        AddComponent(m_house, {FLOOR_TILE, 0, record.x, record.y, record.z});
    return true;
}

// Finds the foot of the flight from one piece, which has already been removed, and clears the four
// cells of the run. Works on offsets from the house.
void HouseDesigner::RemoveStaircase(const MultiComponentRecord& piece)
{
    CDynamicObj* h = house();
    if (!h || !h->multiComponents)
        return;
    const int level = CurrentLevel();
    const int storeyZ = m_baseZ == UNSET_Z ? 0 : LevelLowZ(level);
    int kind = GetStairPieceKind(piece.graphic);
    int pz = h->locZ + piece.z;
    // Steps rise by 5, so d is the piece's step number above the storey's floor: a piece 10 above
    // it has d = 2.
    int d = (pz - storeyZ) / 5;
    // A piece of kind 0 says nothing about the direction, so the column is climbed 5 at a time
    // until a piece of kind 1 to 4 turns up. A gap in the column, or the fourth step still being
    // of kind 0, leaves the staircase alone.
    while (kind == 0 && d < 3) {
        pz += 5;
        ++d;
        int next = -1;
        for (const MultiComponentEntry& e : h->multiComponents->Entries())
            if (e.object && e.x == piece.x && e.y == piece.y && h->locZ + e.z == pz &&
                !floorHeight(e.object->graphic) && isStairPiece(e.object->graphic))
                next = GetStairPieceKind(e.object->graphic);
        if (next < 0)
            return;
        kind = next;
    }
    int x = piece.x, y = piece.y, sx = 0, sy = 0;
    // The start is moved back by d cells to the lowest step and the walk then goes the way the
    // flight rises. Kind 1 at y = 4 with d = 2 starts at y = 6 and clears 6, 5, 4 and 3.
    switch (kind) {
    case 1:
        y += d;
        sy = -1;
        break;
    case 3:
        y -= d;
        sy = 1;
        break;
    case 2:
        x -= d;
        sx = 1;
        break;
    case 4:
        x += d;
        sx = -1;
        break;
    default:
        return;
    }
    for (int i = 0; i < 4; ++i, x += sx, y += sy) {
        RemoveAllAt(x, y, false);
        // Placing the staircase took the floors out of these cells; on storey 1 they are filled
        // again. A cell that still has this tile is unaffected, as AddComponent() ignores
        // duplicates.
        if (level == 1)
            AddComponent(m_house, {FLOOR_TILE, 0, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                   static_cast<int16_t>(LevelLowZ(1) - h->locZ)});
    }
}

// Takes x and y as offsets from the house, not world cells, and clears the current storey's band.
// As in ReplaceAt(), the walk restarts after each removal.
void HouseDesigner::RemoveAllAt(int x, int y, bool floorsToo)
{
    CDynamicObj* h = house();
    if (!h || !h->multiComponents)
        return;
    const int level = CurrentLevel();
    for (bool again = true; again;) {
        again = false;
        for (const MultiComponentEntry& e : h->multiComponents->Entries()) {
            const int wz = h->locZ + e.z;
            if (!e.object || e.x != x || e.y != y || wz < LevelLowZ(level) || wz > LevelHighZ(level) ||
                (!floorsToo && floorHeight(e.object->graphic)))
                continue;
            RemoveComponent(m_house, {e.object->graphic, e.object->hue, e.x, e.y, e.z});
            again = true;
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tools

void HouseDesigner::armTool(int mode)
{
    // Whatever tool was active is ended first, so arming the same tool again is a clean restart.
    Services().endTargeting();
    ClearHighlights();
    // The next hover is worked out afresh for the new tool.
    m_hoverX = m_hoverY = -1;
    m_hoverItem = nullptr;
    const bool placing = mode == PLACE || mode == PLACE_WALL || mode == STAIR_PIECE;
    // Placing tools need a selection. Without one the targeting stays ended and no preview is left
    // behind.
    if ((placing || mode == STAIRCASE) && m_selected < 0) {
        PlacementPreview::Cancel();
        return;
    }
    Services().beginTargeting();
    if (placing) {
        const int32_t ghost[5] = {m_selected, 0, 0, 0, 0};
        PlacementPreview::SetObjectList(1, ghost, 0, 0, 0);
    } else if (mode != STAIRCASE || !PlacementPreview::SetMulti(m_selected, 0, 0, 0)) {
        // Reached for erasing and picking, which have no preview, and for a staircase whose multi
        // could not be set as one.
        PlacementPreview::Cancel();
    }
}

void HouseDesigner::ArmPlaceTool()
{
    armTool(m_mode);
}

void HouseDesigner::ArmEraseTool()
{
    armTool(ERASE);
}

// The mode passed on only decides what is armed. m_mode is not changed, and OnTarget() goes by
// m_mode, so the caller must set that as well.
void HouseDesigner::ArmPickTool()
{
    armTool(PICK);
}

void HouseDesigner::ArmStairsTool()
{
    armTool(STAIRCASE);
}

void HouseDesigner::EndTool()
{
    Services().endTargeting();
    ClearHighlights();
    PlacementPreview::Cancel();
}

void HouseDesigner::ClearHighlights()
{
    // Each highlighted part is drawn again without its hue.
    if (CDynamicObj* h = house(); h && h->multiComponents)
        for (const HouseHighlight& hl : m_highlights)
            for (const MultiComponentEntry& e : h->multiComponents->Entries())
                if (e.object && e.object->graphic == hl.graphic && e.object->locX == hl.x &&
                    e.object->locY == hl.y && e.object->locZ == hl.z && e.object->IsListed())
                    DirtyRect_DrawItem(e.object);
    m_highlights.clear();
}

void HouseDesigner::addHighlight(CObj* obj, uint16_t hue)
{
    // The part is remembered by graphic and position rather than by pointer. If it is removed
    // meanwhile, the entry simply matches nothing in ClearHighlights() and GetDesignHue().
    m_highlights.push_back({obj->graphic, hue, obj->locX, obj->locY, obj->locZ});
    if (obj->IsListed())
        DirtyRect_DrawItem(obj);
}

// Height counts four to a unit: a player drawn 27 above the base gives 108.
int HouseDesigner::GetViewZOffset()
{
    CPlayerMobile* p = player();
    return p ? (p->drawZ - baseZ()) * 4 : 0;
}

void HouseDesigner::OnTarget(CObj* clicked)
{
    // The house may have gone since the tool was armed; the click is then dropped and the serial
    // forgotten.
    if (!house()) {
        m_house = 0;
        return;
    }
    switch (m_mode) {
    case ERASE:
        EraseObject(clicked);
        break;
    case PLACE:
    case PLACE_WALL:
    case STAIR_PIECE:
        PlaceAtCursor();
        break;
    case STAIRCASE:
        PlaceStairsAtCursor();
        break;
    case PICK:
        PickObject(clicked);
        break;
    default:
        break;
    }
}

bool HouseDesigner::PlaceAtCursor()
{
    // Arming comes before placing and does not depend on its result, so a refused cell leaves the
    // tool ready for another try.
    ArmPlaceTool();
    return placeAtPointer();
}

bool HouseDesigner::PlaceStairsAtCursor()
{
    ArmStairsTool();
    return placeAtPointer();
}

bool HouseDesigner::placeAtPointer()
{
    int x = -1, y = -1;
    if (!Services().pointerCell(GetViewZOffset(), x, y))
        return false;
    if (!CanPlace(x, y)) {
        // Forced, so the highlights and the preview's hue are renewed even if the pointer has not
        // left the cell.
        UpdateHover(true);
        return false;
    }
    return PlaceAt(x, y);
}

bool HouseDesigner::PickObject(CObj* clicked)
{
    if (!clicked || !PointerRegistry::state().IsValid(clicked) || !clicked->IsObject() || !m_tables)
        return false;
    HousePartKind kind{};
    int key = 0, category = 0;
    // A part that belongs to no table cannot be shown in the window, so nothing is picked.
    if (!m_tables->FindTile(clicked->graphic, kind, key, category))
        return false;
    // Only wall records are searched for alternates; the flag tells whether the clicked graphic is
    // one of them.
    bool alternate = false;
    if (kind == HOUSE_WALLS)
        if (const HousePartRecord* r = m_tables->walls.FindTile(clicked->graphic))
            alternate = std::find(r->alternates.begin(), r->alternates.end(), clicked->graphic) !=
                        r->alternates.end();
    Services().showPartInWindow(clicked->graphic, kind, category, key, alternate);
    return true;
}

void HouseDesigner::UpdateHover(bool force)
{
    // hoverErase() and hoverPlace() use the house and its components without asking again, so this
    // test has to stay ahead of them.
    CDynamicObj* h = house();
    if (!h || !h->multiComponents)
        return;
    if (m_mode == ERASE)
        hoverErase(force);
    else if (m_mode == PLACE || m_mode == PLACE_WALL || m_mode == STAIRCASE || m_mode == STAIR_PIECE)
        hoverPlace(force);
}

void HouseDesigner::hoverErase(bool force)
{
    CObj* item = Services().objectAtPointer();
    if (item == m_hoverItem && !force)
        return;
    // The item is stored for comparing addresses. It is used as an object only after
    // PointerRegistry has confirmed it below.
    m_hoverItem = item;
    ClearHighlights();
    CDynamicObj* h = house();
    if (!item || !PointerRegistry::state().IsValid(item))
        return;
    const int level = CurrentLevel();
    const int low = level <= 1 ? baseZ() : LevelLowZ(level);
    const int high = level <= 1 ? baseZ() + 26 : LevelHighZ(level);
    for (const MultiComponentEntry& e : h->multiComponents->Entries())
        if (e.object == item && item->locZ >= low && item->locZ <= high)
            addHighlight(e.object, 38);
}

void HouseDesigner::hoverPlace(bool force)
{
    int x = -1, y = -1;
    if (!Services().pointerCell(GetViewZOffset(), x, y))
        return;
    if (x == m_hoverX && y == m_hoverY && !force)
        return;
    m_hoverX = x;
    m_hoverY = y;
    ClearHighlights();
    CDynamicObj* h = house();
    const int level = CurrentLevel();
    int low = LevelLowZ(level), high = LevelHighZ(level);
    // A staircase reaches into the next storey, so the parts there are looked at too, as in
    // CanPlace().
    if (m_mode == STAIRCASE)
        high += 20;
    // The piece will stand at the base height although the player is on storey 1, so the ground
    // band is searched instead.
    if (m_mode == STAIR_PIECE && level == 1) {
        low = LevelLowZ(0);
        high = LevelHighZ(0);
    }
    int fx0 = x, fx1 = x, fy0 = y, fy1 = y;
    if (m_mode == STAIRCASE) {
        Bounds foot;
        if (multiBounds(m_selected, foot)) {
            fx0 = x + foot.minX;
            fx1 = x + foot.maxX;
            fy0 = y + foot.minY;
            fy1 = y + foot.maxY - 1; // without the extra row
        }
    }
    // Decided by height, as in ReplaceAt(), so the highlights for a tall selection show parts of
    // the kind it would replace.
    const bool selectedFloor = floorHeight(m_selected);
    for (const MultiComponentEntry& e : h->multiComponents->Entries()) {
        CObj* o = e.object;
        if (!o || o->locZ < low || o->locZ > high || o->locX < fx0 || o->locX > fx1 || o->locY < fy0 ||
            o->locY > fy1)
            continue;
        const bool floor = floorHeight(o->graphic);
        // Under a staircase, floors get 52 because they will be taken out, and tall parts 38
        // because they block it. 38 is also the preview's hue when CanPlace() refuses the cell.
        if (m_mode == STAIRCASE)
            addHighlight(o, floor ? 52 : 38);
        else if (!floor && !selectedFloor && o->graphic != m_selected)
            addHighlight(o, 52);
    }
    PlacementPreview::SetHue(CanPlace(x, y) ? 0 : 38);
}

// ---------------------------------------------------------------------------------------------
// Commands and storeys

void HouseDesigner::SendCommand(Command command)
{
    sendArgs(command, {});
}

bool HouseDesigner::Commit()
{
    struct Report : HouseGridReport {
        void systemMessage(const char* text, int hue, int font) override
        {
            HouseDesigner::Services().systemMessage(text, hue, font);
        }
    } report;
    // A house whose multi data the installation lacks has no check grid: it is never judged here,
    // and the server has the last word on the commit.
    if (!m_grid || m_grid->IsLegal(&report)) {
        sendArgs(CMD_COMMIT, {});
        return true;
    }
    Services().systemMessage("House not legal, not committing!", MESSAGE_HUE, MESSAGE_FONT);
    return false;
}

void HouseDesigner::SelectLevel(int level)
{
    if (level < 1 || level > 4)
        return;
    // The level is only requested here; CurrentLevel() changes when the player's height does. All
    // views return to plain at the same time.
    sendArgs(CMD_LEVEL, {static_cast<uint32_t>(level)});
    ResetLevelViews();
}

void HouseDesigner::ResetLevelViews()
{
    std::fill(std::begin(m_views), std::end(m_views), 0);
    setAllViews(0);
}

void HouseDesigner::CycleLevelView(int level)
{
    if (level < 1 || level > 4)
        return;
    int& view = m_views[level - 1];
    // The seven views run in a circle, 6 being followed by 0. m_views starts at storey 1, hence
    // level - 1.
    view = (view + 1) % 7;
    applyView(level, view);
}

void HouseDesigner::RefreshLevels()
{
    for (int level = 1; level <= 4; ++level)
        applyView(level, m_views[level - 1]);
}

// Writes the view's state to each component in the storey's band and redraws the listed ones. View
// 3 makes floors translucent and leaves tall parts plain. Components below base + 7 belong to no
// storey here and are reached only by setAllViews().
void HouseDesigner::applyView(int level, int view)
{
    CDynamicObj* h = house();
    if (!h || !h->multiComponents || view < 0 || view > 6)
        return;
    for (const MultiComponentEntry& e : h->multiComponents->Entries()) {
        const int wz = h->locZ + e.z;
        if (!e.object || wz < LevelLowZ(level) || wz > LevelHighZ(level))
            continue;
        e.object->designState = VIEW_STATES[view][floorHeight(e.object->graphic) ? 0 : 1];
        if (e.object->IsListed())
            DirtyRect_DrawItem(e.object);
    }
}

// Covers every component whatever its height, but asks for no redraw, unlike applyView().
void HouseDesigner::setAllViews(int state)
{
    CDynamicObj* h = house();
    if (!h || !h->multiComponents)
        return;
    for (const MultiComponentEntry& e : h->multiComponents->Entries())
        if (e.object)
            e.object->designState = state;
}

// ---------------------------------------------------------------------------------------------
// Placeholders

void HouseDesigner::destroyPlaceholders()
{
    // The handles are emptied when a tile is released elsewhere, and deleting null does nothing,
    // so a tile is not deleted twice.
    for (const KeptPtr<CDesignTileObj>& p : m_placeholders)
        delete p.get();
    m_placeholders.clear();
}

void HouseDesigner::AddPlaceholder(int x, int y, int z)
{
    // Hued by the storey the height lies in, wherever in the storey it stands.
    static constexpr uint16_t STOREY_HUES[5] = {0, 0, 81, 86, 91};
    // A tile at base + 27 lies in storey 2 and gets 81. Heights below storey 2 keep hue 0.
    uint16_t hue = 0;
    for (int level = 2; level <= 4; ++level)
        if (z >= LevelLowZ(level) && z <= LevelHighZ(level))
            hue = STOREY_HUES[level];
    auto* tile = new CDesignTileObj(x, y, z, hue);
    m_placeholders.emplace_back(tile);
    CPlayerMobile* p = player();
    if (p && p->locZ >= z) {
        if (tile->IsListed())
            DirtyRect_DrawItem(tile);
    } else {
        // The constructor has put the tile into the world already. One above the player, or made
        // without a player, is taken out again but stays in the list, so
        // UpdatePlaceholderVisibility() can bring it back.
        tile->RemoveFromWorld();
    }
}

void HouseDesigner::prunePlaceholders()
{
    // The map manager releases what it takes for statics when its window moves; a placeholder
    // it took is only forgotten here.
    std::erase_if(m_placeholders, [](const KeptPtr<CDesignTileObj>& p) { return !p; });
}

void HouseDesigner::removePlaceholdersAt(int x, int y, int z)
{
    // Empty handles have to go first, because the comparison below reads through each one.
    prunePlaceholders();
    // A partition is used because the tiles sorted out must still be reachable through their
    // handles to be deleted; std::remove_if would leave unspecified values behind the kept range.
    auto kept = std::stable_partition(
        m_placeholders.begin(), m_placeholders.end(),
        [&](const KeptPtr<CDesignTileObj>& p) { return p->locX != x || p->locY != y || p->locZ != z; });
    for (auto it = kept; it != m_placeholders.end(); ++it)
        delete it->get();
    m_placeholders.erase(kept, m_placeholders.end());
}

void HouseDesigner::RebuildFloorPlaceholders()
{
    destroyPlaceholders();
    CDynamicObj* h = house();
    Bounds b;
    if (!h || !h->multiComponents || !GetHouseBounds(b))
        return;
    const int base = baseZ();
    // These are the floor heights of storeys 2 and 3, equal to LevelLowZ() of each. Storey 1 has
    // no placeholders, since erasing there puts a plain floor tile back.
    std::vector<int> storeys = {base + 27, base + 47};
    if (LevelCount() == 4)
        storeys.push_back(base + 67);
    // Never more cells than the check grid holds, however large the multi data says the house is.
    const int lastX = std::min(b.maxX, b.minX + HouseDesignGrid::SIZE - 1);
    // The front row is dropped with maxY - 1, and the loops skip the west column and the north
    // row. Bounds of x 0 to 6 and y 0 to 7 give 6 by 6 tiles on each storey.
    const int lastY = std::min(b.maxY - 1, b.minY + HouseDesignGrid::SIZE - 1);
    for (int z : storeys)
        for (int y = b.minY + 1; y <= lastY; ++y)
            for (int x = b.minX + 1; x <= lastX; ++x)
                AddPlaceholder(x, y, z);
    for (const MultiComponentEntry& e : h->multiComponents->Entries())
        if (e.object && floorHeight(e.object->graphic))
            removePlaceholdersAt(h->locX + e.x, h->locY + e.y, h->locZ + e.z);
}

void HouseDesigner::UpdatePlaceholderVisibility()
{
    CPlayerMobile* p = player();
    if (!p)
        return;
    prunePlaceholders();
    for (const KeptPtr<CDesignTileObj>& handle : m_placeholders) {
        CDesignTileObj* tile = handle.get();
        if (!tile)
            continue;
        // Tiles at or below the player's height are shown, the same rule as in AddPlaceholder().
        // `detached` is checked both ways so that a tile is moved only when its state has to
        // change.
        if (tile->locZ > p->locZ) {
            if (!tile->detached)
                tile->RemoveFromWorld();
        } else if (tile->detached) {
            tile->PlaceInWorld(tile->locX, tile->locY, tile->locZ);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The renderer's questions

bool HouseDesigner::PreviewHeight(int& z)
{
    if (m_mode != PLACE && m_mode != PLACE_WALL && m_mode != STAIRCASE && m_mode != STAIR_PIECE)
        return false;
    if (!InDesignMode())
        return false;
    const int level = CurrentLevel();
    // Follows the height PlaceAt() will use. `z` is untouched when the answer is false.
    z = (m_mode == STAIR_PIECE || level == 0) ? baseZ() : LevelLowZ(level);
    return true;
}

int HouseDesigner::GetDesignHue(const CObj* obj)
{
    if (m_mode == NONE || !obj)
        return -1;
    // A highlight is looked up before legality, so a part that is both highlighted and illegal
    // shows the highlight's hue. -1 means the object keeps its own hue.
    if (!m_highlights.empty() && InDesignMode())
        for (const HouseHighlight& hl : m_highlights)
            if (hl.graphic == obj->graphic && hl.x == obj->locX && hl.y == obj->locY && hl.z == obj->locZ)
                return hl.hue;
    if (m_grid && !m_grid->IsLegalComponent(obj->graphic, obj->locX, obj->locY, obj->locZ))
        return ILLEGAL_HUE;
    return -1;
}

bool HouseDesigner::IsHiddenWhileDesigning(const CObj* obj)
{
    if (!obj || obj->IsPreview() || !InDesignMode())
        return false;
    // Asked for every drawn object: the designed house's components are told by their place
    // (houses never overlap) rather than by a walk of its whole list.
    Bounds b;
    if (obj->IsMultiComponent() && GetHouseBounds(b) && obj->locX >= b.minX && obj->locX <= b.maxX &&
        obj->locY >= b.minY && obj->locY <= b.maxY)
        return false;
    CPlayerMobile* p = player();
    // Objects up to 5 above the player's height stay visible: with the player at 27, one at 32 is
    // drawn and one at 33 is hidden. Without a player nothing is hidden.
    return p && obj->locZ > p->locZ + 5;
}
