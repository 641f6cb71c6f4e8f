/*
 * Turns the house part text files into records and answers lookups about which tiles belong to
 * which part. A table's text goes through one line filter and a parser that picks the columns by
 * part kind; the lookups then scan the records in file order, so the first match wins. The set of
 * six tables asks them in a fixed order to trace a tile back to its part. A separate table, keyed
 * by tile, holds placement flags and decides whether two neighbouring tiles join. A file that
 * cannot be opened leaves its table empty, and lookups then give null, false or zeroed slots.
 */
#include "world/HouseTables.h"

#include "core/FileManager.h"
#include "world/TextNumbers.h"
#include "world/TileData.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int HEADER_LINES = 2;
// The highest valid id, 16383, not a count: comparisons with it must let the value itself through.
constexpr int MAX_TILE = 0x3FFF;

// The whole file through the file manager; empty when it cannot be opened. One read of the size
// the open found: the file manager reports every read that comes back short, so asking past the
// end would put a warning on the player's terminal at each design.
std::string readTableFile(const char* name)
{
    std::string text;
    FILE* file = FileManager::open(name, "r");
    if (!file)
        return text;
    const int64_t size = FileManager::getOpenFileSize(file);
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        // Items of size 1 make the returned count a byte count, so this resize cuts off the
        // zero-filled tail when fewer bytes arrive than the size promised.
        text.resize(FileManager::read(text.data(), 1, text.size(), file));
    }
    FileManager::close(file);
    return text;
}

template <class F> void forEachDataLine(std::string_view text, F&& f)
{
    int line = 0;
    ForEachLine(text, MAX_HOUSE_FILE_LINE, [&](const std::string& s) {
        if (line++ >= HEADER_LINES)
            f(s);
    });
}

// How many leading tile slots TilesOf copies for a kind. Stairs get 16 here although their lines
// fill only nine, which is why FindTile uses its own bound for them.
int tileCount(HousePartKind kind)
{
    switch (kind) {
    case HOUSE_FLOORS:
    case HOUSE_TELEPORTERS:
    case HOUSE_STAIRS:
        return 16;
    default:
        return 8;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// HouseComponentTable

const char* HouseComponentTable::FileName(HousePartKind kind)
{
    switch (kind) {
    case HOUSE_WALLS:
        return "walls.txt";
    case HOUSE_FLOORS:
        return "floors.txt";
    case HOUSE_DOORS:
        return "doors.txt";
    case HOUSE_STAIRS:
        return "stairs.txt";
    case HOUSE_MISC:
        return "misc.txt";
    case HOUSE_TELEPORTERS:
        return "teleprts.txt";
    }
    return "";
}

// Must agree with the columns parse reads: walls have category, key, shown, 8 tiles and 4
// alternates, making 15; misc lacks the alternates, making 11; doors have a key and 8 tiles;
// stairs have a key, 9 pieces and 4 staircases; floors and teleporters have a key and 16 tiles.
int HouseComponentTable::NumbersPerLine(HousePartKind kind)
{
    switch (kind) {
    case HOUSE_WALLS:
        return 15;
    case HOUSE_DOORS:
        return 9;
    case HOUSE_STAIRS:
        return 14;
    case HOUSE_MISC:
        return 11;
    default:
        return 17;
    }
}

HouseComponentTable::HouseComponentTable(const char* fileName, HousePartKind kind) : m_kind(kind)
{
    parse(readTableFile(fileName));
}

HouseComponentTable HouseComponentTable::FromText(std::string_view text, HousePartKind kind)
{
    HouseComponentTable table(kind);
    table.parse(text);
    return table;
}

void HouseComponentTable::parse(std::string_view text)
{
    const int wanted = NumbersPerLine(m_kind);
    forEachDataLine(text, [&](const std::string& line) {
        // Sized for the longest line, 17 numbers; a kind with more columns needs a larger array.
        long n[17] = {};
        // A line without the full count is dropped whole, so no half-filled record gets into the
        // table.
        if (ParseNumbers(line, n, wanted) != wanted)
            return;
        HousePartRecord r;
        auto tiles = [&](int from, int count, int into) {
            for (int i = 0; i < count; ++i)
                r.tiles[static_cast<size_t>(into + i)] = ClampToInt32(n[from + i]);
        };
        switch (m_kind) {
        case HOUSE_WALLS:
        case HOUSE_MISC:
            r.category = ClampToInt32(n[0]);
            r.key = ClampToInt32(n[1]);
            r.shown = ClampToInt32(n[2]);
            tiles(3, 8, 0);
            if (m_kind == HOUSE_WALLS)
                for (int i = 0; i < 4; ++i)
                    r.alternates[static_cast<size_t>(i)] = ClampToInt32(n[11 + i]);
            break;
        case HOUSE_STAIRS:
            r.key = ClampToInt32(n[0]);
            // The column after the key goes last, into slot 8, and the eight that follow fill
            // slots 0 to 7. A line starting 5, 900, 901 gives key 5, tiles[8] = 900 and tiles[0] =
            // 901.
            r.tiles[8] = ClampToInt32(n[1]);
            tiles(2, 8, 0);
            for (int i = 0; i < 4; ++i)
                r.staircases[static_cast<size_t>(i)] = ClampToInt32(n[10 + i]);
            break;
        default:
            r.key = ClampToInt32(n[0]);
            tiles(1, wanted - 1, 0);
            break;
        }
        m_records.push_back(r);
    });
}

// Ignores the category, so where categories share a key this gives the first in file order. The
// pointer leads into the table's own records and lasts only as long as they stay in place.
const HousePartRecord* HouseComponentTable::find(int key) const
{
    for (const HousePartRecord& r : m_records)
        if (r.key == key)
            return &r;
    return nullptr;
}

const HousePartRecord* HouseComponentTable::find(int category, int key) const
{
    for (const HousePartRecord& r : m_records)
        if (r.category == category && r.key == key)
            return &r;
    return nullptr;
}

HouseTileSlots HouseComponentTable::TilesOf(int key) const
{
    HouseTileSlots out{};
    if (const HousePartRecord* r = find(key))
        std::copy_n(r->tiles.begin(), tileCount(m_kind), out.begin());
    return out;
}

// Records whose shown column is 0 are counted too.
int HouseComponentTable::CountInCategory(int category) const
{
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                          [&](const auto& r) { return r.category == category; }));
}

