/*
 * Decodes the client's movies frame by frame into a 32-bit picture and copies that picture,
 * clipped and optionally doubled, to 16-bit pixels. Opening parses the container, sizes the
 * buffers, sets up the sound loop and starts the clock. The caller then repeats Wait, DoFrame,
 * CopyToBuffer and NextFrame; DoFrame queues the frame's sound before it decodes the video. Block
 * copy frames build on an 8-bit reference plane kept from the block frame before, while intra
 * frames write straight into the picture. Offsets from the frame table point into the mapped file
 * or the owned bytes, which must therefore outlive playback.
 */
#include "audio/MoviePlayer.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t MONO_CHUNK_HEADER = 6;
constexpr size_t STEREO_CHUNK_HEADER = 10;
constexpr size_t PALETTE_BYTES = 1024;
constexpr int MAX_INDEX_WIDTH = 16;
constexpr int BLOCK_SIDE = 4;

// The 8-bit level of a 6-bit palette component.
uint32_t PaletteLevel(uint8_t c)
{
    // Repeating the top bits in the low ones stretches the range to both ends: 0 gives 0, 32 gives
    // 128 | 2 = 130 and 63 gives 252 | 3 = 255. A component above 63 would give more than 8 bits
    // and spill into its neighbour in the packed colour.
    return uint32_t(c << 2 | c >> 4);
}

// Drops the low bits of each component. Red 255, green 128, blue 0 becomes 0xFC00 with 565, where
// green keeps six bits, and 0x7E00 with 555.
uint16_t ToPixel16(uint32_t rgb, bool use565)
{
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (use565)
        return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

// Pixels x0 to x1 of a destination row from a picture row placed at x. The format is a template
// argument so that the loop, which runs for every pixel of every frame, carries no choice.
template <bool Use565>
void ConvertRow(uint16_t* out, const uint32_t* src, int64_t x0, int64_t x1, int64_t x)
{
    // A picture placed at a negative x starts inside its row: with x = -10 and x0 = 0 the first
    // pixel read is src[10].
    for (int64_t dx = x0; dx < x1; ++dx)
        out[dx] = ToPixel16(src[dx - x], Use565);
}

// The same for a picture drawn twice as wide: each picture pixel is converted once and stored
// as a pair.
template <bool Use565>
void ConvertRowDoubled(uint16_t* out, const uint32_t* src, int64_t x0, int64_t x1, int64_t x)
{
    int64_t dx = x0;
    // Clipping at the left can cut a pair in half, and the remaining half is written alone. With x
    // = -3 and x0 = 0 the distance is 3, so src[1] is stored once and the pairs start with src[2].
    if ((dx - x) % 2 == 1) {
        out[dx] = ToPixel16(src[(dx - x) / 2], Use565);
        ++dx;
    }
    for (; dx + 1 < x1; dx += 2) {
        const uint16_t pixel = ToPixel16(src[(dx - x) / 2], Use565);
        const uint16_t pair[2] = {pixel, pixel};
        std::memcpy(out + dx, pair, sizeof pair);
    }
    // The same at the right edge: one column is left when the clip ends in the middle of a pair.
    if (dx < x1)
        out[dx] = ToPixel16(src[(dx - x) / 2], Use565);
}

} // namespace

MoviePlayer::~MoviePlayer()
{
    Close();
}

bool MoviePlayer::fail(const char* reason)
{
    m_error = reason;
    return false;
}

bool MoviePlayer::Open(const std::string& path)
{
    Close();
    if (!m_mapped.openRead(path))
        return fail("cannot be read");
    if (!start(m_mapped.data(), m_mapped.size())) {
        // Close leaves the error text alone, so the reason set by start() is still there for the
        // caller.
        Close();
        return false;
    }
    return true;
}

bool MoviePlayer::OpenMemory(std::vector<uint8_t> bytes)
{
    Close();
    m_bytes = std::move(bytes);
    if (!start(m_bytes.data(), m_bytes.size())) {
        Close();
        return false;
    }
    return true;
}

