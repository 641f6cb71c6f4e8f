// Layer III frame decoding: side information, the main-data reservoir, scale factors,
// Huffman decoding, requantisation, stereo, reordering, alias reduction, the hybrid
// filterbank and the fixed-point synthesis.
#include "audio/mpeg/MpegAudioDecoder.h"

#include "audio/mpeg/MpegTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mpeg {
namespace {

// Four floats, for the loops the compiler would otherwise do two at a time.
typedef float Float4 __attribute__((vector_size(16)));

// Every value the per-line and per-sample loops would otherwise need pow, sin or cos for. The
// constructor fills it in double precision and rounds to float once, and afterwards it is only
// read, so any number of decoders can share it.
struct Layer3Tables {
    float pow43[8207];   // |v|^(4/3) for every value a code with 13 linbits can give
    float quarterPow[4]; // 2^(k/4)
    float aliasCs[8], aliasCa[8];
    // cos(pi/72 (2i + 19)(2k + 1)), [k][m] for the 18 outputs i = 0..8 and 18..26 that fix
    // the rest: x[17 - i] = -x[i] and x[53 - i] = x[i].
    alignas(16) float imdctLong[18][20]; // the last two columns stay zero
    // The 12 outputs of one short window are stored in full, without the symmetry the long table
    // uses.
    float imdctShort[6][12];             // cos(pi/24 (2i + 7)(2k + 1)), [k][i]
    float window[4][36];                 // by block type; type 2 holds the 12-point window
    float intensityRatio[7][2];          // MPEG-1 intensity positions 0-6: left and right factors

    Layer3Tables()
    {
        // The largest magnitude is 15 + (2^13 - 1) = 8206, so 8207 entries cover it and Requantize
        // can index without a range check.
        for (int i = 0; i < 8207; ++i)
            pow43[i] = static_cast<float>(std::pow(double(i), 4.0 / 3.0));
        for (int k = 0; k < 4; ++k)
            quarterPow[k] = static_cast<float>(std::exp2(k / 4.0));
        static const double ci[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        // Each pair is the cosine and sine of a rotation (cs² + ca² = 1), so the alias butterflies
        // in Hybrid mix two lines without changing their combined energy.
        for (int i = 0; i < 8; ++i) {
            const double sq = std::sqrt(1.0 + ci[i] * ci[i]);
            aliasCs[i] = static_cast<float>(1.0 / sq);
            aliasCa[i] = static_cast<float>(ci[i] / sq);
        }
        for (int k = 0; k < 18; ++k)
            for (int m = 0; m < 18; ++m) {
                // Columns 0-8 are outputs 0-8 and columns 9-17 are outputs 18-26; Hybrid unpacks
                // them in that same order.
                const int i = m < 9 ? m : m + 9;
                imdctLong[k][m] = static_cast<float>(std::cos(PI / 72 * (2 * i + 19) * (2 * k + 1)));
            }
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 12; ++i)
                imdctShort[k][i] = static_cast<float>(std::cos(PI / 24 * (2 * i + 7) * (2 * k + 1)));
        for (int i = 0; i < 36; ++i)
            window[0][i] = static_cast<float>(std::sin(PI / 36 * (i + 0.5)));
        // The start window rises over 18 samples like a long block, stays at 1 for 6, falls over 6
        // like a short one and ends in 6 zeros. The stop window is its mirror image. Their halves
        // must match those of the neighbouring blocks, or the overlap-add in Hybrid would not
        // cancel the aliasing.
        for (int i = 0; i < 36; ++i) {
            double start = 0, stop = 0;
            if (i < 18)
                start = std::sin(PI / 36 * (i + 0.5));
            else if (i < 24)
                start = 1;
            else if (i < 30)
                start = std::sin(PI / 12 * (i - 18 + 0.5));
            if (i >= 18)
                stop = std::sin(PI / 36 * (i + 0.5));
            else if (i >= 12)
                stop = 1;
            else if (i >= 6)
                stop = std::sin(PI / 12 * (i - 6 + 0.5));
            window[1][i] = static_cast<float>(start);
            window[3][i] = static_cast<float>(stop);
        }
        for (int i = 0; i < 36; ++i)
            window[2][i] = i < 12 ? static_cast<float>(std::sin(PI / 12 * (i + 0.5))) : 0.0f;
        // The two factors add up to 1: position 0 gives 0 left and 1 right, position 3 gives 0.5
        // each. At position 6 the tangent is huge but finite in double, so left comes out as 1 and
        // right as practically 0 with no special case.
        for (int p = 0; p < 7; ++p) {
            const double t = std::tan(p * PI / 12);
            intensityRatio[p][0] = static_cast<float>(t / (1 + t));
            intensityRatio[p][1] = static_cast<float>(1 / (1 + t));
        }
    }
};

// A namespace-scope object, so it is filled during static initialisation and not by the first
// frame decoded.
const Layer3Tables T3;

// 2^(e/4) for an exponent in quarter steps.
inline float Gain(int e)
{
    // The mask and the arithmetic shift both round towards minus infinity, so negative exponents
    // work: e = -5 gives index 3 and shift -2, which is 2^0.75 / 4 = 2^-1.25.
    return std::ldexp(T3.quarterPow[e & 3], e >> 2);
}

} // namespace
} // namespace mpeg

