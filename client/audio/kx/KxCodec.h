// The Kx video codec's decoding primitives, in its two generations (Kx and Ra2): IMA ADPCM sound,
// the byte-oriented LZ decompressor and bit-field unpacker, the 4 x 4 block copier with its
// palette and pixel doubler, and the intra macroblock decoders with their inverse DCT and colour
// tables. The codec has no container: the movie player splits its files and calls these.
//
// Movie files are outside input, so every routine here is bounded: sources and destinations come
// with their sizes, and a stream that would read past its source, write past its destination,
// reach before the output start or run past the end of a block is refused (false, or
// KX_BAD_DATA) instead of followed.
#pragma once

#include <cstddef>
#include <cstdint>

// The one-line banner naming the two formats and the version.
const char* KxVersionBanner();

// --- sound ------------------------------------------------------------------------------------

// Decodes `count` mono samples from nibble `firstNibble` on (nibble k is the high nibble of byte
// k / 2 when k is even, the low nibble when odd). The predictor and step index are carried in the
// caller's words. Returns the samples written: fewer than `count` when the source runs out.
int KxAdpcmDecodeMono(size_t firstNibble, const uint8_t* src, size_t srcBytes, int16_t* dst, int count,
                      int32_t& predictor, int32_t& stepIndex);
// Decodes `pairs` left/right sample pairs, one source byte each (high nibble left). The packed
// words hold the right channel's predictor or index in the high 16 bits, the left's in the low.
// Returns the pairs written.
int KxAdpcmDecodeStereo(const uint8_t* src, size_t srcBytes, int16_t* dst, int pairs, uint32_t& predictors,
                        uint32_t& stepIndexes);

// The step sizes and the index moves by code magnitude, shared with the data kit's encoder.
extern const int16_t KX_ADPCM_STEPS[89];
extern const int8_t KX_ADPCM_INDEX_STEP[8];

// --- byte streams ------------------------------------------------------------------------------

constexpr int32_t KX_BAD_DATA = -1;

// The uncompressed size named by the stream's header (5 bytes, or 8 when bit 0 of the first is
// set); with `decode` the commands are run into `dst` as well. 0 for null data; KX_BAD_DATA for a
// header cut short or, when decoding, a stream that leaves its source or `capacity`, reaches
// before the output start or ends without its end command. `written` gets the bytes written.
int32_t KxUnpack(const uint8_t* data, size_t size, uint8_t* dst, size_t capacity, bool decode,
                 size_t* written = nullptr);

// Field k of `width` bits (1 to 25) starts at bit k x width, bits counted upwards from the least
// significant of each byte. Bits past the source read as 0. Returns the last field written.
uint32_t KxUnpackBits(uint32_t* dst, const uint8_t* src, size_t srcBytes, size_t count, int width);

// --- block-copy frames ---------------------------------------------------------------------------

// One 8-bit frame of 4 x 4 blocks: an index below `codebookStart` copies the block from the
// reference frame moved by motion[index] bytes; any other is codebook entry index - codebookStart
// (16 bytes, four rows of four). Reference and destination are `frameBytes` long each.
struct KxBlockFrame {
    const uint32_t* indexes = nullptr;
    size_t indexCount = 0;
    const uint8_t* reference = nullptr;
    uint8_t* destination = nullptr;
    size_t frameBytes = 0;
    uint32_t codebookStart = 0;
    const int32_t* motion = nullptr; // codebookStart entries
    const uint8_t* codebook = nullptr;
    size_t codebookEntries = 0;
    int pitch = 0;
    int blocksPerRow = 0;
    int blockRows = 0;
};
// False (the destination then partly written) for too few indexes, an index past the codebook,
// a block outside the frame or a motion offset that leaves the reference frame.
bool KxCopyBlocks(const KxBlockFrame& frame);

// The 256 colours of the 8-bit frames as the display hardware held them: 6 bits a component.
struct KxPalette {
    uint8_t rgb[256][3] = {};
};
// Loads 256 entries of 4 bytes (red, green, blue, a spare byte), each component shifted right by 2.
void KxSetPalette(const uint8_t* entries, KxPalette& palette);

// Writes every source byte twice (b0 b0 b1 b1 ...) into 2 x count bytes.
void KxDoublePixels(const uint8_t* src, uint8_t* dst, size_t count);

// --- intra macroblocks ---------------------------------------------------------------------------

enum class KxPixelFormat { Rgb555, Rgb565, Rgb32 };

