// The intra macroblock decoders of both generations. A macroblock is six 8 x 8 blocks (four
// luminance in reading order, then Cb and Cr at half resolution) run through the inverse DCT into
// the work area's sample planes and converted to pixels through the colour tables.
#include "audio/kx/KxCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int KX_BLOCKS = 6;
// The Kx samples are 7-bit two's complement around mid grey; Ra2 samples are 0-255.
constexpr int32_t KX_SAMPLE_MIN = -64, KX_SAMPLE_MAX = 63;
// Clamped samples index tables that are filled for 0-255, so this bound has to match their last
// entry.
constexpr int32_t RA2_SAMPLE_MAX = 255;
// Far beyond any mean sample: keeps a corrupt run of differentials from overflowing.
constexpr int32_t RA2_PREDICTOR_LIMIT = 4096;
// A product is formed in 64 bits and held within 2^30 either way, so it fits int32_t when
// narrowed.
constexpr int64_t KX_COEFFICIENT_LIMIT = int64_t(1) << 30;

int32_t KxDequantise(int64_t level, int32_t quant)
{
    return static_cast<int32_t>(std::clamp(level * quant, -KX_COEFFICIENT_LIMIT, KX_COEFFICIENT_LIMIT));
}

// The plane and position block b of a macroblock decodes into.
int32_t* KxBlockTarget(KxWorkArea& w, int b, int& pitch)
{
    // Block 3 starts 8 rows and 8 columns in, at luma + 136; the four luminance blocks share one
    // plane 16 samples wide.
    if (b < 4) {
        pitch = 16;
        return w.luma + (b / 2) * 8 * 16 + (b % 2) * 8;
    }
    pitch = 8;
    return w.chroma[b - 4];
}

// Transforms w.coefficients into the block's plane, then clamps in place. The colour conversions
// index tables with these samples unchecked, so the clamp keeps those indexes in range.
void KxStoreBlock(KxWorkArea& w, int b, int32_t low, int32_t high)
{
    int pitch;
    int32_t* target = KxBlockTarget(w, b, pitch);
    KxInverseDct(w.coefficients, target, pitch);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            target[y * pitch + x] = std::clamp(target[y * pitch + x], low, high);
}

// --- Kx: 3-bit codes, least significant bit first ---------------------------------------------

