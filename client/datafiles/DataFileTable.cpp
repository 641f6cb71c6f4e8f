/*
 * Decodes stored index entries, building each 32-bit number from its bytes so the host's byte
 * order does not matter.
 */
#include "datafiles/DataFileTable.h"

int32_t ReadLE32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

IndexEntry ReadIndexEntry(const uint8_t* p)
{
    return {ReadLE32(p), ReadLE32(p + 4), ReadLE32(p + 8)};
}
