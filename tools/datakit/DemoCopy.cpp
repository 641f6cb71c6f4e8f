#include "datakit/DemoCopy.h"

#include "datakit/DemoInstallation.h"
#include "datakit/InstallationFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace datakit {

namespace {

// The data files (".ksd", ".idx") of the build's kit are most of its 17 MB and no case changes
// them in place: a copy links them instead of writing them again. A case ran about three times
// the kit's size through the file system copying it, the better part of the suite's system time.
bool linkedInCopies(const std::filesystem::path& file)
{
    const std::filesystem::path ext = file.extension();
    return ext == ".ksd" || ext == ".idx";
}

std::string kitStamp()
{
    return std::string(BuiltDemoInstallationFolder()) + ".stamp";
}

// copyWrittenFolder: `from`'s files into `folder`; with a stamp (the time the kit was complete),
// those that linkedInCopies names as hard links (copied where the file system cannot link them).
bool copyWrittenFolder(const std::string& from, const std::string& folder, std::string* error,
                       const std::string& stamp = "")
{
    namespace fs = std::filesystem;
    std::error_code ec;
    auto fail = [&](const std::string& what) {
        if (error)
            *error = "cannot copy the installation in " + from + " into " + folder + ": " + what;
        return false;
    };
    const bool link = !stamp.empty();
    fs::file_time_type written{};
    if (link) {
        written = fs::last_write_time(stamp, ec);
        if (ec)
            return fail("no stamp " + stamp + ": " + ec.message());
    }
    fs::create_directories(folder, ec);
    if (ec)
        return fail(ec.message());
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path target = fs::path(folder) / it->path().lexically_relative(from);
        if (it->is_directory()) {
            fs::create_directories(target, ec);
            continue;
        }
        // Never written over: what is there may be a link into the kit.
        fs::remove(target, ec);
        if (ec)
            break;
        if (link && linkedInCopies(it->path())) {
            // A linked file shares its bytes with every copy and with the kit: a case that wrote
            // into its copy instead of replacing it would change all of them, which its time shows.
            if (it->last_write_time() > written)
                return fail(it->path().string() + " was written after the kit was complete: a case wrote into " +
                            "its copy instead of replacing the file (remove " + stamp + " and build again)");
            fs::create_hard_link(it->path(), target, ec);
            if (!ec)
                continue;
            ec.clear();
        }
        fs::copy_file(it->path(), target, ec);
        if (ec)
            break;
    }
    if (ec)
        return fail(ec.message());
    return true;
}

// The demo written by this process, where the build's is missing.
const WrittenInstallation& demoWrittenHere()
{
    static const WrittenInstallation written(SharedDemoInstallation());
    return written;
}

} // namespace

bool CopyKitFolder(const std::string& kit, const std::string& stamp, const std::string& folder, std::string* error)
{
    return copyWrittenFolder(kit, folder, error, stamp);
}

WrittenInstallation::WrittenInstallation(const Installation& inst) : m_owner(getpid())
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vtdemoXXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        m_error = "cannot create a folder from " + tmpl;
        return;
    }
    if (inst.write(tmpl, &m_error))
        m_folder = tmpl;
    else
        std::filesystem::remove_all(tmpl);
}

WrittenInstallation::~WrittenInstallation()
{
    // A forked child (a death test) that ends through exit() must not remove the folder its
    // parent goes on copying from.
    if (!m_folder.empty() && getpid() == m_owner) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

bool WrittenInstallation::copyInto(const std::string& folder, std::string* error) const
{
    if (m_folder.empty()) {
        if (error)
            *error = m_error;
        return false;
    }
    return copyWrittenFolder(m_folder, folder, error);
}

const Installation& SharedDemoInstallation()
{
    // Read back from the build's kit where there is one: encoding the demo took a few processor
    // seconds in every test process that starts from it under the sanitizers, reading it back a
    // fraction of one (DemoCopy.TheSharedDemoIsTheEncodedOne holds that the two are the same).
    static const Installation demo = [] {
        std::error_code ec;
        if (std::filesystem::is_directory(BuiltDemoInstallationFolder(), ec))
            return DemoInstallationFiles().description();
        return BuildDemoInstallation();
    }();
    return demo;
}

const std::string& DemoInstallationFolder()
{
    static const std::string folder = []() -> std::string {
        std::error_code ec;
        if (std::filesystem::is_directory(BuiltDemoInstallationFolder(), ec))
            return BuiltDemoInstallationFolder();
        return demoWrittenHere().folder();
    }();
    return folder;
}

bool WriteDemoInstallation(const std::string& folder, std::string* error)
{
    // DemoInstallationFolder is the build's kit or, without it, the demo this process writes.
    if (DemoInstallationFolder() == BuiltDemoInstallationFolder())
        return CopyKitFolder(BuiltDemoInstallationFolder(), kitStamp(), folder, error);
    return demoWrittenHere().copyInto(folder, error);
}

} // namespace datakit
