#include "audio/mpeg/MpegAudioDecoder.h"

#include "audio/mpeg/MpegTables.h"

#include <algorithm>
#include <cstring>

namespace {

// Samples per channel held back at the start of a file: the delay of the synthesis filter
// and, for layer III, of the hybrid filterbank, so that the first sample heard is the first
// sample the encoder was given.
constexpr int SKIP_BYTES_PER_CHANNEL[4] = {0, 1090, 962, 2210};

// Headers after a sync word that must agree with it before it counts as the start of frames:
// a lone sync word is easily chance, in a tag's text or in damaged data.
constexpr int CONFIRMING_HEADERS = 2;

uint32_t WordAt(const uint8_t* data, size_t length, uint64_t byte)
{
    if (byte + 4 <= length) {
        return uint32_t(data[byte]) << 24 | uint32_t(data[byte + 1]) << 16 | uint32_t(data[byte + 2]) << 8 |
               data[byte + 3];
    }
    uint32_t w = 0;
    for (uint64_t i = byte; i < byte + 4; ++i)
        w = w << 8 | (i < length ? data[i] : 0);
    return w;
}

// The frames of one stream share these; the output is made for them once, at open.
bool SameFormat(const MpegAudioDecoder::Header& a, const MpegAudioDecoder::Header& b)
{
    return a.id == b.id && a.layer == b.layer && a.frequencyIndex == b.frequencyIndex;
}

} // namespace

MpegAudioDecoder::MpegAudioDecoder()
{
    m_l3.reservoirFill = 0;
}

MpegAudioDecoder::~MpegAudioDecoder()
{
    if (m_open)
        Close();
}

bool MpegAudioDecoder::ParseHeader(uint32_t h, Header& out)
{
    // All 12 sync bits: the 11-bit sync of the unofficial lowest-rate extension is not decoded.
    if (h <= 0xFFEFFFFFu)
        return false;
    Header f;
    f.id = (h >> 19) & 1;
    f.layer = 4 - ((h >> 17) & 3);
    f.protection = (h >> 16) & 1;
    f.bitrateIndex = (h >> 12) & 15;
    f.frequencyIndex = (h >> 10) & 3;
    f.padding = (h >> 9) & 1;
    f.mode = (h >> 6) & 3;
    f.modeExtension = (h >> 4) & 3;
    f.flags = (h >> 2) & 3;
    // Reserved layer, free format, the forbidden bitrate and the reserved frequency: such a
    // header gives no frame length (or one of zero) and no valid table entry.
    if (f.layer == 4 || f.bitrateIndex == 0 || f.bitrateIndex == 15 || f.frequencyIndex == 3)
        return false;
    f.lsf = 1 - f.id;
    f.tableIndex = f.frequencyIndex + 3 * f.lsf;
    f.channels = f.mode == 3 ? 1 : 2;
    f.frequency = mpeg::FREQUENCIES[f.tableIndex];
    f.bitrate = mpeg::BITRATES[f.lsf][f.layer - 1][f.bitrateIndex];
    if (f.layer == 1)
        f.remainder = (12000 * f.bitrate / f.frequency + f.padding) * 4 - 4;
    else
        f.remainder = (144000 * f.bitrate / f.frequency >> (f.lsf && f.layer == 3 ? 1 : 0)) + f.padding - 4;
    out = f;
    return true;
}

uint32_t MpegAudioDecoder::PeekWord(uint64_t byte) const
{
    return WordAt(m_data, m_length, byte);
}

size_t MpegAudioDecoder::LengthBeforeTag(const uint8_t* data, size_t length)
{
    constexpr size_t TAG_BYTES = 128;
    if (data && length >= TAG_BYTES && std::memcmp(data + length - TAG_BYTES, "TAG", 3) == 0)
        return length - TAG_BYTES;
    return length;
}

