// Whole files as memory: CMMF maps an existing file read-only, CMMF_Wr creates or opens a file of
// a fixed size and maps it read-write (the record cache file). Both keep their path so that they
// can be closed and opened again around a rewrite.
#pragma once

#include "platform/MappedFile.h"

#include <cstdint>
#include <string>

class CMMF {
public:
    explicit CMMF(const char* path);
    ~CMMF() = default;
    CMMF(const CMMF&) = delete;
    CMMF& operator=(const CMMF&) = delete;

    void setName(const char* path);
    // Maps the whole file; null when it is missing, empty or cannot be mapped. With showErrors the
    // failure is shown in a box ("MMF Error") and logged, otherwise it is silent. Running out of
    // memory ends the client through the out-of-memory handler.
    const uint8_t* Open(bool showErrors);
    void Close();
    // The mapped pages leave the process's memory; the next read maps them again.
    void ReleasePages() { m_file.releasePages(); }
    // Copies `length` bytes at `offset`; copies nothing (and returns 0) when the range does not lie
    // inside the mapped file.
    int Read(int64_t offset, int32_t length, void* destination) const;

    const uint8_t* view() const { return m_file.size() ? m_file.data() : nullptr; }
    int64_t size() const { return static_cast<int64_t>(m_file.size()); }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    platform::MappedFile m_file;
};

class CMMF_Wr {
public:
    CMMF_Wr(const char* path, int64_t size);
    // Writes the mapped contents back to the file before unmapping.
    ~CMMF_Wr();
    CMMF_Wr(const CMMF_Wr&) = delete;
    CMMF_Wr& operator=(const CMMF_Wr&) = delete;

    // Creates the file (sparse, mode 0600) or opens it, makes it at least `size` bytes and maps the
    // first `size` bytes read-write. A file that cannot be created or opened is shown in a box
    // ("MMF Error"); one that cannot take its size or be mapped is an error line. Running out of
    // memory ends the client through the out-of-memory handler.
    uint8_t* Open();
    void Close();
    // Unmaps without waiting for the disk, for a scratch file removed or rebuilt next (the record
    // cache): the pages still reach the file, only no later than the system would write them.
    void CloseScratch();
    uint8_t* view() { return m_file.writableData(); }
    int64_t size() const { return m_size; }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    int64_t m_size;
    platform::MappedFile m_file;
};
