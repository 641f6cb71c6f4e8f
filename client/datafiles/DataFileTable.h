// The 39 indexed data files, addressed by their number. Index and data files come in pairs (art
// 3/4, animations 5/6, sounds 7/8, textures 9/10, gump art 11/12, multis 13/14, skills 15/16, the
// second and third animation sets 32/33 and 34/35, statics 1/2, 30/31, 37/38 and the static
// differences 17/18 to 23/24).
#pragma once

#include <cstdint>

struct DataFileRow {
    int32_t fileNumber;
    int32_t recordsPerChunk; // records read into the record cache together
    int32_t recordSize;      // bytes per fixed record, -1 for variable-length records
    char name[40];
    uint8_t required;
    uint8_t found; // set at start-up when the file was opened
};

constexpr int NUM_DATA_FILES = 39;
constexpr int32_t INDEX_ENTRY_SIZE = 12;
constexpr int32_t MAP_BLOCK_SIZE = 196;

extern DataFileRow DataFileTable[NUM_DATA_FILES];

// One index entry as stored (little-endian).
struct IndexEntry {
    int32_t offset; // negative: no record
    int32_t length;
    int32_t extra;
};
IndexEntry ReadIndexEntry(const uint8_t* p);
int32_t ReadLE32(const uint8_t* p);