// Common second half of both ways to open. It keeps only a pointer to the data, so the mapping or
// the vector has to be in its member already and stay unchanged until Close.
bool MoviePlayer::start(const uint8_t* data, size_t size)
{
    if (!m_file.parse(data, size))
        return fail(m_file.error().c_str());
    const MovieHeader& h = m_file.header();
    m_data = data;
    m_error.clear();
    m_current = 0;
    // Black until a video chunk changes it. The two planes are half as wide as the picture, and
    // the zeroed reference gives the first block frame defined pixels to copy from.
    m_picture.assign(size_t(h.width) * size_t(h.height), 0);
    m_reference.assign(size_t(h.width / 2) * size_t(h.height), 0);
    m_plane.assign(m_reference.size(), 0);
    m_palette = KxPalette();
    // Sound is optional: without a device, an audio format or a working buffer m_sound stays empty
    // and the movie plays silently.
    if (m_device && h.audioChannels > 0) {
        const platform::AudioFormat format{uint16_t(h.audioChannels), h.sampleRate};
        // A second of sound ahead of the play cursor is more than a frame ever brings.
        if (!platform::Failed(
                platform::CreateSilentLoop(*m_device, format, h.sampleRate * format.blockAlign(), m_sound))) {
            // The first chunk is queued at the buffer's write cursor; after that queueSound keeps
            // its own position.
            uint32_t play = 0;
            m_sound->getCursors(&play, &m_soundWrite);
        }
    }
    // Started last, so that the time spent on setting up does not count as playing time.
    m_start = GetTime();
    return true;
}

// May be called at any time, also twice or with nothing open. Clearing m_data is what turns
// DoFrame and CopyToBuffer away afterwards, although the picture buffers keep their memory.
void MoviePlayer::Close()
{
    if (m_sound) {
        m_sound->stop();
        m_sound.reset();
    }
    m_soundWrite = 0;
    m_data = nullptr;
    m_mapped.close();
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_file = MovieFile();
    m_current = 0;
}

bool MoviePlayer::Wait() const
{
    if (!m_data)
        return true;
    // The rate is in thousandths of a frame per second, so the quotient is in milliseconds: frame
    // 30 at 15000 is due at 2000. The product needs 64 bits, since frame numbers near 100000 give
    // about 10^11. The parser's minimum rate rules out a division by zero.
    const uint64_t due = uint64_t(m_current) * 1000000u / m_file.header().frameRate;
    return TickDiff(GetTime(), m_start) < due;
}

void MoviePlayer::NextFrame()
{
    // Stops at the last frame, which keeps m_current a valid index into the frame table.
    if (m_data && m_current + 1 < FrameCount())
        ++m_current;
}

// Decodes the current frame without moving past it. A second call for the same frame would queue
// its sound again, so a successful call has to be followed by NextFrame.
bool MoviePlayer::DoFrame()
{
    if (!m_data)
        return fail("no movie open");
    const MovieFrameChunks& f = m_file.frames()[size_t(m_current)];
    if (f.audioSize && !decodeAudio(m_data + f.audioOffset, f.audioSize))
        return false;
    // Without video bytes the old picture stays, and there is no kind byte to read.
    if (f.videoSize == 0)
        return true;
    const uint8_t* video = m_data + f.videoOffset;
    switch (static_cast<MovieVideoKind>(video[0])) {
    case MovieVideoKind::BlockCopy:
        return decodeBlockFrame(video + 1, f.videoSize - 1);
    case MovieVideoKind::KxIntra:
        return decodeKxFrame(video + 1, f.videoSize - 1);
    case MovieVideoKind::Ra2Intra:
        return decodeRa2Frame(video + 1, f.videoSize - 1);
    }
    return fail("unknown kind of video chunk");
}

