/*
 * Turns PCM samples, raw bytes and RGB pictures into streams for the Kx decoder, using the tables
 * of KxCodec.h. A picture goes macroblock by macroblock: MacroblockSamples makes six 8 x 8 blocks,
 * QuantiseKxBlock transforms and rounds them, and EncodeKxBlock or EncodeRa2Block writes the
 * levels through a bit writer. The two writers differ in bit order and padding, so they cannot be
 * swapped. ADPCM state and the Ra2 DC predictors carry from one step to the next, so samples and
 * blocks must be encoded in stream order.
 */
#include "datakit/KxEncoders.h"

#include "audio/kx/KxCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace datakit {

namespace {

// One channel of the encoder, reconstructing as the decoder does so both stay in step.
struct AdpcmEncoderChannel {
    // The last reconstructed sample, not the last input sample; predicting from the input would
    // let the rounding errors pile up in the decoder.
    int32_t predictor;
    int32_t index;

    // Picks the 4-bit code by successive comparison with the step, its half and its quarter, then
    // moves the state by what the code stands for. With step 16 and a difference of 20 the code is
    // 4 | 1 = 5 and the predictor moves by 2 + 16 + 4 = 22.
    unsigned encode(int sample)
    {
        const int step = KX_ADPCM_STEPS[index];
        int diff = sample - predictor;
        unsigned code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        // The eighth of a step is part of the reconstruction even for code 0, so it is added
        // whichever bits get set.
        int delta = step >> 3;
        if (diff >= step) {
            code |= 4;
            diff -= step;
            delta += step;
        }
        if (diff >= step >> 1) {
            code |= 2;
            diff -= step >> 1;
            delta += step >> 1;
        }
        if (diff >= step >> 2) {
            code |= 1;
            delta += step >> 2;
        }
        predictor = std::clamp(code & 8 ? predictor - delta : predictor + delta, -32768, 32767);
        // The new index applies from the next sample on; the clamp keeps it inside the 89-entry
        // step table.
        index = std::clamp(index + KX_ADPCM_INDEX_STEP[code & 7], 0, 88);
        return code;
    }
};

constexpr double KX_ENC_PI = 3.14159265358979323846;

struct YCbCr {
    double y, cb, cr;
};

YCbCr ToYCbCr(const RgbPicture& p, int x, int y)
{
    // No bounds check here: x and y must lie inside the picture, which holds for macroblocks
    // counted by whole 16s.
    const uint8_t* c = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
    const double r = c[0], g = c[1], b = c[2];
    // The full-range conversion JPEG uses; the chroma weights sum to zero, so a grey pixel gives
    // exactly the neutral 128 for both.
    return {0.299 * r + 0.587 * g + 0.114 * b, 128.0 - 0.168736 * r - 0.331264 * g + 0.5 * b,
            128.0 + 0.5 * r - 0.418688 * g - 0.081312 * b};
}

// The six blocks of macroblock (mx, my) as samples: `shift` and `unit` map a 0-255 component to
// the codec's samples (Kx: (v - 128) / 2; Ra2: v).
void MacroblockSamples(const RgbPicture& p, int mx, int my, double shift, double unit, double blocks[6][64])
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const YCbCr c = ToYCbCr(p, mx * 16 + x, my * 16 + y);
            // Blocks 0-3 are the luminance quarters, left to right and then down: pixel (9, 3)
            // goes to block 1, sample 3 * 8 + 1 = 25.
            blocks[(y / 8) * 2 + x / 8][(y % 8) * 8 + x % 8] = (c.y - shift) * unit;
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double cb = 0, cr = 0;
            // Chroma has half the resolution both ways, so each sample is the mean of a 2 x 2
            // pixel square.
            for (int k = 0; k < 4; ++k) {
                const YCbCr c = ToYCbCr(p, mx * 16 + 2 * x + k % 2, my * 16 + 2 * y + k / 2);
                cb += c.cb / 4;
                cr += c.cr / 4;
            }
            blocks[4][y * 8 + x] = (cb - shift) * unit;
            blocks[5][y * 8 + x] = (cr - shift) * unit;
        }
}

