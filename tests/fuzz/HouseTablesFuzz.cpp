// The house part tables ("walls.txt", "floors.txt", "doors.txt", "stairs.txt", "misc.txt",
// "teleprts.txt") read as the house designer reads them, the first input byte choosing the table,
// and every lookup of the design window asked of what was read: whatever the text, a table holds
// no more records than it has data lines, and a lookup of a key or tile it lacks gives zeros.
#include "fuzz/FuzzSupport.h"

#include "datakit/InstallationFiles.h"
#include "world/HouseTables.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_house_tables {

constexpr HousePartKind KINDS[] = {HOUSE_WALLS,  HOUSE_FLOORS, HOUSE_DOORS,
                                   HOUSE_STAIRS, HOUSE_MISC,   HOUSE_TELEPORTERS};

bool AllZero(const HouseTileSlots& slots)
{
    return std::all_of(slots.begin(), slots.end(), [](int32_t id) { return id == 0; });
}

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const HousePartKind kind = KINDS[in.byte() % std::size(KINDS)];
    const std::string_view text = in.take(in.remaining());
    const HouseComponentTable table = HouseComponentTable::FromText(text, kind);
    if (table.Kind() != kind ||
        table.Count() > static_cast<int>(std::count(text.begin(), text.end(), '\n') + 1))
        std::abort();

    // The window's lookups for every record, as its pages and the pick tool make them.
    for (const HousePartRecord& r : table.Records()) {
        table.TilesOf(r.key);
        table.CountInCategory(r.category);
        table.CategoryTiles(r.category, r.key);
        table.WallTilesWithAlternates(r.category, r.key);
        table.StairSlots(r.key, true);
        table.StairSlots(r.key, false);
        for (int32_t tile : r.tiles)
            if (tile != 0 && !table.HasTile(tile))
                std::abort();
    }
    table.CategoryTiles(-1, -1);
    table.CategoryTiles(0, -1);

    // A key no record has yields nothing.
    int32_t missing = 0;
    for (const HousePartRecord& r : table.Records())
        missing = std::max(missing, r.key);
    if (missing < INT32_MAX) {
        ++missing;
        if (!AllZero(table.TilesOf(missing)) || !AllZero(table.StairSlots(missing, true)) ||
            !AllZero(table.StairSlots(missing, false)))
            std::abort();
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    for (size_t i = 0; i < std::size(KINDS); ++i) {
        const auto found = kit.files().find(HouseComponentTable::FileName(KINDS[i]));
        if (found == kit.files().end())
            continue;
        fuzz::Bytes b{static_cast<uint8_t>(i)};
        b.insert(b.end(), found->second.begin(), found->second.end());
        seeds.add(found->first, b);
    }
    // Lines a number short or long, signs, huge values and no final line break.
    using namespace std::literals;
    seeds.add("odd_walls", "\0h\nh\n0 1 1 2 3 4 5 6 7 8 9 10 11 12\n"
                           "-1 -2 1 99999999999 1 1 1 1 1 1 1 0 0 0 0 7\n"
                           "3 0 1 5 5 5 5 5 5 5 5 6 6 6 6"sv);
}

const fuzz::Target target("house_tables", TestOneInput, WriteSeeds);

} // namespace fuzz_house_tables
