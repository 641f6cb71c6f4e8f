// The Kx codec's primitives on arbitrary bytes: the first byte picks the routine, the next few
// its parameters, the rest is the stream. Every source and destination is exactly as large as the
// routine is told, so any read or write past them is caught.
#include "audio/kx/KxCodec.h"
#include "datakit/KxEncoders.h"
#include "fuzz/FuzzSupport.h"

#include <vector>

namespace fuzz_kx_codec {

// Runs one codec routine per input, with parameters cut down by remainders to ranges the buffers
// are sized for. The decoded data is not compared with anything; the decoders' return values only
// decide when a loop stops. The macroblock cases depend on shared tables, so the quantiser and
// colour tables are filled before the first block is decoded, and the last case also sets a shared
// bit source that its reads then consume. The seeds use the same header, with bodies made by the
// matching encoders.
int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t routine = in.byte();
    const uint16_t param = in.u16();
    const std::vector<uint8_t> src(in.rest(), in.rest() + in.remaining());
    switch (routine % 6) {
    case 0: {
        std::vector<int16_t> out(param % 4096);
        // The predictor covers the whole signed 16-bit range and the step index runs from 0 to 99.
        // A param of 500 gives 500 samples, predictor 500 and index 0.
        int32_t predictor = int16_t(param), index = param % 100;
        KxAdpcmDecodeMono(param % 7, src.data(), src.size(), out.data(), int(out.size()), predictor, index);
        // The multiplication copies param into both 16-bit halves: 500 (0x01F4) becomes
        // 0x01F401F4. The indexes get it in the low half only.
        uint32_t predictors = param * 0x10001u, indexes = param;
        // The count is per channel, so the 500 samples above become 250 pairs; an odd size leaves
        // the last sample unused.
        KxAdpcmDecodeStereo(src.data(), src.size(), out.data(), int(out.size() / 2), predictors, indexes);
        break;
    }
    case 1: {
        // May be empty, since a param of 0 asks for no output at all.
        std::vector<uint8_t> out(param);
        KxUnpack(src.data(), src.size(), out.data(), out.size(), true);
        break;
    }
    case 2: {
        std::vector<uint32_t> out(param % 2048);
        // Field widths run from 1 to 25 bits.
        KxUnpackBits(out.data(), src.data(), src.size(), out.size(), 1 + param % 25);
        break;
    }
    case 3: {
        // A 64 x 32 frame of 16 x 8 blocks, indexes and motion from the input.
        const int pitch = 64, rows = 8, columns = 16;
        // 2048 bytes shared by 8 rows of 16 blocks leave 16 bytes for each, a block of 4 x 4
        // pixels.
        std::vector<uint8_t> reference(64 * 32, 7), destination(64 * 32);
        std::vector<uint32_t> indexes(size_t(rows * columns));
        // With up to 8 bits an index can reach 255, well past the at most 15 motion and 7 codebook
        // entries, so out-of-range indexes are tried too.
        KxUnpackBits(indexes.data(), src.data(), src.size(), indexes.size(), 1 + param % 8);
        std::vector<int32_t> motion(param % 16);
        // Offsets are read backwards from the end of the source, as the indexes use its start.
        // Each signed byte times 9 gives -1152 to 1143, enough to point outside the 2048-byte
        // frame; missing bytes count as 0.
        for (size_t i = 0; i < motion.size(); ++i)
            motion[i] = int32_t(int8_t(src.size() > i ? src[src.size() - 1 - i] : 0)) * 9;
        // Bits 4 to 6 of param give 0 to 7 entries of 16 bytes: 0x35 gives 3 entries, along with 5
        // motion offsets.
        std::vector<uint8_t> codebook(16 * ((param >> 4) % 8));
        KxBlockFrame f;
        f.indexes = indexes.data();
        f.indexCount = indexes.size();
        f.reference = reference.data();
        f.destination = destination.data();
        f.frameBytes = destination.size();
        f.codebookStart = uint32_t(motion.size());
        f.motion = motion.data();
        f.codebook = codebook.data();
        f.codebookEntries = codebook.size() / 16;
        f.pitch = pitch;
        f.blocksPerRow = columns;
        f.blockRows = rows;
        KxCopyBlocks(f);
        break;
    }
    case 4: {
        KxFillQuantTable(param % 40);
        // Bit 8 picks the colour format and bit 0 the decoder, independently, so the 16-bit
        // decoder also runs with tables filled for Rgb32.
        KxFillColourTables(param & 0x100 ? KxPixelFormat::Rgb565 : KxPixelFormat::Rgb32);
        std::vector<uint32_t> out32(16 * 16);
        std::vector<uint16_t> out16(16 * 16);
        size_t at = 0;
        while (at < src.size()) {
            // The pitch is in bytes: 16 pixels take 32 bytes at 16 bits and 64 at 32 bits.
            const int used = param & 1
                                 ? KxDecodeMacroblock16(src.data() + at, src.size() - at, out16.data(), 32)
                                 : KxDecodeMacroblock32(src.data() + at, src.size() - at, out32.data(), 64);
            // Zero must stop the loop as well as an error, or the same offset would be decoded
            // forever.
            if (used <= 0)
                break;
            at += size_t(used);
        }
        break;
    }
    default: {
        KxFillQuantTable(param % 40);
        KxFillColourTables(param & 0x100 ? KxPixelFormat::Rgb555 : KxPixelFormat::Rgb32);
        KxSetBitSource(src.data(), src.size());
        // Declared outside the loop so that each macroblock continues from the predictors the one
        // before it left.
        KxDcPredictors dc;
        std::vector<uint32_t> out32(16 * 16);
        std::vector<uint16_t> out16(16 * 16);
        // The limit bounds the work, as this loop does not track how much of the stream is left.
        for (int m = 0; m < 64; ++m) {
            int a, b;
            if (KxReadQuantChange(a, b) < 0)
                break;
            const bool ok = param % 3 == 0   ? KxDecodeMacroblock2Rgb32(out32.data(), 64, dc)
                            : param % 3 == 1 ? KxDecodeMacroblock2Rgb16(out16.data(), 32, dc)
                                             : KxDecodeMacroblock2Legacy32(out32.data(), 64, dc);
            if (!ok)
                break;
        }
        break;
    }
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    // Writes the header TestOneInput reads: the routine byte, then param low byte first, then the
    // stream.
    auto seed = [&seeds](const char* name, uint8_t routine, uint16_t param, const fuzz::Bytes& body) {
        fuzz::Bytes bytes{routine};
        fuzz::PutLE16(bytes, param);
        bytes.insert(bytes.end(), body.begin(), body.end());
        seeds.add(name, bytes);
    };
    std::vector<int16_t> tone(600);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t((i * 911) % 20000) - 10000;
    int32_t p = 0, ix = 0;
    seed("adpcm", 0, 500, datakit::EncodeAdpcmMono(tone.data(), tone.size(), p, ix));
    fuzz::Bytes plain(3000);
    // In every 120 bytes the first 40 are zeros and the other 80 count upwards, wrapping at 256.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i / 40 % 3 ? i : 0);
    // The param is also the output size, so it equals the 3000 plain bytes.
    seed("lz", 1, 3000, datakit::PackKxLz(plain));
    seed("bits", 2, 11, datakit::PackKxBits({1, 2, 3, 2047, 99, 0, 5}, 11));
    // 0x35 makes the decoder read 1 + 53 % 8 = 6 bits per index, the width packed here, and 128
    // indexes fill the 16 x 8 grid.
    seed("blocks", 3, 0x35, datakit::PackKxBits(std::vector<uint32_t>(128, 3), 6));
    datakit::RgbPicture picture;
    picture.width = 32;
    picture.height = 16;
    // Two 16 x 16 macroblocks side by side: red wraps as it grows, green rises from 100 to 193
    // across, blue falls from 200 to 125 downwards.
    for (int i = 0; i < 32 * 16; ++i) {
        picture.rgb.push_back(uint8_t(i * 7));
        picture.rgb.push_back(uint8_t(100 + i % 32 * 3));
        picture.rgb.push_back(uint8_t(200 - i / 32 * 5));
    }
    // The 3 is both the encoder's quantiser and param, so the decoder fills the same table; being
    // odd, it also picks the 16-bit decoder.
    seed("kx", 4, 3, datakit::EncodeKxMacroblocks(picture, 3));
    // Quantiser 6 again serves both sides, and 6 % 3 = 0 picks the Rgb32 decoder.
    seed("ra2", 5, 6, datakit::EncodeRa2Macroblocks(picture, 6));
}

const fuzz::Target target("kx_codec", TestOneInput, WriteSeeds);

} // namespace fuzz_kx_codec
