/*
 * Keeps one shared list of component offsets and turns it into preview objects on request.
 * SetMulti or SetObjectList fills the list and makes the preview active, ShowAt creates a set of
 * ghosts from it, and DeleteGhosts destroys the ghosts on the preview list. ShowAt does not remove
 * earlier ghosts, so DeleteGhosts has to run between two calls or the sets pile up. Cancel drops
 * the component list but leaves ghosts already placed.
 */
#include "world/PlacementPreview.h"

#include "world/HouseDesigner.h"
#include "world/Multi.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/PreviewObj.h"

struct PlacementPreview::State {
    int32_t lastX = -1;
    int32_t lastY = 0;
    int32_t lastZ = 0;
    bool loaded = false;
    std::string name; // "multi" or "objlist"
    std::vector<PreviewComponent> components;
};

PlacementPreview::State& PlacementPreview::state()
{
    static State s;
    return s;
}

bool PlacementPreview::SetMulti(int multiId, int x, int y, int z)
{
    std::vector<MultiRecord> records;
    // The records go into a local vector first, so a failed load returns before the current
    // preview is touched.
    if (!GetMultiRecords(multiId, records))
        return false;
    State& s = state();
    s.components.clear();
    s.name = "multi";
    // Offsets are record minus anchor: a record at x 3 with anchor 1 is stored as 2, and
    // ShowAt(100, y) puts it at 102.
    for (const MultiRecord& r : records)
        s.components.push_back({static_cast<int16_t>(r.x - x), static_cast<int16_t>(r.y - y),
                                static_cast<int16_t>(r.z - z), r.graphic, 0});
    s.lastX = -1;
    s.loaded = true;
    return true;
}

bool PlacementPreview::SetObjectList(size_t count, const int32_t* records, int x, int y, int z)
{
    State& s = state();
    s.components.clear();
    s.name = "objlist";
    // A null `records` skips the loop, yet the preview still becomes active, with an empty list.
    for (size_t i = 0; i < count && records; ++i) {
        const int32_t* r = records + i * 5;
        // Coordinates are cut to signed 16 bits before the anchor is subtracted: 65535 reads as
        // -1, and with x = 2 the offset is -3.
        s.components.push_back({static_cast<int16_t>(static_cast<int16_t>(r[2]) - x),
                                static_cast<int16_t>(static_cast<int16_t>(r[3]) - y),
                                static_cast<int16_t>(static_cast<int16_t>(r[4]) - z),
                                static_cast<uint16_t>(r[0]), static_cast<uint16_t>(r[1])});
    }
    s.lastX = -1;
    s.loaded = true;
    return true;
}

void PlacementPreview::ShowAt(int x, int y)
{
    State& s = state();
    if (!s.loaded)
        return;
    int base = 0;
    // While a house is designed the ghosts stand on the storey being built and count as having
    // no tile flags.
    const bool designing = HouseDesigner::Get().PreviewHeight(base);
    // The height is taken once, at the pointer's cell, so the pieces keep their relative heights
    // on uneven ground: base 10 with c.z 5 gives 15.
    if (!designing)
        base = CObjectManager::GetStackTopZ(x, y);
    for (const PreviewComponent& c : s.components) {
        auto* ghost = new CPreviewObj(c.graphic, x + c.x, y + c.y, c.hue, designing ? 0 : 1);
        ghost->drawHue = c.hue;
        ghost->PlaceInWorld(x + c.x, y + c.y, base + c.z);
        if (ghost->IsListed())
            DirtyRect_DrawItem(ghost);
    }
    s.lastX = x;
    s.lastY = y;
    s.lastZ = base;
}

void PlacementPreview::DeleteGhosts()
{
    WorldLists& w = CObjectManager::state().lists;
    // Deleting a ghost unlinks it and moves the head on, which is what ends this loop. It must not
    // run while the lists are tearing down, because the destructor then returns before unlinking.
    while (CPreviewObj* ghost = w.previewObjects.head) {
        // The ghost's area has to be marked while the object still exists.
        if (ghost->IsListed())
            DirtyRect_DrawItem(ghost);
        delete ghost;
    }
}

void PlacementPreview::Cancel()
{
    State& s = state();
    if (!s.loaded)
        return;
    s.components.clear();
    s.name.clear();
    s.loaded = false;
    s.lastZ = 0;
}

void PlacementPreview::SetHue(uint16_t hue)
{
    // Ghosts already placed keep their hue; the new one shows with the next ShowAt.
    for (PreviewComponent& c : state().components)
        c.hue = hue;
}

bool PlacementPreview::IsActive()
{
    return state().loaded;
}

const std::vector<PreviewComponent>& PlacementPreview::Components()
{
    return state().components;
}

const char* PlacementPreview::Name()
{
    // The pointer is good only until the name is next changed by a load or by Cancel.
    return state().name.c_str();
}