using mpeg::GranuleInfo;
using mpeg::MainDataReader;

// Reads the fixed-size block in front of the main data. The field order and widths are the bit
// stream's, so every read has to stay, even of bits that are dropped; FillReservoir takes the main
// data from wherever this leaves m_bitPos.
void MpegAudioDecoder::ReadLayer3SideInfo()
{
    mpeg::Layer3State& s = m_l3;
    const int nch = m_header.channels;
    const bool lsf = m_header.lsf != 0;
    if (lsf) {
        s.mainDataBegin = static_cast<int>(GetBits(8));
        // Private bits, read only to move past them.
        GetBits(nch == 1 ? 1 : 2);
    } else {
        s.mainDataBegin = static_cast<int>(GetBits(9));
        GetBits(nch == 1 ? 5 : 3);
        for (int ch = 0; ch < nch; ++ch)
            for (int band = 0; band < 4; ++band)
                s.scfsi[ch][band] = static_cast<int>(GetBits(1));
    }
    const int granules = lsf ? 1 : 2;
    for (int gr = 0; gr < granules; ++gr) {
        for (int ch = 0; ch < nch; ++ch) {
            GranuleInfo& g = s.granule[gr][ch];
            g.part23Length = static_cast<int>(GetBits(12));
            // The field can hold up to 511 pairs, but a granule has 576 lines. The cap at 288
            // pairs is what keeps ReadSpectrum's writes inside the quantized array.
            g.bigValues = std::min(static_cast<int>(GetBits(9)), 288);
            g.globalGain = static_cast<int>(GetBits(8));
            g.scalefacCompress = static_cast<int>(GetBits(lsf ? 9 : 4));
            g.windowSwitching = static_cast<int>(GetBits(1));
            if (g.windowSwitching) {
                g.blockType = static_cast<int>(GetBits(2));
                g.mixedBlock = static_cast<int>(GetBits(1));
                g.tableSelect[0] = static_cast<int>(GetBits(5));
                g.tableSelect[1] = static_cast<int>(GetBits(5));
                // With window switching only two tables are sent. The two implicit region counts
                // add up to 20, so the second region reaches the last band and the third one is
                // empty.
                g.tableSelect[2] = 0;
                for (int w = 0; w < 3; ++w)
                    g.subblockGain[w] = static_cast<int>(GetBits(3));
                g.region0Count = g.blockType == 2 && !g.mixedBlock ? 8 : 7;
                g.region1Count = 20 - g.region0Count;
            } else {
                g.blockType = 0;
                g.mixedBlock = 0;
                for (int r = 0; r < 3; ++r)
                    g.tableSelect[r] = static_cast<int>(GetBits(5));
                g.subblockGain[0] = g.subblockGain[1] = g.subblockGain[2] = 0;
                g.region0Count = static_cast<int>(GetBits(4));
                g.region1Count = static_cast<int>(GetBits(3));
            }
            // Lower sampling frequencies do not send this bit; ReadScaleFactors derives it from
            // scalefacCompress instead.
            g.preflag = lsf ? 0 : static_cast<int>(GetBits(1));
            g.scalefacScale = static_cast<int>(GetBits(1));
            g.count1Table = static_cast<int>(GetBits(1));
        }
    }
}

