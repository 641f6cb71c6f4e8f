#include "audio/mpeg/MpegHuffman.h"

#include "audio/mpeg/MpegTables.h"

#include <algorithm>
#include <vector>

namespace mpeg {

namespace {

// A lookup level of width w is indexed by the next w bits. An entry is either a leaf
// (HUFFMAN_LEAF | bits used at this level << 8 | value) or a link (bits of the next level << 24 |
// index of its first entry).
constexpr uint32_t HUFFMAN_LEAF = 0x80000000u;
constexpr int HUFFMAN_LEVEL_BITS = 8;

struct HuffmanCode {
    uint32_t bits;
    int length;
    int value;
};

class HuffmanLookup {
public:
    HuffmanLookup()
    {
        for (int t = 0; t < 34; ++t) {
            const HuffmanSource& src = HUFFMAN_TABLES[t];
            if (src.size == 0)
                continue;
            std::vector<HuffmanCode> codes;
            const int count = t >= 32 ? 16 : src.size * src.size;
            for (int i = 0; i < count; ++i) {
                const int value = t >= 32 ? i : ((i / src.size) << 4) | (i % src.size);
                codes.push_back({src.codes[i], src.lengths[i], value});
            }
            m_root[t] = Build(codes, 0);
        }
    }

    int Decode(int table, MainDataReader& reader) const
    {
        uint32_t link = m_root[table];
        if (link == 0)
            return 0;
        uint32_t bits = reader.Peek32();
        int used = 0;
        for (;;) {
            const int width = static_cast<int>(link >> 24);
            const uint32_t entry = m_entries[(link & 0xFFFFFF) + (bits >> (32 - width))];
            if (entry & HUFFMAN_LEAF) {
                used += (entry >> 8) & 0xFF;
                reader.pos += used;
                return static_cast<int>(entry & 0xFF);
            }
            bits <<= width;
            used += width;
            link = entry;
        }
    }

private:
    // Builds the level for codes that all share their first `prefix` bits; returns its link.
    uint32_t Build(const std::vector<HuffmanCode>& codes, int prefix)
    {
        int longest = 0;
        for (const HuffmanCode& c : codes)
            longest = std::max(longest, c.length - prefix);
        const int width = std::min(HUFFMAN_LEVEL_BITS, longest);
        const size_t first = m_entries.size();
        // Unfilled entries (codes missing from the table) read as value 0 and use the level.
        m_entries.resize(first + (size_t(1) << width), HUFFMAN_LEAF | uint32_t(width) << 8);
        std::vector<std::vector<HuffmanCode>> deeper(size_t(1) << width);
        for (const HuffmanCode& c : codes) {
            const int rest = c.length - prefix;
            const uint32_t tail = c.bits & ((1u << rest) - 1);
            if (rest <= width) {
                const uint32_t start = tail << (width - rest);
                for (uint32_t k = 0; k < (1u << (width - rest)); ++k)
                    m_entries[first + start + k] = HUFFMAN_LEAF | uint32_t(rest) << 8 | uint32_t(c.value);
            } else {
                deeper[tail >> (rest - width)].push_back(c);
            }
        }
        for (size_t i = 0; i < deeper.size(); ++i) {
            if (!deeper[i].empty()) {
                const uint32_t link = Build(deeper[i], prefix + width);
                m_entries[first + i] = link;
            }
        }
        return uint32_t(width) << 24 | static_cast<uint32_t>(first);
    }

    uint32_t m_root[34] = {};
    std::vector<uint32_t> m_entries;
};

// Built before main, as the decoder is used from the streaming thread and must not allocate.
const HuffmanLookup HUFFMAN_LOOKUP;

} // namespace

int HuffmanDecode(int table, MainDataReader& reader)
{
    return HUFFMAN_LOOKUP.Decode(table, reader);
}

} // namespace mpeg
