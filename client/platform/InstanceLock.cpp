/*
 * Turns flock locks on small files into answers to "may this process run" and "is that one
 * running". A lock lives on an open descriptor, so an object keeps its descriptor until release
 * closes it, and the files stay in the folder afterwards. A file's presence therefore means
 * nothing; the lock on it counts. acquire and hold both go through LockFile and differ in the file
 * name, while isHeld probes with a descriptor of its own.
 */
#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// Opens the lock file, made when missing, and takes its lock without waiting: the descriptor
// that holds it, or -1 with the reason in `error` (EWOULDBLOCK: another holder has it).
int LockFile(const std::string& path, int& error)
{
    // Close-on-exec matters here: a started program that inherited the descriptor would keep the
    // lock after this process ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool InstanceLock::acquire(const std::string& folder, const std::string& name)
{
    // An own lock has to go first, since flock would refuse a second open of the same file even
    // within this process.
    release();
    m_error.clear();
    m_slotsFull = false;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const std::string path = folder + "/" + name + std::to_string(slot) + ".lock";
        int error = 0;
        if (const int fd = LockFile(path, error); fd >= 0) {
            m_fd = fd;
            m_index = slot;
            return true;
        }
        // A taken slot moves the search on; another error ends it, with slotsFull left false.
        if (error != EWOULDBLOCK) {
            m_error = path + ": " + std::strerror(error);
            return false;
        }
    }
    m_error = "every instance slot is taken";
    m_slotsFull = true;
    return false;
}

bool InstanceLock::hold(const std::string& folder, const std::string& name)
{
    release();
    m_error.clear();
    m_slotsFull = false;
    const std::string path = folder + "/" + name + ".lock";
    int error = 0;
    const int fd = LockFile(path, error);
    if (fd < 0) {
        m_error = path + ": " + std::strerror(error);
        return false;
    }
    m_fd = fd;
    m_index = 0;
    return true;
}

void InstanceLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing drops the lock
    m_fd = -1;
    m_index = -1;
}

bool InstanceLock::isHeld(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name + ".lock";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false; // nobody ever created it
    // The probe asks for a shared lock, which an exclusive holder blocks but another probe does
    // not.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace platform