HouseTileSlots HouseComponentTable::CategoryTiles(int category, int key) const
{
    HouseTileSlots out{};
    if (category == -1 || key == -1) {
        // Shown records are packed from slot 0, so a slot index is not a record index. With
        // category -1 and 20 shown records, the first 16 are listed and the rest left out.
        const size_t most = category == -1 ? 16 : 8;
        size_t n = 0;
        for (const HousePartRecord& r : m_records)
            if (r.shown && n < most)
                out[n++] = r.tiles[4];
        return out;
    }
    if (const HousePartRecord* r = find(category, key))
        std::copy_n(r->tiles.begin(), 8, out.begin());
    return out;
}

HouseTileSlots HouseComponentTable::WallTilesWithAlternates(int category, int key) const
{
    HouseTileSlots out = CategoryTiles(category, key);
    const HousePartRecord* r = (category == -1 || key == -1) ? nullptr : find(category, key);
    if (!r)
        return out;
    const auto& alt = r->alternates;
    // Slots counted from 1, as the design window lays them out.
    auto put = [&](int slot, int32_t tile) {
        if (tile != 0)
            out[static_cast<size_t>(slot - 1)] = tile;
    };
    // The first alternate selects the layout. When set, the four go over the odd slots; otherwise
    // only the second and third are used, so alternates 0, 50, 60, 0 put 50 at out[1] and 60 at
    // out[5]. A zero alternate keeps the normal tile.
    if (alt[0] != 0) {
        put(1, alt[0]);
        put(3, alt[1]);
        put(5, alt[2]);
        put(7, alt[3]);
    } else {
        put(2, alt[1]);
        put(6, alt[2]);
    }
    return out;
}

HouseTileSlots HouseComponentTable::StairSlots(int key, bool staircaseMode) const
{
    HouseTileSlots out{};
    const HousePartRecord* r = find(key);
    if (!r)
        return out;
    if (staircaseMode) {
        std::copy(r->staircases.begin(), r->staircases.end(), out.begin() + 4);
        return out;
    }
    std::copy_n(r->tiles.begin(), 4, out.begin() + 4);      // slots 5-8: pieces 1-4
    std::copy_n(r->tiles.begin() + 4, 5, out.begin() + 10); // slots 11-15: pieces 5-9
    // The first piece appears twice, at indexes 4 and 15.
    out[15] = r->tiles[0];
    return out;
}

const HousePartRecord* HouseComponentTable::FindTile(int tile) const
{
    // Only the nine pieces of a stairs record are searched; its staircase numbers are kept apart
    // and never match.
    const int n = m_kind == HOUSE_STAIRS ? 9 : tileCount(m_kind);
    for (const HousePartRecord& r : m_records) {
        if (std::find(r.tiles.begin(), r.tiles.begin() + n, tile) != r.tiles.begin() + n)
            return &r;
        if (m_kind == HOUSE_WALLS &&
            std::find(r.alternates.begin(), r.alternates.end(), tile) != r.alternates.end())
            return &r;
    }
    return nullptr;
}

