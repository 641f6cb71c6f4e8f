// The professions file "prof.txt", read from the installation as the profession window reads it,
// then linked; every record must keep the grammar's bounds.
#include "core/FileManager.h"
#include "datakit/CreationData.h"
#include "frontend/ProfessionFile.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_professions {

// Writes the input as the professions file in the installation folder, loads and links it, and
// aborts if a listed record has a name or true name longer than the limit. The table is reset
// before and after, and the file removed, so that one input does not carry over into the next.
int TestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser runs once per process, so the file manager is started on the first
    // input only, after its paths are set.
    static const bool started = [] {
        FileManager::setInstallPaths(fuzz::InstallFolder(), "");
        FileManager::startup();
        return true;
    }();
    (void)started;
    ProfessionGump::Reset();
    const std::string path = fuzz::InstallFolder() + ProfessionGump::FILE_NAME;
    fuzz::WriteFile(path, data, size);
    ProfessionGump::LoadProfessions();
    ProfessionGump::LinkParents();
    for (const ProfessionEntry* r : ProfessionGump::state().list)
        if (r->name.size() > ProfessionEntry::TEXT_MAX || r->trueName.size() > ProfessionEntry::TEXT_MAX)
            std::abort();
    ProfessionGump::Reset();
    std::remove(path.c_str());
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    seeds.add("demo", datakit::ProfessionsText());
    // An unclosed quote, a nested End, "BeginEnd" run together, and numbers too large for 16 bits
    // (-70000) and 32 bits (99999999999).
    seeds.add("odd",
              std::string("Begin\nName a\nTrueName \"x End\nChildren a,b.c\nSkill magery, 5\nEnd\nEnd\n"
                          "BeginEnd\nStat dex -70000\nDesc 99999999999\n"));
}

const fuzz::Target target("professions", TestOneInput, WriteSeeds);

} // namespace fuzz_professions
