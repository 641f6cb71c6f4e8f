#include "datakit/DemoCopy.h"

#include "datakit/DemoInstallation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace datakit {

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
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec)
        std::filesystem::copy(
            m_folder, folder,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error)
            *error = "cannot copy the installation into " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

const Installation& SharedDemoInstallation()
{
    static const Installation demo = BuildDemoInstallation();
    return demo;
}

bool WriteDemoInstallation(const std::string& folder, std::string* error)
{
    static const WrittenInstallation written(SharedDemoInstallation());
    return written.copyInto(folder, error);
}

} // namespace datakit
