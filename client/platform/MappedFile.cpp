/*
 * Owns a descriptor and the mapping made from it, and releases both together. The two open methods
 * first close what was held, then check or grow the file and hand the descriptor to mapFd, which
 * keeps it or closes it on failure. Error state is kept apart from the mapping: close leaves it
 * alone, so the reason for a failed open can still be read afterwards.
 */
#include "platform/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

MappedFile::~MappedFile()
{
    close();
}

// The members already hold their empty defaults, so the close inside the assignment finds nothing
// to release.
MappedFile::MappedFile(MappedFile&& other) noexcept
{
    *this = std::move(other);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    // Without this test a self-move would close the mapping and lose it.
    if (this != &other) {
        close();
        // The source is left with -1 and null, so its destructor does not release what now belongs
        // here.
        m_fd = std::exchange(other.m_fd, -1);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_writable = std::exchange(other.m_writable, false);
        m_error = std::move(other.m_error);
        m_errno = std::exchange(other.m_errno, 0);
        m_failedMapping = std::exchange(other.m_failedMapping, false);
    }
    return *this;
}

bool MappedFile::mapFd(int fd, size_t size, bool writable)
{
    m_fd = fd;
    m_size = size;
    m_writable = writable;
    // mmap refuses a length of zero, so an empty file counts as open with a null data pointer.
    if (size == 0)
        return true;
    void* p = mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        m_error = std::strerror(m_errno = errno);
        m_failedMapping = true;
        ::close(fd);
        m_fd = -1;
        m_size = 0;
        return false;
    }
    m_data = static_cast<uint8_t*>(p);
    return true;
}

bool MappedFile::releasePages()
{
    // An empty or closed file has no mapping and gives false too.
    if (m_writable || !m_data)
        return false;
    return madvise(m_data, m_size, MADV_DONTNEED) == 0;
}

bool MappedFile::openRead(const std::string& path)
{
    close();
    m_failedMapping = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_error = std::strerror(m_errno = errno);
        return false;
    }
    struct stat st {};
    // A folder can also be opened read-only, so the type is checked before the size is used.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_errno = S_ISREG(st.st_mode) ? errno : EINVAL;
        m_error = S_ISREG(st.st_mode) ? std::strerror(m_errno) : "not a regular file";
        ::close(fd);
        return false;
    }
    m_error.clear();
    m_errno = 0;
    return mapFd(fd, static_cast<size_t>(st.st_size), false);
}

bool MappedFile::openReadWrite(const std::string& path, size_t size)
{
    close();
    m_failedMapping = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = std::strerror(m_errno = errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        m_error = std::strerror(m_errno = errno);
        ::close(fd);
        return false;
    }
    // Touching mapped pages past the end of a file raises SIGBUS, so the file must reach `size`
    // before it is mapped. A file of 4096 bytes asked for 65536 is extended; one already longer is
    // left as it is.
    if (static_cast<size_t>(st.st_size) < size) {
        // Grown sparsely: the blocks are only allocated when written.
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            m_error = std::strerror(m_errno = errno);
            m_failedMapping = true;
            ::close(fd);
            return false;
        }
    }
    m_error.clear();
    m_errno = 0;
    // A longer file keeps its tail; only the first `size` bytes are mapped.
    return mapFd(fd, size, true);
}

void MappedFile::close()
{
    if (m_data)
        munmap(m_data, m_size);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_data = nullptr;
    m_size = 0;
    m_writable = false;
}

} // namespace platform
