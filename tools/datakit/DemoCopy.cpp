#include "datakit/DemoCopy.h"

#include "datakit/DemoInstallation.h"
#include "datakit/InstallationFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace datakit {

namespace {

bool copyWrittenFolder(const std::string& from, const std::string& folder, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec)
        std::filesystem::copy(
            from, folder,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error)
            *error = "cannot copy the installation in " + from + " into " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

// The demo written by this process, where the build's is missing.
const WrittenInstallation& demoWrittenHere()
{
    static const WrittenInstallation written(SharedDemoInstallation());
    return written;
}

} // namespace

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
    const std::string& from = DemoInstallationFolder();
    if (from.empty())
        return demoWrittenHere().copyInto(folder, error);
    return copyWrittenFolder(from, folder, error);
}

} // namespace datakit
