/*
 * Turns file numbers and a record id into a pointer to the record's bytes. startup sets the cache
 * path, Init finds and maps the files and decides for each whether it is read from its mapping or
 * through the record cache, and shutdown undoes this. GetCacheItem asks the version overlay, then
 * the server's records, then the index entry, and takes the bytes from the mapping or a cache
 * block. GetFixedRecord serves equal-sized records and calls CacheIn when their chunk is not
 * cached. They all work on one shared State, so no file counts as found before Init has run.
 */
#include "datafiles/CDHDCache.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/AppFlags.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/CMMF.h"
#include "datafiles/RecordCache.h"
#include "datafiles/ServerRecordFile.h"
#include "datafiles/VersionOverlay.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// In units of 1000000 bytes: 2000 gives 2000000000, which still fits a signed 32-bit integer (at
// most 2147483647), as the log line in Init needs.
constexpr int32_t MAX_CACHE_SIZE = 2000;

namespace cdhdcache {

// The arrays are indexed by data-file number and belong together: views[i] points into the mapping
// owned by files[i], so the two have to be dropped together. An optional file that was not found
// keeps null in both and false in found.
struct State {
    bool initDone = false;
    bool badRecordReported[NUM_DATA_FILES] = {};
    bool forceCache = false;
    int64_t forcedCacheBytes = 0;
    int animSet = 0;
    std::string cachePath;
    std::string serverRecordPath; // empty: the server's records last for the run
    std::unique_ptr<CMMF> files[NUM_DATA_FILES];
    const uint8_t* views[NUM_DATA_FILES] = {};
    // True: records are handed out as pointers into the mapping. False: they are first copied into
    // a block of the record cache.
    bool readDirectly[NUM_DATA_FILES] = {};
    bool found[NUM_DATA_FILES] = {}; // set at start-up when the file was opened
    std::unique_ptr<CMMF_Wr> cacheFile;
    RecordCache cache;
    VersionOverlay overlay;
    DiffLists diffs;
};

// Built at the first call and kept until the process ends. Nothing here locks it, so calls into
// this module must not overlap.
State& state()
{
    static State s;
    return s;
}

} // namespace cdhdcache

bool validFile(int file)
{
    return file >= 0 && file < NUM_DATA_FILES;
}

bool canOpen(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// Compares with size - offset instead of adding offset and length, so large values cannot
// overflow. With size 100, offset 90 and length 10 fit and length 11 does not; offset 100 with
// length 0 still counts as inside.
bool inside(int64_t offset, int64_t length, int64_t size)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

// A damaged file is named once, not at every read of it.
void reportBadRecord(int file, int32_t id, const char* what)
{
    cdhdcache::State& s = cdhdcache::state();
    if (s.badRecordReported[file])
        return;
    s.badRecordReported[file] = true;
    VTReport::warning("CDHDCache: record %d of '%s' %s; such records are treated as absent.\n", id,
                      DataFileTable[file].name, what);
}

// Fixed-record files whose size is not a whole number of records were cut short.
void checkRecordSizes()
{
    cdhdcache::State& s = cdhdcache::state();
    for (int i = 0; i < NUM_DATA_FILES; ++i) {
        int32_t size = DataFileTable[i].recordSize;
        // A file of 1050 bytes with records of 100 leaves 50 stray bytes. This is only a warning,
        // as the whole records before them can still be served.
        if (size > 0 && s.views[i] && s.files[i]->size() % size != 0)
            VTReport::warning("CDHDCache::Init(): '%s' ends inside a record (%d stray bytes).\n",
                              DataFileTable[i].name, static_cast<int>(s.files[i]->size() % size));
    }
}

// Drops the record cache and every data file's mapping, so a later start opens them afresh.
void closeFiles(cdhdcache::State& s)
{
    // The cache was attached to the view of the cache file, so it has to let go before that
    // mapping is closed.
    s.cache.detach();
    // The cache is rebuilt at every start and its file removed at shutdown: writing it back to the
    // disk first, as other mapped files are, cost a synchronous write of every page it touched.
    if (s.cacheFile)
        s.cacheFile->CloseScratch();
    s.cacheFile.reset();
    for (int i = 0; i < NUM_DATA_FILES; ++i) {
        s.files[i].reset();
        s.views[i] = nullptr;
        s.readDirectly[i] = false;
        s.badRecordReported[i] = false;
        s.found[i] = false;
    }
}

// What the server sent in earlier runs, served as it was then.
void loadServerRecords(cdhdcache::State& s)
{
    if (s.serverRecordPath.empty())
        return;
    size_t count = 0;
    ServerRecordFile::Load(s.serverRecordPath, [&s, &count](ServerRecord&& r) {
        // r.file is a data-file number for an ordinary record and a kind for a tile data group;
        // both sorts share the record file and the overlay.
        s.overlay.putServerRecord(r.file, r.id, r.extra, r.bytes.data(),
                                  static_cast<int32_t>(r.bytes.size()));
        ++count;
    });
    if (count > 0)
        VTReport::message("CDHDCache::Init(): %zu records of the server from '%s'.\n", count,
                          s.serverRecordPath.c_str());
}

} // namespace

