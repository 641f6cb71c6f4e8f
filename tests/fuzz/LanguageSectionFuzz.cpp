// A language section file read and every text asked for, by number, by key and by frame time. A
// damaged section is refused with a log line; a fatal report is a fault here.
#include "datakit/InstallationFiles.h"
#include "datakit/LanguageFormats.h"
#include "fuzz/FuzzSupport.h"
#include "language/LanguageSection.h"

#include <string>

namespace fuzz_language_section {

int TestOneInput(const uint8_t* data, size_t size)
{
    LanguageSection section;
    if (section.loadImage(data, size, "fuzz")) {
        int index = 0;
        for (int n = -1; n <= section.getStringCount(); ++n) {
            section.getStr(n, true);
            if (n >= 0 && static_cast<size_t>(n) < section.timeStarts.size())
                section.getStrForFrame(section.timeStarts[static_cast<size_t>(n)], index);
        }
        for (const LanguageSection::KeyRecord& record : section.keyRecords)
            for (int32_t key : record.keys)
                section.getStr(key, true);
    }
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    for (const auto& [name, bytes] : kit.files()) {
        const bool section = name.size() > 4 && (name.ends_with(".enu") || name.ends_with(".deu")) &&
                             name.rfind("cliloc", 0) != 0;
        if (!section)
            continue;
        std::string seedName = name;
        for (char& c : seedName)
            if (c == '/' || c == '.')
                c = '_';
        seeds.add(seedName, bytes);
    }
}

const fuzz::Target target("language_section", TestOneInput, WriteSeeds);

} // namespace fuzz_language_section
