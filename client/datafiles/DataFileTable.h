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
};

constexpr int NUM_DATA_FILES = 39;
constexpr int32_t INDEX_ENTRY_SIZE = 12;
constexpr int32_t MAP_BLOCK_SIZE = 196;

// clang-format off
inline constexpr DataFileRow DataFileTable[NUM_DATA_FILES] = {
    {0, 1, 196, "map0.ksd", 1},       {1, 4096, 12, "staidx0.ksd", 1},
    {2, 1, -1, "statics0.ksd", 1},    {3, 4096, 12, "artidx.ksd", 1},
    {4, 1, -1, "art.ksd", 1},         {5, 4096, 12, "anim.idx", 1},
    {6, 1, -1, "anim.ksd", 1},        {7, 4096, 12, "soundidx.ksd", 1},
    {8, 1, -1, "sound.ksd", 1},       {9, 4096, 12, "texidx.ksd", 1},
    {10, 1, -1, "texmaps.ksd", 1},    {11, 4096, 12, "gumpidx.ksd", 1},
    {12, 1, -1, "gumpart.ksd", 1},    {13, 4096, 12, "multi.idx", 1},
    {14, 1, -1, "multi.ksd", 1},      {15, 256, 12, "skills.idx", 1},
    {16, 1, -1, "skills.ksd", 1},     {17, 4096, 12, "stadifi0.ksd", 0},
    {18, 1, -1, "stadif0.ksd", 0},    {19, 4096, 12, "stadifi1.ksd", 0},
    {20, 1, -1, "stadif1.ksd", 0},    {21, 4096, 12, "stadifi2.ksd", 0},
    {22, 1, -1, "stadif2.ksd", 0},    {23, 4096, 12, "stadifi3.ksd", 0},
    {24, 1, -1, "stadif3.ksd", 0},    {25, 1, 196, "mapdif0.ksd", 0},
    {26, 1, 196, "mapdif1.ksd", 0},   {27, 1, 196, "mapdif2.ksd", 0},
    {28, 1, 196, "mapdif3.ksd", 0},   {29, 1, 196, "map2.ksd", 0},
    {30, 4096, 12, "staidx2.ksd", 0}, {31, 1, -1, "statics2.ksd", 0},
    {32, 4096, 12, "anim2.idx", 0},   {33, 1, -1, "anim2.ksd", 0},
    {34, 4096, 12, "anim3.idx", 0},   {35, 1, -1, "anim3.ksd", 0},
    {36, 1, 196, "map3.ksd", 0},      {37, 4096, 12, "staidx3.ksd", 0},
    {38, 1, -1, "statics3.ksd", 0},
};
// clang-format on

// One index entry as stored (little-endian).
struct IndexEntry {
    int32_t offset; // negative: no record
    int32_t length;
    int32_t extra;
};
IndexEntry ReadIndexEntry(const uint8_t* p);
int32_t ReadLE32(const uint8_t* p);
