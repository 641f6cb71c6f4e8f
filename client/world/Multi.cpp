/*
 * Builds the component objects of a multi, from the cached data files or from records handed in,
 * and places them in the world around the multi. Both builders replace the old component list and
 * pass their records one by one to AddMultiRecord, where the first shapes the multi itself and
 * later ones become components. Entries hold offsets rather than world positions, so a move places
 * the same list again at the new origin. The placed flag lets MoveMulti skip a multi that already
 * stands where it should.
 */
#include "world/Multi.h"

#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "world/HouseDesignGrid.h"
#include "world/Obj.h"
#include "world/ObjectPools.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint16_t readLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t readLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A new list takes the place of the multi's old one (cleared and freed).
MultiComponentList* replaceList(CDynamicObj* multi, int32_t multiId)
{
    delete multi->multiComponents;
    multi->multiComponents = new MultiComponentList();
    multi->multiComponents->multiId = multiId;
    return multi->multiComponents;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// MultiComponentList

MultiComponentList::~MultiComponentList()
{
    Clear();
}

// With keep set, entries are dropped without releasing their objects.
void MultiComponentList::releaseObject(CObj* object) const
{
    if (object && !keep)
        object->Release();
}

void MultiComponentList::Clear()
{
    for (MultiComponentEntry& entry : entries)
        releaseObject(entry.object);
    entries.clear();
    placed = 0;
    multiId = -1;
}

// Takes out the first match only. Offset, graphic and hue must all agree, and an entry without an
// object never matches.
bool MultiComponentList::Remove(const MultiComponentRecord& record)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->x != record.x || it->y != record.y || it->z != record.z || !it->object)
            continue;
        if (it->object->graphic != record.graphic || it->object->hue != record.hue)
            continue;
        releaseObject(it->object);
        entries.erase(it);
        return true;
    }
    return false;
}

