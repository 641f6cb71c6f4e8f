// The one place where records of the indexed data files are read, by (data-file number, record
// id), with the version overlay and server records applied first. Files in the installation
// folder are read straight from their mappings; files found only in the medium's folder are read
// through the record cache kept in the mapped cache file ("cache0.vt" or "cache1.vt" in the user
// folder). A returned record is valid until the next request of this module; callers never free
// it.
#pragma once

#include "datafiles/DataFileTable.h"

#include <cstdint>
#include <string>

class RecordCache;
class VersionOverlay;
class DiffLists;

class CDHDCache {
public:
    static void startup();
    static void Init();
    static void shutdown();

    static const uint8_t* GetCacheItem(int indexFile, int dataFile, int32_t id, int32_t* length,
                                       int32_t* extra);
    static const uint8_t* GetFixedRecord(int file, int32_t record);
    // 0, 1 or 2: the animation set that the next read of pair 5/6 uses.
    static void SetAnimFileSet(int set);
    static int GetAnimFileSet();
    static const uint8_t* CacheIn(int file, int32_t record);
    static void DropCachedChunk(int file, int32_t record);
    // A mapped file keeps every page ever read in the process's memory, whether records are read
    // straight from it or copied into the record cache, so walking a whole facet would hold all
    // of its map and statics. The caller says when the
    // pages it read are no longer needed; records read afterwards map theirs again. Records
    // returned before stay readable.
    static void ReleaseMappedPages(int file);

    // A record sent by the server: kept in memory for this run (never written into the
    // installation). Accepted only in the direct-server mode, for an id inside the pair's index
    // and a length up to the limit; length 0 deletes the record. False when refused.
    static bool AddVersionedItem(int indexFile, int dataFile, int32_t id, int32_t extra, const uint8_t* data,
                                 int32_t length);

    // Maps "verdata.ksd" (when "UseVerData" is on and the file exists) and indexes it.
    static void LoadVersionFile();
    static void SetDiffCounts(int facet, int staticCount, int mapCount);
    static void LoadDiffLists();
    static int ChunkUsesStaticDiff(int32_t block, int facet);
    static int ChunkUsesMapDiff(int32_t block, int facet);

    static bool IsFound(int file);
    static bool ReadsDirectly(int file);
    static int64_t FileSize(int file);
    static const std::string& CacheFilePath();

    // Test support: read every file through the record cache, as for files found only on a
    // medium, optionally in a cache of `cacheBytes` (0: the configured size). Takes effect at the
    // next Init.
    static void ForceRecordCache(bool on, int64_t cacheBytes = 0);
    static RecordCache& Cache();
};
