#include "core/SafeFile.h"

#include "core/VTReport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace safefile {

struct State {
    std::string userFolder;
};

State& state()
{
    static State s;
    return s;
}

} // namespace safefile

} // namespace

void SetUserFolder(const std::string& folder)
{
    std::string& userFolder = safefile::state().userFolder;
    userFolder = folder;
    if (!userFolder.empty() && userFolder.back() != '/')
        userFolder += '/';
}

std::string UserPath(const std::string& name)
{
    return safefile::state().userFolder + name;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode, bool durable)
{
    std::string tmpl = path + ".tmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        VTReport::error("WriteFileAtomic: cannot create a temporary file for '%s': %s\n", path.c_str(),
                        std::strerror(errno));
        return false;
    }
    bool ok = fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    if (ok && durable && fsync(fd) != 0)
        ok = false;
    int savedErrno = errno;
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(name.data(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        VTReport::error("WriteFileAtomic: cannot write '%s': %s\n", path.c_str(), std::strerror(savedErrno));
        unlink(name.data());
    }
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    std::string part;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        part = path.substr(0, pos);
        if (part.empty() || part == "/")
            continue;
        struct stat st {};
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}