bool MoviePlayer::decodeAudio(const uint8_t* chunk, size_t size)
{
    std::vector<int16_t> samples;
    if (m_file.header().audioChannels == 1) {
        if (size < MONO_CHUNK_HEADER)
            return fail("audio chunk too short");
        // The cast brings back the sign: the bytes FF FF mean -1, not 65535.
        int32_t predictor = int16_t(MovieReadU16(chunk));
        int32_t index = chunk[2];
        const size_t count = MovieReadU16(chunk + 4);
        // Two mono samples share a byte and an odd one takes a whole byte: 5 samples need 3 bytes.
        if ((count + 1) / 2 > size - MONO_CHUNK_HEADER)
            return fail("more samples than the audio chunk holds");
        samples.resize(count);
        KxAdpcmDecodeMono(0, chunk + MONO_CHUNK_HEADER, size - MONO_CHUNK_HEADER, samples.data(), int(count),
                          predictor, index);
    } else {
        if (size < STEREO_CHUNK_HEADER)
            return fail("audio chunk too short");
        uint32_t predictors = MovieReadU32(chunk);
        uint32_t indexes = MovieReadU32(chunk + 4);
        const size_t pairs = MovieReadU16(chunk + 8);
        if (pairs > size - STEREO_CHUNK_HEADER)
            return fail("more samples than the audio chunk holds");
        // A stereo pair takes one byte and becomes two samples.
        samples.resize(pairs * 2);
        KxAdpcmDecodeStereo(chunk + STEREO_CHUNK_HEADER, size - STEREO_CHUNK_HEADER, samples.data(),
                            int(pairs), predictors, indexes);
    }
    queueSound(samples.data(), samples.size());
    return true;
}

// Appends samples at the running write position of the looping buffer, so successive chunks join
// up. With a capacity of 88200 bytes, 400 bytes queued at 88000 leave the next position at 200.
// Without a sound buffer, or when the lock fails, the samples are dropped and the movie goes on.
void MoviePlayer::queueSound(const int16_t* samples, size_t count)
{
    if (!m_sound || count == 0)
        return;
    const uint32_t capacity = m_sound->size();
    uint32_t bytes = uint32_t(std::min<size_t>(count * 2, capacity));
    platform::AudioLock region;
    if (platform::Failed(m_sound->lock(m_soundWrite % capacity, bytes, region)))
        return;
    const uint8_t* from = reinterpret_cast<const uint8_t*>(samples);
    std::memcpy(region.piece1, from, region.bytes1);
    // The second piece is there when the locked range runs over the buffer's end and continues at
    // its start.
    if (region.piece2)
        std::memcpy(region.piece2, from + region.bytes1, region.bytes2);
    m_sound->unlock(region);
    m_soundWrite = (m_soundWrite + bytes) % capacity;
}

