#include "datafiles/ServerRecordFile.h"

#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "datafiles/DataFileTable.h"
#include "datafiles/VersionOverlay.h"
#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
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

// A whole, intact record where it stands in the file's bytes, its head and check included.
struct Stored {
    size_t at = 0;
    size_t size = 0;
    int32_t file = 0;
    int32_t id = 0;
};

// The record starting at `at`, or false when what is there is not a whole, intact record.
bool ReadRecord(const std::string& data, size_t at, Stored& out)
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
    out.at = at;
    out.size = end + CHECK_SIZE - at;
    out.file = static_cast<int32_t>(LE32(data, at));
    out.id = static_cast<int32_t>(LE32(data, at + 4));
    return true;
}

ServerRecord Unpack(const std::string& data, const Stored& stored)
{
    ServerRecord record;
    record.file = stored.file;
    record.id = stored.id;
    record.extra = static_cast<int32_t>(LE32(data, stored.at + 8));
    record.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(stored.at + RECORD_HEAD),
                        data.begin() + static_cast<std::ptrdiff_t>(stored.at + stored.size - CHECK_SIZE));
    return record;
}

// The whole records of a file's bytes, in the order they were added, and where the sound part of
// the file ends (0 without a header of this version).
struct Contents {
    std::vector<Stored> records;
    size_t good = 0;
};

Contents Scan(const std::string& data)
{
    Contents contents;
    if (data.size() < HEADER_SIZE || std::memcmp(data.data(), MAGIC, sizeof MAGIC) != 0 ||
        LE32(data, 4) != VERSION)
        return contents;
    contents.good = HEADER_SIZE;
    for (Stored record; contents.good < data.size() && ReadRecord(data, contents.good, record);
         contents.good += record.size)
        contents.records.push_back(record);
    return contents;
}

// The newest record of each (file, id), in the order they were added. Records of files this
// client does not know are kept as well: a newer client's file may hold them.
std::vector<Stored> Newest(const std::vector<Stored>& records)
{
    const auto key = [](const Stored& r) {
        return static_cast<uint64_t>(static_cast<uint32_t>(r.file)) << 32 | static_cast<uint32_t>(r.id);
    };
    std::unordered_map<uint64_t, size_t> last;
    for (size_t i = 0; i < records.size(); ++i)
        last[key(records[i])] = i;
    std::vector<Stored> kept;
    kept.reserve(last.size());
    for (size_t i = 0; i < records.size(); ++i)
        if (last[key(records[i])] == i)
            kept.push_back(records[i]);
    return kept;
}

bool ReadAll(int fd, std::string& out)
{
    out.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// The file made anew with its header and `kept` only, renamed over the one `fd` holds locked: a
// crash at any point leaves the one or the other whole.
bool Rewrite(const std::string& path, int fd, const std::string& data, const std::vector<Stored>& kept,
             std::string& failure)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        failure = std::strerror(errno);
        return false;
    }
    std::string out(data, 0, HEADER_SIZE);
    for (const Stored& record : kept)
        out.append(data, record.at, record.size);
    return WriteFileAtomic(path, out, st.st_mode & 07777, true, &failure);
}

// Records added after a damaged one would never be read: the damage is cut off, and a file
// without even a header is removed, to be made afresh by the next record.
void CutDamage(const std::string& path, int fd, size_t good, int readOnly)
{
    if (readOnly == 0 && (good == 0 ? unlink(path.c_str()) : ftruncate(fd, static_cast<off_t>(good))) == 0)
        return;
    VTReport::warning("ServerRecordFile: cannot cut '%s' back: %s.\n", path.c_str(),
                      std::strerror(readOnly != 0 ? readOnly : errno));
}

} // namespace serverrecords
} // namespace