bool MpegAudioDecoder::StreamStartsAt(const uint8_t* data, size_t length, size_t offset)
{
    // Frames that end at the tag end the data: a short song, or the good frames after a damaged
    // header near its end, would otherwise look for the next header in the tag.
    length = LengthBeforeTag(data, length);
    Header first;
    if (!data || offset + 4 > length || !ParseHeader(WordAt(data, length, offset), first))
        return false;
    uint64_t at = offset + 4 + uint64_t(first.remainder);
    for (int agreeing = 0; agreeing < CONFIRMING_HEADERS; ++agreeing) {
        if (at > length)
            return agreeing > 0; // the data ends inside a frame: at least one whole one agreed
        if (at + 4 > length)
            return true; // the data ends after whole frames
        Header next;
        if (!ParseHeader(WordAt(data, length, at), next) || !SameFormat(first, next) ||
            next.channels != first.channels)
            return false;
        at += 4 + uint64_t(next.remainder);
    }
    return true;
}

uint32_t MpegAudioDecoder::GetBits(int n)
{
    const uint64_t byte = m_bitPos >> 3;
    const int shift = 32 - n - static_cast<int>(m_bitPos & 7);
    m_bitPos += n;
    return (PeekWord(byte) >> shift) & ((1u << n) - 1);
}

int MpegAudioDecoder::Open(const uint8_t* data, size_t length)
{
    if (m_open)
        Close();
    m_data = data;
    // The tag is not searched for frames: its text could hold a sync word.
    m_length = data ? LengthBeforeTag(data, length) : 0;
    m_bitPos = 0;
    Header first;
    if (!ParseHeader(PeekWord(0), first) || !StreamStartsAt(m_data, m_length, 0))
        return -1;
    m_open = true;
    m_header = m_stream = first;
    m_formatChangeAt = 0;
    m_synthesis = {};
    m_started = false;
    const int samples = first.layer == 1 ? 384 : first.layer == 2 || !first.lsf ? 1152 : 576;
    m_pcmBytesPerFrame = first.channels * 2 * samples;
    if (first.layer == 3) {
        m_l3.reservoirFill = 0;
        m_l3.base = m_l3.frameStart = m_l3.mainDataStart = 0;
        m_l3.synthesis = {};
        std::memset(m_l3.overlap, 0, sizeof(m_l3.overlap));
        std::memset(m_l3.reservoir, 0, sizeof(m_l3.reservoir));
    }
    Rewind();
    return 0;
}

void MpegAudioDecoder::Close()
{
    m_open = false;
}

void MpegAudioDecoder::Rewind()
{
    m_readOffset = m_pcmBytesPerFrame;
    m_nextFrame = 0;
    m_bitPos = 0;
    // The main data held came from the end of the data, not from before the first frame: a
    // first frame that points back (a stream cut out of a longer one) has none of its own.
    m_l3.base = m_l3.frameStart;
}

int MpegAudioDecoder::NextFrame()
{
    // A header that is missing or damaged sends the search forward one byte at a time; each
    // frame found ends beyond its header, so positions only ever move forward.
    const uint64_t expected = m_nextFrame >> 3;
    for (uint64_t byte = expected; byte + 4 <= m_length; ++byte) {
        Header h;
        if (!ParseHeader(PeekWord(byte), h))
            continue;
        if (byte == expected && SameFormat(h, m_stream)) {
            // A frame cut short by the end of the data would play its missing bits as zeros.
            if (byte + 4 + uint64_t(h.remainder) > m_length)
                break;
        } else if (!StreamStartsAt(m_data, m_length, byte)) {
            // Away from where the last frame ended, or unlike the frames before, a sync word
            // counts only when the frames after it agree with it.
            continue;
        } else if (!SameFormat(h, m_stream)) {
            // Another sampling frequency or layer: the output made for the first frames cannot
            // carry it, so the stream ends here.
            m_formatChangeAt = byte;
            break;
        }
        m_header = h;
        m_bitPos = byte * 8 + 32;
        m_nextFrame = m_bitPos + 8 * uint64_t(h.remainder);
        return 0;
    }
    m_bitPos = m_nextFrame = uint64_t(m_length) * 8;
    return -1;
}

