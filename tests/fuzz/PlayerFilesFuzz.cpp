// The player-side files: character data, the obscene-word and ignore lists (read from the user
// folder), the speech keywords and the new-name check.
#include "config/ConfigFile.h"
#include "config/PlayerFiles.h"
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"

#include <string>

namespace fuzz_player_files {

// Uses the first input byte, modulo 4, to pick what the remaining bytes become: one of three
// user-folder files, or keyword data that also supplies a name. There are no checks on results
// here, so a run only shows that the readers get through the bytes.
int TestOneInput(const uint8_t* data, size_t size)
{
    static const char* const FILES[] = {"chardata.ksd", "vtbscene.lst", "ignore.lst"};
    fuzz::InputReader in(data, size);
    const uint8_t which = in.byte() % 4;
    LoginConfig::Reset();
    if (which < 3) {
        fuzz::WriteFile(fuzz::UserFolder() + FILES[which], in.rest(), in.remaining());
        CharData::Load();
        WordLists::LoadWordLists();
        for (uint32_t serial : {0u, 1u, 0xFFFFFFFFu})
            WordLists::IsIgnored(serial);
        // Both loaders run whichever file was written, so a file left behind would mix into a
        // later input that picks another one.
        std::remove((fuzz::UserFolder() + FILES[which]).c_str());
    } else {
        ParseSpeechKeywords(in.rest(), in.remaining());
        const std::string name(in.take(40));
        ValidateName(name.c_str());
        // The first argument is the leading third of the name, so it does occur in the second; a
        // name under three bytes makes it empty.
        BoyerMooreFindNoCase(name.substr(0, name.size() / 3), name);
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    using namespace std::literals;
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    const std::pair<const char*, uint8_t> files[] = {
        {"chardata.ksd", 0}, {"vtbscene.lst", 1}, {"ignore.lst", 2}, {"speech.ksd", 3}};
    for (const auto& [name, which] : files) {
        if (!kit.files().count(name))
            continue;
        fuzz::Bytes b{which};
        const fuzz::Bytes& bytes = kit.files().at(name);
        b.insert(b.end(), bytes.begin(), bytes.end());
        seeds.add(name, b);
    }
    // Selector 3 takes the name branch; the 22 characters after it give a search text of 7, "Sir
    // Lan".
    seeds.add("name", "\3Sir Lancelot the Brave"sv);
}

const fuzz::Target target("player_files", TestOneInput, WriteSeeds);

} // namespace fuzz_player_files