// Positions here (base, frameStart, mainDataStart) count main-data bytes over the whole stream,
// with headers and side information left out. The reservoir holds the bytes from base on. For
// example, with frameStart 1000, mainDataBegin 100 and 400 new bytes, decoding starts at 900 and
// the granules may use 500 bytes, or 4000 bits.
bool MpegAudioDecoder::FillReservoir(int mainBytes)
{
    mpeg::Layer3State& s = m_l3;
    // Keep the last bytes whatever was read: a frame points back into them by its own
    // main_data_begin, however far the frame before it read.
    const uint64_t keepFrom = std::max(
        s.base, s.frameStart > uint64_t(s.RESERVOIR_KEEP) ? s.frameStart - s.RESERVOIR_KEEP : uint64_t(0));
    const int keep = static_cast<int>(s.frameStart - keepFrom);
    // Source and destination can overlap, hence memmove. It must run before base changes, because
    // the offset is relative to the old base.
    std::memmove(s.reservoir, s.reservoir + (keepFrom - s.base), size_t(keep));
    s.base = keepFrom;

    // The frame's main data, from its data (zeros past the end of the data).
    const uint64_t first = m_bitPos >> 3;
    for (int i = 0; i < mainBytes; ++i)
        s.reservoir[keep + i] = first + i < m_length ? m_data[first + i] : 0;
    s.reservoirFill = keep + mainBytes;
    // The bit reader loads 8 bytes at a time, so what lies behind the last main-data byte has to
    // be zero and not left over from an earlier, longer frame.
    std::memset(s.reservoir + s.reservoirFill, 0, sizeof(s.reservoir) - size_t(s.reservoirFill));
    m_bitPos = (first + mainBytes) * 8;

    // The frame's main data begins main_data_begin bytes before its own. When that lies before
    // the bytes held (the first frames of a stream cut out of a longer one, or a damaged
    // main_data_begin), or the granules claim more bits than there are from there to the end of
    // the frame's data, the frame cannot be decoded.
    const int64_t begin = int64_t(s.frameStart) - s.mainDataBegin;
    // Advanced before either failure return: the bytes of a frame that cannot be decoded are still
    // in the reservoir, and later frames may point back into them.
    s.frameStart += uint64_t(mainBytes);
    if (begin < int64_t(s.base))
        return false;
    s.mainDataStart = uint64_t(begin);
    uint64_t bits = 0;
    for (int gr = 0; gr < (m_header.lsf ? 1 : 2); ++gr)
        for (int ch = 0; ch < m_header.channels; ++ch)
            bits += uint64_t(s.granule[gr][ch].part23Length);
    return bits <= (s.frameStart - s.mainDataStart) * 8;
}

