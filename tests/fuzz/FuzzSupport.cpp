#include "fuzz/FuzzSupport.h"

#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "datakit/DemoCopy.h"
#include "datakit/ScratchFiles.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <netdb.h>
#include <unistd.h>

namespace fuzz {

namespace {

int& fatalReports()
{
    static int count = 0;
    return count;
}

// A fatal report is counted instead of ending the process.
class FuzzReportServices : public NullReportServices {
public:
    void exitProcess(int) override { ++fatalReports(); }
};

void removeScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

} // namespace

void Seeds::add(const std::string& name, const Bytes& bytes)
{
    WriteFile(m_folder + "/" + name, bytes);
    ++m_count;
}

void Seeds::add(const std::string& name, std::string_view text)
{
    WriteFile(m_folder + "/" + name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ++m_count;
}

const std::string& ScratchFolder()
{
    // Never destroyed: the exit handler that removes the folder still needs its name. In memory
    // where the system has it: targets write and flush files at every input.
    static const std::string* folder = [] {
        const bool shm = std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0;
        std::string tmpl = (shm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
                           "/vtfuzzXXXXXX";
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::filesystem::create_directories(tmpl + "/install");
        std::filesystem::create_directories(tmpl + "/user");
        std::atexit(removeScratch);
        return new std::string(tmpl);
    }();
    return *folder;
}

std::string InstallFolder()
{
    return ScratchFolder() + "/install/";
}

std::string UserFolder()
{
    return ScratchFolder() + "/user/";
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    if (!datakit::WriteTestFile(path, std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::fprintf(stderr, "fuzz: cannot write '%s'\n", path.c_str());
        std::abort();
    }
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

int TakeFatalReports()
{
    const int n = fatalReports();
    fatalReports() = 0;
    return n;
}

std::string_view InputReader::take(size_t n)
{
    const size_t k = std::min(n, remaining());
    std::string_view v(reinterpret_cast<const char*>(m_data + m_at), k);
    m_at += k;
    return v;
}

void PutLE16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLE32(Bytes& out, uint32_t v)
{
    PutLE16(out, static_cast<uint16_t>(v));
    PutLE16(out, static_cast<uint16_t>(v >> 16));
}

int KeyOf(uint8_t b)
{
    static constexpr int SPECIAL[16] = {8,      13,     0xE021, 0xE022, 0xE023, 0xE024, 0xE025, 0xE026,
                                        0xE027, 0xE028, 0xE02E, 8,      13,     ' ',    'a',    'W'};
    return b < 16 ? SPECIAL[b] : b;
}

namespace {

// Filled during static initialisation, read once the fuzzer initialises.
std::vector<const Target*>& targets()
{
    static std::vector<const Target*> all;
    return all;
}

const Target* g_target = nullptr;

// The target a process was started for: the name it was started under, fuzz_NAME (see
// FuzzSupport.h). Anything else ends the process with the names there are.
const Target& chosenTarget(const char* argv0)
{
    const std::string started = std::filesystem::path(argv0 ? argv0 : "").filename().string();
    const std::string name = started.rfind("fuzz_", 0) == 0 ? started.substr(5) : started;
    for (const Target* t : targets())
        if (name == t->name)
            return *t;
    std::vector<std::string> names;
    for (const Target* t : targets())
        names.push_back(t->name);
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names)
        list += " " + n;
    std::fprintf(stderr,
                 "fuzz: no fuzz target '%s'; start this executable as fuzz_NAME (the links next to it),"
                 " NAME one of:%s\n",
                 name.c_str(), list.c_str());
    std::exit(2);
}

} // namespace

Target::Target(const char* name, Input input, SeedWriter seeds, void (*start)())
    : name(name), input(input), seeds(seeds), start(start)
{
    targets().push_back(this);
}

void CopyDemoInstallation()
{
    std::string error;
    if (!datakit::WriteDemoInstallation(InstallFolder(), &error)) {
        std::fprintf(stderr, "fuzz: %s\n", error.c_str());
        std::abort();
    }
}

void StartDemoGumps()
{
    CopyDemoInstallation();
    FileManager::setInstallPaths(InstallFolder(), "");
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    render::HueManager::startup();
    render::FontManager::startup();
    render::LoadUnicodeFont();
    LanguageManager::startup([](const char*) -> const char* { return nullptr; });
    CGumpManager::startup();
}

void StartDemoWorld(int facet)
{
    StartDemoGumps();
    DefTables::Load();
    CObjectManager::startup();
    SetCurrentFacet(facet);
    MapManager::startup();
    MapManager::SetFacet(facet);
}

} // namespace fuzz

// No name look-up leaves the process: a fuzzed configuration may name any host (an edit server,
// for instance), and the resolver would ask the network for it at every input. Numeric addresses
// are parsed before a look-up is tried.
extern "C" int getaddrinfo(const char*, const char*, const addrinfo*, addrinfo** result)
{
    if (result)
        *result = nullptr;
    return EAI_NONAME;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const fuzz::Target& target = fuzz::chosenTarget(*argc > 0 ? (*argv)[0] : nullptr);
    // A run makes millions of reports: they go nowhere (the log cannot be opened below a file),
    // and a fatal one is counted instead of ending the process, as in the tests.
    VTReport::setEchoToStderr(false);
    VTReport::setLogDirectory("/dev/null");
    static fuzz::FuzzReportServices reportServices;
    VTReport::SetServices(&reportServices);
    SetUserFolder(fuzz::UserFolder());
    if (target.start)
        target.start();

    if (const char* folder = std::getenv("VT_FUZZ_SEEDS")) {
        std::filesystem::create_directories(folder);
        fuzz::Seeds seeds(folder);
        target.seeds(seeds);
        std::printf("wrote %d seeds into %s\n", seeds.count(), folder);
        if (seeds.count() == 0)
            std::exit(1);
    }
    fuzz::g_target = &target;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::g_target->input(data, size);
}
