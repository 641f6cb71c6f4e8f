// The text tables of the installation: a ".def" remapping file read into a table and asked for
// alternatives, and the body conversion table.
#include "datafiles/DefTables.h"
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"
#include "world/BodyConversion.h"

#include <string>

namespace fuzz_def_tables {

// Bit 0 of the first byte picks the parser, so one corpus serves both tables; the rest of the
// input is the text.
int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t which = in.byte();
    if (which & 1) {
        // The copy supplies the closing zero that raw input lacks; a zero byte inside it ends the
        // text early for Parse.
        const std::string text(in.take(in.remaining()));
        BodyConversionTable::Reset();
        BodyConversionTable::Parse(text.c_str());
        // Asks on both sides of the table's end and below its start; a first byte of 3 passes 1 as
        // the second argument.
        for (int body : {0, 1, 400, BodyConversionTable::ROWS - 1, BodyConversionTable::ROWS, -1})
            BodyConversionTable::Get(body, which >> 1 & 1);
        BodyConversionTable::Reset();
        return 0;
    }
    static const std::string path = fuzz::ScratchFolder() + "/fuzz.def";
    fuzz::WriteFile(path, in.rest(), in.remaining());
    ArtTable table;
    table.InitTable(path);
    for (uint16_t id : {0, 1, 2, 100, 0x4000, 0xFFFF})
        table.GetAlternative(id, static_cast<int32_t>(id) * 7919);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    using namespace std::literals;
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    for (const auto& [name, bytes] : kit.files()) {
        // The length test also keeps size() - 4 from wrapping on short names.
        const bool def = name.size() > 4 && name.compare(name.size() - 4, 4, ".def") == 0;
        if (!def)
            continue;
        fuzz::Bytes b{static_cast<uint8_t>(name == BodyConversionTable::FILE_NAME ? 1 : 0)};
        b.insert(b.end(), bytes.begin(), bytes.end());
        seeds.add(name, b);
    }
    // The sv suffix keeps the leading zero, the selector byte. The literal is split because
    // "\0100" would read as the octal escape \010.
    seeds.add("line", "\0"
                      "100 {200, 300 ,400} 5 # three\r\n0x10 7 -1\n"sv);
}

const fuzz::Target target("def_tables", TestOneInput, WriteSeeds);

} // namespace fuzz_def_tables