// Fills the scale factors of one channel and leaves the reader at the first Huffman code. For an
// intensity-coded right channel the same arrays carry stereo positions, which JointStereo reads.
void MpegAudioDecoder::ReadScaleFactors(int gr, int ch, MainDataReader& reader)
{
    mpeg::Layer3State& s = m_l3;
    GranuleInfo& g = s.granule[gr][ch];
    int* sl = s.scalefacLong[ch];
    int(*ss)[3] = s.scalefacShort[ch];
    const bool shortBlocks = g.windowSwitching && g.blockType == 2;

    if (!m_header.lsf) {
        const int slen1 = mpeg::SLEN[0][g.scalefacCompress];
        const int slen2 = mpeg::SLEN[1][g.scalefacCompress];
        if (shortBlocks) {
            int sfb = 0;
            if (g.mixedBlock) {
                // The eight long bands cover the first 36 lines, the same lines as short bands 0-2
                // in three windows, so the short bands continue at 3.
                for (; sfb < 8; ++sfb)
                    sl[sfb] = static_cast<int>(reader.Get(slen1));
                sfb = 3;
            }
            for (; sfb < 12; ++sfb)
                for (int w = 0; w < 3; ++w)
                    ss[sfb][w] = static_cast<int>(reader.Get(sfb < 6 ? slen1 : slen2));
            ss[12][0] = ss[12][1] = ss[12][2] = 0;
        } else {
            static const int GROUPS[5] = {0, 6, 11, 16, 21};
            for (int band = 0; band < 4; ++band) {
                // The second granule reuses the first one's values for this group. No bits are
                // read, and the values are still in scalefacLong because nothing clears it between
                // granules.
                if (gr == 1 && s.scfsi[ch][band])
                    continue;
                for (int sfb = GROUPS[band]; sfb < GROUPS[band + 1]; ++sfb)
                    sl[sfb] = static_cast<int>(reader.Get(band < 2 ? slen1 : slen2));
            }
            // The last band has no transmitted scale factor, so it must be cleared for Requantize,
            // which reads all 22.
            sl[21] = 0;
        }
        return;
    }

    // Lower sampling frequencies: four partitions, their sizes and widths from scalefac_compress.
    const int sfc = g.scalefacCompress;
    // In this case scalefac_compress is divided up differently, since the values are positions and
    // not scale factors.
    const bool intensityRight = ch == 1 && m_header.mode == 1 && (m_header.modeExtension & 1);
    int slen[4] = {0, 0, 0, 0};
    int row;
    g.preflag = 0;
    if (!intensityRight) {
        // For example, 217 gives 217 >> 4 = 13, so widths 13 / 5 = 2 and 13 % 5 = 3, and from the
        // low four bits, 9, widths 2 and 1.
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5;
            slen[1] = (sfc >> 4) % 5;
            slen[2] = (sfc & 15) >> 2;
            slen[3] = sfc & 3;
            row = 0;
        } else if (sfc < 500) {
            const int t = sfc - 400;
            slen[0] = (t >> 2) / 5;
            slen[1] = (t >> 2) % 5;
            slen[2] = t & 3;
            row = 1;
        } else {
            const int t = sfc - 500;
            slen[0] = t / 3;
            slen[1] = t % 3;
            row = 2;
            g.preflag = 1;
        }
    } else {
        // The lowest bit picks the step between intensity positions and the rest gives the widths.
        // For example, 301 sets the scale to 1 and leaves t = 150, so the widths are 4, 1 and 0.
        s.intensityScale = sfc & 1;
        int t = sfc >> 1;
        if (t < 180) {
            slen[0] = t / 36;
            slen[1] = (t % 36) / 6;
            slen[2] = (t % 36) % 6;
            row = 3;
        } else if (t < 244) {
            t -= 180;
            slen[0] = (t & 63) >> 4;
            slen[1] = (t & 15) >> 2;
            slen[2] = t & 3;
            row = 4;
        } else {
            t -= 244;
            slen[0] = t / 3;
            slen[1] = t % 3;
            row = 5;
        }
    }
    const int kind = shortBlocks ? (g.mixedBlock ? 2 : 1) : 0;
    int values[39];
    int maxima[39];
    int n = 0;
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < mpeg::LSF_PARTITIONS[row][kind][p]; ++i) {
            values[n] = static_cast<int>(reader.Get(slen[p]));
            // The largest value the width can hold marks an illegal position in lower sampling
            // frequency streams, so it is kept beside the value for JointStereo: with 3 bits it is
            // 7.
            maxima[n] = (1 << slen[p]) - 1;
            ++n;
        }
    }
    // The loops below take 21, 33 or 36 values depending on the block kind; clearing the rest
    // means they never read an unset slot.
    for (int i = n; i < 39; ++i)
        values[i] = maxima[i] = 0;
    int k = 0;
    if (kind == 0) {
        for (int sfb = 0; sfb < 21; ++sfb, ++k) {
            sl[sfb] = values[k];
            s.intensityMaxLong[sfb] = maxima[k];
        }
        sl[21] = 0;
        s.intensityMaxLong[21] = s.intensityMaxLong[20];
    } else {
        int sfb = 0;
        if (kind == 2) {
            for (; sfb < 6; ++sfb, ++k) {
                sl[sfb] = values[k];
                s.intensityMaxLong[sfb] = maxima[k];
            }
            sfb = 3;
        }
        for (; sfb < 12; ++sfb) {
            for (int w = 0; w < 3; ++w, ++k)
                ss[sfb][w] = values[k];
            // One maximum serves all three windows of the band; it is taken from the last window
            // read.
            s.intensityMaxShort[sfb] = maxima[k - 1];
        }
        ss[12][0] = ss[12][1] = ss[12][2] = 0;
        s.intensityMaxShort[12] = s.intensityMaxShort[11];
    }
}

