// The encoding halves of the Kx codec's primitives, enough to write valid streams for the
// decoder: the data kit's movies and the codec tests are made with them. Quality and size are not
// their aim (the LZ packer only finds runs, the intra coders quantise plainly).
#pragma once

#include "datakit/Installation.h"

#include <cstdint>
#include <vector>

namespace datakit {

// IMA ADPCM, high nibble first; the predictor and index carry over from call to call.
Bytes EncodeAdpcmMono(const int16_t* pcm, size_t count, int32_t& predictor, int32_t& stepIndex);
// Interleaved pairs, one byte each (high nibble left); the packed words as the decoder keeps them.
Bytes EncodeAdpcmStereo(const int16_t* pairs, size_t count, uint32_t& predictors, uint32_t& stepIndexes);

// The LZ stream of `data`: the 5-byte header, literal commands and distance-1 copies for runs.
Bytes PackKxLz(const Bytes& data);
// Fields of `width` bits, least significant bit first.
Bytes PackKxBits(const std::vector<uint32_t>& fields, int width);

// A picture in 8-bit red, green and blue, row by row.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel
};

// The Kx macroblocks of a picture (both sides multiples of 16) in reading order, each on its own
// bytes, at a quantiser scale 1-31.
Bytes EncodeKxMacroblocks(const RgbPicture& picture, int scale);
// The Ra2 bit stream of a picture: per macroblock a quantiser-change flag (0), then its six
// blocks, the DC predictors starting at 128; padded to whole 32-bit little-endian words.
Bytes EncodeRa2Macroblocks(const RgbPicture& picture, int scale);

// The quantised levels of one 8 x 8 block of samples (the block's mean sample for the DC, at
// entry 0), in the codec's transposed order (entry u x 8 + v: horizontal frequency u).
void QuantiseKxBlock(const double samples[64], int scale, int levels[64]);

// The bits of one Kx block (levels as QuantiseKxBlock gives them, DC -128..127) appended to a
// least-significant-first bit writer; and of one Ra2 block, most significant first.
class KxBitWriter {
public:
    void put(uint32_t value, int bits);
    Bytes finish(); // padded to a byte
    size_t bitCount() const { return m_bits; }

private:
    Bytes m_bytes;
    size_t m_bits = 0;
};
void EncodeKxBlock(KxBitWriter& out, const int levels[64]);

class Ra2BitWriter {
public:
    void put(uint32_t value, int bits);
    Bytes finish(); // padded to whole little-endian words

private:
    std::vector<bool> m_bits;
};
// Returns false when a DC difference is out of the codes' range.
bool EncodeRa2Block(Ra2BitWriter& out, const int levels[64], bool luminance, int& predictor);

} // namespace datakit
