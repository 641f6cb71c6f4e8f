/*
 * Turns the bytes of a movie into a checked header and a table of where the audio and video chunk
 * of each frame lie. The header fields are range-checked first, then one walk over the frames
 * records offsets into the caller's bytes without copying the chunks or looking inside them. A
 * failed check empties both results and leaves its reason in the error text.
 */
#include "audio/MovieFile.h"

bool MovieFile::fail(const char* reason)
{
    m_error = reason;
    m_frames.clear();
    m_header = MovieHeader();
    return false;
}

bool MovieFile::parse(const uint8_t* data, size_t size)
{
    m_error.clear();
    m_frames.clear();
    if (!data || size < MovieHeader::SIZE)
        return fail("shorter than the movie header");
    if (MovieReadU32(data) != MovieHeader::MAGIC)
        return fail("not a movie of this client's format");
    MovieHeader h;
    h.fileSize = MovieReadU32(data + 4);
    h.width = MovieReadU16(data + 8);
    h.height = MovieReadU16(data + 10);
    h.frameCount = MovieReadU32(data + 12);
    h.frameRate = MovieReadU32(data + 16);
    h.audioChannels = MovieReadU16(data + 20);
    h.sampleRate = MovieReadU32(data + 24);
    if (h.fileSize != size)
        return fail("the file size in the header is not the file's");
    // Multiples of 16 let the decoders work in whole 16 x 16 macroblocks and, in the half-width
    // plane, whole 4 x 4 blocks.
    if (h.width < 16 || h.height < 16 || h.width > MovieHeader::MAX_WIDTH ||
        h.height > MovieHeader::MAX_HEIGHT || h.width % 16 || h.height % 16)
        return fail("picture size out of range");
    if (h.frameRate < MovieHeader::MIN_RATE || h.frameRate > MovieHeader::MAX_RATE)
        return fail("frame rate out of range");
    if (h.audioChannels > 2)
        return fail("more than two audio channels");
    if (h.audioChannels > 0 &&
        (h.sampleRate < MovieHeader::MIN_SAMPLE_RATE || h.sampleRate > MovieHeader::MAX_SAMPLE_RATE))
        return fail("audio sample rate out of range");
    // Each frame takes at least its two chunk sizes.
    if (h.frameCount == 0 || h.frameCount > MovieHeader::MAX_FRAMES ||
        h.frameCount > (size - MovieHeader::SIZE) / 8)
        return fail("frame count out of range");

    // The count is already bounded by the file's size: 48 bytes leave room for at most (48 - 32) /
    // 8 = 2 frames.
    m_frames.reserve(h.frameCount);
    size_t at = MovieHeader::SIZE;
    for (uint32_t i = 0; i < h.frameCount; ++i) {
        // The position never exceeds size, so this subtraction cannot wrap. Chunk sizes are
        // compared with what remains, because adding an unchecked size to the position first could
        // overflow.
        if (size - at < 8)
            return fail("frame table runs past the end");
        MovieFrameChunks f;
        f.audioSize = MovieReadU32(data + at);
        f.videoSize = MovieReadU32(data + at + 4);
        at += 8;
        if (f.audioSize > size - at)
            return fail("audio chunk runs past the end");
        f.audioOffset = at;
        at += f.audioSize;
        if (f.videoSize > size - at)
            return fail("video chunk runs past the end");
        f.videoOffset = at;
        at += f.videoSize;
        if (f.audioSize && h.audioChannels == 0)
            return fail("sound in a movie without an audio format");
        m_frames.push_back(f);
    }
    if (at != size)
        return fail("bytes after the last frame");
    m_header = h;
    return true;
}