// Decodes the 576 quantised lines of one channel: pairs in up to three regions, each with its own
// table, then quadruples of -1, 0 and 1 until the bits run out, then zeros. `end` is the bit
// position behind the granule's scale factors and codes together.
void MpegAudioDecoder::ReadSpectrum(int gr, int ch, MainDataReader& reader, uint32_t end)
{
    mpeg::Layer3State& s = m_l3;
    const GranuleInfo& g = s.granule[gr][ch];
    int* q = s.quantized;
    const int bigEnd = g.bigValues * 2;
    int region1, region2;
    if (g.windowSwitching && g.blockType == 2) {
        region1 = 36;
        region2 = 576;
    } else {
        // Start and stop blocks take their implicit counts (7, then the rest) in long bands.
        const int16_t* bands = mpeg::LONG_BANDS[m_header.tableIndex];
        region1 = bands[std::min(g.region0Count + 1, 22)];
        // The counts can add up to 15 + 7 + 2 = 24, past the last band edge, so the index is held
        // at 22.
        region2 = bands[std::min(g.region0Count + g.region1Count + 2, 22)];
    }
    // Both limits are cut to the big-value range, so a region past its end has no lines to decode.
    region1 = std::min(region1, bigEnd);
    region2 = std::min(region2, bigEnd);
    const int limits[3] = {region1, region2, bigEnd};
    int i = 0;
    for (int r = 0; r < 3; ++r) {
        const int table = g.tableSelect[r];
        const int linbits = mpeg::HUFFMAN_TABLES[table].linbits;
        // Lines go in pairs and bigEnd is even and at most 576, so q[i + 1] stays inside the
        // array.
        for (; i < limits[r]; i += 2) {
            const int v = mpeg::HuffmanDecode(table, reader);
            int x = v >> 4, y = v & 15;
            // With linbits, 15 is an escape: the extra bits are added to it and the sign follows.
            // With 4 linbits, 0101 then 1 gives 15 + 5 = 20, negated to -20. All of x's bits come
            // before y's, and a zero has no sign bit, so the order of these reads cannot change.
            if (linbits && x == 15)
                x += static_cast<int>(reader.Get(linbits));
            if (x && reader.Get(1))
                x = -x;
            if (linbits && y == 15)
                y += static_cast<int>(reader.Get(linbits));
            if (y && reader.Get(1))
                y = -y;
            q[i] = x;
            q[i + 1] = y;
        }
    }
    const int count1 = g.count1Table ? 33 : 32;
    // The number of quadruples is not transmitted; only the granule's bit count or the 576th line
    // ends them.
    while (i + 4 <= 576 && reader.pos < end) {
        const uint32_t before = reader.pos;
        const int v = mpeg::HuffmanDecode(count1, reader);
        int vals[4] = {(v >> 3) & 1, (v >> 2) & 1, (v >> 1) & 1, v & 1};
        for (int k = 0; k < 4; ++k)
            if (vals[k] && reader.Get(1))
                vals[k] = -1;
        if (reader.pos > end) {
            // The last quadruple ran past the granule's bits: it was padding, not data.
            reader.pos = before;
            break;
        }
        for (int k = 0; k < 4; ++k)
            q[i + k] = vals[k];
        i += 4;
    }
    // An upper bound, not the exact last nonzero line: everything from here on is zero, which lets
    // the later steps stop early.
    s.nonzero[ch] = i;
    std::fill(q + i, q + 576, 0);
    // The next channel starts where the declared length says, whether the codes left stuffing bits
    // unread or ran past the end.
    reader.pos = end;
}

// Turns each quantised value into sign * |v|^(4/3) * 2^(e/4), where e is constant over a band, or
// over one window of a short band. With globalGain 180, scalefacScale 0 and scale factor 3, e =
// 180 - 210 - 6 = -36, so a value of 8 becomes 16 * 2^-9 = 0.03125.
void MpegAudioDecoder::Requantize(int gr, int ch)
{
    mpeg::Layer3State& s = m_l3;
    const GranuleInfo& g = s.granule[gr][ch];
    const int* q = s.quantized;
    float* xr = s.spectrum[ch];
    const int n = s.nonzero[ch];
    const int16_t* longBands = mpeg::LONG_BANDS[m_header.tableIndex];
    const int16_t* shortBands = mpeg::SHORT_BANDS[m_header.tableIndex];
    // Exponents are in quarter powers of two, so one scale factor step divides by the square root
    // of 2 with a shift of 1, and by 2 with a shift of 2.
    const int shift = g.scalefacScale ? 2 : 1;
    const int base = g.globalGain - 210;
    auto line = [&](int i, float gain) {
        const int v = q[i];
        xr[i] = v >= 0 ? mpeg::T3.pow43[v] * gain : -mpeg::T3.pow43[-v] * gain;
    };

    int i = 0;
    const bool shortBlocks = g.windowSwitching && g.blockType == 2;
    if (!shortBlocks || g.mixedBlock) {
        // Long bands: all of them, or those of the first 36 lines of a mixed block.
        const int longEnd = shortBlocks ? 36 : 576;
        for (int sfb = 0; sfb < 22 && i < n && i < longEnd; ++sfb) {
            const int sf = s.scalefacLong[ch][sfb] + (g.preflag ? mpeg::PRETAB[sfb] : 0);
            const float gain = mpeg::Gain(base - (sf << shift));
            const int stop = std::min<int>(longBands[sfb + 1], n);
            for (; i < stop; ++i)
                line(i, gain);
        }
    }
    if (shortBlocks) {
        for (int sfb = g.mixedBlock ? 3 : 0; sfb < 13 && i < n; ++sfb) {
            const int width = shortBands[sfb + 1] - shortBands[sfb];
            for (int w = 0; w < 3 && i < n; ++w) {
                // One step of subblock gain is 8 quarter steps, which divides that window by 4.
                const int e = base - 8 * g.subblockGain[w] - (s.scalefacShort[ch][sfb][w] << shift);
                const float gain = mpeg::Gain(e);
                // The lines are still in transmitted order, band by band and window by window
                // within a band, so i simply runs on. JointStereo relies on this order too; Hybrid
                // changes it.
                const int stop = std::min(i + width, n);
                for (; i < stop; ++i)
                    line(i, gain);
            }
        }
    }
    std::fill(xr + n, xr + 576, 0.0f);
}

