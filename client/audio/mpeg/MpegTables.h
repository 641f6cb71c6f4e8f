// The constant tables of MPEG audio layers I to III (ISO/IEC 11172-3 and 13818-3), in the
// forms the decoder and the layer I writer use.
#pragma once

#include <cstdint>

namespace mpeg {

constexpr double PI = 3.14159265358979323846;

// Sampling frequency by table index (frequency index + 3 for the lower sampling frequencies).
extern const int FREQUENCIES[9];
// kbit/s by [lsf][layer - 1][bitrate index]; 0 for free format (index 0) and index 15.
extern const int16_t BITRATES[2][3][16];

// The synthesis window D[i], i = 0..511, in units of 2^-16: the standard's values are
// exact multiples of that.
int SynthesisWindow(int i);

// Layer I and II scale factor multipliers 2^(1 - i/3), i = 0..63.
extern const float SCALE_FACTORS[64];

// A layer II allocation table: for each coded subband the width of its allocation field and
// the quantisation steps (levels) selected by each allocation value; 0 levels = no samples.
struct Layer2Table {
    int sblimit;
    uint8_t nbal[32];
    const uint16_t* levels[32];
};
// The four MPEG-1 tables and the lower-sampling-frequency table, selected by the header.
const Layer2Table& Layer2TableFor(int lsf, int frequency, int channels, int bitrate);
// Bits of one (grouped: 3 samples') code for a quantiser of `levels` steps, and whether the
// three samples share one code.
int Layer2CodeBits(int levels, bool& grouped);

// Layer III scale factor band boundaries by table index 0-5: 23 long and 14 short boundaries.
extern const int16_t LONG_BANDS[6][23];
extern const int16_t SHORT_BANDS[6][14];
extern const uint8_t PRETAB[22];
// MPEG-1 scalefac_compress -> slen1, slen2.
extern const uint8_t SLEN[2][16];
// Lower sampling frequencies: scale factors per partition by [row][block kind][partition];
// rows 0-2 plain, 3-5 the right channel of intensity stereo; block kind 0 long, 1 short,
// 2 mixed.
extern const uint8_t LSF_PARTITIONS[6][3][4];

// The Huffman code tables 0-31 of the big-values region, and the count1 tables (32 = A,
// 33 = B): code words and their lengths for each value pair (x * size + y) or quadruple.
struct HuffmanSource {
    int size; // values per dimension (16 for tables 13 to 31; 0 for the unused ones)
    int linbits;
    const uint16_t* codes;
    const uint8_t* lengths;
};
extern const HuffmanSource HUFFMAN_TABLES[34];

} // namespace mpeg