// Has to run before Init: it clears initDone and chooses the cache file by instance, so two
// clients running side by side do not share one. It closes whatever an earlier run left open, so
// it also works without a shutdown in between. The path for server records is left as it was.
void CDHDCache::startup()
{
    cdhdcache::State& s = cdhdcache::state();
    VTReport::message("CDHDCache::startup(): begin.\n");
    closeFiles(s);
    s.overlay.clear();
    s.initDone = false;
    s.animSet = 0;
    int instance = VTReport::getInstanceIndex();
    if (instance != 0 && instance != 1) {
        VTReport::fatal("CDHDCache::startup: currently no support for running >2 god clients.\n");
        return;
    }
    s.cachePath = UserPath(instance == 0 ? "cache0.vt" : "cache1.vt");
}

// Opens everything once; later calls return at once until startup or shutdown clears initDone. A
// maximum install takes every file from the installation folder and makes no cache. Otherwise the
// cache file is made first, and each file is looked for in the installation folder and then in the
// medium's.
void CDHDCache::Init()
{
    cdhdcache::State& s = cdhdcache::state();
    if (s.initDone)
        return;
    // Set before the work, so an Init that gives up half-way is not tried again by the next call.
    s.initDone = true;
    VTReport::print("CDHDCache::Init(): begin.\n");

    // A forced record cache takes the other branch even for a maximum install, since this one
    // never creates a cache.
    if (Options::state().hdConfig == Options::MaxHD && !s.forceCache) {
        VTReport::print("CDHDCache::Init(): CApp::hdConfig == MaxHD.\n");
        // A first pass only tests the files, so a missing required one is reported before any of
        // them is mapped.
        for (int i = 0; i < NUM_DATA_FILES; ++i) {
            std::string path = get_HDpath(DataFileTable[i].name);
            if (canOpen(path)) {
                s.found[i] = true;
            } else if (DataFileTable[i].required) {
                VTReport::error("CDHDCache::Init(): cannot open file '%s'.\n", path.c_str());
                VTReport::fatal(
                    "Failed to open '%s' from HD using a maximum install. Either this file is not readable, "
                    "your system needs to be rebooted, or the file does not exist and you either need to "
                    "reinstall or switch to a non-maximum install.\n",
                    DataFileTable[i].name);
                // Matters when the installed report services do not end the process: nothing is
                // mapped then.
                return;
            }
        }
        for (int i = 0; i < NUM_DATA_FILES; ++i) {
            if (!s.found[i])
                continue;
            s.files[i] = std::make_unique<CMMF>(get_HDpath(DataFileTable[i].name).c_str());
            s.views[i] = s.files[i]->Open(DataFileTable[i].required);
            s.readDirectly[i] = true;
        }
        checkRecordSizes();
        loadServerRecords(s);
        return;
    }

    // Megabytes; kept to what a 32-bit offset inside the cache file can address.
    int32_t cacheSize = Options::state().CacheSize < 1                ? 1
                        : Options::state().CacheSize > MAX_CACHE_SIZE ? MAX_CACHE_SIZE
                                                                      : Options::state().CacheSize;
    int64_t size = static_cast<int64_t>(cacheSize) * 1000000;
    // 4000 headers for each megabyte is one for every 250 bytes of cache: a setting of 40 gives
    // 40000000 bytes and 160000 headers.
    int32_t headers = cacheSize * 4000;
    if (s.forcedCacheBytes > 0) {
        size = s.forcedCacheBytes;
        headers = 64;
    }
    VTReport::print("CDHDCache::Init(): making a cache of size %d bytes.\n", static_cast<int>(size));
    // Created sparse: the blocks are only allocated as chunks are written into them.
    unlink(s.cachePath.c_str());
    s.cacheFile = std::make_unique<CMMF_Wr>(s.cachePath.c_str(), size);
    VTReport::print("CDHDCache::Init(): opening cache...\n");
    uint8_t* view = s.cacheFile->Open();
    VTReport::print("CDHDCache::Init(): re-interpreting cache memory...\n");
    // Failing here does not stop the start: files in the installation folder are read from their
    // mappings and need no cache.
    if (!view || !s.cache.attach(view, size, headers, NUM_DATA_FILES)) {
        VTReport::error("CDHDCache::Init(): cannot create the record cache '%s'.\n", s.cachePath.c_str());
        s.cacheFile.reset();
    }

    VTReport::print("CDHDCache::Init(): memory-mapping CD files...\n");
    for (int i = 0; i < NUM_DATA_FILES; ++i) {
        std::string hd = get_HDpath(DataFileTable[i].name);
        VTReport::print("CDHDCache::Init(): trying to open '%s', with mode 'rb'\n", hd.c_str());
        if (canOpen(hd)) {
            // The installation folder is tried first, so a file present in both places is read
            // directly, unless the cache is forced.
            s.readDirectly[i] = !s.forceCache;
            s.files[i] = std::make_unique<CMMF>(hd.c_str());
            s.found[i] = true;
            continue;
        }
        std::string cd = get_CDpath(DataFileTable[i].name);
        VTReport::print("CDHDCache::Init(): trying to open '%s', with mode 'rb'\n", cd.c_str());
        if (canOpen(cd)) {
            s.readDirectly[i] = false;
            s.files[i] = std::make_unique<CMMF>(cd.c_str());
            s.found[i] = true;
            continue;
        }
        if (DataFileTable[i].required) {
            // Lets go of the files opened so far, since the start is given up here.
            for (int j = 0; j < i; ++j)
                s.files[j].reset();
            VTReport::fatal(
                "CDHDCache::Init(): cannot open file '%s' from either HD or CD. Please insert the Vetlora "
                "Online CD and try again. If the problems persist, try a re-installation of the game. "
                "EMail 'support@veltora.invalid' for further information.\n",
                DataFileTable[i].name);
            return;
        }
    }
    // Mapping waits until every required file has been found. Optional files that are missing have
    // no CMMF and keep a null view.
    for (int i = 0; i < NUM_DATA_FILES; ++i)
        if (s.files[i])
            s.views[i] = s.files[i]->Open(DataFileTable[i].required);
    checkRecordSizes();
    loadServerRecords(s);
}

