// The tile data of every land and item graphic, read from "tiledata.ksd": flags, textures, names
// and the item values (weight, height, hue, animation) that the world objects look up.
//
// Rows are always reached through a masked id, so no graphic, land id or signed increment the
// server sends can read outside the tables. Server updates of a group change the tables in memory
// only; the installation's file is never rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum TileFlag : uint32_t {
    TILE_BACKGROUND = 0x00000001,
    TILE_SEETHROUGH = 0x00000004,
    TILE_TRANSLUCENT = 0x00000008,
    TILE_IMPASSABLE = 0x00000040,
    TILE_WET = 0x00000080,
    TILE_SURFACE = 0x00000200,
    TILE_BRIDGE = 0x00000400,
    TILE_STACKABLE = 0x00000800,
    TILE_ARTICLE_A = 0x00004000,
    TILE_ARTICLE_AN = 0x00008000,
    TILE_FOLIAGE = 0x00020000,
    TILE_MAP = 0x00100000,
    TILE_CONTAINER = 0x00200000,
    TILE_LIGHTSOURCE = 0x00800000,
    TILE_ANIMATED = 0x01000000,
    TILE_ROOF = 0x10000000,
    TILE_DOOR = 0x20000000,
};

struct LandTileRow {
    uint32_t flags = 0;
    uint16_t texture = 0;
    char name[21] = {}; // always NUL-terminated
};

struct ItemTileRow {
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0;
    uint32_t misc = 0; // record bytes 6-9: misc value (low 16 bits), misc byte, quantity
    uint16_t animation = 0;
    uint16_t hueValue = 0;
    uint16_t value = 0;
    uint8_t height = 0;
    char name[21] = {};

    uint16_t miscValue() const { return static_cast<uint16_t>(misc & 0xFFFF); }
};

class TileData {
public:
    static constexpr int ROWS = 0x4000;
    static constexpr int ID_MASK = ROWS - 1;
    static constexpr int GROUP_ROWS = 32;
    static constexpr int LAND_GROUPS = 512;
    static constexpr int ITEM_GROUP_FIRST = 512; // item groups are numbered 512-1023
    static constexpr int ITEM_GROUP_LAST = 1023;
    static constexpr size_t GROUP_HEADER = 4;
    static constexpr size_t LAND_RECORD = 26;
    static constexpr size_t ITEM_RECORD = 37;
    static constexpr size_t NAME_LENGTH = 20;
    static constexpr size_t LAND_GROUP_SIZE = GROUP_HEADER + GROUP_ROWS * LAND_RECORD; // 836
    static constexpr size_t ITEM_GROUP_SIZE = GROUP_HEADER + GROUP_ROWS * ITEM_RECORD; // 1188
    static constexpr size_t ITEM_SECTION = LAND_GROUPS * LAND_GROUP_SIZE;              // 428032
    static constexpr size_t FILE_SIZE = ITEM_SECTION + 512 * ITEM_GROUP_SIZE;
    static constexpr const char* FILE_NAME = "tiledata.ksd";

    // Zeroed tables of 0x4000 rows each; installs the item flags as the art remapping table's services.
    static void startup();
    static void shutdown();

    // Reads "tiledata.ksd" through the file manager. Missing: one error line, tables stay zeroed.
    // A short file fills what it holds and logs the shortfall.
    static bool Load();
    // Fills the tables from file bytes; rows past the end stay as they are. False when short.
    static bool Parse(const uint8_t* data, size_t size);

    static const LandTileRow& Land(int id);
    static const ItemTileRow& Item(int id);
    static uint32_t ItemFlags(int id) { return Item(id).flags; }
    static uint32_t LandFlags(int id) { return Land(id).flags; }

    // What a server update of one group changed, for the object manager's refresh.
    struct GroupChange {
        std::vector<int> changedIds;   // flags or hue value (items) / texture (land) differ
        bool listsNeedRebuild = false; // an item's light-source or animated flag changed
    };
    // data = the 4-byte group header and 32 records in the file layout. The group number must lie
    // in the section's range and the data be a whole group; otherwise nothing changes (false).
    static bool SetItemGroup(int group, const uint8_t* data, size_t size, GroupChange* change);
    static bool SetLandGroup(int group, const uint8_t* data, size_t size, GroupChange* change);

private:
    class ItemFlagServices;
    struct State;
    static State& state();
};