bool MoviePlayer::decodeBlockFrame(const uint8_t* chunk, size_t size)
{
    const MovieHeader& h = m_file.header();
    size_t at = 0;
    // Compares with the bytes left. The position moves only past bytes already checked, so the
    // subtraction cannot wrap.
    auto need = [&](size_t n) { return n <= size - at; };
    if (!need(1))
        return fail("block frame too short");
    const uint8_t flags = chunk[at++];
    // A frame without this flag goes on using the palette of an earlier one.
    if (flags & 1) {
        if (!need(PALETTE_BYTES))
            return fail("palette runs past the chunk");
        KxSetPalette(chunk + at, m_palette);
        at += PALETTE_BYTES;
    }
    if (!need(3))
        return fail("block frame too short");
    const int width = chunk[at];
    const size_t motionCount = MovieReadU16(chunk + at + 1);
    at += 3;
    if (width < 1 || width > MAX_INDEX_WIDTH)
        return fail("block index width out of range");
    // The extra 2 bytes are the codebook count, read right after the motion table.
    if (!need(motionCount * 4 + 2))
        return fail("motion table runs past the chunk");
    std::vector<int32_t> motion(motionCount);
    for (size_t i = 0; i < motionCount; ++i)
        motion[i] = int32_t(MovieReadU32(chunk + at + 4 * i));
    at += motionCount * 4;
    const size_t codebookEntries = MovieReadU16(chunk + at);
    at += 2;
    if (!need(codebookEntries * 16))
        return fail("codebook runs past the chunk");
    const uint8_t* codebook = chunk + at;
    at += codebookEntries * 16;

    const int planeWidth = h.width / 2;
    const int blocksPerRow = planeWidth / BLOCK_SIDE, blockRows = h.height / BLOCK_SIDE;
    const size_t blocks = size_t(blocksPerRow) * size_t(blockRows);
    // The packed indexes are rounded up to whole bytes. At 640 x 480 the plane has 80 x 120 = 9600
    // blocks; with 9-bit indexes that is 86400 bits or 10800 bytes.
    const size_t packedBytes = (blocks * size_t(width) + 7) / 8;
    // Asks for the unpacked size without a destination first. The real call runs only when it
    // equals the size worked out from the picture, and so the buffer is never sized by the stream.
    if (KxUnpack(chunk + at, size - at, nullptr, 0, false) != int32_t(packedBytes))
        return fail("block index list of the wrong size");
    std::vector<uint8_t> packed(packedBytes);
    size_t written = 0;
    if (KxUnpack(chunk + at, size - at, packed.data(), packed.size(), true, &written) == KX_BAD_DATA ||
        written != packedBytes)
        return fail("block index list does not unpack");
    std::vector<uint32_t> indexes(blocks);
    KxUnpackBits(indexes.data(), packed.data(), packed.size(), blocks, width);

    KxBlockFrame f;
    f.indexes = indexes.data();
    f.indexCount = indexes.size();
    f.reference = m_reference.data();
    f.destination = m_plane.data();
    f.frameBytes = m_plane.size();
    f.codebookStart = uint32_t(motionCount);
    f.motion = motion.data();
    f.codebook = codebook;
    f.codebookEntries = codebookEntries;
    f.pitch = planeWidth;
    f.blocksPerRow = blocksPerRow;
    f.blockRows = blockRows;
    if (!KxCopyBlocks(f))
        return fail("block outside the frame or the codebook");
    // The new plane becomes the reference for the next block frame, and the old one is overwritten
    // then. A frame that failed before this point leaves the reference as it was. showBlockPlane
    // reads the reference, so it has to follow the swap.
    m_reference.swap(m_plane);
    showBlockPlane();
    return true;
}

void MoviePlayer::showBlockPlane()
{
    const MovieHeader& h = m_file.header();
    const size_t planeWidth = size_t(h.width / 2);
    // Holds one plane row with its palette indexes doubled to the full picture width, before the
    // colours are looked up.
    std::vector<uint8_t> row(size_t(h.width));
    for (int y = 0; y < h.height; ++y) {
        KxDoublePixels(m_reference.data() + size_t(y) * planeWidth, row.data(), planeWidth);
        uint32_t* out = m_picture.data() + size_t(y) * size_t(h.width);
        for (int x = 0; x < h.width; ++x) {
            const uint8_t* c = m_palette.rgb[row[size_t(x)]];
            out[x] = PaletteLevel(c[0]) << 16 | PaletteLevel(c[1]) << 8 | PaletteLevel(c[2]);
        }
    }
}

// Sets the codec's quantiser and colour tables, which the macroblock decoders take no argument
// for. It runs for each intra frame because a scale change within an Ra2 frame would otherwise
// carry over.
bool MoviePlayer::startIntraFrame(const uint8_t* chunk, size_t size)
{
    if (size < 1 || chunk[0] < 1 || chunk[0] > 31)
        return fail("intra frame without a valid quantiser scale");
    KxFillQuantTable(chunk[0]);
    KxFillColourTables(KxPixelFormat::Rgb32);
    return true;
}