// Closes the files before the cache file is removed, and clears the overlay with all version and
// server records in it. A later start needs KeepServerRecordsIn again before its Init, or the
// server's records are neither read back nor kept.
void CDHDCache::shutdown()
{
    cdhdcache::State& s = cdhdcache::state();
    VTReport::print("CDHDCache::shutdown: shutting down...\n");
    closeFiles(s);
    s.overlay.clear();
    if (!s.cachePath.empty()) {
        VTReport::print("CDHDCache::shutdown: removing cache file '%s'\n", s.cachePath.c_str());
        unlink(s.cachePath.c_str());
    }
    s.initDone = false;
    s.serverRecordPath.clear();
    VTReport::print("CDHDCache::shutdown: shut down\n");
}

bool CDHDCache::IsFound(int file)
{
    return validFile(file) && cdhdcache::state().found[file];
}

bool CDHDCache::ReadsDirectly(int file)
{
    return validFile(file) && cdhdcache::state().readDirectly[file];
}

int64_t CDHDCache::FileSize(int file)
{
    // 0 stands for a number outside the table as well as for a file that is not open.
    return validFile(file) && cdhdcache::state().files[file] ? cdhdcache::state().files[file]->size() : 0;
}

const std::string& CDHDCache::CacheFilePath()
{
    return cdhdcache::state().cachePath;
}

