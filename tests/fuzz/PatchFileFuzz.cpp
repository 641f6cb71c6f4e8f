// The patch definition file the patching launcher leaves: its directives carried out in a scratch
// installation folder beside an edition file, which the input may bring too. Whatever the names,
// nothing outside the installation folder is replaced or moved.
#include "datafiles/PatchFinisher.h"
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace fuzz_patch_file {

namespace fs = std::filesystem;

constexpr const char* CANARY_TEXT = "outside the installation";

std::string Root()
{
    return fuzz::ScratchFolder() + "/patch/";
}

PatchSettings Settings()
{
    PatchSettings s;
    s.installFolder = Root() + "install/";
    s.versionFile = Root() + "verinfo";
    s.patchFile = Root() + "patpat.def";
    return s;
}

// A small installation with files to replace, a folder and a link out of it; the edition file
// and a file that must never move lie beside it.
void ResetFolders(std::string_view edition)
{
    const std::string install = Settings().installFolder;
    std::error_code ec;
    fs::remove_all(Root(), ec);
    fs::create_directories(install + "sub", ec);
    for (const char* name : {"art.ksd", "art.new", "sub/map0.ksd", "sub/map0.new", "verinfo"})
        fuzz::WriteFile(install + name, reinterpret_cast<const uint8_t*>(name), std::strlen(name));
    fs::create_directory_symlink(Root(), install + "up", ec);
    fuzz::WriteFile(Root() + "canary", reinterpret_cast<const uint8_t*>(CANARY_TEXT),
                    std::strlen(CANARY_TEXT));
    fuzz::WriteFile(Settings().versionFile, reinterpret_cast<const uint8_t*>(edition.data()), edition.size());
}

const std::string& KitEdition()
{
    static const std::string text = [] {
        const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
        const fuzz::Bytes& bytes = kit.files().at("verinfo");
        return std::string(bytes.begin(), bytes.end());
    }();
    return text;
}

// The first byte's low bit: the edition file comes with the input, up to its first NUL, and the
// patch text follows; otherwise the whole rest is the patch text beside the kit's edition file.
int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t control = in.byte();
    std::string rest(in.take(in.remaining()));
    std::string edition = KitEdition();
    if (control & 1) {
        const size_t nul = rest.find('\0');
        edition = rest.substr(0, nul);
        rest = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
    }
    ResetFolders(edition);
    ApplyPatchDirectives(Settings(), rest);
    std::vector<VersionRecord> records;
    ReadVersionInfo(Settings().versionFile, records);
    if (!fs::is_regular_file(fs::symlink_status(Root() + "canary")))
        __builtin_trap();
    FILE* f = std::fopen((Root() + "canary").c_str(), "rb");
    char buf[64] = {};
    const size_t got = f ? std::fread(buf, 1, sizeof buf, f) : 0;
    if (f)
        std::fclose(f);
    if (std::string(buf, got) != CANARY_TEXT)
        __builtin_trap();
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    using namespace std::literals;
    seeds.add("replace", "\0MoveAndReplaceFile art.ksd art.new\r\nchangepatchnumber client 7\r\n"sv);
    seeds.add("subfolder_cr",
              "\0moveandreplacefile sub/map0.ksd sub/map0.new\rCHANGEPATCHNUMBER data -3\r"sv);
    seeds.add("malformed", "\0moveandreplacefile onlyone\r\nchangepatchnumber client\r\n"
                           "changepatchnumber client 99999999999\r\nsomething else\r\n\r\n"sv);
    seeds.add("escapes", "\0moveandreplacefile ../canary art.new\r\nmoveandreplacefile up/canary art.new\r\n"
                         "moveandreplacefile art.ksd ../canary\r\nmoveandreplacefile /tmp/x art.new\r\n"
                         "moveandreplacefile ./art.ksd art.new\r\nmoveandreplacefile sub art.new\r\n"sv);
    seeds.add("own_edition",
              "\x01"
              "0 Veltora Online 1 0 0 0 0\nclient 1\npatch 0\n\0changepatchnumber patch 4\r\n"sv);
    seeds.add("edition_cut", "\x01"
                             "0 Veltora Online 1\0changepatchnumber client 2\n"sv);
}

const fuzz::Target target("patch_file", TestOneInput, WriteSeeds);

} // namespace fuzz_patch_file