bool MoviePlayer::decodeKxFrame(const uint8_t* chunk, size_t size)
{
    const MovieHeader& h = m_file.header();
    if (!startIntraFrame(chunk, size))
        return false;
    size_t at = 1;
    for (int my = 0; my < h.height / 16; ++my)
        for (int mx = 0; mx < h.width / 16; ++mx) {
            // Top left pixel of the macroblock: at width 640, row 1 and column 2 give 1 x 16 x 640
            // + 32 = 10272. The decoder's pitch is in bytes, hence the 4 per pixel.
            uint32_t* dst = m_picture.data() + size_t(my) * 16 * size_t(h.width) + size_t(mx) * 16;
            const int used = KxDecodeMacroblock32(chunk + at, size - at, dst, ptrdiff_t(h.width) * 4);
            if (used == KX_BAD_DATA)
                return fail("Kx macroblock not valid");
            // The length of a macroblock is known only after decoding, so the next one starts
            // where this one ended. When a later one fails, those already written stay in the
            // picture.
            at += size_t(used);
        }
    return true;
}

bool MoviePlayer::decodeRa2Frame(const uint8_t* chunk, size_t size)
{
    const MovieHeader& h = m_file.header();
    if (!startIntraFrame(chunk, size))
        return false;
    // The quantiser changes and the macroblocks are read from this one bit stream, so the two
    // calls in the loop must keep their order.
    KxSetBitSource(chunk + 1, size - 1);
    // Declared outside the loops so that the predictors carry on from one macroblock to the next
    // across the frame.
    KxDcPredictors dc;
    for (int my = 0; my < h.height / 16; ++my)
        for (int mx = 0; mx < h.width / 16; ++mx) {
            int a = 0, b = 0;
            const int change = KxReadQuantChange(a, b);
            if (change < 0)
                return fail("Ra2 stream ends early");
            if (change) {
                // For example a = 1 and b = 4 give scale 20, while a = 2 and b = 0 give 32 and end
                // the frame.
                const int scale = a * 16 + b;
                if (scale < 1 || scale > 31)
                    return fail("Ra2 quantiser scale out of range");
                KxFillQuantTable(scale);
            }
            uint32_t* dst = m_picture.data() + size_t(my) * 16 * size_t(h.width) + size_t(mx) * 16;
            if (!KxDecodeMacroblock2Rgb32(dst, ptrdiff_t(h.width) * 4, dc))
                return fail("Ra2 macroblock not valid");
        }
    return true;
}

void MoviePlayer::CopyToBuffer(uint16_t* pixels, int pitchBytes, int height, int x, int y,
                               uint32_t flags) const
{
    if (!m_data || !pixels || pitchBytes < 2)
        return;
    const MovieHeader& h = m_file.header();
    const int scale = (flags & MOVIE_COPY_DOUBLE) ? 2 : 1;
    const bool use565 = (flags & 0xFF) == MOVIE_COPY_565;
    // The pitch also serves as the right clipping edge. A 320-pixel picture doubled at x = -20 in
    // a 640-pixel row covers columns 0 to 619.
    const int64_t destWidth = pitchBytes / 2;
    const int64_t x0 = std::max<int64_t>(x, 0),
                  x1 = std::min<int64_t>(int64_t(x) + h.width * scale, destWidth);
    const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t(y) + h.height * scale, height);
    // Needed before the loop: a negative width turned into size_t would make the memcpy below
    // enormous. An empty range of rows just skips the loop.
    if (x0 >= x1)
        return;
    const auto convert = use565 ? (scale == 2 ? ConvertRowDoubled<true> : ConvertRow<true>)
                                : (scale == 2 ? ConvertRowDoubled<false> : ConvertRow<false>);
    for (int64_t dy = y0; dy < y1; ++dy) {
        uint16_t* out = pixels + dy * destWidth;
        // The second line of a doubled picture row is the first one again.
        if (scale == 2 && dy > y0 && (dy - y) % 2 == 1) {
            // The first visible row is always converted, even when it is the second line of a
            // pair: with y = -1, row 0 has no finished line above it to copy.
            std::memcpy(out + x0, out - destWidth + x0, size_t(x1 - x0) * sizeof(uint16_t));
            continue;
        }
        convert(out, m_picture.data() + size_t((dy - y) / scale) * size_t(h.width), x0, x1, x);
    }
}