// Neither startup nor shutdown resets this, so the choice holds for each later Init until it is
// switched off here. Switching it off also drops the forced size.
void CDHDCache::ForceRecordCache(bool on, int64_t cacheBytes)
{
    cdhdcache::state().forceCache = on;
    cdhdcache::state().forcedCacheBytes = on ? cacheBytes : 0;
}

RecordCache& CDHDCache::Cache()
{
    return cdhdcache::state().cache;
}

void CDHDCache::SetAnimFileSet(int set)
{
    // Any other number is ignored and the set chosen before stays.
    if (set >= 0 && set <= 2)
        cdhdcache::state().animSet = set;
}

int CDHDCache::GetAnimFileSet()
{
    return cdhdcache::state().animSet;
}

// Returns null for an absent record. length is then 0 if the files or the id were refused, and
// extra is not written at all in that case, so callers should test the pointer before using
// either. Both out parameters may be null.
const uint8_t* CDHDCache::GetCacheItem(int indexFile, int dataFile, int32_t id, int32_t* length,
                                       int32_t* extra)
{
    cdhdcache::State& s = cdhdcache::state();
    int32_t dummyLength, dummyExtra;
    if (!length)
        length = &dummyLength;
    if (!extra)
        extra = &dummyExtra;
    *length = 0;
    // Every record read of the game passes here: the state is fetched once, not once per test.
    auto found = [&s](int file) { return validFile(file) && s.found[file]; };
    if (!found(indexFile) || !found(dataFile) || id < 0)
        return nullptr;
    // A chosen set serves one read: the pair is swapped and the set goes back to 0. If the files
    // of the set were not found, the set stays chosen and the pair asked for is read.
    if (indexFile == 5 && s.animSet == 1 && found(32) && found(33)) {
        indexFile = 32;
        dataFile = 33;
        s.animSet = 0;
    } else if (indexFile == 5 && s.animSet == 2 && found(34) && found(35)) {
        indexFile = 34;
        dataFile = 35;
        s.animSet = 0;
    }
    if (AppFlags::state().exiting) {
        VTReport::error(
            "CDHDCache::GetCacheItem: 'shutdownSequenceStarted'. program would probably crash if we did "
            "not set '*size = 0' and 'return NULL'!");
        return nullptr;
    }
    // The version overlay comes before the server's records. An entry of length 0 hides the record
    // in the files: extra is filled in, but the answer is null.
    if (Options::state().UseVerData) {
        if (const OverlayEntry* e = s.overlay.find(dataFile, id)) {
            *extra = e->extra;
            if (e->length == 0)
                return nullptr;
            *length = e->length;
            return s.overlay.data(*e);
        }
    }
    const uint8_t* server = nullptr;
    if (s.overlay.findServerRecord(dataFile, id, &server, length, extra))
        return server;

    IndexEntry entry{};
    if (s.readDirectly[indexFile]) {
        if (!s.views[indexFile]) {
            VTReport::warning("CDHDCache::GetCacheItem(1): code would have crashed. returning 0 instead.\n");
            return nullptr;
        }
        int64_t at = static_cast<int64_t>(id) * INDEX_ENTRY_SIZE;
        // An id wholly past the end of the index is simply absent and gives null without a report.
        // Only an entry that starts inside the file and runs over its end is reported as damage.
        if (!inside(at, INDEX_ENTRY_SIZE, s.files[indexFile]->size())) {
            if (at < s.files[indexFile]->size())
                reportBadRecord(indexFile, id, "is cut off by the end of the file");
            return nullptr;
        }
        entry = ReadIndexEntry(s.views[indexFile] + static_cast<int64_t>(id) * INDEX_ENTRY_SIZE);
    } else {
        const uint8_t* p = GetFixedRecord(indexFile, id);
        if (!p) {
            VTReport::warning("CDHDCache::GetCacheItem(2): code would have crashed. returning 0 instead.\n");
            return nullptr;
        }
        // Decoded into a local entry at once, so nothing below still needs the index chunk in the
        // cache when room is made there for the data.
        entry = ReadIndexEntry(p);
    }
    *extra = entry.extra;
    // A negative offset marks an absent record; extra has already been passed on from the index
    // entry.
    if (entry.offset < 0)
        return nullptr;
    const uint8_t* dataView = s.views[dataFile];
    int64_t dataSize = s.files[dataFile] ? s.files[dataFile]->size() : 0;
    // Also refuses a negative length, so the code below can rely on a range that lies within the
    // mapping.
    if (!dataView || !inside(entry.offset, entry.length, dataSize)) {
        reportBadRecord(dataFile, id, "lies outside the data file");
        return nullptr;
    }
    // A record without bytes is absent, whichever way the file is read.
    if (entry.length == 0)
        return nullptr;
    // Each file of a pair is judged by its own flag: the index may come from the installation
    // folder while the data comes from the medium.
    if (s.readDirectly[dataFile]) {
        *length = entry.length;
        return dataView + entry.offset;
    }
    // Data records are cached one by one under their own id, unlike fixed records, which are
    // cached in chunks.
    int32_t k = s.cache.Lookup(dataFile, id);
    if (k < 0) {
        k = s.cache.GetCacheSpace(dataFile, id, entry.length);
        if (k < 0)
            return nullptr;
        // The bytes are copied in before Insert enters the block under its key, so a lookup finds
        // only a filled block.
        s.files[dataFile]->Read(entry.offset, entry.length, s.cache.blockData(k));
        s.cache.Insert(dataFile, id, k);
    } else if (s.cache.block(k).size != entry.length) {
        return nullptr;
    }
    *length = entry.length;
    return s.cache.blockData(k);
}

