#include "datakit/DemoCopy.h"

#include "datakit/DemoInstallation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace datakit {

namespace {

namespace democopy {

// The process's written copy, removed when the process ends.
struct Written {
    std::string folder; // empty when it could not be written
    std::string error;
    pid_t owner = getpid();

    Written()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vtdemoXXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            error = "cannot create a folder from " + tmpl;
            return;
        }
        if (SharedDemoInstallation().write(tmpl, &error))
            folder = tmpl;
        else
            std::filesystem::remove_all(tmpl);
    }
    Written(const Written&) = delete;
    Written& operator=(const Written&) = delete;

    ~Written()
    {
        // A forked child (a death test) that ends through exit() must not remove the folder its
        // parent goes on copying from.
        if (!folder.empty() && getpid() == owner) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
};

const Written& written()
{
    static const Written w;
    return w;
}

} // namespace democopy

} // namespace

const Installation& SharedDemoInstallation()
{
    static const Installation demo = BuildDemoInstallation();
    return demo;
}

bool WriteDemoInstallation(const std::string& folder, std::string* error)
{
    const democopy::Written& w = democopy::written();
    if (w.folder.empty()) {
        if (error)
            *error = w.error;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec)
        std::filesystem::copy(
            w.folder, folder,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error)
            *error = "cannot copy the demo installation into " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace datakit
