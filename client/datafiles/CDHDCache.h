// The one place where records of the indexed data files are read, by (data-file number, record
// id), with the version overlay and server records applied first. Files in the installation
// folder are read straight from their mappings; files found only in the medium's folder are read
// through the record cache kept in the mapped cache file ("cache0.vt" or "cache1.vt" in the user
// folder). A returned record is valid until the next request of this module; callers never free
// it.
#pragma once

#include "datafiles/DataFileTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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

    // A record sent by the server, served in place of the installation's (which is never
    // rewritten) and added to the record file for later runs. Accepted only in the direct-server
    // mode, for a pair read straight from the disk (a pair read through the record cache only
    // loses its cached copy), an id inside the pair's index and a length up to the limit;
    // length 0 deletes the record. False when refused.
    static bool AddVersionedItem(int indexFile, int dataFile, int32_t id, int32_t extra, const uint8_t* data,
                                 int32_t length);
    // Where the server's records are kept for later runs (ServerRecordFile); read back at the next
    // Init. Without one (tools and tests) they last for the run. Forgotten at shutdown.
    static void KeepServerRecordsIn(const std::string& path);
    // A tile data group the server sent (kind ServerRecordFile::TILE_LAND_GROUPS or
    // TILE_ITEM_GROUPS): added to the record file, when there is one, for later runs.
    static void KeepTileDataGroup(int32_t kind, int group, const uint8_t* data, size_t size);
    // The tile data groups of a kind that earlier runs kept, for the tables to apply after the
    // installation's file.
    static void ForEachKeptTileDataGroup(int32_t kind,
                                         const std::function<void(int group, const uint8_t*, size_t)>& visit);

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