// Finds record n at n times the record size. A directly read file answers with a pointer into its
// mapping; otherwise the whole chunk around the record is cached, so that neighbouring records
// need no further read.
const uint8_t* CDHDCache::GetFixedRecord(int file, int32_t record)
{
    cdhdcache::State& s = cdhdcache::state();
    if (!IsFound(file) || record < 0)
        return nullptr;
    if (Options::state().UseVerData) {
        if (const OverlayEntry* e = s.overlay.find(file, record))
            return e->length == 0 ? nullptr : s.overlay.data(*e);
    }
    int32_t size = DataFileTable[file].recordSize;
    if (size <= 0 || !s.views[file])
        return nullptr;
    int64_t offset = static_cast<int64_t>(record) * size;
    if (!inside(offset, size, s.files[file]->size()))
        return nullptr;
    if (s.readDirectly[file])
        return s.views[file] + offset;
    int32_t perChunk = DataFileTable[file].recordsPerChunk;
    // Chunks are keyed by their first record: with 8 records to a chunk, record 21 belongs to
    // chunk 16 and lies 5 records into it.
    int32_t chunk = record - record % perChunk;
    int32_t k = s.cache.Lookup(file, chunk);
    if (k < 0)
        return CacheIn(file, record);
    int64_t within = static_cast<int64_t>(record - chunk) * size;
    // The last chunk of a file may be shorter than the others, so the record has to fit into the
    // block as it was cached.
    if (within + size > s.cache.block(k).size)
        return nullptr;
    return s.cache.blockData(k) + within;
}

