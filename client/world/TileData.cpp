/*
 * Holds the land and item tile tables in memory and fills them from a data file or from
 * single-group updates. startup blanks both tables and lets the definition tables read and change
 * item flags; Load then maps or reads the file and passes the bytes to Parse. Load has to come
 * after startup, which would wipe the loaded rows. SetItemGroup and SetLandGroup later replace one
 * group of rows and can report what changed. Lookups and updates all work on the same static
 * state.
 */
#include "world/TileData.h"

#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/DefTables.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

uint16_t readU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t readU32(const uint8_t* p)
{
    // The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more moved
    // up 24 bits would not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void readName(char (&name)[21], const uint8_t* p)
{
    // The stored name may fill its whole field, so the terminator is added separately.
    std::memcpy(name, p, TileData::NAME_LENGTH);
    name[TileData::NAME_LENGTH] = '\0';
}

LandTileRow parseLand(const uint8_t* p)
{
    LandTileRow row;
    row.flags = readU32(p);
    row.texture = readU16(p + 4);
    readName(row.name, p + 6);
    return row;
}

ItemTileRow parseItem(const uint8_t* p)
{
    ItemTileRow row;
    // Fields are read at fixed byte offsets rather than by copying a structure, so padding and the
    // machine's byte order do not matter.
    row.flags = readU32(p);
    row.weight = p[4];
    row.quality = p[5];
    row.misc = readU32(p + 6);
    row.animation = readU16(p + 10);
    row.hueValue = readU16(p + 12);
    row.value = readU16(p + 14);
    row.height = p[16];
    readName(row.name, p + 17);
    return row;
}

} // namespace

// The art remapping table corrects item flags through these.
class TileData::ItemFlagServices final : public NullDefTableServices {
public:
    uint32_t itemFlags(int row) override { return ItemFlags(row); }
    void setItemFlags(int row, uint32_t flags) override;
};

struct TileData::State {
    // Both tables have their full size from construction, so a lookup before startup finds an
    // empty row.
    std::vector<LandTileRow> land = std::vector<LandTileRow>(ROWS);
    std::vector<ItemTileRow> items = std::vector<ItemTileRow>(ROWS);
    ItemFlagServices defTableServices;
};

TileData::State& TileData::state()
{
    static State s;
    return s;
}

void TileData::ItemFlagServices::setItemFlags(int row, uint32_t flags)
{
    // This writes into the live row; a later SetItemGroup for the same row replaces these flags
    // with the ones it receives.
    state().items[static_cast<unsigned>(row) & ID_MASK].flags = flags;
}

const LandTileRow& TileData::Land(int id)
{
    // The id is made unsigned and masked, so a negative or oversized one folds onto a row instead
    // of indexing outside the mask's range.
    return state().land[static_cast<unsigned>(id) & ID_MASK];
}

const ItemTileRow& TileData::Item(int id)
{
    return state().items[static_cast<unsigned>(id) & ID_MASK];
}

void TileData::startup()
{
    state().land.assign(ROWS, LandTileRow{});
    state().items.assign(ROWS, ItemTileRow{});
    DefTables::SetServices(&state().defTableServices);
}

void TileData::shutdown()
{
    // The rows are blanked rather than removed, so lookups after shutdown still have a row to
    // return.
    state().land.assign(ROWS, LandTileRow{});
    state().items.assign(ROWS, ItemTileRow{});
    DefTables::SetServices(nullptr);
}

bool TileData::Parse(const uint8_t* data, size_t size)
{
    for (int id = 0; id < ROWS; ++id) {
        // A header stands before each group's rows, so the address is whole groups, plus one
        // header, plus the rows before this one within the group.
        size_t at = static_cast<size_t>(id / GROUP_ROWS) * LAND_GROUP_SIZE + GROUP_HEADER +
                    static_cast<size_t>(id % GROUP_ROWS) * LAND_RECORD;
        // Rows parsed before the data ran out stay stored. If it ends within the land section, no
        // item row is read at all.
        if (at + LAND_RECORD > size)
            return false;
        state().land[id] = parseLand(data + at);
    }
    for (int id = 0; id < ROWS; ++id) {
        size_t at = ITEM_SECTION + static_cast<size_t>(id / GROUP_ROWS) * ITEM_GROUP_SIZE + GROUP_HEADER +
                    static_cast<size_t>(id % GROUP_ROWS) * ITEM_RECORD;
        if (at + ITEM_RECORD > size)
            return false;
        state().items[id] = parseItem(data + at);
    }
    return true;
}

