// The building parts a house designer offers, from six text tables beside the game data, and the
// per-tile flags ("suppinfo.txt") that say where a part may stand and what it connects to.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum HousePartKind {
    HOUSE_WALLS = 1,
    HOUSE_FLOORS,
    HOUSE_DOORS,
    HOUSE_STAIRS,
    HOUSE_MISC,
    HOUSE_TELEPORTERS
};

struct HousePartRecord {
    int32_t key = 0; // the record's number within its table
    int32_t category = 0;
    int32_t shown = 0; // walls and misc: the record is its category's picture (tile id 5)
    std::array<int32_t, 16> tiles{};
    std::array<int32_t, 4> alternates{}; // walls
    std::array<int32_t, 4> staircases{}; // stairs: multi ids of whole staircases
};

using HouseTileSlots = std::array<int32_t, 16>;

class HouseComponentTable {
public:
    // Reads the table's file through the file manager; missing or short files give what they hold.
    HouseComponentTable(const char* fileName, HousePartKind kind);
    // A table from text in the file's form.
    static HouseComponentTable FromText(std::string_view text, HousePartKind kind);

    HousePartKind Kind() const { return m_kind; }
    const std::vector<HousePartRecord>& Records() const { return m_records; }
    int Count() const { return static_cast<int>(m_records.size()); }

    // Tile ids of the record with the key (16 for floors, stairs, teleporters; 8 for the others);
    // zeros when there is none.
    HouseTileSlots TilesOf(int key) const;
    // Walls and misc: records in a category.
    int CountInCategory(int category) const;
    // Walls and misc: the 8 tiles of (category, key). With category -1 or key -1, the pictures of
    // the shown records instead (of every category with -1, at most 16; else at most 8).
    HouseTileSlots CategoryTiles(int category, int key) const;
    // Walls: as CategoryTiles, with the alternate pieces put into their slots.
    HouseTileSlots WallTilesWithAlternates(int category, int key) const;
    // Stairs: the staircase multi ids in slots 5-8 (staircase mode), or the pieces laid out as
    // the design window shows them.
    HouseTileSlots StairSlots(int key, bool staircaseMode) const;
    // The record holding the tile (walls also by their alternates); null when none.
    const HousePartRecord* FindTile(int tile) const;
    bool HasTile(int tile) const;

    static const char* FileName(HousePartKind kind);
    static int NumbersPerLine(HousePartKind kind);

private:
    explicit HouseComponentTable(HousePartKind kind) : m_kind(kind) {}
    void parse(std::string_view text);
    const HousePartRecord* find(int key) const;
    const HousePartRecord* find(int category, int key) const;

    HousePartKind m_kind;
    std::vector<HousePartRecord> m_records;
};

// The six tables, read together.
struct HousePartTables {
    HousePartTables();
    const HouseComponentTable& Of(HousePartKind kind) const;
    // The first table (in kind order) holding the tile: its kind, the record's key and category.
    bool FindTile(int tile, HousePartKind& kind, int& key, int& category) const;
    bool IsDoorOrTeleporter(int tile) const;
    bool IsStairPiece(int tile) const;

    HouseComponentTable walls, floors, doors, stairs, misc, teleporters;
};

class SuppInfoTable {
public:
    static constexpr const char* FILE_NAME = "suppinfo.txt";
    enum Flag {
        SUPPORTED_OBJECT = 1,
        NORTH_A = 2,
        NORTH_B = 3,
        WEST_A = 4,
        WEST_B = 5,
        SOUTH_A = 6,
        SOUTH_B = 7,
        EAST_A = 8,
        EAST_B = 9,
        WEST_EDGE = 10,
        NORTH_EDGE = 11,
        CORNER = 12,
        SUPPORTS_ABOVE = 13
    };
    using Flags = std::array<uint8_t, 14>;

    // Empties the table and reads "suppinfo.txt" through the file manager.
    void Load();
    void LoadText(std::string_view text);

    bool Has(int tile, Flag flag) const;
    bool IsWestEdge(int tile) const { return Has(tile, WEST_EDGE); }
    bool IsNorthEdge(int tile) const { return Has(tile, NORTH_EDGE); }
    bool IsCorner(int tile) const { return Has(tile, CORNER); }
    // Whether tile a joins tile b, which lies dx, dy from it.
    bool ConnectsTo(int a, int b, int dx, int dy) const;
    size_t Size() const { return m_flags.size(); }

private:
    const Flags* find(int tile) const;

    std::map<int32_t, Flags> m_flags;
};

// A tile that counts as floor: at most 1 high, or marked as such in the tile data (0x200).
bool IsFloorLikeTile(int tile);