// Reads the chunk holding the record into a new cache block and returns the record inside it. It
// does not look for a copy already cached, so call it only after a failed lookup, as
// GetFixedRecord does.
const uint8_t* CDHDCache::CacheIn(int file, int32_t record)
{
    cdhdcache::State& s = cdhdcache::state();
    // The cache is not attached in a maximum install, nor when Init could not create it.
    if (!s.cache.attached()) {
        VTReport::warning("CDHDCache::CacheIn: code would have crashed. returning 0 instead.\n");
        return nullptr;
    }
    if (!IsFound(file) || !s.files[file] || record < 0)
        return nullptr;
    int32_t size = DataFileTable[file].recordSize;
    int32_t perChunk = DataFileTable[file].recordsPerChunk;
    if (size <= 0 || perChunk <= 0)
        return nullptr;
    int32_t chunk = record - record % perChunk;
    int64_t start = static_cast<int64_t>(chunk) * size;
    int64_t fileSize = s.files[file]->size();
    int64_t bytes = static_cast<int64_t>(perChunk) * size;
    // The last chunk is cut to what the file holds. With records of 100 bytes, 8 to a chunk, and a
    // file of 2050 bytes, chunk 16 starts at 1600 and keeps 450 bytes: record 19 ends at 400 and
    // is served, record 20 would end at 500 and is refused.
    if (start + bytes > fileSize)
        bytes = fileSize - start;
    int64_t within = static_cast<int64_t>(record - chunk) * size;
    if (bytes <= 0 || within + size > bytes)
        return nullptr;
    int32_t k = s.cache.GetCacheSpace(file, chunk, static_cast<int32_t>(bytes));
    if (k < 0)
        return nullptr;
    s.files[file]->Read(start, static_cast<int32_t>(bytes), s.cache.blockData(k));
    s.cache.Insert(file, chunk, k);
    return s.cache.blockData(k) + within;
}

void CDHDCache::DropCachedChunk(int file, int32_t record)
{
    cdhdcache::State& s = cdhdcache::state();
    if (!validFile(file) || s.readDirectly[file] || record < 0)
        return;
    // Files without chunks fall back to 1, which makes the key the record id itself, the same key
    // GetCacheItem caches data records under.
    int32_t perChunk = DataFileTable[file].recordsPerChunk > 0 ? DataFileTable[file].recordsPerChunk : 1;
    s.cache.Drop(file, record - record % perChunk);
}

void CDHDCache::ReleaseMappedPages(int file)
{
    cdhdcache::State& s = cdhdcache::state();
    // Read through the record cache, the records were copied out of the mapping: its pages are
    // released all the same.
    if (validFile(file) && s.files[file])
        s.files[file]->ReleasePages();
}

bool CDHDCache::AddVersionedItem(int indexFile, int dataFile, int32_t id, int32_t extra, const uint8_t* data,
                                 int32_t length)
{
    cdhdcache::State& s = cdhdcache::state();
    static const uint8_t zero[4] = {};
    bool directServer = std::memcmp(Options::state().EditServerAddress, zero, 4) != 0;
    if (!directServer) {
        VTReport::warning(
            "CDHDCache::AddVersionedItem: records are only taken from an edit server; ignored.\n");
        return false;
    }
    if (!IsFound(indexFile) || !IsFound(dataFile) ||
        DataFileTable[indexFile].recordSize != INDEX_ENTRY_SIZE) {
        VTReport::warning("CDHDCache::AddVersionedItem: file pair %d/%d is not available; ignored.\n",
                          indexFile, dataFile);
        return false;
    }
    // Counts whole index entries only. The server can replace or delete records the index has room
    // for, but cannot add ids beyond its end.
    int64_t capacity = FileSize(indexFile) / INDEX_ENTRY_SIZE;
    if (id < 0 || id >= capacity || length > VersionOverlay::MAX_SERVER_RECORD || (length > 0 && !data)) {
        VTReport::warning(
            "CDHDCache::AddVersionedItem: record %d of %d bytes for file %d is out of range; ignored.\n", id,
            length, dataFile);
        return false;
    }
    DropCachedChunk(dataFile, id);
    if (!s.readDirectly[indexFile] || !s.readDirectly[dataFile]) {
        VTReport::message("CDHDCache::AddVersionedItem: record %d of file %d is read from the medium; "
                          "the server's copy is not kept.\n",
                          id, dataFile);
        return false;
    }
    // A negative length is stored as 0, a deletion. From here on the record is served in this run,
    // and the answer is true whether or not the record file takes it too.
    s.overlay.putServerRecord(dataFile, id, extra, data, length > 0 ? length : 0);
    if (!s.serverRecordPath.empty()) {
        ServerRecord record{dataFile, id, extra, {}};
        // A deletion is written as a record without bytes, so it holds in later runs as well.
        if (length > 0)
            record.bytes.assign(data, data + length);
        ServerRecordFile::Append(s.serverRecordPath, record);
    }
    return true;
}