// Rebuilds left and right in place. It runs after both channels are requantised and before Hybrid,
// and takes the block type from the right channel, whose silent upper bands carry the intensity
// positions.
void MpegAudioDecoder::JointStereo(int gr)
{
    mpeg::Layer3State& s = m_l3;
    const GranuleInfo& g = s.granule[gr][1];
    const bool ms = (m_header.modeExtension & 2) != 0;
    const bool intensity = (m_header.modeExtension & 1) != 0;
    float* left = s.spectrum[0];
    float* right = s.spectrum[1];
    const int n = std::max(s.nonzero[0], s.nonzero[1]);
    const int16_t* longBands = mpeg::LONG_BANDS[m_header.tableIndex];
    const int16_t* shortBands = mpeg::SHORT_BANDS[m_header.tableIndex];

    // Per line: -1 outside the intensity region (or at an illegal position), else the position.
    int16_t position[576];
    std::fill(position, position + 576, int16_t(-1));
    if (intensity) {
        // A band with an illegal position keeps -1, so it is treated as M/S when that is on and
        // otherwise left as it is.
        auto legal = [&](int pos, int maxPos) { return m_header.lsf ? pos != maxPos : pos < 7; };
        const bool shortBlocks = g.windowSwitching && g.blockType == 2;
        auto fillLong = [&](int fromSfb, int toSfb) {
            for (int sfb = fromSfb; sfb < toSfb; ++sfb) {
                // Band 21 has no position of its own and takes that of band 20.
                const int src = std::min(sfb, 20);
                const int pos = s.scalefacLong[1][src];
                const int maxPos = s.intensityMaxLong[src];
                if (!legal(pos, maxPos))
                    continue;
                for (int i = longBands[sfb]; i < longBands[sfb + 1]; ++i)
                    position[i] = static_cast<int16_t>(pos);
            }
        };
        // Intensity starts at the first long band above the right channel's last nonzero line
        // below `lines`.
        auto firstSilentLongBand = [&](int lines) {
            int last = lines - 1;
            while (last >= 0 && right[last] == 0)
                --last;
            int sfb = 0;
            while (sfb < 22 && longBands[sfb] <= last)
                ++sfb;
            return sfb;
        };
        if (!shortBlocks) {
            fillLong(firstSilentLongBand(576), 22);
        } else {
            const int firstShort = g.mixedBlock ? 3 : 0;
            int highest = firstShort;
            // Each window has its own intensity region, since one window may be silent from a
            // lower band on than the others.
            for (int w = 0; w < 3; ++w) {
                // The band above the window's last nonzero line starts its intensity region.
                int start = firstShort;
                for (int sfb = 12; sfb >= firstShort; --sfb) {
                    const int width = shortBands[sfb + 1] - shortBands[sfb];
                    const int from = 3 * shortBands[sfb] + w * width;
                    bool any = false;
                    for (int i = from; i < from + width; ++i)
                        any = any || right[i] != 0;
                    if (any) {
                        start = sfb + 1;
                        break;
                    }
                }
                // Stays at firstShort only when all three windows are silent in every short band,
                // which is the condition for going on into the long bands below.
                highest = std::max(highest, start);
                for (int sfb = start; sfb < 13; ++sfb) {
                    const int src = std::min(sfb, 11);
                    const int pos = s.scalefacShort[1][src][w];
                    if (!legal(pos, s.intensityMaxShort[src]))
                        continue;
                    const int width = shortBands[sfb + 1] - shortBands[sfb];
                    const int from = 3 * shortBands[sfb] + w * width;
                    for (int i = from; i < from + width; ++i)
                        position[i] = static_cast<int16_t>(pos);
                }
            }
            if (g.mixedBlock && highest <= firstShort) {
                // Nothing in the short part: the intensity region reaches into the long bands.
                fillLong(firstSilentLongBand(36), m_header.lsf ? 6 : 8);
            }
        }
    }

    // The factor 1/√2 keeps the energy: a middle of 3 and a side of 1 become about 2.83 and 1.41,
    // and the squares add up to 10 both before and after.
    const float r2 = static_cast<float>(1.0 / std::sqrt(2.0));
    const int stop = intensity ? 576 : n;
    for (int i = 0; i < stop; ++i) {
        const int pos = position[i];
        if (pos < 0) {
            if (ms) {
                const float m = left[i], d = right[i];
                left[i] = (m + d) * r2;
                right[i] = (m - d) * r2;
            }
            continue;
        }
        // In the intensity region the left channel carries the one shared signal. It is saved
        // first because left[i] is overwritten before right[i] is computed.
        const float v = left[i];
        if (!m_header.lsf) {
            left[i] = v * mpeg::T3.intensityRatio[pos][0];
            right[i] = v * mpeg::T3.intensityRatio[pos][1];
        } else {
            // Odd positions lower the right channel, even ones the left, by io^((pos+1)/2).
            const double io = s.intensityScale ? 0.70710678118654752 : 0.84089641525371454;
            // Position 0 plays the signal at full level on both sides. Position 3 scales left by
            // io² and keeps right at full level; position 4 keeps left and scales right by io².
            if (pos == 0) {
                right[i] = v;
            } else if (pos & 1) {
                left[i] = v * static_cast<float>(std::pow(io, (pos + 1) / 2));
                right[i] = v;
            } else {
                left[i] = v;
                right[i] = v * static_cast<float>(std::pow(io, pos / 2));
            }
        }
    }
    const int reach = intensity ? std::max(n, s.nonzero[0]) : n;
    // Either channel may now have content wherever the other had it. With its old, lower count
    // Hybrid would treat those subbands as empty.
    s.nonzero[0] = s.nonzero[1] = reach;
}

