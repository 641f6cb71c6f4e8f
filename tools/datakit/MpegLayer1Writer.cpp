#include "datakit/MpegLayer1Writer.h"

#include "audio/mpeg/MpegTables.h"

#include <algorithm>
#include <cmath>

namespace datakit {

namespace {

// The decoder holds back 545 samples; the filterbanks delay by 481, so 64 more go in front.
constexpr int FILTER_DELAY = 481;
constexpr int INPUT_DELAY = 545 - FILTER_DELAY;

// Writes values high bit first, adding a zero byte whenever the last one is full. Its count starts
// at 0, so each frame makes a new sink on a byte border. Put(0xFFF, 12) gives FF F0, and the next
// value starts in the low half of the second byte.
class Layer1BitSink {
public:
    explicit Layer1BitSink(Bytes& out) : m_out(out) {}
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_bits % 8 == 0)
                m_out.push_back(0);
            if ((value >> i) & 1)
                m_out.back() |= uint8_t(0x80 >> (m_bits % 8));
            ++m_bits;
        }
    }

private:
    Bytes& m_out;
    int m_bits = 0;
};

// The polyphase analysis filterbank: 32 new samples in, one sample per subband out.
class Layer1Analysis {
public:
    Layer1Analysis()
    {
        // The standard's synthesis window is 32 times its analysis window, hence the division by
        // 32.
        for (int i = 0; i < 512; ++i)
            m_window[i] = mpeg::SynthesisWindow(i) / 65536.0 / 32.0;
        for (int k = 0; k < 32; ++k)
            for (int i = 0; i < 64; ++i)
                m_matrix[k][i] = std::cos((2 * k + 1) * (i - 16) * mpeg::PI / 64);
    }
    // m_x keeps the last 512 samples, newest first, between calls, so each channel needs its own
    // object, fed in time order.
    void Run(const double* input, double* subbands)
    {
        std::copy_backward(m_x, m_x + 480, m_x + 512);
        for (int i = 0; i < 32; ++i)
            m_x[31 - i] = input[i];
        double y[64];
        // A step of 64 samples changes at most the cosine's sign, which the window already holds,
        // so eight products share one sum.
        for (int i = 0; i < 64; ++i) {
            double sum = 0;
            for (int j = 0; j < 8; ++j)
                sum += m_window[i + 64 * j] * m_x[i + 64 * j];
            y[i] = sum;
        }
        for (int k = 0; k < 32; ++k) {
            double sum = 0;
            for (int i = 0; i < 64; ++i)
                sum += m_matrix[k][i] * y[i];
            subbands[k] = sum;
        }
    }

private:
    double m_window[512];
    double m_matrix[32][64];
    double m_x[512] = {};
};

// Finds the smallest scale factor that still covers peak; this relies on the table falling with
// the index. With the standard's factors a peak of 0.9 gives index 3 (1.0), as the next is 0.794.
// A peak of 0 gives 62.
int Layer1ScaleIndex(double peak)
{
    int index = 0;
    while (index < 62 && mpeg::SCALE_FACTORS[index + 1] >= peak)
        ++index;
    return index;
}

// Polynomial 0x8005, high bit first. The crc argument is the running value, so separate ranges can
// be chained.
uint16_t Layer1Crc16(const Bytes& bytes, int firstBit, int bits, uint16_t crc)
{
    for (int i = firstBit; i < firstBit + bits; ++i) {
        const int bit = (bytes[size_t(i / 8)] >> (7 - i % 8)) & 1;
        const bool top = (crc & 0x8000) != 0;
        crc = uint16_t(crc << 1);
        if (top != (bit != 0))
            crc ^= 0x8005;
    }
    return crc;
}

} // namespace