bool HouseComponentTable::HasTile(int tile) const
{
    return FindTile(tile) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// HousePartTables

HousePartTables::HousePartTables()
    : walls(HouseComponentTable::FileName(HOUSE_WALLS), HOUSE_WALLS),
      floors(HouseComponentTable::FileName(HOUSE_FLOORS), HOUSE_FLOORS),
      doors(HouseComponentTable::FileName(HOUSE_DOORS), HOUSE_DOORS),
      stairs(HouseComponentTable::FileName(HOUSE_STAIRS), HOUSE_STAIRS),
      misc(HouseComponentTable::FileName(HOUSE_MISC), HOUSE_MISC),
      teleporters(HouseComponentTable::FileName(HOUSE_TELEPORTERS), HOUSE_TELEPORTERS)
{
}

const HouseComponentTable& HousePartTables::Of(HousePartKind kind) const
{
    switch (kind) {
    case HOUSE_WALLS:
        return walls;
    case HOUSE_FLOORS:
        return floors;
    case HOUSE_DOORS:
        return doors;
    case HOUSE_STAIRS:
        return stairs;
    case HOUSE_MISC:
        return misc;
    case HOUSE_TELEPORTERS:
        return teleporters;
    }
    // Reached only by a value outside the enumeration, since the function must return some
    // reference.
    return walls;
}

// The order of kinds settles ties: a tile listed under both walls and misc is reported as a wall.
// Category is 0 for kinds without one, and the outputs stay untouched when nothing is found.
bool HousePartTables::FindTile(int tile, HousePartKind& kind, int& key, int& category) const
{
    for (HousePartKind k :
         {HOUSE_WALLS, HOUSE_FLOORS, HOUSE_DOORS, HOUSE_STAIRS, HOUSE_MISC, HOUSE_TELEPORTERS}) {
        if (const HousePartRecord* r = Of(k).FindTile(tile)) {
            kind = k;
            key = r->key;
            category = (k == HOUSE_WALLS || k == HOUSE_MISC) ? r->category : 0;
            return true;
        }
    }
    return false;
}

bool HousePartTables::IsDoorOrTeleporter(int tile) const
{
    return doors.HasTile(tile) || teleporters.HasTile(tile);
}

bool HousePartTables::IsStairPiece(int tile) const
{
    return stairs.HasTile(tile);
}

// ---------------------------------------------------------------------------------------------
// SuppInfoTable

void SuppInfoTable::Load()
{
    LoadText(readTableFile(FILE_NAME));
}

void SuppInfoTable::LoadText(std::string_view text)
{
    // Loading again replaces the old flags; without this, emplace would keep the earlier entry of
    // a repeated tile.
    m_flags.clear();
    // Flag bytes in the order the checks use them, taken from these file columns (1-based).
    static constexpr int COLUMN_OF_BYTE[14] = {1, 2, 3, 4, 9, 10, 7, 8, 5, 6, 12, 13, 14, 11};
    forEachDataLine(text, [&](const std::string& line) {
        long n[15] = {};
        if (ParseWordAndNumbers(line, n, 15) != 15)
            return;
        Flags flags{};
        // Column 0 is the tile, so the flags start at column 1. Byte 4 comes from column 9 and
        // byte 8 from column 5; any nonzero number is stored as 1.
        for (size_t b = 0; b < flags.size(); ++b)
            flags[b] = n[COLUMN_OF_BYTE[b]] != 0 ? 1 : 0;
        m_flags.emplace(ClampToInt32(n[0]), flags); // the first line of a tile counts
    });
}

const SuppInfoTable::Flags* SuppInfoTable::find(int tile) const
{
    // Tile 0 stands for no tile and has no flags, even if the file has a line for it.
    if (tile == 0)
        return nullptr;
    auto it = m_flags.find(tile);
    return it == m_flags.end() ? nullptr : &it->second;
}

bool SuppInfoTable::Has(int tile, Flag flag) const
{
    const Flags* f = find(tile);
    return f && (*f)[flag];
}

// Each direction has two flag bytes per tile, matched first with first and second with second: for
// dx -1, A[4] needs B[8], or A[5] needs B[9]. Swapping the tiles and negating the offset gives the
// same answer. An offset of 0, 0 never connects, a diagonal needs just one axis to match, and a
// tile without flags joins nothing.
bool SuppInfoTable::ConnectsTo(int a, int b, int dx, int dy) const
{
    const Flags* fa = find(a);
    const Flags* fb = find(b);
    if (!fa || !fb)
        return false;
    const Flags& A = *fa;
    const Flags& B = *fb;
    return (dx == -1 && ((A[4] && B[8]) || (A[5] && B[9]))) ||
           (dx == 1 && ((A[8] && B[4]) || (A[9] && B[5]))) ||
           (dy == -1 && ((A[2] && B[6]) || (A[3] && B[7]))) ||
           (dy == 1 && ((A[6] && B[2]) || (A[7] && B[3])));
}

bool IsFloorLikeTile(int tile)
{
    // Ids outside the tile data name nothing; they must not wrap onto another tile's row.
    if (tile < 0 || tile > MAX_TILE)
        return false;
    const ItemTileRow& row = TileData::Item(tile);
    // Either condition is enough: a tile of height 1 passes without the flag, and one of height 5
    // passes with it.
    return row.height <= 1 || (row.flags & 0x200) != 0;
}