// Turns the spectrum of one channel into 18 time slots of 32 subband samples. Each block's second
// half is kept in s.overlap for the next granule, so it has to run once per granule and channel,
// in order, for silent granules too.
void MpegAudioDecoder::Hybrid(int gr, int ch)
{
    mpeg::Layer3State& s = m_l3;
    const GranuleInfo& g = s.granule[gr][ch];
    float* xr = s.spectrum[ch];
    int n = s.nonzero[ch];
    const bool shortBlocks = g.windowSwitching && g.blockType == 2;

    if (shortBlocks) {
        // Reorder short bands so each subband holds its 6 frequencies with the 3 windows
        // interleaved.
        const int16_t* shortBands = mpeg::SHORT_BANDS[m_header.tableIndex];
        float tmp[576];
        const int first = g.mixedBlock ? 3 : 0;
        const int from = 3 * shortBands[first];
        int last = from;
        for (int sfb = first; sfb < 13; ++sfb) {
            const int start = shortBands[sfb];
            const int width = shortBands[sfb + 1] - start;
            if (3 * start >= n)
                break;
            for (int w = 0; w < 3; ++w)
                for (int k = 0; k < width; ++k)
                    tmp[3 * (start + k) + w] = xr[3 * start + w * width + k];
            last = 3 * (start + width);
        }
        std::memcpy(xr + from, tmp + from, sizeof(float) * size_t(std::max(0, last - from)));
        n = std::max(n, last);
    }

    // Alias reduction across subband boundaries of long blocks (for a mixed block, only the
    // first boundary).
    const int boundaries = shortBlocks ? (g.mixedBlock ? 1 : 0) : std::min(31, (n + 17) / 18);
    for (int sb = 0; sb < boundaries; ++sb) {
        float* lo = xr + 18 * sb + 17;
        float* hi = xr + 18 * (sb + 1);
        for (int i = 0; i < 8; ++i) {
            // Both inputs are read before either is written, as each output needs both old values.
            const float a = lo[-i], b = hi[i];
            lo[-i] = a * mpeg::T3.aliasCs[i] - b * mpeg::T3.aliasCa[i];
            hi[i] = b * mpeg::T3.aliasCs[i] + a * mpeg::T3.aliasCa[i];
        }
    }
    if (boundaries > 0)
        n = std::max(n, std::min(576, 18 * boundaries + 8));

    const int active = std::min(32, (n + 17) / 18);
    for (int sb = 0; sb < 32; ++sb) {
        float* prev = s.overlap[ch][sb];
        float out[36];
        if (sb >= active) {
            // The transform of an empty subband is zero, so only the saved half of the previous
            // block is played out, and then cleared so that it does not sound twice.
            for (int t = 0; t < 18; ++t) {
                s.subbands[t][ch][sb] = prev[t];
                prev[t] = 0;
            }
        } else {
            const float* in = xr + 18 * sb;
            // The two lowest subbands of a mixed block use the normal long window whatever the
            // block type of the rest.
            const int type = g.mixedBlock && sb < 2 ? 0 : g.blockType;
            if (type != 2) {
                const float* win = mpeg::T3.window[type];
                // Five vectors hold the 18 computed outputs and two padding columns. The loop adds
                // one input line's whole cosine row at a time, so no sums across a vector are
                // needed.
                mpeg::Float4 acc[5] = {};
                for (int k = 0; k < 18; ++k) {
                    const mpeg::Float4 v = {in[k], in[k], in[k], in[k]};
                    const mpeg::Float4* row = reinterpret_cast<const mpeg::Float4*>(mpeg::T3.imdctLong[k]);
                    for (int q = 0; q < 5; ++q)
                        acc[q] += v * row[q];
                }
                float y[20];
                std::memcpy(y, acc, sizeof y);
                // Unfolds 18 values into 36 by symmetry, and applies the window here because the
                // window itself differs between the mirrored positions.
                for (int i = 0; i < 9; ++i) {
                    out[i] = y[i] * win[i];
                    out[17 - i] = -y[i] * win[17 - i];
                    out[18 + i] = y[9 + i] * win[18 + i];
                    out[35 - i] = y[9 + i] * win[35 - i];
                }
            } else {
                std::fill(out, out + 36, 0.0f);
                for (int w = 0; w < 3; ++w) {
                    for (int i = 0; i < 12; ++i) {
                        float acc = 0;
                        for (int k = 0; k < 6; ++k)
                            acc += in[3 * k + w] * mpeg::T3.imdctShort[k][i];
                        // The three windows start at 6, 12 and 18 and overlap by half, hence the
                        // addition. Samples 0-5 and 30-35 stay zero.
                        out[6 + 6 * w + i] += acc * mpeg::T3.window[2][i];
                    }
                }
            }
            for (int t = 0; t < 18; ++t) {
                s.subbands[t][ch][sb] = out[t] + prev[t];
                prev[t] = out[18 + t];
            }
        }
        // Every second sample of the odd subbands is negated to undo the frequency inversion of
        // the polyphase filterbank. This applies to the empty subbands as well, since their
        // overlap is stored without the sign change.
        if (sb & 1)
            for (int t = 1; t < 18; t += 2)
                s.subbands[t][ch][sb] = -s.subbands[t][ch][sb];
    }
}