int MpegAudioDecoder::DecodeFrame()
{
    if (!m_open || NextFrame() != 0)
        return -1;
    if (m_header.protection == 0)
        GetBits(16);
    switch (m_header.layer) {
    case 1:
        DecodeLayer1();
        break;
    case 2:
        DecodeLayer2();
        break;
    default:
        DecodeLayer3();
        break;
    }
    if (m_header.channels != m_stream.channels)
        MatchOutputChannels();
    return 0;
}

void MpegAudioDecoder::MatchOutputChannels()
{
    // A stream that goes from one channel to two (or back) keeps the output of its first frame:
    // a mono frame plays on both channels, a stereo frame as the mean of the two.
    const int samples = m_pcmBytesPerFrame / (2 * m_stream.channels);
    if (m_stream.channels == 2) {
        for (int i = samples - 1; i >= 0; --i)
            m_pcm[2 * i] = m_pcm[2 * i + 1] = m_pcm[i];
    } else {
        for (int i = 0; i < samples; ++i)
            m_pcm[i] = static_cast<int16_t>((m_pcm[2 * i] + m_pcm[2 * i + 1]) >> 1);
    }
}

size_t MpegAudioDecoder::Read(uint8_t* buffer, size_t count)
{
    if (!m_open)
        return 0;
    size_t written = 0;
    const uint8_t* pcm = reinterpret_cast<const uint8_t*>(m_pcm);
    while (written < count) {
        if (m_readOffset >= m_pcmBytesPerFrame) {
            if (DecodeFrame() != 0)
                break;
            if (m_started) {
                m_readOffset = 0;
            } else {
                m_started = true;
                m_readOffset = m_stream.channels * SKIP_BYTES_PER_CHANNEL[m_stream.layer];
                bool ended = false;
                while (m_readOffset > m_pcmBytesPerFrame) {
                    if (DecodeFrame() != 0) {
                        ended = true;
                        break;
                    }
                    m_readOffset -= m_pcmBytesPerFrame;
                }
                if (ended)
                    break;
            }
        }
        const size_t n = std::min(count - written, size_t(m_pcmBytesPerFrame - m_readOffset));
        std::memcpy(buffer + written, pcm + m_readOffset, n);
        m_readOffset += static_cast<int>(n);
        written += n;
    }
    return written;
}

void MpegAudioDecoder::DecodeLayer1()
{
    const Header& h = m_header;
    const int nch = h.channels;
    const int bound = h.mode == 1 ? (h.modeExtension + 1) * 4 : 32;
    int alloc[2][32] = {};
    int scale[2][32] = {};
    for (int sb = 0; sb < 32; ++sb) {
        if (sb < bound) {
            for (int ch = 0; ch < nch; ++ch)
                alloc[ch][sb] = static_cast<int>(GetBits(4));
        } else {
            alloc[0][sb] = alloc[1][sb] = static_cast<int>(GetBits(4));
        }
    }
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < nch; ++ch)
            if (alloc[ch][sb])
                scale[ch][sb] = static_cast<int>(GetBits(6));
    // factor[ch][sb]: 2 / (2^nb - 1) times the scale factor multiplier.
    float factor[2][32] = {};
    for (int ch = 0; ch < nch; ++ch) {
        for (int sb = 0; sb < 32; ++sb) {
            const int nb = alloc[ch][sb] + 1;
            if (alloc[ch][sb])
                factor[ch][sb] = 2.0f / float((1 << nb) - 1) * mpeg::SCALE_FACTORS[scale[ch][sb]];
        }
    }
    for (int block = 0; block < 12; ++block) {
        for (int sb = 0; sb < 32; ++sb) {
            if (sb < bound) {
                for (int ch = 0; ch < nch; ++ch) {
                    const int a = alloc[ch][sb];
                    if (!a) {
                        m_samples[ch][sb] = 0;
                        continue;
                    }
                    const int nb = a + 1;
                    const int s = static_cast<int>(GetBits(nb));
                    m_samples[ch][sb] = float(s - (1 << (nb - 1)) + 1) * factor[ch][sb];
                }
            } else {
                const int a = alloc[0][sb];
                if (!a) {
                    m_samples[0][sb] = m_samples[1][sb] = 0;
                    continue;
                }
                const int nb = a + 1;
                const float v = float(static_cast<int>(GetBits(nb)) - (1 << (nb - 1)) + 1);
                for (int ch = 0; ch < nch; ++ch)
                    m_samples[ch][sb] = v * factor[ch][sb];
            }
        }
        mpeg::Synthesize(m_synthesis, m_samples, nch, m_pcm + block * 32 * nch);
    }
}

