/*
 * Builds single layer III frames bit by bit. Callers first fill each granule's main data, with
 * PutPair for the Huffman pairs; Layer3Frame then writes the header and the side information,
 * appends those bits and pads the frame to its fixed length. The side information takes its length
 * field from the size of the main data, so a granule has to be complete before its frame is built.
 */
#include "audio/mpeg/Layer3FrameWriter.h"

#include "audio/mpeg/MpegTables.h"

#include <cstdlib>

namespace mpegref {

// Writes the low `bits` bits of `value`, highest first, and ignores those above: Put(5, 3) on an
// empty writer leaves the byte 0xA0.
void BitWriter::Put(uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i) {
        // A zero byte is added only when a bit needs it, so unused low bits of the last byte stay
        // 0.
        if (m_bits % 8 == 0)
            m_bytes.push_back(0);
        if ((value >> i) & 1)
            m_bytes.back() |= uint8_t(0x80 >> (m_bits % 8));
        ++m_bits;
    }
}

void BitWriter::Put(const std::string& bits)
{
    for (char c : bits)
        Put(c == '1' ? 1 : 0, 1);
}

// Goes bit by bit because the target may stand inside a byte, and copies only the bits counted,
// not the padding. `other` must be another writer: appending to itself would raise the loop's own
// limit.
void BitWriter::Append(const BitWriter& other)
{
    for (int i = 0; i < other.m_bits; ++i)
        Put((other.m_bytes[size_t(i / 8)] >> (7 - i % 8)) & 1, 1);
}

// With linbits, 15 is an escape: for 4 linbits, 20 is coded as 15 followed by 5, and 15 itself as
// 15 followed by 0. Without linbits, magnitudes have to stay below the table's size, or the index
// leaves its row.
void PutPair(BitWriter& out, int table, int x, int y)
{
    const mpeg::HuffmanSource& t = mpeg::HUFFMAN_TABLES[table];
    const int ax = std::abs(x), ay = std::abs(y);
    const int cx = t.linbits && ax >= 15 ? 15 : ax;
    const int cy = t.linbits && ay >= 15 ? 15 : ay;
    const int i = cx * t.size + cy;
    out.Put(t.codes[i], t.lengths[i]);
    if (t.linbits && cx == 15)
        out.Put(uint32_t(ax - 15), t.linbits);
    // Zero has no sign bit. Each value's linbits and sign come before those of the next.
    if (ax)
        out.Put(x < 0 ? 1 : 0, 1);
    if (t.linbits && cy == 15)
        out.Put(uint32_t(ay - 15), t.linbits);
    if (ay)
        out.Put(y < 0 ? 1 : 0, 1);
}

void PutGranuleSideInfo(BitWriter& f, const GranuleFields& g, int scalefacCompressBits)
{
    f.Put(uint32_t(g.mainData.Size()), 12);
    f.Put(uint32_t(g.bigValues), 9);
    f.Put(uint32_t(g.globalGain), 8);
    f.Put(uint32_t(g.scalefacCompress), scalefacCompressBits);
    // Both branches write 23 bits, so the side information keeps its size whatever the block type.
    if (g.blockType != 0) {
        f.Put(1, 1);
        f.Put(uint32_t(g.blockType), 2);
        f.Put(g.mixed ? 1 : 0, 1);
        f.Put(uint32_t(g.tables[0]), 5);
        f.Put(uint32_t(g.tables[1]), 5);
        for (int w = 0; w < 3; ++w)
            f.Put(uint32_t(g.subblockGain[w]), 3);
    } else {
        f.Put(0, 1);
        for (int r = 0; r < 3; ++r)
            f.Put(uint32_t(g.tables[r]), 5);
        f.Put(uint32_t(g.region0), 4);
        f.Put(uint32_t(g.region1), 3);
    }
}

// Needs two granules with `channels` entries each. Header and side information take 4 + 17 bytes
// in mono and 4 + 32 in stereo, which leaves 396 or 381 bytes for main data.
Bytes Layer3Frame(std::vector<std::vector<GranuleFields>>& granules, int channels, int mode, int modeExt)
{
    const int frameBytes = 417; // 144000 * 128 / 44100
    BitWriter f;
    f.Put(0xFFFB, 16);
    f.Put(0x9, 4); // 128 kbit/s
    f.Put(0, 2);   // 44.1 kHz
    f.Put(0, 2);   // no padding, private bit
    f.Put(channels == 1 ? 3 : mode, 2);
    f.Put(modeExt, 2);
    f.Put(0, 4);
    f.Put(0, 9);                     // main_data_begin
    f.Put(0, channels == 1 ? 5 : 3); // private bits
    f.Put(0, 4 * channels);          // scfsi
    for (int gr = 0; gr < 2; ++gr) {
        for (int ch = 0; ch < channels; ++ch) {
            const GranuleFields& g = granules[gr][ch];
            PutGranuleSideInfo(f, g, 4);
            f.Put(0, 1); // preflag
            f.Put(0, 1); // scalefac_scale
            f.Put(uint32_t(g.count1Table), 1);
        }
    }
    // Same order as the side information: a decoder finds each part by adding up the lengths
    // before it.
    for (int gr = 0; gr < 2; ++gr)
        for (int ch = 0; ch < channels; ++ch)
            f.Append(granules[gr][ch].mainData);
    Bytes out = f.Data();
    if (out.size() > size_t(frameBytes))
        return {};
    out.resize(frameBytes, 0);
    return out;
}

} // namespace mpegref
