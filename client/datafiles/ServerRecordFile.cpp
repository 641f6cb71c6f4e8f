#include "datafiles/ServerRecordFile.h"

#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "datafiles/DataFileTable.h"
#include "datafiles/VersionOverlay.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {
namespace serverrecords {

constexpr char MAGIC[4] = {'V', 'T', 'S', 'R'};
constexpr uint32_t VERSION = 1;
constexpr size_t HEADER_SIZE = 8;
constexpr size_t RECORD_HEAD = 16; // file, id, extra, length
constexpr size_t CHECK_SIZE = 4;

void PutLE32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

uint32_t LE32(const std::string& in, size_t at)
{
    return static_cast<uint32_t>(ReadLE32(reinterpret_cast<const uint8_t*>(in.data() + at)));
}

uint32_t Checksum(const char* bytes, size_t size)
{
    return static_cast<uint32_t>(
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

bool KnownFile(int32_t file)
{
    return (file >= 0 && file < NUM_DATA_FILES) || file == ServerRecordFile::TILE_LAND_GROUPS ||
           file == ServerRecordFile::TILE_ITEM_GROUPS;
}

// The record starting at `at`, or false when what is there is not a whole, intact record.
bool ReadRecord(const std::string& data, size_t at, ServerRecord& out, size_t& next)
{
    if (data.size() - at < RECORD_HEAD + CHECK_SIZE)
        return false;
    const auto length = static_cast<int32_t>(LE32(data, at + 12));
    if (length < 0 || length > VersionOverlay::MAX_SERVER_RECORD ||
        data.size() - at - RECORD_HEAD - CHECK_SIZE < static_cast<size_t>(length))
        return false;
    const size_t end = at + RECORD_HEAD + static_cast<size_t>(length);
    if (LE32(data, end) != Checksum(data.data() + at, end - at))
        return false;
    out.file = static_cast<int32_t>(LE32(data, at));
    out.id = static_cast<int32_t>(LE32(data, at + 4));
    out.extra = static_cast<int32_t>(LE32(data, at + 8));
    out.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(at + RECORD_HEAD),
                     data.begin() + static_cast<std::ptrdiff_t>(end));
    next = end + CHECK_SIZE;
    return true;
}

} // namespace serverrecords
} // namespace

namespace ServerRecordFile {

bool Load(const std::string& path, const std::function<void(ServerRecord&&)>& take)
{
    using namespace serverrecords;
    std::string data;
    if (!PathExists(path))
        return true;
    if (!ReadWholeFile(path, data)) {
        VTReport::warning("ServerRecordFile: cannot read '%s'; the server's records of earlier runs are not "
                          "used.\n",
                          path.c_str());
        return false;
    }
    size_t good = 0;
    if (data.size() >= HEADER_SIZE && std::memcmp(data.data(), MAGIC, sizeof MAGIC) == 0 &&
        LE32(data, 4) == VERSION) {
        good = HEADER_SIZE;
        size_t next = good;
        for (ServerRecord record; good < data.size() && ReadRecord(data, good, record, next); good = next) {
            if (KnownFile(record.file))
                take(std::move(record));
            else
                VTReport::warning("ServerRecordFile: '%s' holds a record for file %d; skipped.\n",
                                  path.c_str(), record.file);
        }
    }
    // An empty file is a run that ended before it wrote the header: kept, it would take the next
    // records without one, and they would never read back.
    if (good == data.size() && good != 0)
        return true;
    // Records added after a damaged one would never be read: the damage is cut off.
    VTReport::warning("ServerRecordFile: '%s' is damaged after %zu of its %zu bytes; the rest is dropped.\n",
                      path.c_str(), good, data.size());
    // Without even a header the file is made afresh by the next record.
    if (good == 0 ? unlink(path.c_str()) != 0 : truncate(path.c_str(), static_cast<off_t>(good)) != 0)
        VTReport::warning("ServerRecordFile: cannot cut '%s' back: %s.\n", path.c_str(),
                          std::strerror(errno));
    return true;
}

bool Append(const std::string& path, const ServerRecord& record)
{
    using namespace serverrecords;
    if (!KnownFile(record.file) ||
        record.bytes.size() > static_cast<size_t>(VersionOverlay::MAX_SERVER_RECORD))
        return false;
    // Only the client that makes the file writes its header.
    const int made = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made >= 0) {
        std::string header(MAGIC, sizeof MAGIC);
        PutLE32(header, VERSION);
        const bool wrote = write(made, header.data(), header.size()) == static_cast<ssize_t>(header.size());
        close(made);
        if (!wrote) {
            unlink(path.c_str());
            VTReport::warning("ServerRecordFile: cannot make '%s'; the record is kept for this run only.\n",
                              path.c_str());
            return false;
        }
    }
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        VTReport::warning("ServerRecordFile: cannot open '%s': %s; the record is kept for this run only.\n",
                          path.c_str(), std::strerror(errno));
        return false;
    }
    std::string out;
    PutLE32(out, static_cast<uint32_t>(record.file));
    PutLE32(out, static_cast<uint32_t>(record.id));
    PutLE32(out, static_cast<uint32_t>(record.extra));
    PutLE32(out, static_cast<uint32_t>(record.bytes.size()));
    out.append(record.bytes.begin(), record.bytes.end());
    PutLE32(out, Checksum(out.data(), out.size()));
    const ssize_t wrote = write(fd, out.data(), out.size());
    const int error = errno;
    close(fd);
    if (wrote != static_cast<ssize_t>(out.size())) {
        VTReport::warning("ServerRecordFile: cannot add to '%s': %s; the record is kept for this run only.\n",
                          path.c_str(), wrote < 0 ? std::strerror(error) : "short write");
        return false;
    }
    return true;
}

} // namespace ServerRecordFile
