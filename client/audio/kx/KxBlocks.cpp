// The 8-bit block-copy frames: 4 x 4 blocks taken from the previous frame (moved by a motion
// offset) or from a codebook, the palette they are shown through and the horizontal doubler.
#include "audio/kx/KxCodec.h"

#include <cstring>

namespace {

constexpr int KX_BLOCK = 4;

// True when a block whose top-left byte is at `at` lies wholly inside a frame of `frameBytes`.
bool KxBlockInside(int64_t at, int64_t pitch, size_t frameBytes)
{
    // The last byte touched is in the fourth row. With pitch 16 and 64 bytes, offset 12 ends
    // exactly at 64 and passes, while 13 fails.
    return at >= 0 && at + (KX_BLOCK - 1) * pitch + KX_BLOCK <= int64_t(frameBytes);
}

} // namespace

bool KxCopyBlocks(const KxBlockFrame& f)
{
    if (!f.indexes || !f.destination || f.pitch <= 0 || f.blocksPerRow < 0 || f.blockRows < 0)
        return false;
    const size_t blocks = size_t(f.blocksPerRow) * size_t(f.blockRows);
    if (f.indexCount < blocks)
        return false;
    // The bottom right block has the highest offset, so testing it once covers the whole
    // destination before anything is written. With no rows or columns there is no such block.
    if (f.blocksPerRow > 0 && f.blockRows > 0 &&
        !KxBlockInside(int64_t(f.blockRows - 1) * KX_BLOCK * f.pitch + int64_t(f.blocksPerRow - 1) * KX_BLOCK,
                       f.pitch, f.frameBytes))
        return false;
    if (int64_t(f.blocksPerRow) * KX_BLOCK > f.pitch)
        return false;
    const uint32_t* index = f.indexes;
    for (int row = 0; row < f.blockRows; ++row) {
        for (int col = 0; col < f.blocksPerRow; ++col) {
            const uint32_t i = *index++;
            const int64_t at = int64_t(row) * KX_BLOCK * f.pitch + int64_t(col) * KX_BLOCK;
            uint8_t* to = f.destination + at;
            const uint8_t* from;
            ptrdiff_t fromPitch;
            if (i < f.codebookStart) {
                // Tested per block, so a frame built only from the codebook needs neither
                // reference nor motion table.
                if (!f.reference || !f.motion)
                    return false;
                const int64_t source = at + f.motion[i];
                if (!KxBlockInside(source, f.pitch, f.frameBytes))
                    return false;
                from = f.reference + source;
                fromPitch = f.pitch;
            } else {
                // Cannot go below zero in this branch. With codebookStart 100, index 102 is entry
                // 2, at byte 32.
                const uint64_t entry = uint64_t(i) - f.codebookStart;
                if (!f.codebook || entry >= f.codebookEntries)
                    return false;
                from = f.codebook + entry * 16;
                fromPitch = KX_BLOCK;
            }
            // memmove allows a row to overlap its source, as it can when reference and destination
            // share a buffer.
            for (int y = 0; y < KX_BLOCK; ++y)
                std::memmove(to + ptrdiff_t(y) * f.pitch, from + ptrdiff_t(y) * fromPitch, KX_BLOCK);
        }
    }
    return true;
}

void KxSetPalette(const uint8_t* entries, KxPalette& palette)
{
    // Full 255 becomes 63; the fourth byte of each entry is skipped.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            palette.rgb[i][c] = static_cast<uint8_t>(entries[4 * i + c] >> 2);
}

void KxDoublePixels(const uint8_t* src, uint8_t* dst, size_t count)
{
    // The buffers must not overlap: with dst equal to src, the first pass would overwrite src[1]
    // before it is read.
    for (size_t i = 0; i < count; ++i) {
        dst[2 * i] = src[i];
        dst[2 * i + 1] = src[i];
    }
}