// Decodes one frame whose header is already in m_header into m_pcm, one granule after the other:
// 1152 samples per channel for MPEG-1, 576 for lower sampling frequencies.
void MpegAudioDecoder::DecodeLayer3()
{
    mpeg::Layer3State& s = m_l3;
    const Header& h = m_header;
    const int nch = h.channels;
    ReadLayer3SideInfo();
    // The sizes follow from the fields read above. For MPEG-1 stereo that is 9 + 3 + 8 bits and
    // four sets of 59, which makes 256 bits or 32 bytes.
    const int sideBytes = h.lsf ? (nch == 1 ? 9 : 17) : (nch == 1 ? 17 : 32);
    // What is left of the frame after side information and CRC. An unpadded 128 kbit/s stereo
    // frame at 44.1 kHz has 417 bytes, so without a CRC 413 - 32 = 381 remain. The lower clamp
    // covers frames too small for their side information.
    const int mainBytes = std::clamp(h.remainder - sideBytes - (h.protection == 0 ? 2 : 0), 0, 2048);
    const bool whole = FillReservoir(mainBytes);

    MainDataReader reader;
    reader.data = s.reservoir;
    reader.limit = uint32_t(s.reservoirFill) * 8;
    // When the frame is not whole, mainDataStart may still be that of an earlier frame; the loop
    // below then never uses the reader.
    reader.pos = static_cast<uint32_t>((s.mainDataStart - s.base) * 8);

    const int granules = h.lsf ? 1 : 2;
    for (int gr = 0; gr < granules; ++gr) {
        for (int ch = 0; ch < nch; ++ch) {
            if (!whole) {
                // Silence: the filterbank still plays out what the frame before left in it.
                std::fill(s.spectrum[ch], s.spectrum[ch] + 576, 0.0f);
                s.nonzero[ch] = 0;
                continue;
            }
            // The length includes the scale factors, so it has to be taken from the position
            // before they are read.
            const uint32_t end = reader.pos + uint32_t(s.granule[gr][ch].part23Length);
            ReadScaleFactors(gr, ch, reader);
            ReadSpectrum(gr, ch, reader, end);
            // Both channels share one array of quantised values, so this must finish before the
            // next channel's spectrum is read.
            Requantize(gr, ch);
        }
        if (whole && nch == 2 && h.mode == 1 && h.modeExtension != 0)
            JointStereo(gr);
        for (int ch = 0; ch < nch; ++ch)
            Hybrid(gr, ch);
        // Each slot gives 32 samples per channel, placed behind those of the earlier slots and
        // granules: granule 1, slot 2 in stereo starts at (576 + 64) * 2 = 1280.
        for (int t = 0; t < 18; ++t)
            mpeg::Synthesize(s.synthesis, s.subbands[t], nch, m_pcm + (gr * 576 + t * 32) * nch);
    }
}
