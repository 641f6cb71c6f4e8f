// The records an editing server sent for the data files (art, multis, skills, tile data groups),
// kept for later runs. The installation is only ever read, so what the server writes into its
// files lands in this one file of the user folder instead: a header, then whole records appended
// one after another, the newest of a (file, id) winning when they are read back. Each record ends
// with a checksum of its bytes; a run that ended while it added one leaves a cut or damaged tail,
// which the next load drops and cuts off the file, so that the records added after it read back.
// A server that rewrites the same record again and again leaves every copy behind, so a load
// that finds superseded records rewrites the file with the newest of each only. Two clients may
// share the user folder: each holds the file's lock while it adds a record or puts the file right.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ServerRecord {
    int32_t file = 0; // a data-file number, or one of the tile data kinds below
    int32_t id = 0;
    int32_t extra = 0;
    std::vector<uint8_t> bytes;
};

namespace ServerRecordFile {

constexpr const char* FILE_NAME = "serverdata.vt";
// The tile data is no indexed data file; its groups are kept under file numbers of their own.
constexpr int32_t TILE_LAND_GROUPS = 100;
constexpr int32_t TILE_ITEM_GROUPS = 101;

// Hands the newest whole record of each (file, id) to `take`, in the order they were added. A
// missing file holds none. A damaged record ends the reading with one warning, and the file is cut
// back to the records before it. Superseded records are dropped from the file by a rewrite that a
// crash cannot leave half-done; a file that cannot be rewritten is read as it stands, with one
// warning. False only when an existing file cannot be read.
bool Load(const std::string& path, const std::function<void(ServerRecord&&)>& take);

// Adds one record at the end of the file (made with its header when missing), in one write. False
// (with a warning) when it fails; the file is then as it was.
bool Append(const std::string& path, const ServerRecord& record);

} // namespace ServerRecordFile