class KxBitReader {
public:
    KxBitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // The next 8 bits (bits past the source read as 0).
    uint32_t peek8() const
    {
        // Two bytes always hold the 8 bits wanted, since the offset in the first byte is at most
        // 7.
        const size_t byte = m_bit / 8;
        uint32_t v = 0;
        for (size_t i = 0; i < 2; ++i)
            if (byte + i < m_size)
                v |= uint32_t(m_data[byte + i]) << (8 * i);
        return (v >> (m_bit % 8)) & 0xFF;
    }
    void skip(size_t bits) { m_bit += bits; }
    // Ending exactly on the last bit is not an overrun.
    bool overrun() const { return m_bit > m_size * 8; }
    size_t bytesUsed() const { return (m_bit + 7) / 8; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_bit = 0;
};

// Fills w.coefficients from one block: a signed 8-bit DC level, then codes that walk p from 63
// down to 1 through KX_SCAN. There is no end code; the block is complete when p reaches 0.
bool KxDecodeBlock(KxBitReader& r, KxWorkArea& w)
{
    std::fill_n(w.coefficients, 64, 0);
    w.coefficients[0] = KxDequantise(static_cast<int8_t>(r.peek8()), w.quant[0]);
    r.skip(8);
    int p = 63;
    while (p >= 1) {
        const uint32_t b = r.peek8();
        const int at = KX_SCAN[p];
        switch (b & 7) {
        case 0:
            p -= 1;
            r.skip(3);
            break;
        case 2:
        case 6:
            // Bit 2 is the sign of a level of 1, so the quantiser entry serves as the coefficient
            // itself.
            w.coefficients[at] = (b & 4) ? -w.quant[at] : w.quant[at];
            p -= 1;
            r.skip(3);
            break;
        case 4:
            // With p at 1 a single coefficient is left, so a pair of zeros does not fit.
            if (p < 2)
                return false;
            p -= 2;
            r.skip(3);
            break;
        case 1:
        case 5: {
            // The run is the top five bits doubled plus bit 2: 0x2D gives 5 * 2 + 1 = 11 zeros. A
            // run equal to p finishes the block.
            const int zeros = int(b >> 3) * 2 + ((b & 4) ? 1 : 0);
            if (zeros == 0 || zeros > p)
                return false;
            p -= zeros;
            r.skip(8);
            break;
        }
        default: { // 3 and 7
            int level;
            // Only the low two bits mark this code; the six above are a signed level, so 0x83
            // gives -32. All six set would be -1, which has a 3-bit code already, and instead
            // announces a full signed byte.
            if ((b >> 2) == 0x3F) {
                r.skip(8);
                level = static_cast<int8_t>(r.peek8());
            } else {
                level = int((b >> 2) ^ 0x20) - 0x20;
            }
            r.skip(8);
            w.coefficients[at] = KxDequantise(level, w.quant[at]);
            p -= 1;
            break;
        }
        }
    }
    // One check at the end is enough: bits past the source read as zeros, which decode as
    // single-zero codes, and every accepted code lowers p, so the loop still finishes.
    return !r.overrun();
}

// Returns the bytes consumed, with a partly read last byte counted whole, or KX_BAD_DATA. Each
// block is transformed before the next is read because all six share w.coefficients. After a
// failure the planes may hold some new blocks.
int KxDecodeBlocks(const uint8_t* data, size_t size, KxWorkArea& w)
{
    if (!data || size == 0)
        return KX_BAD_DATA;
    KxBitReader r(data, size);
    for (int b = 0; b < KX_BLOCKS; ++b) {
        if (!KxDecodeBlock(r, w))
            return KX_BAD_DATA;
        KxStoreBlock(w, b, KX_SAMPLE_MIN, KX_SAMPLE_MAX);
    }
    return static_cast<int>(r.bytesUsed());
}

// Converts the sample planes with the Kx tables; `sample7` maps a plane sample to its 7-bit
// table index.
template <typename PixelT, typename Index>
void KxConvertPlanes(const KxWorkArea& w, PixelT* dst, ptrdiff_t pitch, Index sample7)
{
    for (int row = 0; row < 16; ++row) {
        // The pitch counts bytes, not pixels, hence the step through a byte pointer.
        PixelT* out = reinterpret_cast<PixelT*>(reinterpret_cast<uint8_t*>(dst) + row * pitch);
        const int32_t* y = w.luma + row * 16;
        const int32_t* cb = w.chroma[0] + (row / 2) * 8;
        const int32_t* cr = w.chroma[1] + (row / 2) * 8;
        // Each chroma sample covers 2 x 2 pixels. The table entries are packed pixel contributions
        // that simply add: with all three samples 0, the 32-bit tables give 0x808080.
        for (int x = 0; x < 16; ++x)
            out[x] = static_cast<PixelT>(w.yTable[sample7(y[x])] + w.cbTable[sample7(cb[x / 2])] +
                                         w.crTable[sample7(cr[x / 2])]);
    }
}

int32_t KxSampleIndex(int32_t s)
{
    // Keeps the low seven bits, the order the tables are filled in: 0 to 63 stay as they are, -64
    // becomes 64 and -1 becomes 127.
    return s & 0x7F;
}

// --- Ra2: MPEG-1 intra codes, most significant bit first in little-endian words --------------

uint32_t Ra2Word(const KxWorkArea& w, size_t index)
{
    // Bytes 01 02 03 04 form 0x04030201, so the first bits read come from the fourth byte. Bytes
    // past the source count as zero.
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t at = index * 4 + i;
        if (at < w.sourceBytes)
            v |= uint32_t(w.source[at]) << (8 * i);
    }
    return v;
}