bool TileData::Load()
{
    FILE* file = FileManager::open(FILE_NAME, "rb");
    if (!file) {
        VTReport::error("CObjectManager::SetItemTileData: cannot open '%s'.\n", FILE_NAME);
        return false;
    }
    // Read through a mapping of the file it opened: a buffer of the whole table, zeroed and then
    // filled at every start of the object manager, cost more than parsing the table. Where the
    // file cannot be mapped, it is read as before.
    platform::MappedFile mapped;
    // The mapping and this buffer are both declared at function level because `data` points into
    // one of them until Parse is done.
    std::vector<uint8_t> bytes;
    const uint8_t* data = nullptr;
    size_t got = 0;
    // The mapping is opened by the name of the file actually opened, not by FILE_NAME.
    if (mapped.openRead(FileManager::actualNameOf(file))) {
        data = mapped.data();
        // Bytes beyond the expected table size are left out, as they are when reading through the
        // buffer.
        got = std::min(mapped.size(), static_cast<size_t>(FILE_SIZE));
    } else {
        bytes.resize(FILE_SIZE);
        got = std::fread(bytes.data(), 1, bytes.size(), file);
        data = bytes.data();
    }
    FileManager::close(file);
    // A short file makes Load return false, yet the rows that were complete remain usable.
    if (!Parse(data, got)) {
        VTReport::error("TileData::Load: '%s' holds %zu of %zu bytes; the rows past its end stay empty.\n",
                        FILE_NAME, got, static_cast<size_t>(FILE_SIZE));
        return false;
    }
    return true;
}

bool TileData::SetItemGroup(int group, const uint8_t* data, size_t size, GroupChange* change)
{
    // Larger data is accepted and its excess ignored; too little is refused before any row
    // changes.
    if (group < ITEM_GROUP_FIRST || group > ITEM_GROUP_LAST || !data || size < ITEM_GROUP_SIZE) {
        VTReport::warning("TileData::SetItemGroup: ignored an update of group %d with %zu bytes.\n", group,
                          size);
        return false;
    }
    for (int i = 0; i < GROUP_ROWS; ++i) {
        // Item groups are numbered from ITEM_GROUP_FIRST, so that group fills the rows from id 0
        // on.
        int id = (group - ITEM_GROUP_FIRST) * GROUP_ROWS + i;
        ItemTileRow row = parseItem(data + GROUP_HEADER + static_cast<size_t>(i) * ITEM_RECORD);
        ItemTileRow& old = state().items[id];
        if (change) {
            // The exclusive or leaves just the bits that differ, so a rebuild is asked for only
            // when the light or animation bit switched on or off. The flag is never cleared here,
            // so one GroupChange can gather several updates.
            if ((row.flags ^ old.flags) & (TILE_LIGHTSOURCE | TILE_ANIMATED))
                change->listsNeedRebuild = true;
            if (row.flags != old.flags || row.hueValue != old.hueValue)
                change->changedIds.push_back(id);
        }
        // `old` refers to the table row itself, so the comparisons above must come before this
        // assignment.
        old = row;
    }
    return true;
}

bool TileData::SetLandGroup(int group, const uint8_t* data, size_t size, GroupChange* change)
{
    if (group < 0 || group >= LAND_GROUPS || !data || size < LAND_GROUP_SIZE) {
        VTReport::warning("TileData::SetLandGroup: ignored an update of group %d with %zu bytes.\n", group,
                          size);
        return false;
    }
    for (int i = 0; i < GROUP_ROWS; ++i) {
        int id = group * GROUP_ROWS + i;
        LandTileRow row = parseLand(data + GROUP_HEADER + static_cast<size_t>(i) * LAND_RECORD);
        // Only a new texture is reported; changed flags or names are stored without listing the
        // id.
        if (change && row.texture != state().land[id].texture)
            change->changedIds.push_back(id);
        state().land[id] = row;
    }
    return true;
}