void MpegAudioDecoder::DecodeLayer2()
{
    const Header& h = m_header;
    const int nch = h.channels;
    const mpeg::Layer2Table& table = mpeg::Layer2TableFor(h.lsf, h.frequency, nch, h.bitrate);
    const int sblimit = table.sblimit;
    const int bound = std::min(h.mode == 1 ? (h.modeExtension + 1) * 4 : sblimit, sblimit);
    int levels[2][32] = {};
    int scfsi[2][32] = {};
    int scale[2][32][3] = {};
    for (int sb = 0; sb < sblimit; ++sb) {
        const int bits = table.nbal[sb];
        if (sb < bound) {
            for (int ch = 0; ch < nch; ++ch)
                levels[ch][sb] = table.levels[sb][GetBits(bits)];
        } else {
            levels[0][sb] = levels[1][sb] = table.levels[sb][GetBits(bits)];
        }
    }
    for (int sb = 0; sb < sblimit; ++sb)
        for (int ch = 0; ch < nch; ++ch)
            if (levels[ch][sb])
                scfsi[ch][sb] = static_cast<int>(GetBits(2));
    for (int sb = 0; sb < sblimit; ++sb) {
        for (int ch = 0; ch < nch; ++ch) {
            if (!levels[ch][sb])
                continue;
            int* s = scale[ch][sb];
            switch (scfsi[ch][sb]) {
            case 0:
                s[0] = static_cast<int>(GetBits(6));
                s[1] = static_cast<int>(GetBits(6));
                s[2] = static_cast<int>(GetBits(6));
                break;
            case 1:
                s[0] = s[1] = static_cast<int>(GetBits(6));
                s[2] = static_cast<int>(GetBits(6));
                break;
            case 2:
                s[0] = s[1] = s[2] = static_cast<int>(GetBits(6));
                break;
            default:
                s[0] = static_cast<int>(GetBits(6));
                s[1] = s[2] = static_cast<int>(GetBits(6));
                break;
            }
        }
    }
    float triple[2][32][3];
    for (int group = 0; group < 12; ++group) {
        const int part = group >> 2;
        for (int sb = 0; sb < 32; ++sb) {
            // Above the bound one set of samples serves both channels, each with its own scale.
            const int readers = sb < bound ? nch : 1;
            for (int ch = 0; ch < readers; ++ch) {
                const int n = sb < sblimit ? levels[ch][sb] : 0;
                if (!n) {
                    for (int c = ch; c < (readers == 1 ? nch : ch + 1); ++c)
                        triple[c][sb][0] = triple[c][sb][1] = triple[c][sb][2] = 0;
                    continue;
                }
                int codes[3];
                bool grouped;
                const int bits = mpeg::Layer2CodeBits(n, grouped);
                if (grouped) {
                    int code = static_cast<int>(GetBits(bits));
                    for (int k = 0; k < 3; ++k) {
                        codes[k] = code % n;
                        code /= n;
                    }
                } else {
                    for (int k = 0; k < 3; ++k)
                        codes[k] = static_cast<int>(GetBits(bits));
                }
                for (int c = ch; c < (readers == 1 ? nch : ch + 1); ++c) {
                    const float f = mpeg::SCALE_FACTORS[scale[c][sb][part]] / float(n);
                    for (int k = 0; k < 3; ++k)
                        triple[c][sb][k] = float(2 * codes[k] + 1 - n) * f;
                }
            }
        }
        for (int k = 0; k < 3; ++k) {
            for (int ch = 0; ch < nch; ++ch)
                for (int sb = 0; sb < 32; ++sb)
                    m_samples[ch][sb] = triple[ch][sb][k];
            mpeg::Synthesize(m_synthesis, m_samples, nch, m_pcm + (group * 3 + k) * 32 * nch);
        }
    }
}
