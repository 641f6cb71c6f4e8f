// The file "serverdata.vt" of the user folder, which keeps an editing server's records between
// runs: whatever a crash, a full disk or another program left in it is read back, handed to the
// version overlay, and cut back to its whole records. The input is the file itself, or (first
// byte odd) records written through Append followed by a damaged tail, so that the checksums are
// right and the reading gets past the first record. After a load, which drops superseded records
// from the file, it must read back whole: the same records a second time, one of each file and
// id, and nothing more cut.
#include "datafiles/ServerRecordFile.h"
#include "datafiles/VersionOverlay.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

namespace fuzz_server_records {

struct Loaded {
    bool ok = false;
    std::vector<ServerRecord> records;
};

Loaded LoadAll(const std::string& path)
{
    Loaded out;
    out.ok = ServerRecordFile::Load(path, [&out](ServerRecord&& r) { out.records.push_back(std::move(r)); });
    return out;
}

bool Same(const std::vector<ServerRecord>& a, const std::vector<ServerRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].file != b[i].file || a[i].id != b[i].id || a[i].extra != b[i].extra ||
            a[i].bytes != b[i].bytes)
            return false;
    return true;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "serverdata.vt: %s\n", what);
    std::abort();
}

int TestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::UserFolder() + ServerRecordFile::FILE_NAME;
    std::remove(path.c_str());
    fuzz::InputReader in(data, size);
    if (in.byte() & 1) {
        // Records of up to 255 bytes, each headed by a count, a file, an id and an extra byte.
        for (uint8_t count = in.byte() % 8; count > 0; --count) {
            ServerRecord r;
            r.file = in.byte() % 4 == 0 ? ServerRecordFile::TILE_ITEM_GROUPS : in.byte();
            r.id = static_cast<int32_t>(in.u32());
            r.extra = in.byte();
            const std::string_view bytes = in.take(in.byte());
            r.bytes.assign(bytes.begin(), bytes.end());
            ServerRecordFile::Append(path, r);
        }
        if (FILE* f = std::fopen(path.c_str(), "ab")) {
            std::fwrite(in.rest(), 1, in.remaining(), f);
            std::fclose(f);
        }
    } else {
        fuzz::WriteFile(path, in.rest(), in.remaining());
    }

    const Loaded first = LoadAll(path);
    VersionOverlay overlay;
    for (const ServerRecord& r : first.records)
        overlay.putServerRecord(r.file, r.id, r.extra, r.bytes.data(), static_cast<int32_t>(r.bytes.size()));
    std::error_code error;
    const auto sizeAfter = std::filesystem::exists(path, error) ? std::filesystem::file_size(path, error) : 0;
    const Loaded second = LoadAll(path);
    if (first.ok != second.ok || !Same(first.records, second.records))
        Fail("a second load reads other records than the first");
    std::set<std::pair<int32_t, int32_t>> keys;
    for (const ServerRecord& r : first.records)
        if (!keys.emplace(r.file, r.id).second)
            Fail("a load reads a superseded record");
    if ((std::filesystem::exists(path, error) ? std::filesystem::file_size(path, error) : 0) != sizeAfter)
        Fail("a second load cut the file again");

    // A record added to what was read back reads back after it, in place of an older one of its
    // file and id.
    const ServerRecord added{ServerRecordFile::TILE_LAND_GROUPS, 7, 0, {1, 2, 3}};
    if (ServerRecordFile::Append(path, added)) {
        std::vector<ServerRecord> expected;
        for (const ServerRecord& r : second.records)
            if (r.file != added.file || r.id != added.id)
                expected.push_back(r);
        expected.push_back(added);
        if (!Same(LoadAll(path).records, expected))
            Fail("a record added after the load does not read back");
    }
    std::remove(path.c_str());
    fuzz::TakeFatalReports();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    using namespace std::literals;
    // Read as they stand (first byte even): a file with its header only, an empty one, garbage.
    const fuzz::Bytes header{0, 'V', 'T', 'S', 'R', 1, 0, 0, 0};
    seeds.add("header-only", header);
    seeds.add("empty", fuzz::Bytes{0});
    // Records built by the writer (first byte odd): three whole ones, and one followed by a cut
    // second record.
    seeds.add("written", fuzz::Bytes{1, 3, 1, 4, 0, 0, 0, 0, 9, 4, 'a', 'b', 'c', 'd', 0, 2,
                                     1, 0, 0, 0, 0, 0, 1, 0, 7, 7, 7,   7,   2,   9,   9});
    seeds.add("written-cut-tail",
              fuzz::Bytes{1, 1, 0, 5, 0, 0, 0, 0, 2, 'x', 'y', 100, 0, 0, 0, 3, 0, 0, 0, 1, 2});
    seeds.add("garbage", "\0not a record file at all"sv);
}

const fuzz::Target target("server_records", TestOneInput, WriteSeeds);

} // namespace fuzz_server_records
