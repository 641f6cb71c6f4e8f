// MPEG-1 and MPEG-2 (lower sampling frequencies) audio, layers I, II and III, decoded from a
// whole file held in memory into signed 16-bit little-endian PCM, channels interleaved.
//
// The decoder is pulled: Read asks for bytes and it decodes as many frames as that takes, one
// frame at a time into its own frame buffer. It allocates nothing; all state lives in the object.
// The first output of a file skips the filter delay of the layer (545, 481 or 1105 samples per
// channel), so the output lines up with the encoder's input; a Rewind for looping keeps the
// filter state and continues the sound without a second skip.
//
// The data is outside input: the decoder keeps its length, reads past it give zero bits, a frame
// position only moves forward, and a damaged or missing header makes it look forward for the
// next valid one that the headers after it confirm; when there is none, or the last frame is cut
// short, the data has ended and Read returns what it has.
#pragma once

#include "audio/mpeg/MpegHuffman.h"
#include "audio/mpeg/MpegLayer3.h"
#include "audio/mpeg/MpegSynthesis.h"

#include <cstddef>
#include <cstdint>

class MpegAudioDecoder {
public:
    MpegAudioDecoder();
    ~MpegAudioDecoder();
    MpegAudioDecoder(const MpegAudioDecoder&) = delete;
    MpegAudioDecoder& operator=(const MpegAudioDecoder&) = delete;

    // Opens the decoder over `length` bytes at `data` (which must outlive the decoder's use of
    // it). 0 on success; -1 when the data does not start with frames (StreamStartsAt): a header
    // without the 12-bit sync, or with the reserved layer, free format, the forbidden bitrate
    // or the reserved sampling frequency, or one that the next headers do not confirm.
    int Open(const uint8_t* data, size_t length);
    void Close();
    bool IsOpen() const { return m_open; }

    // Goes back to the first frame. The filter and layer III state are kept, so looping
    // continues the sound without a new initial skip.
    void Rewind();

    // Writes up to `count` PCM bytes; fewer (down to 0) only when the data has ended.
    size_t Read(uint8_t* buffer, size_t count);

    // Of the output, fixed by the first frame at Open. Frames with another channel count are
    // mixed or spread to it; a frame with another sampling frequency or layer ends the stream.
    int SamplingFrequency() const { return m_stream.frequency; }
    int Channels() const { return m_stream.channels; }
    int Layer() const { return m_stream.layer; }
    // Byte offset of the frame whose sampling frequency or layer ended the stream; 0 while none
    // has.
    uint64_t FormatChangeAt() const { return m_formatChangeAt; }
    // Bit offset from the start of the data of the next bit to read; the streamer stops once
    // BitPosition() / 8 has passed the data's size.
    uint64_t BitPosition() const { return m_bitPos; }

    // The frame header fields, as the bit stream gives them.
    struct Header {
        int id = 0;         // 1 MPEG-1, 0 lower sampling frequencies
        int layer = 0;      // 1-3
        int protection = 1; // 0: a 16-bit CRC follows the header
        int bitrateIndex = 0;
        int frequencyIndex = 0;
        int lsf = 0;        // 1 - id
        int tableIndex = 0; // frequencyIndex + 3 * lsf
        int padding = 0;
        int mode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
        int modeExtension = 0;
        int flags = 0; // copyright and original bits, kept but unused
        int channels = 0;
        int bitrate = 0;   // kbit/s
        int frequency = 0; // Hz
        int remainder = 0; // bytes of the frame after the 4-byte header
    };

    static constexpr int MAX_FRAME_BYTES = 4608;

    // Whether frames start at `offset` of the `length` bytes at `data`: a valid header there,
    // followed by further headers that agree with it (the same version, layer, sampling
    // frequency and channel count), or by the end of the data after whole frames. A title tag
    // that closes the data ("TAG" and 125 bytes) is the end of the data.
    static bool StreamStartsAt(const uint8_t* data, size_t length, size_t offset);
    // The length of the data without the title tag that may close it.
    static size_t LengthBeforeTag(const uint8_t* data, size_t length);

private:
    static bool ParseHeader(uint32_t word, Header& out);
    int NextFrame();
    int DecodeFrame();
    void MatchOutputChannels();
    uint32_t GetBits(int n);
    uint32_t PeekWord(uint64_t byte) const;

    void DecodeLayer1();
    void DecodeLayer2();
    void DecodeLayer3();
    void ReadLayer3SideInfo();
    // False when the frame's main data is not all there.
    bool FillReservoir(int mainBytes);
    void ReadScaleFactors(int gr, int ch, mpeg::MainDataReader& reader);
    void ReadSpectrum(int gr, int ch, mpeg::MainDataReader& reader, uint32_t end);
    void Requantize(int gr, int ch);
    void JointStereo(int gr);
    void Hybrid(int gr, int ch);

    bool m_open = false;
    const uint8_t* m_data = nullptr;
    size_t m_length = 0;
    uint64_t m_bitPos = 0;
    uint64_t m_nextFrame = 0;
    Header m_header; // of the current frame
    Header m_stream; // of the first frame
    uint64_t m_formatChangeAt = 0;

    int16_t m_pcm[MAX_FRAME_BYTES / 2] = {};
    int m_pcmBytesPerFrame = 0;
    int m_readOffset = 0;
    bool m_started = false;

    mpeg::FloatSynthesis m_synthesis = {};
    mpeg::Layer3State m_l3 = {};
    // Layers I and II work area: the subband samples of one synthesis call.
    float m_samples[2][32] = {};
};