void CDHDCache::KeepServerRecordsIn(const std::string& path)
{
    // Only Init reads the file back, so the path has to be set before it; set later, it only
    // receives new records.
    cdhdcache::state().serverRecordPath = path;
}

void CDHDCache::KeepTileDataGroup(int32_t kind, int group, const uint8_t* data, size_t size)
{
    cdhdcache::State& s = cdhdcache::state();
    if (s.serverRecordPath.empty() || !data ||
        (kind != ServerRecordFile::TILE_LAND_GROUPS && kind != ServerRecordFile::TILE_ITEM_GROUPS))
        return;
    ServerRecord record{kind, group, 0, std::vector<uint8_t>(data, data + size)};
    // The kind takes the place of the file number in the overlay. The group goes there only once
    // the record file has taken it, so ForEachKeptTileDataGroup does not list one that could not
    // be written.
    if (ServerRecordFile::Append(s.serverRecordPath, record))
        s.overlay.putServerRecord(kind, group, 0, data, static_cast<int32_t>(size));
}

// Useful only after Init, which reads the kept groups back; startup and shutdown empty the
// overlay.
void CDHDCache::ForEachKeptTileDataGroup(int32_t kind,
                                         const std::function<void(int group, const uint8_t*, size_t)>& visit)
{
    cdhdcache::state().overlay.forEachServerRecord(
        kind, [&visit](int32_t record, const uint8_t* bytes, int32_t length) {
            visit(record, bytes, static_cast<size_t>(length));
        });
}

// Call it after startup, which clears the overlay. With the option off or the file absent it
// returns quietly and records come from the other sources.
void CDHDCache::LoadVersionFile()
{
    cdhdcache::State& s = cdhdcache::state();
    VTReport::print("LoadVersionFile(): begin.\n");
    if (!Options::state().UseVerData)
        return;
    std::string path = get_HDpath("verdata.ksd");
    if (!canOpen(path)) {
        // The name may differ in case from what the installation holds.
        FILE* f = FileManager::isStarted() ? FileManager::open("verdata.ksd", "rb") : nullptr;
        if (!f)
            return;
        // The file is opened only to learn its real name; the overlay then loads it by path.
        path = FileManager::actualNameOf(f);
        FileManager::close(f);
    }
    s.overlay.load(path);
}

// The diff lists are kept apart from the files and the overlay: neither startup nor shutdown
// clears them.
void CDHDCache::SetDiffCounts(int facet, int staticCount, int mapCount)
{
    cdhdcache::state().diffs.setCounts(facet, staticCount, mapCount);
}

void CDHDCache::LoadDiffLists()
{
    cdhdcache::state().diffs.load(get_HDpath(""));
}

int CDHDCache::ChunkUsesStaticDiff(int32_t block, int facet)
{
    return cdhdcache::state().diffs.staticRecord(block, facet);
}

int CDHDCache::ChunkUsesMapDiff(int32_t block, int facet)
{
    return cdhdcache::state().diffs.mapRecord(block, facet);
}