// The next n (at most 24) bits.
uint32_t Ra2Peek(const KxWorkArea& w, int n)
{
    // Two words leave at least 33 valid bits after the largest shift, 31. n must be at least 1, as
    // a 64-bit shift by 64 is undefined.
    const size_t word = w.bitPosition / 32;
    const uint64_t pair = uint64_t(Ra2Word(w, word)) << 32 | Ra2Word(w, word + 1);
    return static_cast<uint32_t>((pair << (w.bitPosition % 32)) >> (64 - n));
}

// The overrun flag stays set until KxSetBitSource clears it, so callers may read several fields
// and test it once.
void Ra2Skip(KxWorkArea& w, int n)
{
    w.bitPosition += size_t(n);
    if (w.bitPosition > w.sourceBytes * 8)
        w.overrun = true;
}

uint32_t Ra2Read(KxWorkArea& w, int n)
{
    const uint32_t v = Ra2Peek(w, n);
    Ra2Skip(w, n);
    return v;
}

// The code tables as look-ups: the DC sizes by their top 7 or 8 bits, the AC codes by the number
// of leading zeros and the bits after the first one.
struct Ra2Entry {
    uint8_t length = 0; // 0: no code
    // In the DC tables this holds the bit count of the differential that follows the code.
    uint8_t run = 0;
    // In the AC table 0 marks the end of the block and a negative value the escape code.
    int16_t level = 0;
};

struct Ra2Lookup {
    static constexpr int ZERO_CLASSES = 12;
    Ra2Entry dcLuminance[128];
    Ra2Entry dcChrominance[256];
    int suffixBits[ZERO_CLASSES] = {};
    Ra2Entry ac[ZERO_CLASSES][32];

    Ra2Lookup()
    {
        FillDc(RA2_DC_LUMINANCE, 7, dcLuminance);
        FillDc(RA2_DC_CHROMINANCE, 8, dcChrominance);
        // The first pass finds the longest suffix of each zero class. The second needs that final
        // width to align shorter codes, so the passes cannot be merged.
        for (size_t i = 0; i < RA2_AC_CODE_COUNT; ++i) {
            const Ra2Code& c = RA2_AC_CODES[i];
            const int zeros = c.length - std::bit_width(unsigned(c.bits));
            suffixBits[zeros] = std::max(suffixBits[zeros], c.length - zeros - 1);
        }
        for (size_t i = 0; i < RA2_AC_CODE_COUNT; ++i) {
            const Ra2Code& c = RA2_AC_CODES[i];
            const int zeros = c.length - std::bit_width(unsigned(c.bits));
            // Code 00101 has 2 leading zeros and a 2-bit suffix, 01. In a class 3 bits wide one
            // bit is spare, so it fills entries 2 and 3.
            const int own = c.length - zeros - 1, spare = suffixBits[zeros] - own;
            const unsigned suffix = (c.bits & ((1u << own) - 1)) << spare;
            for (unsigned k = 0; k < (1u << spare); ++k)
                ac[zeros][suffix | k] = Ra2Entry{c.length, c.run, c.level};
        }
    }

    // Repeats each code for every value of the bits after it, so a peek of fixed width finds it
    // directly: a 2-bit code fills 32 of 128 entries.
    template <size_t N> static void FillDc(const Ra2Code (&codes)[9], int bits, Ra2Entry (&table)[N])
    {
        for (const Ra2Code& c : codes) {
            const int spare = bits - c.length;
            for (unsigned k = 0; k < (1u << spare); ++k)
                table[(unsigned(c.bits) << spare) | k] = Ra2Entry{c.length, c.run, 0};
        }
    }

    static const Ra2Lookup& get()
    {
        static const Ra2Lookup lookup;
        return lookup;
    }
};

