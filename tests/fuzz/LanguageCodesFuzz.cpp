// The language-code list "langcode.iff" read into the language list, and the look-ups over it. A
// damaged list is logged and skipped; a fatal report is a fault here.
#include "datakit/InstallationFiles.h"
#include "datakit/LanguageFormats.h"
#include "fuzz/FuzzSupport.h"
#include "gumps/LanguageManager.h"

namespace fuzz_language_codes {

int TestOneInput(const uint8_t* data, size_t size)
{
    LanguageManager::reset();
    LanguageManager::readLanguageCodes(data, size, "langcode.iff");
    for (const char* code : {"enu", "deu", "DEU", "x", static_cast<const char*>(nullptr)})
        LanguageManager::getLanguageNumber(code);
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    if (kit.files().count("language/langcode.iff"))
        seeds.add("langcode", kit.files().at("language/langcode.iff"));
    // An unexpected chunk, a large CODE chunk and a short last string among the records.
    seeds.add("odd", datakit::LanguageCodeFile(std::vector<fuzz::Bytes>{
                         datakit::LanguageCodeChunk({"ita", 0x123F, "Italian", "Italy"}),
                         datakit::IffChunk("JUNK", {1, 2, 3}),
                         datakit::LanguageCodeChunk({"xxx", 7, std::string(1100, 'n'), "Nowhere"}),
                         datakit::LanguageCodeChunk({"shr", 8, "Short", "US"})}));
}

const fuzz::Target target("language_codes", TestOneInput, WriteSeeds);

} // namespace fuzz_language_codes