void PutRa2Code(Ra2BitWriter& out, const Ra2Code& c)
{
    out.put(c.bits, c.length);
}

} // namespace

// The step index must be 0 to 88 on entry, as it is used unclamped. An odd count leaves the last
// low nibble zero and the next call starts a new byte, so split a stream only at even counts.
Bytes EncodeAdpcmMono(const int16_t* pcm, size_t count, int32_t& predictor, int32_t& stepIndex)
{
    AdpcmEncoderChannel ch{predictor, stepIndex};
    Bytes out((count + 1) / 2, 0);
    for (size_t i = 0; i < count; ++i)
        out[i / 2] |= uint8_t(ch.encode(pcm[i]) << (i % 2 == 0 ? 4 : 0));
    predictor = ch.predictor;
    stepIndex = ch.index;
    return out;
}

Bytes EncodeAdpcmStereo(const int16_t* pairs, size_t count, uint32_t& predictors, uint32_t& stepIndexes)
{
    // The low half of each packed word is the left channel, the high half the right, both read as
    // signed 16-bit values.
    AdpcmEncoderChannel left{int16_t(predictors & 0xFFFF), int16_t(stepIndexes & 0xFFFF)};
    AdpcmEncoderChannel right{int16_t(predictors >> 16), int16_t(stepIndexes >> 16)};
    left.index = std::clamp(left.index, 0, 88);
    right.index = std::clamp(right.index, 0, 88);
    Bytes out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(left.encode(pairs[2 * i]) << 4 | right.encode(pairs[2 * i + 1]));
    // Going through uint16_t stops sign extension: a left predictor of -1 would otherwise set the
    // right channel's half to ones as well.
    predictors = uint32_t(uint16_t(right.predictor)) << 16 | uint16_t(left.predictor);
    stepIndexes = uint32_t(right.index) << 16 | uint32_t(left.index);
    return out;
}

// The header keeps the size in 24 bits, high byte first, so the data must be shorter than 16 MiB.
// Empty data gives the header and a lone end command.
Bytes PackKxLz(const Bytes& data)
{
    const size_t n = data.size();
    Bytes out{0x10, 0xFB, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    size_t literalStart = 0;
    // Literals in groups of four; the last 0-3 ride on the next command.
    auto flushGroups = [&](size_t end) {
        while (end - literalStart >= 4) {
            // At most 28 groups (112 bytes) a command: that is 0xFB, and 0xFC and up mark the end.
            // Ten waiting literals give 0xE1 with eight bytes, and two stay behind.
            const size_t take = std::min<size_t>((end - literalStart) / 4, 28) * 4;
            out.push_back(uint8_t(0xE0 + take / 4 - 1));
            out.insert(out.end(), data.begin() + long(literalStart),
                       data.begin() + long(literalStart + take));
            literalStart += take;
        }
    };
    // Starts at 1 because a distance-1 copy needs a byte before it.
    size_t i = 1;
    while (i < n) {
        size_t run = 0;
        // The command has ten bits for run - 5, hence runs of 5 to 1028.
        while (i + run < n && data[i + run] == data[i - 1] && run < 1028)
            ++run;
        if (run < 5) {
            ++i;
            continue;
        }
        flushGroups(i);
        const size_t rest = i - literalStart, extra = run - 5;
        // For a run of 300 after 2 spare literals, extra is 295 (0x127), so the command is C6 00
        // 00 27. The zero bytes mean distance 1, and the literals follow the command but are
        // output before the copy.
        out.push_back(uint8_t(0xC0 | ((extra >> 8) << 2) | rest));
        out.push_back(0);
        out.push_back(0);
        out.push_back(uint8_t(extra & 0xFF));
        out.insert(out.end(), data.begin() + long(literalStart), data.begin() + long(i));
        i += run;
        literalStart = i;
        // The byte after a run differs from it, or the run hit its limit; either way it becomes a
        // literal and the search goes on behind it.
        ++i;
    }
    flushGroups(n);
    out.push_back(uint8_t(0xFC | (n - literalStart)));
    out.insert(out.end(), data.begin() + long(literalStart), data.end());
    return out;
}

Bytes PackKxBits(const std::vector<uint32_t>& fields, int width)
{
    KxBitWriter w;
    for (uint32_t f : fields)
        w.put(f, width);
    return w.finish();
}

void KxBitWriter::put(uint32_t value, int bits)
{
    for (int i = 0; i < bits; ++i, ++m_bits) {
        if (m_bits % 8 == 0)
            m_bytes.push_back(0);
        // The first bit put lands in the lowest free bit: 5 in three bits, then 3 in two bits,
        // give 0x1D.
        if ((value >> i) & 1)
            m_bytes.back() |= uint8_t(1 << (m_bits % 8));
    }
}

Bytes KxBitWriter::finish()
{
    Bytes out;
    out.swap(m_bytes);
    // Resetting the count makes the next put open a fresh byte, so the writer can be used again.
    m_bits = 0;
    return out;
}

void Ra2BitWriter::put(uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i)
        m_bits.push_back((value >> i) & 1);
}