// Decodes one block into w.coefficients and updates the caller's predictor, which can have changed
// even when the result is false. Unlike KxDecodeBlock, a block with every coefficient filled still
// needs its ending.
bool Ra2DecodeBlock(KxWorkArea& w, bool luminance, int32_t& predictor)
{
    const Ra2Lookup& t = Ra2Lookup::get();
    const Ra2Entry dc = luminance ? t.dcLuminance[Ra2Peek(w, 7)] : t.dcChrominance[Ra2Peek(w, 8)];
    if (dc.length == 0)
        return false;
    Ra2Skip(w, dc.length);
    const int size = dc.run;
    if (size > 0) {
        int32_t diff = static_cast<int32_t>(Ra2Read(w, size));
        // A clear top bit means a negative differential: with size 3, 101 is 5 and 010 is 2 - 8 +
        // 1 = -5.
        if (!(diff >> (size - 1)))
            diff = diff - (1 << size) + 1;
        predictor = std::clamp(predictor + diff, -RA2_PREDICTOR_LIMIT, RA2_PREDICTOR_LIMIT);
    }
    std::fill_n(w.coefficients, 64, 0);
    w.coefficients[0] = KxDequantise(predictor, w.quant[0]);
    int p = 63;
    for (;;) {
        if (w.overrun)
            return false;
        const uint32_t window = Ra2Peek(w, 16);
        // The bit set just below the window stops the count at 16 when the window is all zeros.
        const int zeros = std::countl_zero(window << 16 | 0x8000u);
        // No code starts with twelve zeros: such a run ends the block, but only where the source
        // holds it; zeros read past its end are a stream cut short.
        if (zeros >= Ra2Lookup::ZERO_CLASSES)
            return w.bitPosition + Ra2Lookup::ZERO_CLASSES <= w.sourceBytes * 8;
        const int suffix = t.suffixBits[zeros];
        const Ra2Entry e = t.ac[zeros][(window >> (16 - zeros - 1 - suffix)) & ((1u << suffix) - 1)];
        if (e.length == 0)
            return false;
        Ra2Skip(w, e.length);
        if (e.level == 0)
            return !w.overrun;
        int run;
        int32_t level;
        // An escape carries a 6-bit run and a signed 8-bit level. First bytes 0 and 0x80 extend it
        // by another byte: 0 then 200 is 200, 0x80 then 0x7F is -129.
        if (e.level < 0) {
            run = static_cast<int>(Ra2Read(w, 6));
            const uint32_t first = Ra2Read(w, 8);
            if (first == 0)
                level = static_cast<int32_t>(Ra2Read(w, 8));
            else if (first == 0x80)
                level = static_cast<int32_t>(Ra2Read(w, 8)) - 256;
            else
                level = static_cast<int8_t>(first);
        } else {
            run = e.run;
            level = Ra2Read(w, 1) ? -e.level : e.level;
        }
        // Tested before KX_SCAN is indexed, since an escape run can reach 63; position 0 belongs
        // to the DC coefficient.
        if (p - run < 1)
            return false;
        const int at = KX_SCAN[p - run];
        w.coefficients[at] = KxDequantise(level, w.quant[at]);
        p -= run + 1;
    }
}

// Converts the Ra2 sample planes with the Ra2 tables.
template <typename PixelT> void Ra2ConvertPlanes(const KxWorkArea& w, PixelT* dst, ptrdiff_t pitch)
{
    for (int row = 0; row < 16; ++row) {
        PixelT* out = reinterpret_cast<PixelT*>(reinterpret_cast<uint8_t*>(dst) + row * pitch);
        const int32_t* y = w.luma + row * 16;
        const int32_t* cb = w.chroma[0] + (row / 2) * 8;
        const int32_t* cr = w.chroma[1] + (row / 2) * 8;
        // Chroma gives an offset into the component tables and luminance moves along them, so each
        // channel saturates by itself: l = 200 with v = 255 asks for red 378 and gets 255.
        for (int x = 0; x < 16; ++x) {
            const int32_t u = cb[x / 2], v = cr[x / 2], l = y[x];
            out[x] = static_cast<PixelT>(w.red[w.crToRed[v] + l] + w.blue[w.cbToBlue[u] + l] +
                                         w.green[w.crToGreen[v] - w.cbToGreen[u] + l]);
        }
    }
}

