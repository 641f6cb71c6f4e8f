// The MPEG audio decoder over a whole file, as the music streamer drives it: open, read to the
// end in chunks of a chosen size, rewind and read again.
#include "audio/mpeg/MpegAudioDecoder.h"
#include "audio/mpeg/MpegTables.h"
#include "datakit/MpegLayer1Writer.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <vector>

namespace fuzz_mpeg_audio {

// Bytes of a layer II or III frame with header `h` (no padding).
size_t FrameLength(uint32_t h)
{
    const int lsf = (h >> 19 & 1) ? 0 : 1;
    const int layer = 4 - int(h >> 17 & 3);
    const int bitrate = mpeg::BITRATES[lsf][layer - 1][h >> 12 & 15];
    const int frequency = mpeg::FREQUENCIES[int(h >> 10 & 3) + 3 * lsf];
    return size_t(144000 * bitrate / frequency >> (lsf && layer == 3 ? 1 : 0));
}

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const size_t chunk = 1 + in.u16() % 8192;
    // The file in a buffer of exactly its size, so a read past its end is caught.
    const std::vector<uint8_t> file(in.rest(), in.rest() + in.remaining());
    static MpegAudioDecoder decoder;
    if (decoder.Open(file.data(), file.size()) != 0)
        return 0;
    std::vector<uint8_t> out(chunk);
    for (int pass = 0; pass < 2; ++pass) {
        while (decoder.Read(out.data(), chunk) != 0) {
        }
        decoder.Rewind();
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    std::vector<int16_t> tone(2 * 1200);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(double(i / 2) * (i % 2 ? 0.05 : 0.08)));
    struct Layer1Seed {
        const char* name;
        int rate, channels, bitrate, mode, bound;
        bool crc;
    };
    const Layer1Seed layer1[] = {
        {"layer1_stereo", 44100, 2, 384, 0, 4, false},
        {"layer1_joint", 48000, 2, 192, 1, 8, true},
        {"layer1_mono", 32000, 1, 96, 3, 4, false},
        {"layer1_lsf", 22050, 2, 128, 0, 4, false},
    };
    for (const Layer1Seed& s : layer1) {
        datakit::Layer1Options o;
        o.rate = s.rate;
        o.channels = s.channels;
        o.bitrate = s.bitrate;
        o.mode = s.mode;
        o.jointBound = s.bound;
        o.crc = s.crc;
        std::vector<int16_t> pcm(tone.begin(), tone.begin() + long(tone.size() / 2 * size_t(s.channels)));
        fuzz::Bytes file{0x00, 0x10}; // read chunk 4097
        const fuzz::Bytes frames = datakit::EncodeLayer1(pcm, o);
        file.insert(file.end(), frames.begin(), frames.end());
        seeds.add(s.name, file);
    }
    // Layer II and III headers (MPEG-1 and the lower frequencies, mono and stereo, with and
    // without CRC) over patterned frame bodies, each frame as long as its header says, so that
    // the decoder takes them for a stream.
    const uint32_t headers[] = {0xFFFD9004u, 0xFFFC90C4u, 0xFFF5A044u, 0xFFFB9004u,
                                0xFFFA90C4u, 0xFFF39064u, 0xFFF380C4u};
    for (uint32_t h : headers) {
        fuzz::Bytes file{0x40, 0x00};
        for (int frame = 0; frame < 4; ++frame) {
            const size_t length = FrameLength(h);
            file.push_back(uint8_t(h >> 24));
            file.push_back(uint8_t(h >> 16));
            file.push_back(uint8_t(h >> 8));
            file.push_back(uint8_t(h));
            for (size_t i = 4; i < length; ++i)
                file.push_back(uint8_t((i * 37 + size_t(frame) * 11) ^ (i >> 3)));
        }
        char name[32];
        std::snprintf(name, sizeof name, "header_%08x", h);
        seeds.add(name, file);
    }
    // Streams that change their format part-way (the channels are followed, another rate ends
    // the stream) and one whose last frame is cut short.
    auto encode = [&](int rate, int channels) {
        datakit::Layer1Options o;
        o.rate = rate;
        o.channels = channels;
        o.mode = channels == 1 ? 3 : 0;
        o.bitrate = 128;
        std::vector<int16_t> pcm(tone.begin(), tone.begin() + long(tone.size() / 4 * size_t(channels)));
        return datakit::EncodeLayer1(pcm, o);
    };
    const struct {
        const char* name;
        fuzz::Bytes first, second;
    } joined[] = {
        {"mono_then_stereo", encode(48000, 1), encode(48000, 2)},
        {"stereo_then_mono", encode(32000, 2), encode(32000, 1)},
        {"rate_change", encode(48000, 2), encode(32000, 2)},
    };
    for (const auto& j : joined) {
        fuzz::Bytes file{0x01, 0x00};
        file.insert(file.end(), j.first.begin(), j.first.end());
        file.insert(file.end(), j.second.begin(), j.second.end());
        seeds.add(j.name, file);
    }
    fuzz::Bytes cut{0x00, 0x40};
    const fuzz::Bytes whole = encode(44100, 2);
    cut.insert(cut.end(), whole.begin(), whole.end() - 100);
    seeds.add("last_frame_cut", cut);
    // A title tag closing the data, its text holding a sync word: after whole frames, and after
    // a frame cut short.
    fuzz::Bytes tag = {'T', 'A', 'G', 'T', 'i', 't', 'l', 'e', ' ', 0xFF, 0xFB, 0x90, 0x04};
    tag.resize(128, ' ');
    for (const fuzz::Bytes& frames : {whole, fuzz::Bytes(whole.begin(), whole.end() - 100)}) {
        fuzz::Bytes file{0x00, 0x40};
        file.insert(file.end(), frames.begin(), frames.end());
        file.insert(file.end(), tag.begin(), tag.end());
        seeds.add(frames.size() == whole.size() ? "title_tag" : "cut_then_title_tag", file);
    }
}

const fuzz::Target target("mpeg_audio", TestOneInput, WriteSeeds);

} // namespace fuzz_mpeg_audio
