// A file mapped into memory, read-only or read-write. Data files, fonts and the record cache are
// read through mappings; a failure leaves the object empty and says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole file for reading. An empty file maps successfully with size 0.
    bool openRead(const std::string& path);
    // Maps the first `size` bytes of the file for reading and writing, creating it and growing it
    // (sparsely) to `size` bytes when it is shorter.
    bool openReadWrite(const std::string& path, size_t size);
    void close();
    // Unmaps the pages of a read-only mapping from the process while the mapping stays: they are
    // no longer counted as its memory, and the next read maps them again from the file. Pointers
    // into the mapping stay valid. False for a read-write mapping or when the system refuses.
    bool releasePages();

    bool isOpen() const { return m_fd >= 0; }
    const uint8_t* data() const { return m_data; }
    uint8_t* writableData() { return m_writable ? m_data : nullptr; }
    size_t size() const { return m_size; }
    // The reason of the last failure (errno text), empty after success.
    const std::string& lastError() const { return m_error; }
    // Its error number, 0 after success.
    int lastErrno() const { return m_errno; }
    // Whether the last failure came once the file was open: growing it to its size or mapping it.
    bool failedMapping() const { return m_failedMapping; }

private:
    bool mapFd(int fd, size_t size, bool writable);

    int m_fd = -1;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    bool m_writable = false;
    std::string m_error;
    int m_errno = 0;
    bool m_failedMapping = false;
};

} // namespace platform
