#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Only a file replaced again and again while it was waited for runs out of these.
constexpr int OPEN_ATTEMPTS = 64;

bool WaitForLock(int fd, FileLockKind kind)
{
    const int operation = kind == FileLockKind::EXCLUSIVE ? LOCK_EX : LOCK_SH;
    while (flock(fd, operation) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Whether `fd` is still the file that `path` names (not renamed over or removed meanwhile).
bool StillNamed(int fd, const std::string& path)
{
    struct stat held {};
    struct stat named {};
    return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

int OpenLocked(const std::string& path, int flags, mode_t mode, FileLockKind kind)
{
    for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd < 0)
            return -1;
        if (!WaitForLock(fd, kind)) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (StillNamed(fd, path))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

} // namespace platform