Bytes Ra2BitWriter::finish()
{
    Bytes out((m_bits.size() + 31) / 32 * 4, 0);
    for (size_t i = 0; i < m_bits.size(); ++i)
        if (m_bits[i]) {
            // The stream fills each word from its top bit, and the word is stored little-endian,
            // so the very first bit is 0x80 of byte 3.
            const size_t word = i / 32, bit = 31 - i % 32;
            out[word * 4 + bit / 8] |= uint8_t(1 << (bit % 8));
        }
    m_bits.clear();
    return out;
}

// A plain 8 x 8 forward cosine transform followed by division and rounding. The scale must not be
// 0, as it becomes the divisor of the AC levels.
void QuantiseKxBlock(const double samples[64], int scale, int levels[64])
{
    // The same cosines for every block, worked out once: a cosine per product took a fifth of the
    // time to build the demo installation, which every test process does.
    struct Basis {
        double at[8][8];
    };
    static const Basis basis = [] {
        Basis b{};
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                b.at[u][x] = std::cos((2 * x + 1) * u * KX_ENC_PI / 16);
        return b;
    }();
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            double f = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    f += samples[y * 8 + x] * basis.at[u][x] * basis.at[v][y];
            f *= (u ? 1.0 : std::sqrt(0.5)) * (v ? 1.0 : std::sqrt(0.5)) / 4;
            // The transform's DC is eight times the mean, so a fixed step of 8 gives the mean
            // whatever the scale. The matrix is indexed by row and the levels by column, which
            // makes the transposed order.
            const double step = (u == 0 && v == 0) ? 8.0 : KX_INTRA_MATRIX[v * 8 + u] * scale / 8.0;
            levels[u * 8 + v] = int(std::lround(f / step));
        }
}

// Writes the DC in 8 bits, then walks the scan from entry 63 down to 1. There is no end code: zero
// runs are written too, so that the codes cover all 63 entries.
void EncodeKxBlock(KxBitWriter& out, const int levels[64])
{
    out.put(uint32_t(std::clamp(levels[0], -128, 127)) & 0xFF, 8);
    int p = 63;
    while (p >= 1) {
        const int level = std::clamp(levels[KX_SCAN[p]], -128, 127);
        if (level == 0) {
            int zeros = 0;
            // At most 63 zeros can follow each other, so half the run fits the five bits; 7 zeros
            // give 5 | 3 << 3 = 29 and 6 give 25.
            while (p - zeros >= 1 && levels[KX_SCAN[p - zeros]] == 0)
                ++zeros;
            if (zeros == 1)
                out.put(0, 3);
            else if (zeros % 2)
                out.put(5 | uint32_t(zeros / 2) << 3, 8);
            else
                out.put(1 | uint32_t(zeros / 2) << 3, 8);
            p -= zeros;
            continue;
        }
        if (level == 1 || level == -1) {
            out.put(level > 0 ? 2 : 6, 3);
        } else if (level >= -32 && level <= 31) {
            out.put(3 | (uint32_t(level) & 0x3F) << 2, 8);
        } else {
            // 0xFF is what the six-bit form would give for -1, which has its own short code, so it
            // is free to announce a full 8-bit level.
            out.put(0xFF, 8);
            out.put(uint32_t(level) & 0xFF, 8);
        }
        --p;
    }
}