Bytes EncodeLayer1(const std::vector<int16_t>& pcm, const Layer1Options& o)
{
    int frequencyIndex = -1, lsf = 0;
    for (int i = 0; i < 6; ++i)
        if (mpeg::FREQUENCIES[i] == o.rate) {
            frequencyIndex = i % 3;
            lsf = i / 3;
        }
    int bitrateIndex = -1;
    for (int i = 1; i < 15; ++i)
        if (mpeg::BITRATES[lsf][0][i] == o.bitrate)
            bitrateIndex = i;
    // An unlisted rate or bitrate, or a wrong channel count, gives an empty stream.
    if (frequencyIndex < 0 || bitrateIndex < 0 || o.channels < 1 || o.channels > 2)
        return {};
    const int nch = o.channels;
    const int mode = nch == 1 ? 3 : o.mode;
    // The bound goes down to a multiple of 4 within 4 to 16: a jointBound of 10 gives extension 1
    // and bound 8. Outside mode 1 it is 32, so nothing is shared.
    const int modeExtension = mode == 1 ? std::clamp(o.jointBound / 4 - 1, 0, 3) : 0;
    const int bound = mode == 1 ? (modeExtension + 1) * 4 : 32;

    const size_t inputFrames = pcm.size() / size_t(nch);
    // Enough frames that the filter delay brings the last input sample out.
    const size_t frames = (inputFrames + INPUT_DELAY + FILTER_DELAY + 383) / 384;
    // 1000 samples per channel need (1000 + 64 + 481 + 383) / 384 = 5 frames; empty input still
    // gives two silent ones.
    std::vector<double> input((frames * 384 + 32) * size_t(nch), 0.0);
    for (size_t i = 0; i < inputFrames * size_t(nch); ++i)
        input[INPUT_DELAY * size_t(nch) + i] = pcm[i] / 32768.0;

    Bytes out;
    Layer1Analysis analysis[2];
    long rest = 0;
    for (size_t f = 0; f < frames; ++f) {
        // Subband samples of the frame: 12 blocks per channel.
        double s[2][12][32] = {};
        for (int block = 0; block < 12; ++block) {
            for (int ch = 0; ch < nch; ++ch) {
                double in[32];
                for (int i = 0; i < 32; ++i)
                    in[i] = input[((f * 12 + block) * 32 + i) * nch + ch];
                analysis[ch].Run(in, s[ch][block]);
            }
        }
        // Above the bound one sample serves both channels: their mean, with each channel's own
        // scale giving back its level.
        double peak[2][32] = {}, shared[12][32] = {}, sharedPeak[32] = {};
        for (int sb = 0; sb < 32; ++sb) {
            for (int ch = 0; ch < nch; ++ch)
                for (int b = 0; b < 12; ++b)
                    peak[ch][sb] = std::max(peak[ch][sb], std::fabs(s[ch][b][sb]));
            if (sb >= bound) {
                for (int b = 0; b < 12; ++b) {
                    shared[b][sb] = (s[0][b][sb] + s[1][b][sb]) / 2;
                    sharedPeak[sb] = std::max(sharedPeak[sb], std::fabs(shared[b][sb]));
                }
            }
        }

        // Frames are whole 4-byte slots, so the fraction is saved up. At 256 kbit/s and 44100 Hz,
        // frame 1 takes 69 slots (276 bytes) and leaves 29100; frame 2 reaches 58200, gets a
        // padding slot (280 bytes) and leaves 14100.
        rest += 12000L * o.bitrate % o.rate;
        const int padding = rest >= o.rate ? 1 : 0;
        if (padding)
            rest -= o.rate;
        const int frameBytes = (12000 * o.bitrate / o.rate + padding) * 4;
        // The CRC's 16 bits are kept free either way, so protection changes nothing in the sound.
        int budget = frameBytes * 8 - 32 - 16 - 4 * (bound * nch + (32 - bound));

        // Bits go to the subband (or shared pair) with the highest level above its noise.
        int nb[2][32] = {};
        for (;;) {
            int bestCh = -1, bestSb = -1;
            double best = -1e9;
            for (int sb = 0; sb < 32; ++sb) {
                const int owners = sb < bound ? nch : 1;
                for (int ch = 0; ch < owners; ++ch) {
                    const double level = sb < bound ? peak[ch][sb] : std::max(peak[0][sb], peak[1][sb]);
                    const int bits = nb[ch][sb];
                    if (level < 1e-6 || bits >= 15)
                        continue;
                    // The format has no 1-bit samples, so the first step buys 2 bits for 12
                    // samples plus 6 bits per scale factor; a shared subband has one factor per
                    // channel.
                    const int cost = bits == 0 ? 24 + 6 * (sb < bound ? 1 : nch) : 12;
                    // Each bit lowers the noise by about 6.02 dB: level 1.0 with 2 bits stands at
                    // -12.04, still ahead of level 0.1 with none at -20.
                    const double priority = 20 * std::log10(level) - 6.02 * bits;
                    if (cost <= budget && priority > best) {
                        best = priority;
                        bestCh = ch;
                        bestSb = sb;
                    }
                }
            }
            if (bestCh < 0)
                break;
            int& bits = nb[bestCh][bestSb];
            budget -= bits == 0 ? 24 + 6 * (bestSb < bound ? 1 : nch) : 12;
            bits = bits == 0 ? 2 : bits + 1;
        }
        // The scale factor loop below checks each channel's own nb; without this copy the second
        // channel's factors would be left out.
        for (int sb = bound; sb < 32; ++sb)
            nb[1][sb] = nb[0][sb];

        int scale[2][32] = {};
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < nch; ++ch)
                scale[ch][sb] = Layer1ScaleIndex(peak[ch][sb]);

        const size_t start = out.size();
        Layer1BitSink bits(out);
        bits.Put(0xFFF, 12);
        bits.Put(uint32_t(1 - lsf), 1);
        bits.Put(3, 2); // layer I
        bits.Put(o.crc ? 0 : 1, 1);
        bits.Put(uint32_t(bitrateIndex), 4);
        bits.Put(uint32_t(frequencyIndex), 2);
        bits.Put(uint32_t(padding), 1);
        bits.Put(0, 1);
        bits.Put(uint32_t(mode), 2);
        bits.Put(uint32_t(modeExtension), 2);
        bits.Put(0, 4);
        if (o.crc)
            bits.Put(0, 16);
        // The stored code is bits - 1, or 0 for an empty subband: 2 bits become 1, 15 become 14.
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch)
                bits.Put(nb[ch][sb] ? uint32_t(nb[ch][sb] - 1) : 0, 4);
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < nch; ++ch)
                if (nb[ch][sb])
                    bits.Put(uint32_t(scale[ch][sb]), 6);
        for (int b = 0; b < 12; ++b) {
            for (int sb = 0; sb < 32; ++sb) {
                for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
                    const int n = nb[ch][sb];
                    if (!n)
                        continue;
                    const int levels = (1 << n) - 1;
                    double x;
                    if (sb < bound)
                        x = s[ch][b][sb] / mpeg::SCALE_FACTORS[scale[ch][sb]];
                    else
                        x = sharedPeak[sb] > 0 ? shared[b][sb] / sharedPeak[sb] : 0.0;
                    // With n = 2 there are 3 levels: x = 0 gives code 1, and x = 1 gives 2.5,
                    // rounded to 3 and clamped to 2. The clamp keeps the all-ones code out.
                    const long code = std::lround((x * levels + levels - 1) / 2);
                    bits.Put(uint32_t(std::clamp(code, 0L, long(levels - 1))), n);
                }
            }
        }
        // Zeros fill the unspent bits, since a decoder finds the next header by the length this
        // one announces.
        out.resize(start + size_t(frameBytes), 0);
        if (o.crc) {
            const int protectedBits = 4 * (bound * nch + (32 - bound));
            Bytes frame(out.begin() + long(start), out.end());
            // Covers the last 16 header bits and then the bit allocation, skipping the checksum's
            // own place in bits 32 to 47.
            uint16_t crc = Layer1Crc16(frame, 16, 16, 0xFFFF);
            crc = Layer1Crc16(frame, 48, protectedBits, crc);
            out[start + 4] = uint8_t(crc >> 8);
            out[start + 5] = uint8_t(crc);
        }
    }
    return out;
}