// Fills the Kx and Ra2 colour tables with the BT.601 conversion (full range) into `format`. Kx
// samples are 7-bit two's complement around mid grey; Ra2 samples are 0-255.
void KxFillColourTables(KxPixelFormat format);
// Fills the quantisation table for a quantiser scale (1-31) from the intra matrix, with the
// inverse DCT's scale factors folded in. The DC entry does not follow the scale: a DC value is
// the block's mean sample.
void KxFillQuantTable(int scale);

// The scaled 8 x 8 inverse DCT of a transposed coefficient block (entry u x 8 + v holds
// horizontal frequency u, vertical frequency v, already multiplied by the quantisation table)
// into 64 samples, rows `samplePitch` apart. The results are not clamped.
void KxInverseDct(const int32_t* coefficients, int32_t* samples, int samplePitch);

// One Kx macroblock (16 x 16 pixels) from `data`: returns the bytes it took (each macroblock
// starts on a byte), or KX_BAD_DATA. Destination rows are `pitch` bytes apart.
int KxDecodeMacroblock32(const uint8_t* data, size_t size, uint32_t* dst, ptrdiff_t pitch);
int KxDecodeMacroblock16(const uint8_t* data, size_t size, uint16_t* dst, ptrdiff_t pitch);

// The Ra2 reader starts at bit 0 (the most significant) of the first of the little-endian 32-bit
// words in `bytes`; reading past them makes every later Ra2 call fail until the next source.
void KxSetBitSource(const uint8_t* bytes, size_t size);
// 1 with two 4-bit values when the next bit is set (one further bit skipped), else 0; -1 when
// the source is exhausted.
int KxReadQuantChange(int& a, int& b);

// The DC predictors of Y, Cb and Cr, carried by the caller from macroblock to macroblock.
struct KxDcPredictors {
    int32_t y = 128;
    int32_t cb = 128;
    int32_t cr = 128;
};
// The six Ra2 blocks of one macroblock into the sample planes; false on a code outside the
// tables, a run past the block's end or an exhausted source.
bool KxDecodeBlocks2(KxDcPredictors& dc);
// One Ra2 macroblock converted with the Ra2 colour tables (32-bit pixels, or 16-bit ones two to a
// word with the left pixel in the low half), or with the Kx colour tables (legacy, 32-bit).
bool KxDecodeMacroblock2Rgb32(uint32_t* dst, ptrdiff_t pitch, KxDcPredictors& dc);
bool KxDecodeMacroblock2Rgb16(uint16_t* dst, ptrdiff_t pitch, KxDcPredictors& dc);
bool KxDecodeMacroblock2Legacy32(uint32_t* dst, ptrdiff_t pitch, KxDcPredictors& dc);

// --- the codes, shared with the encoder of the data kit ----------------------------------------

// Entries 1-63 list the zigzag order of the transposed block backwards; decoding walks from 63
// down to 1.
extern const uint8_t KX_SCAN[64];
// The intra quantiser matrix in natural (row-major, vertical frequency first) order.
extern const uint8_t KX_INTRA_MATRIX[64];

struct Ra2Code {
    uint16_t bits;  // the code, right-aligned, without the sign bit
    uint8_t length; // its length in bits
    uint8_t run;
    int16_t level; // 0: end of block; -1: escape
};
// The size codes of the DC differentials (index = size 0-8).
extern const Ra2Code RA2_DC_LUMINANCE[9];
extern const Ra2Code RA2_DC_CHROMINANCE[9];
// Every code of the AC coefficient table, end of block and escape included.
extern const Ra2Code RA2_AC_CODES[];
extern const size_t RA2_AC_CODE_COUNT;

// The work area the macroblock decoders share (one movie plays at a time).
struct KxWorkArea {
    int32_t coefficients[64];
    int32_t workspace[8][9];
    int32_t luma[16 * 16];
    int32_t chroma[2][8 * 8]; // Cb, then Cr
    int32_t quant[64];
    // The Ra2 bit reader.
    const uint8_t* source = nullptr;
    size_t sourceBytes = 0;
    size_t bitPosition = 0;
    bool overrun = false;
    // Kx colour contributions by 7-bit sample.
    int32_t yTable[128], cbTable[128], crTable[128];
    // Ra2: offsets into the clamped component tables by chroma sample.
    int32_t crToRed[256], cbToBlue[256], crToGreen[256], cbToGreen[256];
    static constexpr int COMPONENT_SPAN = 1024;
    static constexpr int COMPONENT_BASE = 384; // index of component level 0
    int32_t red[COMPONENT_SPAN], green[COMPONENT_SPAN], blue[COMPONENT_SPAN];

    static KxWorkArea& state();
};