void MultiComponentList::RemoveAt(int x, int y, int z)
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->x == x && it->y == y && it->z == z) {
            releaseObject(it->object);
            // erase returns the entry after the removed one, so stepping on here as well would
            // skip it.
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

// The result points into the vector and holds only until entries are next added or erased.
MultiComponentEntry* MultiComponentList::Find(int x, int y, int z, int graphic)
{
    for (MultiComponentEntry& entry : entries)
        if (entry.x == x && entry.y == y && entry.z == z && entry.object && entry.object->graphic == graphic)
            return &entry;
    return nullptr;
}

void MultiComponentList::PlaceAll(int x, int y, int z)
{
    for (MultiComponentEntry& entry : entries) {
        CObj* object = entry.object;
        if (!object)
            continue;
        if (!object->detached)
            object->RemoveFromWorld();
        // With the multi at 100, 200, 5, an entry at -2, 3, 0 lands at 98, 203, 5.
        object->PlaceInWorld(static_cast<int16_t>(x + entry.x), static_cast<int16_t>(y + entry.y),
                             static_cast<int16_t>(z + entry.z));
    }
    placed = 1;
}

void MultiComponentList::AddToGrid(HouseDesignGrid& grid) const
{
    grid.ClearGraphics();
    for (const MultiComponentEntry& entry : entries)
        if (entry.object)
            grid.Add(entry.x, entry.y, entry.z, entry.object->graphic);
}

MultiComponentEntry& MultiComponentList::Append(CObj* object, int x, int y, int z)
{
    entries.push_back({object, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
    AddMultiComp(object);
    return entries.back();
}

// ---------------------------------------------------------------------------------------------
// Building

void MzavaVunager::startup()
{
    VTReport::message("MzavaVunager::startup: begin.\n");
}

// The output is cleared before any check, so a failed call leaves it empty rather than holding an
// earlier multi's records.
bool GetMultiRecords(int multiId, std::vector<MultiRecord>& out)
{
    out.clear();
    if (multiId < 0)
        return false;
    int32_t length = 0, extra = 0;
    const uint8_t* data =
        CDHDCache::GetCacheItem(MULTI_INDEX_FILE, MULTI_DATA_FILE, multiId, &length, &extra);
    if (!data || length < 0)
        return false;
    // The division drops a partial record at the end of the data.
    const size_t count = static_cast<size_t>(length) / MULTI_RECORD_SIZE;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * MULTI_RECORD_SIZE;
        // The offsets are signed: a stored 0xFFFE becomes -2.
        out.push_back({readLE16(p), static_cast<int16_t>(readLE16(p + 2)),
                       static_cast<int16_t>(readLE16(p + 4)), static_cast<int16_t>(readLE16(p + 6)),
                       readLE32(p + 8)});
    }
    return true;
}

void AddMultiRecord(CDynamicObj* multi, int x, int y, int z, int graphic, int32_t& extent, bool first,
                    uint32_t flags, uint16_t hue)
{
    MultiComponentList* list = multi->multiComponents;
    // The first record gives the multi its own graphic and hue; its offsets and flags are ignored
    // and it adds no entry.
    if (first) {
        multi->SetGraphic(graphic);
        multi->hue = hue;
        multi->drawHue = hue;
        if (list)
            list->owner = multi;
        return;
    }
    // Later records whose flags are not 1 create no object and do not widen the extent.
    if (flags != 1 || !list)
        return;
    CObj* component = NewMultiComponentObj();
    component->SetGraphic(graphic);
    component->SetMultiComponent();
    list->Append(component, x, y, z);
    // The extent is the largest x or y distance from the origin on either side, height left out:
    // components at -7, 3 and 5, 2 give 7.
    extent = std::max(extent, std::max(std::abs(x), std::abs(y)));
    component->hue = hue;
    component->drawHue = hue;
}

bool BuildMultiFromData(int multiId, CDynamicObj* multi)
{
    std::vector<MultiRecord> records;
    // The records are read before the list is replaced, so a failed read leaves the multi with its
    // old components.
    if (!multi || !GetMultiRecords(multiId, records))
        return false;
    MultiComponentList* list = replaceList(multi, multiId);
    int32_t extent = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const MultiRecord& r = records[i];
        AddMultiRecord(multi, r.x, r.y, r.z, r.graphic, extent, i == 0, r.flags, 0);
    }
    list->extent = extent;
    list->placed = 0;
    return true;
}

bool BuildMultiFromRecords(CDynamicObj* multi, const MultiComponentRecord* records, size_t count)
{
    if (!multi)
        return false;
    // The id must be taken before replaceList deletes the list that holds it; a multi without a
    // list gets -1.
    const int32_t multiId = multi->multiComponents ? multi->multiComponents->multiId : -1;
    MultiComponentList* list = replaceList(multi, multiId);
    int32_t extent = 0;
    for (size_t i = 0; i < count; ++i) {
        const MultiComponentRecord& r = records[i];
        // The flags are fixed at 1 here, so each record after the first becomes a component.
        AddMultiRecord(multi, r.x, r.y, r.z, r.graphic, extent, i == 0, 1, r.hue);
    }
    list->extent = extent;
    list->placed = 0;
    multi->MoveTo(multi->locX, multi->locY, multi->locZ);
    list->PlaceAll(multi->locX, multi->locY, multi->locZ);
    return true;
}

void MoveMulti(CDynamicObj* multi, int x, int y, int z, int multiId)
{
    if (!multi)
        return;
    // A list built for another id is dropped first, so that EnsureMultiComponents does not meet
    // the old components.
    if (multi->multiComponents && multi->multiComponents->multiId != multiId) {
        delete multi->multiComponents;
        multi->multiComponents = nullptr;
    }
    // Without components the multi itself still moves.
    if (!multi->EnsureMultiComponents(multiId)) {
        multi->MoveTo(x, y, z);
        return;
    }
    MultiComponentList* list = multi->multiComponents;
    // Nothing is done only if the components are placed and the multi is listed, not detached and
    // already at this position; otherwise both are placed again.
    if (list->placed && multi->IsListed() && !multi->detached && multi->locX == x && multi->locY == y &&
        multi->locZ == z)
        return;
    multi->MoveTo(x, y, z);
    multi->PlaceMultiComponents(x, y, z);
}

// Reverses the byte order of each field: four 16-bit values, then one 32-bit value at offset 8.
// The result is as long as the input; bytes after the last whole record stay zero, as does
// everything when data is null.
std::vector<uint8_t> ConvertMultiRecords(const uint8_t* data, size_t length)
{
    std::vector<uint8_t> out(length, 0);
    const size_t whole = data ? length / MULTI_RECORD_SIZE : 0;
    for (size_t i = 0; i < whole; ++i) {
        const uint8_t* in = data + i * MULTI_RECORD_SIZE;
        uint8_t* to = out.data() + i * MULTI_RECORD_SIZE;
        for (int field = 0; field < 4; ++field) {
            to[field * 2] = in[field * 2 + 1];
            to[field * 2 + 1] = in[field * 2];
        }
        // Bytes 8 to 11 are mirrored, so 01 02 03 04 becomes 04 03 02 01.
        for (int b = 0; b < 4; ++b)
            to[8 + b] = in[11 - b];
    }
    return out;
}
