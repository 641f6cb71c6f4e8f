// Multis: a house or boat is one dynamic object (graphic 0x4000 and up) whose look is a list of
// plain component objects placed at fixed offsets from it. The components come from the multi data
// file (the standard shape) or from component records (a customised house of the multi cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class CObj;
class CDynamicObj;

constexpr int MULTI_INDEX_FILE = 13;
constexpr int MULTI_DATA_FILE = 14;
constexpr int MULTI_RECORD_SIZE = 12;
// Graphics from here on name a multi id (graphic - MULTI_GRAPHIC_BASE).
constexpr int MULTI_GRAPHIC_BASE = 0x4000;

// A record of the multi data file (little-endian on disk, big-endian in messages).
struct MultiRecord {
    uint16_t graphic = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint32_t flags = 0; // 1: a visible component; anything else is not shown
};

// A component as the multi cache and the house design keep it. The first record of a list stands
// for the multi itself.
struct MultiComponentRecord {
    uint16_t graphic = 0;
    uint16_t hue = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;

    bool operator==(const MultiComponentRecord&) const = default;
};

class HouseDesignGrid;

struct MultiComponentEntry {
    CObj* object = nullptr; // kept raw: the entry owns it
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

// The components of one multi, in creation order, owned by the multi object.
class MultiComponentList {
public:
    MultiComponentList() = default;
    ~MultiComponentList();
    MultiComponentList(const MultiComponentList&) = delete;
    MultiComponentList& operator=(const MultiComponentList&) = delete;

    // Releases every component (only the entries while keep is set); placed 0, multi id -1.
    void Clear();
    // The first component at the record's offset with its graphic and hue goes; false when none.
    bool Remove(const MultiComponentRecord& record);
    // Every component at the offset goes, whatever it shows.
    void RemoveAt(int x, int y, int z);
    MultiComponentEntry* Find(int x, int y, int z, int graphic);
    // Puts every component at position + offset (16-bit arithmetic), then placed = 1.
    void PlaceAll(int x, int y, int z);
    // Clears the grid and enters every component by its offsets and graphic.
    void AddToGrid(HouseDesignGrid& grid) const;
    // A multi with components is never released by a draw-list purge.
    bool CanRelease() const { return false; }
    // The world clear releases component objects itself; the list must then only free entries.
    void SetKeep(bool on) { keep = on ? 1 : 0; }
    // Appends a component object (taking ownership) and links it into the multi-component list.
    MultiComponentEntry& Append(CObj* object, int x, int y, int z);

    std::list<MultiComponentEntry>& Entries() { return entries; }
    const std::list<MultiComponentEntry>& Entries() const { return entries; }
    size_t Size() const { return entries.size(); }

    int32_t multiId = -1;
    int32_t keep = 0;
    int32_t extent = 0; // largest max(|x|, |y|) over the components' offsets
    int32_t placed = 1;
    // The multi that owns the list and deletes it as it goes.
    CDynamicObj* owner = nullptr; // kept raw: the multi that owns and deletes the list

private:
    void releaseObject(CObj* object) const;

    std::list<MultiComponentEntry> entries;
};

namespace MzavaVunager {
void startup();
}

// The records of a multi, copied out of the data-file cache (its buffers move on the next read);
// false with `out` empty when the data has no record for the id.
bool GetMultiRecords(int multiId, std::vector<MultiRecord>& out);
// Builds the object's list from the multi data; false (and nothing changed) without a record.
bool BuildMultiFromData(int multiId, CDynamicObj* multi);
// Rebuilds the object's list from component records (record 0 is the multi itself) and places
// the multi and every component where the multi stands.
bool BuildMultiFromRecords(CDynamicObj* multi, const MultiComponentRecord* records, size_t count);
// Applies one record: the first gives the multi its graphic and hue, later ones with flags 1
// become components. `extent` accumulates the components' reach.
void AddMultiRecord(CDynamicObj* multi, int x, int y, int z, int graphic, int32_t& extent, bool first,
                    uint32_t flags, uint16_t hue);
// The object manager's update of a multi: (re)builds its components when needed and moves it and
// them to the position.
void MoveMulti(CDynamicObj* multi, int x, int y, int z, int multiId);
// Records as a message carries them (big-endian) in the data file's order; whole records only,
// a trailing partial record comes back zero.
std::vector<uint8_t> ConvertMultiRecords(const uint8_t* data, size_t length);
