// Hand-made layer III frames for the cases the encoders never produce (mixed blocks,
// overloads): MPEG-1, 44.1 kHz, 128 kbit/s, no CRC, main data starting in its own frame.
#pragma once

#include "audio/mpeg/MpegReference.h"

#include <string>
#include <vector>

namespace mpegref {

// Bits, most significant first.
class BitWriter {
public:
    void Put(uint32_t value, int bits);
    void Put(const std::string& zeroesAndOnes);
    void Append(const BitWriter& other);
    int Size() const { return m_bits; }
    const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_bits = 0;
};

struct GranuleFields {
    int globalGain = 210;
    int scalefacCompress = 0;
    int blockType = 0; // 0 long (no window switching), 1 start, 2 short, 3 stop
    bool mixed = false;
    int tables[3] = {0, 0, 0};
    int subblockGain[3] = {0, 0, 0};
    int region0 = 15, region1 = 7; // long blocks only
    int count1Table = 0;
    int bigValues = 0;
    BitWriter mainData; // scale factors and Huffman codes; its size is part2_3_length
};

// Appends the Huffman code of one value pair of `table` (with linbits and sign bits).
void PutPair(BitWriter& out, int table, int x, int y);

// The granule's side information from part2_3_length up to the region counts or subblock
// gains; the scale-factor compress field is 4 bits wide in MPEG-1 and 9 in the lower rates.
void PutGranuleSideInfo(BitWriter& out, const GranuleFields& g, int scalefacCompressBits);

// One frame; `granules[gr][ch]`, ch < channels (1 or 2, stereo mode 0 or joint `modeExt`).
// Empty when the granules' bits do not fit in the frame.
Bytes Layer3Frame(std::vector<std::vector<GranuleFields>>& granules, int channels, int mode = 0,
                  int modeExt = 0);

} // namespace mpegref
