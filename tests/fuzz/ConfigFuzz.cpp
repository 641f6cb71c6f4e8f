// The configuration texts: a whole "vt.cfg" read and applied, the installation-info file and
// the edition file (as the patcher and the account screen read it).
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "datafiles/PatchFinisher.h"
#include "datakit/InstallationFiles.h"
#include "frontend/MainMenuGump.h"
#include "fuzz/FuzzSupport.h"
#include "platform/InstallInfo.h"

#include <sstream>

namespace fuzz_config {

// The first byte modulo 3 picks the reader: 0 for the configuration, 1 for the installation info,
// 2 for the edition file. The remaining bytes are the text itself, written to a real file for 0
// and 2 but parsed from memory for 1.
int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t which = in.byte() % 3;
    if (which == 0) {
        // Options and login settings outlive a call, so without both resets one input's keys would
        // carry over into the next.
        Options::ResetToDefaults();
        LoginConfig::Reset();
        fuzz::WriteFile(fuzz::UserFolder() + "vt.cfg", in.rest(), in.remaining());
        ReadConfig("vt.cfg", true);
        std::string value;
        for (int id = 0; id < 8; ++id)
            getVTCfgDirective(id, value);
    } else if (which == 1) {
        std::istringstream text(std::string(in.take(in.remaining())));
        platform::ParseInstallInfo(text, "install.cfg");
    } else {
        static const std::string path = fuzz::ScratchFolder() + "/verinfo";
        fuzz::WriteFile(path, in.rest(), in.remaining());
        std::vector<VersionRecord> records;
        ReadVersionInfo(path, records);
        // The account screen reads its patch number from the same file through the search paths.
        static const bool searched = [] {
            // The static initialiser runs this once per process, on the first edition input; later
            // inputs only overwrite the file in the same folder.
            FileManager::setInstallPaths(fuzz::ScratchFolder() + "/", "");
            FileManager::startup();
            return true;
        }();
        (void)searched;
        ReadPatchNumber();
    }
    // The count is dropped, so a fatal report does not end the run here as it does for the board
    // and chat messages.
    fuzz::TakeFatalReports();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    using namespace std::literals;
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    // The number is the selector byte put before the file's bytes, so "login.cfg" is also read as
    // a "vt.cfg".
    const std::pair<const char*, uint8_t> files[] = {{"vt.cfg", 0}, {"login.cfg", 0}, {"verinfo", 2}};
    for (const auto& [name, which] : files) {
        if (!kit.files().count(name))
            continue;
        fuzz::Bytes b{which};
        const fuzz::Bytes& bytes = kit.files().at(name);
        b.insert(b.end(), bytes.begin(), bytes.end());
        seeds.add(name, b);
    }
    // The sv suffix keeps the literal's full length; as a plain C string it would end at the
    // leading zero selector.
    seeds.add("keys", ("\0LoginKeyC1=0x1234\r\nGameKey=99\r\nConnectTimeout=5\r\nAcctID=a b\r\n"
                       "PlayerName=..\r\nShardName=/x\r\nLoginServer=127.0.0.1,2593\r\n"sv));
    seeds.add("install", "\1ExePath=/opt/game/\n# note\nInstCDPath=/cd\n\nbad line\n"sv);
}

const fuzz::Target target("config", TestOneInput, WriteSeeds);

} // namespace fuzz_config
