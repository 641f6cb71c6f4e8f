#include "datafiles/DataFileTable.h"

DataFileRow DataFileTable[NUM_DATA_FILES] = {
    {0, 1, 196, "map0.ksd", 1, 0},       {1, 4096, 12, "staidx0.ksd", 1, 0},
    {2, 1, -1, "statics0.ksd", 1, 0},    {3, 4096, 12, "artidx.ksd", 1, 0},
    {4, 1, -1, "art.ksd", 1, 0},         {5, 4096, 12, "anim.idx", 1, 0},
    {6, 1, -1, "anim.ksd", 1, 0},        {7, 4096, 12, "soundidx.ksd", 1, 0},
    {8, 1, -1, "sound.ksd", 1, 0},       {9, 4096, 12, "texidx.ksd", 1, 0},
    {10, 1, -1, "texmaps.ksd", 1, 0},    {11, 4096, 12, "gumpidx.ksd", 1, 0},
    {12, 1, -1, "gumpart.ksd", 1, 0},    {13, 4096, 12, "multi.idx", 1, 0},
    {14, 1, -1, "multi.ksd", 1, 0},      {15, 256, 12, "skills.idx", 1, 0},
    {16, 1, -1, "skills.ksd", 1, 0},     {17, 4096, 12, "stadifi0.ksd", 0, 0},
    {18, 1, -1, "stadif0.ksd", 0, 0},    {19, 4096, 12, "stadifi1.ksd", 0, 0},
    {20, 1, -1, "stadif1.ksd", 0, 0},    {21, 4096, 12, "stadifi2.ksd", 0, 0},
    {22, 1, -1, "stadif2.ksd", 0, 0},    {23, 4096, 12, "stadifi3.ksd", 0, 0},
    {24, 1, -1, "stadif3.ksd", 0, 0},    {25, 1, 196, "mapdif0.ksd", 0, 0},
    {26, 1, 196, "mapdif1.ksd", 0, 0},   {27, 1, 196, "mapdif2.ksd", 0, 0},
    {28, 1, 196, "mapdif3.ksd", 0, 0},   {29, 1, 196, "map2.ksd", 0, 0},
    {30, 4096, 12, "staidx2.ksd", 0, 0}, {31, 1, -1, "statics2.ksd", 0, 0},
    {32, 4096, 12, "anim2.idx", 0, 0},   {33, 1, -1, "anim2.ksd", 0, 0},
    {34, 4096, 12, "anim3.idx", 0, 0},   {35, 1, -1, "anim3.ksd", 0, 0},
    {36, 1, 196, "map3.ksd", 0, 0},      {37, 4096, 12, "staidx3.ksd", 0, 0},
    {38, 1, -1, "statics3.ksd", 0, 0},
};

int32_t ReadLE32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

IndexEntry ReadIndexEntry(const uint8_t* p)
{
    return {ReadLE32(p), ReadLE32(p + 4), ReadLE32(p + 8)};
}
