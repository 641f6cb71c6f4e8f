/*
 * Chooses the user folder from environment variables and creates it on demand. ResolveUserFolder
 * only builds a path, and EnsureFolder touches the disk; the empty path of the first is an error
 * to the second.
 */
#include "platform/UserFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

// An empty variable counts as unset, so the search moves on to the next one.
bool Set(const char* value)
{
    return value && *value;
}

} // namespace

EnvLookup ProcessEnvironment()
{
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string ResolveUserFolder(const EnvLookup& env)
{
    if (const char* home = env("VT_HOME"); Set(home))
        return home;
    // The XDG rule: only an absolute XDG_DATA_HOME counts.
    if (const char* data = env("XDG_DATA_HOME"); Set(data) && data[0] == '/')
        return std::string(data) + "/vtclient";
    if (const char* home = env("HOME"); Set(home))
        return std::string(home) + "/.local/share/vtclient";
    return {};
}

bool EnsureFolder(const std::string& path, std::string* error)
{
    if (path.empty()) {
        if (error)
            *error = "no user folder (set VT_HOME or HOME)";
        return false;
    }
    std::error_code ec;
    // An existing folder is accepted as it is, with its permissions left alone.
    if (fs::is_directory(path, ec))
        return true;
    if (!fs::create_directories(path, ec) || ec) {
        if (error)
            *error = ec ? ec.message() : "not a folder";
        return false;
    }
    // Applies to the last folder of the path only, not to parents made with it.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
    return true;
}

} // namespace platform
