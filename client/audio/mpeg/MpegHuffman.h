// Layer III Huffman decoding: lookup tables built once from the code tables, walked a few bits
// at a time, and the bit reader over the main data that they read from.
#pragma once

#include <cstdint>
#include <cstring>

namespace mpeg {

// Reads main data bits from a buffer that has at least 8 readable bytes past `limit` bits;
// a peek at or past `limit` gives zero bits, so no walk can leave the buffer.
struct MainDataReader {
    const uint8_t* data = nullptr;
    uint32_t pos = 0;
    uint32_t limit = 0;

    uint32_t Peek32() const
    {
        if (pos >= limit)
            return 0;
        uint64_t w;
        std::memcpy(&w, data + (pos >> 3), 8);
        w = __builtin_bswap64(w);
        return static_cast<uint32_t>((w << (pos & 7)) >> 32);
    }
    uint32_t Get(int n)
    {
        if (n == 0)
            return 0;
        const uint32_t v = Peek32() >> (32 - n);
        pos += n;
        return v;
    }
};

// Decodes one code word of table `table` (1-33; 32 and 33 are the count1 tables A and B) at
// the reader's position and moves past it. For the pair tables the result is x << 4 | y, for
// the count1 tables the quadruple v << 3 | w << 2 | x << 1 | y. Tables 0, 4 and 14 have no
// codes and give 0 without reading. A code that is not in the table (possible only in tables
// whose codes do not fill the code space) reads as the value 0.
int HuffmanDecode(int table, MainDataReader& reader);

} // namespace mpeg