namespace ServerRecordFile {

bool Load(const std::string& path, const std::function<void(ServerRecord&&)>& take)
{
    using namespace serverrecords;
    if (!PathExists(path))
        return true;
    // Held while the file is read and put right: a record another client adds meanwhile would go
    // into the file a rewrite replaces, or be taken for a damaged tail half-way through.
    int readOnly = 0; // why the file cannot be changed, when it cannot
    int fd = platform::OpenLocked(path, O_RDWR, 0, platform::FileLockKind::EXCLUSIVE);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        readOnly = errno;
        fd = platform::OpenLocked(path, O_RDONLY, 0, platform::FileLockKind::EXCLUSIVE);
    }
    if (fd < 0 && errno == ENOENT)
        return true;
    std::string data;
    if (fd < 0 || !ReadAll(fd, data)) {
        VTReport::warning(
            "ServerRecordFile: cannot read '%s': %s; the server's records of earlier runs are not "
            "used.\n",
            path.c_str(), std::strerror(errno));
        if (fd >= 0)
            close(fd);
        return false;
    }
    const Contents contents = Scan(data);
    const std::vector<Stored> kept = Newest(contents.records);
    // An empty file is a run that ended before it wrote the header: kept, it would take the next
    // records without one, and they would never read back.
    const bool damaged = contents.good != data.size() || contents.good == 0;
    if (damaged)
        VTReport::warning(
            "ServerRecordFile: '%s' is damaged after %zu of its %zu bytes; the rest is dropped.\n",
            path.c_str(), contents.good, data.size());
    // Each start would read every copy a server ever sent of a record again.
    bool rewritten = false;
    if (const size_t superseded = contents.records.size() - kept.size(); superseded > 0) {
        std::string failure = readOnly != 0 ? std::strerror(readOnly) : "";
        rewritten = readOnly == 0 && Rewrite(path, fd, data, kept, failure);
        if (rewritten)
            VTReport::message("ServerRecordFile: '%s' rewritten without its %zu superseded records.\n",
                              path.c_str(), superseded);
        else
            VTReport::warning(
                "ServerRecordFile: cannot rewrite '%s' without its %zu superseded records (%s); "
                "it is read as it stands.\n",
                path.c_str(), superseded, failure.c_str());
    }
    if (damaged && !rewritten)
        CutDamage(path, fd, contents.good, readOnly);
    close(fd);

    for (const Stored& stored : kept) {
        if (KnownFile(stored.file))
            take(Unpack(data, stored));
        else
            VTReport::warning("ServerRecordFile: '%s' holds a record for file %d; skipped.\n", path.c_str(),
                              stored.file);
    }
    return true;
}

bool Append(const std::string& path, const ServerRecord& record)
{
    using namespace serverrecords;
    if (!KnownFile(record.file) ||
        record.bytes.size() > static_cast<size_t>(VersionOverlay::MAX_SERVER_RECORD))
        return false;
    // Held while the record is added: a load that rewrites the file or cuts off a damaged tail
    // waits until the record is whole, and the record goes into the file the path names now.
    const int fd =
        platform::OpenLocked(path, O_WRONLY | O_APPEND | O_CREAT, 0644, platform::FileLockKind::EXCLUSIVE);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        VTReport::warning("ServerRecordFile: cannot open '%s': %s; the record is kept for this run only.\n",
                          path.c_str(), std::strerror(errno));
        if (fd >= 0)
            close(fd);
        return false;
    }
    std::string out;
    // Empty: made just now, or by a run that ended before it wrote the header.
    if (st.st_size == 0) {
        out.assign(MAGIC, sizeof MAGIC);
        PutLE32(out, VERSION);
    }
    const size_t recordAt = out.size();
    PutLE32(out, static_cast<uint32_t>(record.file));
    PutLE32(out, static_cast<uint32_t>(record.id));
    PutLE32(out, static_cast<uint32_t>(record.extra));
    PutLE32(out, static_cast<uint32_t>(record.bytes.size()));
    out.append(record.bytes.begin(), record.bytes.end());
    PutLE32(out, Checksum(out.data() + recordAt, out.size() - recordAt));
    // One write, so that a client without the lock (an older one) never mixes its records in.
    const ssize_t wrote = write(fd, out.data(), out.size());
    const int error = errno;
    if (wrote != static_cast<ssize_t>(out.size())) {
        // A part of a record (a full disk) would hide every record added after it from the next
        // load.
        if (wrote > 0 && ftruncate(fd, st.st_size) != 0)
            VTReport::warning("ServerRecordFile: cannot cut '%s' back: %s.\n", path.c_str(),
                              std::strerror(errno));
        close(fd);
        VTReport::warning("ServerRecordFile: cannot add to '%s': %s; the record is kept for this run only.\n",
                          path.c_str(), wrote < 0 ? std::strerror(error) : "short write");
        return false;
    }
    close(fd);
    return true;
}

} // namespace ServerRecordFile
