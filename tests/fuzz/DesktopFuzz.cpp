// The desktop layout file: any bytes are read as records (a record cut short ends the read); what
// was read is written and read again to the same bytes.
#include "fuzz/FuzzSupport.h"
#include "gumps/DesktopFile.h"

#include <cstdlib>
#include <string>

namespace fuzz_desktop {

int TestOneInput(const uint8_t* data, size_t size)
{
    const DesktopFile first = ParseDesktopFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!first.hasSerial)
        return 0;
    const std::string written = FormatDesktopFile(first);
    const DesktopFile second = ParseDesktopFile(written);
    if (second.truncated || second.records.size() != first.records.size() ||
        FormatDesktopFile(second) != written)
        std::abort();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    DesktopFile file;
    file.playerSerial = 0x42;
    file.hasSerial = true;
    for (uint8_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 40}) {
        DesktopRecord d;
        d.kind = kind;
        d.x = 100 + kind;
        d.y = 70000;
        d.minimised = kind % 2;
        d.serial = 0x40000000u + kind;
        d.open = 1;
        file.records.push_back(d);
    }
    const std::string bytes = FormatDesktopFile(file);
    seeds.add("every_kind", std::string_view(bytes));
    seeds.add("cut", std::string_view(bytes).substr(0, 30));
}

const fuzz::Target target("desktop", TestOneInput, WriteSeeds);

} // namespace fuzz_desktop
