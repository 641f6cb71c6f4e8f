#include "core/SafeFile.h"

#include "core/VTReport.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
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

// The per-character folders are Desktop/ACCOUNT/SHARD/CHARACTER/ in the user folder.
constexpr const char* CHARACTER_TREE = "Desktop";
constexpr int SWEEP_DEPTH = 4;

// Every file the client saves through WriteFileAtomic in the user folder and the per-character
// folders. The user folder may be shared with other programs (VT_HOME=$HOME), so a temporary file
// whose name is not one of these is never the client's to remove.
constexpr const char* SAVED_FILE_NAMES[] = {
    "vt.cfg",      "install.cfg",  "vtkey.dat",   "chardata.ksd",   "ignore.lst",    "vtbscene.lst",
    "macros.txt",  "skillgrp.ksd", "metrics.txt", "Multicache.dat", "desktop.vts",   "desktop.vt1",
    "desktop.vt2", "desktop.vt3",  "desktop.vt4", "desktop.vt5",    "serverdata.vt",
};

} // namespace safefile

constexpr const char* TEMPORARY_SUFFIX = ".tmp";
constexpr size_t TEMPORARY_UNIQUE = 6;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// NAME.tmpXXXXXX as WriteFileAtomic names the temporary files of the client's own saves (mkstemp
// fills the X's with letters and digits).
bool IsTemporaryName(std::string_view name)
{
    const size_t suffix = std::strlen(TEMPORARY_SUFFIX) + TEMPORARY_UNIQUE;
    if (name.size() <= suffix)
        return false;
    const std::string_view tail = name.substr(name.size() - suffix);
    if (tail.substr(0, std::strlen(TEMPORARY_SUFFIX)) != TEMPORARY_SUFFIX)
        return false;
    for (char c : tail.substr(std::strlen(TEMPORARY_SUFFIX)))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return IsSavedFileName(name.substr(0, name.size() - suffix));
}

// Takes `fd` (an open folder) and closes it. Below the top only the per-character tree is walked:
// the rest of a shared user folder belongs to other programs.
size_t SweepFolder(int fd, const std::string& shown, int depth, time_t changedBefore)
{
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    size_t removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth >= safefile::SWEEP_DEPTH || (depth == 0 && name != safefile::CHARACTER_TREE))
                continue;
            const int sub = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                removed += SweepFolder(sub, shown + name + "/", depth + 1, changedBefore);
            continue;
        }
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_mtime > changedBefore ||
            !IsTemporaryName(name))
            continue;
        if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) {
            ++removed;
            VTReport::message("RemoveStaleTemporaries: removed '%s%s', left by an unfinished save.\n",
                              shown.c_str(), name.c_str());
        }
    }
    closedir(dir);
    return removed;
}

} // namespace

bool IsSavedFileName(std::string_view name)
{
    for (const char* own : safefile::SAVED_FILE_NAMES)
        if (name == own)
            return true;
    return false;
}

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

size_t RemoveStaleTemporaries(const std::string& folder, int minAgeSeconds)
{
    const std::string root = folder.empty() ? "." : folder;
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const std::string shown = root.back() == '/' ? root : root + "/";
    return SweepFolder(fd, shown, 0, time(nullptr) - minAgeSeconds);
}

bool WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode, bool durable,
                     std::string* failure)
{
    // `step` fits both "cannot STEP 'path'" and "cannot STEP it".
    const auto fail = [&path, failure](const char* step, int error) {
        if (failure)
            *failure = std::string("cannot ") + step + " it: " + std::strerror(error);
        else
            VTReport::error("WriteFileAtomic: cannot %s '%s': %s\n", step, path.c_str(),
                            std::strerror(error));
        return false;
    };
    std::string tmpl = path + TEMPORARY_SUFFIX + std::string(TEMPORARY_UNIQUE, 'X');
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0)
        return fail("create a temporary file for", errno);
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
        unlink(name.data());
        return fail("write", savedErrno);
    }
    // The rename is an entry of the folder: until the folder is on disk too, a power cut may bring
    // back the old file (or none). The new contents are in place either way, so a failure here is
    // logged and the write still succeeds.
    if (durable) {
        const std::string folder = FolderOf(path);
        const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0 || fsync(dirFd) != 0)
            VTReport::warning("WriteFileAtomic: the folder of '%s' was not flushed to disk: %s\n",
                              path.c_str(), std::strerror(errno));
        if (dirFd >= 0)
            ::close(dirFd);
    }
    return true;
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
