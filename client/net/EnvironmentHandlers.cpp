// The surroundings of the player (light 0x4F, clock 0x5B, weather 0x65, sounds 0x54, a walk by
// the pathfinder 0x38, the chart window 0x90 and its pins 0x56, the region record 0x57), the
// data edits a direct server sends (0x41, 0x42, 0x92, 0x94) and the messages read and dropped.
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "net/EventMessages.h"
#include "world/ContainerObj.h"
#include "world/Multi.h"
#include "world/ObjectManager.h"
#include "world/RegionManager.h"
#include "world/Sequence.h"
#include "world/TileData.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t TILE_DATA_BLOCK = 1284;
// Index and data files of the skills data in the data-file table.
constexpr int SKILLS_INDEX_FILE = 15, SKILLS_DATA_FILE = 16;

// The data edits change files only when the client talks to a direct (editing) server.
bool DirectServer()
{
    const uint8_t* a = Options::state().EditServerAddress;
    return a[0] || a[1] || a[2] || a[3];
}

// Big-endian 16- and 32-bit fields at `at` turned into the files' little-endian order in place.
void SwapField(uint8_t* at, int width)
{
    std::reverse(at, at + width);
}

CMapObj* AsMapItem(uint32_t serial)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    return obj && obj->IsMapItem() ? static_cast<CMapObj*>(obj) : nullptr;
}

} // namespace

void HandleGlobalLight(PacketReader& r)
{
    uint8_t level = 0;
    if (!r.GetByte(level))
        return;
    const int current = CObjectManager::GlobalLight();
    if (std::clamp<int>(level, 0, 31) == current)
        return;
    // The radar's picture and the whole screen are redrawn by the change.
    CObjectManager::AddGlobalLight(level - current, true);
}

void HandleGameTime(PacketReader& r)
{
    uint8_t hour = 0, minute = 0, steps = 0;
    if (r.GetByte(hour) && r.GetByte(minute) && r.GetByte(steps))
        EventMessages::Services().setGameClock(hour, minute, steps);
}

void HandleWeather(PacketReader& r)
{
    uint8_t type = 0, count = 0, temperature = 0;
    if (r.GetByte(type) && r.GetByte(count) && r.GetByte(temperature))
        EventMessages::Services().weather(type, count, temperature);
}

void HandleSoundEffect(PacketReader& r)
{
    uint8_t mode = 0;
    uint16_t id = 0, volume = 0, x = 0, y = 0, z = 0;
    if (!r.GetByte(mode) || !r.GetShort(id) || !r.GetShort(volume) || !r.GetShort(x) || !r.GetShort(y) ||
        !r.GetShort(z))
        return;
    if (mode == 0) {
        EventMessages::Services().ambientSound(id);
        return;
    }
    if (const ArtTable* remap = DefTables::Get(DefTables::Sound); remap && remap->HasEntry(id))
        id = remap->GetAlternative(id, 0);
    if (id > EventMessages::MAX_SOUND_ID)
        return;
    if (CSequence* recording = CSequence::Recording()) {
        const SequenceSoundData d{id, x, y, z};
        recording->AddNode(SEQ_SOUND, &d, sizeof d);
        return;
    }
    EventMessages::Services().soundAt(id, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                      static_cast<int16_t>(z));
}

void HandlePathfindRequest(PacketReader& r)
{
    uint16_t x = 0, y = 0, z = 0;
    if (r.GetShort(x) && r.GetShort(y) && r.GetShort(z))
        WalkQueue::PathfindTo(x, y, static_cast<int16_t>(z));
}

void HandleMapDisplay(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t art = 0, left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    if (!r.GetLong(serial) || !r.GetShort(art) || !r.GetShort(left) || !r.GetShort(top) ||
        !r.GetShort(right) || !r.GetShort(bottom) || !r.GetShort(width) || !r.GetShort(height))
        return;
    CMapObj* map = AsMapItem(serial);
    if (!map || art < 5021)
        return;
    EventMessages::Services().openChart(map, art, left, top, right, bottom, width, height);
}

void HandleMapPins(PacketReader& r)
{
    uint32_t serial = 0;
    uint8_t action = 0, index = 0;
    uint16_t x = 0, y = 0;
    if (!r.GetLong(serial) || !r.GetByte(action) || !r.GetByte(index) || !r.GetShort(x) || !r.GetShort(y))
        return;
    // Pins come in map picture coordinates; the window draws them inside its frame.
    const int16_t px = static_cast<int16_t>(x + 24);
    const int16_t py = static_cast<int16_t>(y + 31);
    CMapObj* map = AsMapItem(serial);
    if (!map || !EventMessages::Services().chartShown(map))
        return;
    if (action >= 1 && action <= 5) {
        map->EditPins(action, index, px, py);
        EventMessages::Services().chartPinsChanged(map);
    } else if (action == 7) {
        EventMessages::Services().chartEditing(map, index == 1);
    } else if (action == 8) {
        EventMessages::Services().systemMessage(0, 3, "Request to edit denied.");
    }
}

