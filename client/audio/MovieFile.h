// The movie container: a 32-byte header, then per frame an audio chunk and a video chunk. The
// codec primitives know no container; this is the one the client's movies are written in.
//
//   header (little-endian)   "KXMV", file size (u32), width, height (u16, multiples of 16),
//                            frame count (u32), frame rate in thousandths of a frame per
//                            second (u32), audio channels (u16: 0, 1 or 2), 0 (u16),
//                            audio sample rate (u32, 0 without audio), 0 (u32)
//   per frame                audio bytes (u32), video bytes (u32), the audio chunk, the video chunk
//
// Audio chunk (empty: no sound with this frame): mono: predictor (i16), step index (u8), 0 (u8),
// sample count (u16), the IMA ADPCM nibbles; stereo: packed predictors (u32), packed step indexes
// (u32), pair count (u16), one byte a pair.
//
// Video chunk (empty: the picture stays): a kind byte, then
//   1 block copy   flags (u8, bit 0: a palette of 256 x 4 bytes follows), [palette], index width
//                  (u8, 1-16), motion count M (u16), M byte offsets (i32), codebook entries N
//                  (u16), N x 16 bytes, the LZ stream of the bit-packed block indexes. The blocks
//                  cover an 8-bit plane of half the movie's width, doubled across when shown.
//   2 Kx intra     quantiser scale (u8, 1-31), the macroblocks in reading order, each on its bytes
//   3 Ra2 intra    quantiser scale (u8, 1-31), the bit stream of the macroblocks (a quantiser
//                  change sets the scale to 16 x A + B, which must be 1-31 again)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MovieHeader {
    static constexpr uint32_t MAGIC = 0x564D584B; // "KXMV"
    static constexpr size_t SIZE = 32;
    static constexpr int MAX_WIDTH = 640;
    static constexpr int MAX_HEIGHT = 480;
    static constexpr uint32_t MAX_FRAMES = 100000;
    static constexpr uint32_t MIN_RATE = 1000, MAX_RATE = 120000;
    static constexpr uint32_t MIN_SAMPLE_RATE = 8000, MAX_SAMPLE_RATE = 48000;

    uint32_t fileSize = 0;
    int width = 0;
    int height = 0;
    uint32_t frameCount = 0;
    uint32_t frameRate = 0; // thousandths of a frame per second
    int audioChannels = 0;
    uint32_t sampleRate = 0;
};

enum class MovieVideoKind : uint8_t { BlockCopy = 1, KxIntra = 2, Ra2Intra = 3 };

struct MovieFrameChunks {
    size_t audioOffset = 0;
    size_t audioSize = 0;
    size_t videoOffset = 0;
    size_t videoSize = 0;
};

// The header and the frame table of a movie in memory. Every size and count is checked against
// the bytes before anything is allocated; a file that fails any check is refused whole.
class MovieFile {
public:
    // False (with the reason in error()) for anything but a whole, consistent movie.
    bool parse(const uint8_t* data, size_t size);

    const MovieHeader& header() const { return m_header; }
    const std::vector<MovieFrameChunks>& frames() const { return m_frames; }
    const std::string& error() const { return m_error; }

private:
    bool fail(const char* reason);

    MovieHeader m_header;
    std::vector<MovieFrameChunks> m_frames;
    std::string m_error;
};

// Little-endian reads of the container's fields; the caller has checked the bytes are there.
inline uint16_t MovieReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t MovieReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