Bytes DemoSongLayer1()
{
    const int rate = 44100;
    // A rising and falling figure over two octaves, one note every quarter second, with a
    // fifth below on the right channel.
    static const int NOTES[] = {0, 4, 7, 12, 16, 12, 7, 4, 2, 5, 9, 14, 9, 5, 2, 0};
    const int noteSamples = rate / 4;
    std::vector<int16_t> pcm;
    pcm.reserve(std::size(NOTES) * size_t(noteSamples) * 2);
    for (int note : NOTES) {
        const double hz = 261.63 * std::pow(2.0, note / 12.0);
        for (int i = 0; i < noteSamples; ++i) {
            const double t = double(i) / rate;
            // The 10 ms rise keeps notes from starting with a click. left stays within 1.3, so
            // samples stay within 15600 and fit int16_t.
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t);
            const double left = std::sin(2 * mpeg::PI * hz * t) + 0.3 * std::sin(4 * mpeg::PI * hz * t);
            const double right = std::sin(2 * mpeg::PI * hz * 2 / 3 * t);
            pcm.push_back(static_cast<int16_t>(12000 * envelope * left));
            pcm.push_back(static_cast<int16_t>(12000 * envelope * right));
        }
    }
    // The samples are pairs at 44100 Hz, so the options' channel count and rate have to agree with
    // that.
    Layer1Options options;
    options.bitrate = 256;
    return EncodeLayer1(pcm, options);
}

} // namespace datakit
