// The supplement flags "suppinfo.txt" read as a house check grid reads them, then asked what the
// grid asks: whatever the text, the table holds no more tiles than it has data lines, tile 0 has
// no flags, and nothing connects to the tile on its own cell.
#include "fuzz/FuzzSupport.h"

#include "datakit/InstallationFiles.h"
#include "world/HouseTables.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace fuzz_suppinfo {

int TestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SuppInfoTable table;
    table.LoadText(text);
    if (table.Size() > static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + 1))
        std::abort();
    if (table.IsWestEdge(0) || table.IsNorthEdge(0) || table.IsCorner(0) || table.ConnectsTo(0, 0, 1, 0))
        std::abort();
    // Tiles taken from the input's first bytes, and a few fixed ones.
    fuzz::InputReader in(data, size);
    const int32_t tiles[] = {static_cast<int32_t>(in.u16()), static_cast<int32_t>(in.u32()), 1, -1, 0x3FFF};
    for (int32_t a : tiles)
        for (int32_t b : tiles) {
            if (table.ConnectsTo(a, b, 0, 0))
                std::abort();
            for (int d = -1; d <= 1; d += 2) {
                table.ConnectsTo(a, b, d, 0);
                table.ConnectsTo(a, b, 0, d);
            }
        }
    // Loading again starts from an empty table.
    table.LoadText(text);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    const auto found = kit.files().find(SuppInfoTable::FILE_NAME);
    if (found != kit.files().end())
        seeds.add("demo", found->second);
    // A line a flag short, a repeated tile, a missing name and huge values.
    seeds.add("odd", std::string_view("h\r\nh\r\nwall 10 1 1 0 0 1 0 0 0 1 0 1 1 1\r\n"
                                      "wall 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
                                      "door 11 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"
                                      "12 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"
                                      "big 99999999999 -1 2 3 4 5 6 7 8 9 10 11 12 13 14"));
}

const fuzz::Target target("suppinfo", TestOneInput, WriteSeeds);

} // namespace fuzz_suppinfo