void HandleRegionRecord(PacketReader& r)
{
    // Read in its order and dropped: the client keeps nothing of it.
    RegionRecord region;
    const uint8_t* name = nullptr;
    uint32_t unused = 0;
    if (!r.GetBytes(name, RegionRecord::NAME_LENGTH))
        return;
    RegionRecord::CopyName(region.name, name);
    r.GetLong(unused);
    for (uint16_t& v : region.values)
        r.GetShort(v);
    r.GetLong(unused);
    if (r.GetBytes(name, RegionRecord::NAME_LENGTH))
        RegionRecord::CopyName(region.secondName, name);
    for (uint16_t& v : region.moreValues)
        r.GetShort(v);
    r.GetByte(region.flag);
    r.GetShort(region.lastValue);
}

void HandleIgnoredMessage(PacketReader& r)
{
    r.Skip(r.Remaining());
}

void HandleOldDataPatch(PacketReader& r)
{
    // The older edits are read to their end and change nothing, with or without a direct server;
    // 0x3F's records are read only as far as the message holds them.
    r.Skip(r.Remaining());
}

void HandleTileDataUpdate(PacketReader& r)
{
    uint32_t group = 0;
    if (!r.GetLong(group) || !DirectServer())
        return;
    const uint8_t* block = nullptr;
    if (!r.GetBytes(block, TILE_DATA_BLOCK)) {
        VTReport::warning("TileData update: group %u without its whole block; ignored.\n", group);
        return;
    }
    std::vector<uint8_t> copy(block, block + TILE_DATA_BLOCK);
    SwapField(copy.data(), 4);
    const bool items = group >= static_cast<uint32_t>(TileData::ITEM_GROUP_FIRST);
    const size_t rowSize = items ? TileData::ITEM_RECORD : TileData::LAND_RECORD;
    for (int i = 0; i < TileData::GROUP_ROWS; ++i) {
        uint8_t* row = copy.data() + TileData::GROUP_HEADER + i * rowSize;
        SwapField(row, 4);
        if (items) {
            SwapField(row + 6, 4);
            SwapField(row + 10, 2);
            SwapField(row + 12, 2);
            SwapField(row + 14, 2);
        } else {
            SwapField(row + 4, 2);
        }
    }
    const int g = static_cast<int>(std::min<uint32_t>(group, 0x7FFFFFFF));
    if (items)
        CObjectManager::SetItemTileData(g, copy.data(), copy.size());
    else
        CObjectManager::SetLandTileData(g, copy.data(), copy.size());
}

void HandleArtUpdate(PacketReader& r)
{
    uint32_t id = 0, extra = 0, mode = 0;
    if (!r.GetLong(id) || !r.GetLong(extra) || !r.GetLong(mode))
        return;
    const uint8_t* record = nullptr;
    uint32_t length = 0;
    if (mode != 0xFFFFFFFFu) {
        length = r.Remaining();
        r.GetBytes(record, length);
    }
    if (DirectServer())
        EventMessages::Services().updateArt(record, length, id, mode, extra);
}

void HandleVersionedMulti(PacketReader& r)
{
    uint32_t id = 0, extra = 0;
    if (!r.GetLong(id) || !r.GetLong(extra))
        return;
    const uint32_t length = r.Remaining();
    const uint8_t* records = nullptr;
    r.GetBytes(records, length);
    if (!DirectServer())
        return;
    // Whole records only, turned into the multi file's order.
    std::vector<uint8_t> copy = ConvertMultiRecords(records, length / MULTI_RECORD_SIZE * MULTI_RECORD_SIZE);
    CDHDCache::AddVersionedItem(MULTI_INDEX_FILE, MULTI_DATA_FILE, static_cast<int32_t>(id),
                                static_cast<int32_t>(extra), copy.data(), static_cast<int32_t>(copy.size()));
}

void HandleVersionedData(PacketReader& r)
{
    uint8_t id = 0;
    uint32_t extra = 0;
    if (!r.GetByte(id) || !r.GetLong(extra))
        return;
    const uint32_t length = r.Remaining();
    const uint8_t* bytes = nullptr;
    r.GetBytes(bytes, length);
    if (DirectServer())
        CDHDCache::AddVersionedItem(SKILLS_INDEX_FILE, SKILLS_DATA_FILE, id, static_cast<int32_t>(extra),
                                    bytes, static_cast<int32_t>(length));
}