template <typename PixelT> bool Ra2DecodeMacroblock(PixelT* dst, ptrdiff_t pitch, KxDcPredictors& dc)
{
    if (!KxDecodeBlocks2(dc))
        return false;
    Ra2ConvertPlanes(KxWorkArea::state(), dst, pitch);
    return true;
}

// A Ra2 sample 0-255 as the Kx table index of the same level.
int32_t Ra2SampleIndex(int32_t s)
{
    // Halving drops the lowest bit and the flip recentres: 0 gives 64 (level -64), 128 gives 0 and
    // 255 gives 63.
    return (s >> 1) ^ 0x40;
}

template <typename PixelT>
int KxDecodeMacroblock(const uint8_t* data, size_t size, PixelT* dst, ptrdiff_t pitch)
{
    KxWorkArea& w = KxWorkArea::state();
    const int used = KxDecodeBlocks(data, size, w);
    // Bad data leaves the destination pixels untouched.
    if (used != KX_BAD_DATA)
        KxConvertPlanes(w, dst, pitch, KxSampleIndex);
    return used;
}

} // namespace

int KxDecodeMacroblock32(const uint8_t* data, size_t size, uint32_t* dst, ptrdiff_t pitch)
{
    return KxDecodeMacroblock(data, size, dst, pitch);
}

// The colour tables must have been filled for a 16-bit format; the pixel type alone does not
// select one.
int KxDecodeMacroblock16(const uint8_t* data, size_t size, uint16_t* dst, ptrdiff_t pitch)
{
    return KxDecodeMacroblock(data, size, dst, pitch);
}

// Keeps the pointer without copying, so the bytes must outlive the decoding. A null source gets
// length 0, and the first skip then sets overrun. The DC predictors belong to the caller and are
// not reset here.
void KxSetBitSource(const uint8_t* bytes, size_t size)
{
    KxWorkArea& w = KxWorkArea::state();
    w.source = bytes;
    w.sourceBytes = bytes ? size : 0;
    w.bitPosition = 0;
    w.overrun = false;
}

// Returns 1 with a and b read, 0 with both left alone, or -1 on overrun, when they may already
// have been overwritten.
int KxReadQuantChange(int& a, int& b)
{
    KxWorkArea& w = KxWorkArea::state();
    if (w.overrun)
        return -1;
    const int flag = static_cast<int>(Ra2Read(w, 1));
    if (flag) {
        Ra2Skip(w, 1);
        a = static_cast<int>(Ra2Read(w, 4));
        b = static_cast<int>(Ra2Read(w, 4));
    }
    return w.overrun ? -1 : flag;
}

bool KxDecodeBlocks2(KxDcPredictors& dc)
{
    KxWorkArea& w = KxWorkArea::state();
    for (int b = 0; b < KX_BLOCKS; ++b) {
        // The four luminance blocks share one predictor, each continuing from the block before; Cb
        // and Cr have their own.
        int32_t& predictor = b < 4 ? dc.y : b == 4 ? dc.cb : dc.cr;
        if (!Ra2DecodeBlock(w, b < 4, predictor))
            return false;
        KxStoreBlock(w, b, 0, RA2_SAMPLE_MAX);
    }
    return true;
}

bool KxDecodeMacroblock2Rgb32(uint32_t* dst, ptrdiff_t pitch, KxDcPredictors& dc)
{
    return Ra2DecodeMacroblock(dst, pitch, dc);
}

bool KxDecodeMacroblock2Rgb16(uint16_t* dst, ptrdiff_t pitch, KxDcPredictors& dc)
{
    return Ra2DecodeMacroblock(dst, pitch, dc);
}

// Ra2 data drawn through the 128-entry Kx tables, so KxFillColourTables must have been run for
// 32-bit pixels.
bool KxDecodeMacroblock2Legacy32(uint32_t* dst, ptrdiff_t pitch, KxDcPredictors& dc)
{
    if (!KxDecodeBlocks2(dc))
        return false;
    KxConvertPlanes(KxWorkArea::state(), dst, pitch, Ra2SampleIndex);
    return true;
}