bool EncodeRa2Block(Ra2BitWriter& out, const int levels[64], bool luminance, int& predictor)
{
    const int dc = std::clamp(levels[0], 0, 255);
    const int diff = dc - predictor;
    const int size = std::bit_width(unsigned(std::abs(diff)));
    // Returns before anything is written or the predictor changes. With a predictor of 0 to 255
    // the difference always fits.
    if (size > 8)
        return false;
    PutRa2Code(out, luminance ? RA2_DC_LUMINANCE[size] : RA2_DC_CHROMINANCE[size]);
    // Negative differences are stored as diff + 2^size - 1, so their top bit is 0: 5 is 101 and -5
    // is 010.
    if (size > 0)
        out.put(uint32_t(diff > 0 ? diff : diff + (1 << size) - 1), size);
    predictor = dc;
    int run = 0;
    for (int p = 63; p >= 1; --p) {
        const int level = std::clamp(levels[KX_SCAN[p]], -255, 255);
        if (level == 0) {
            ++run;
            continue;
        }
        const Ra2Code* code = nullptr;
        // The codes hold magnitudes, with the sign as a separate bit; a pair of run and level not
        // in the table goes out by the escape.
        for (size_t i = 0; i < RA2_AC_CODE_COUNT && !code; ++i)
            if (RA2_AC_CODES[i].level > 0 && RA2_AC_CODES[i].run == run &&
                RA2_AC_CODES[i].level == std::abs(level))
                code = &RA2_AC_CODES[i];
        if (code) {
            PutRa2Code(out, *code);
            out.put(level < 0, 1);
        } else {
            out.put(1, 6); // escape
            out.put(uint32_t(run), 6);
            // Levels beyond 127 take a marker byte first: 200 is 00 C8 and -200 is 80 38. Neither
            // marker can be a short level, as 0 is never written and -128 takes the long form.
            if (level > 127)
                out.put(uint32_t(level), 16);
            else if (level < -127)
                out.put(0x8000u | uint32_t(level + 256), 16);
            else
                out.put(uint32_t(level) & 0xFF, 8);
        }
        run = 0;
    }
    // Zeros still counted in run are dropped; the end code implies them.
    out.put(2, 2); // end of block
    return true;
}

Bytes EncodeKxMacroblocks(const RgbPicture& picture, int scale)
{
    Bytes out;
    for (int my = 0; my < picture.height / 16; ++my)
        for (int mx = 0; mx < picture.width / 16; ++mx) {
            double blocks[6][64];
            MacroblockSamples(picture, mx, my, 128.0, 0.5, blocks);
            // A new writer per macroblock is what starts each one on a byte boundary.
            KxBitWriter w;
            for (auto& block : blocks) {
                int levels[64];
                QuantiseKxBlock(block, scale, levels);
                EncodeKxBlock(w, levels);
            }
            const Bytes mb = w.finish();
            out.insert(out.end(), mb.begin(), mb.end());
        }
    return out;
}

Bytes EncodeRa2Macroblocks(const RgbPicture& picture, int scale)
{
    // One writer serves the whole picture, so macroblocks follow each other without padding.
    Ra2BitWriter w;
    int predictors[3] = {128, 128, 128};
    for (int my = 0; my < picture.height / 16; ++my)
        for (int mx = 0; mx < picture.width / 16; ++mx) {
            double blocks[6][64];
            MacroblockSamples(picture, mx, my, 0.0, 1.0, blocks);
            w.put(0, 1); // the quantiser stays
            for (int b = 0; b < 6; ++b) {
                int levels[64];
                QuantiseKxBlock(blocks[b], scale, levels);
                // The four luminance blocks share predictor 0, and blocks 4 and 5 use 1 and 2. The
                // result can be ignored because the predictors start at 128 and then hold clamped
                // DCs.
                EncodeRa2Block(w, levels, b < 4, predictors[b < 4 ? 0 : b - 3]);
            }
        }
    return w.finish();
}

} // namespace datakit
