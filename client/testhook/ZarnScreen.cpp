/*
 * Checks the pixels of a 24-bit bitmap against 16-bit screen pixels kept in a ring. The file
 * version maps the named file, gathers the shell's presented screen and pixel format into a view,
 * and hands both to the in-memory comparison. That one settles sizes and bounds first, then walks
 * the screen from the top row down and stops at the first pixel that differs.
 */
#include "testhook/ZarnScreen.h"

#include "config/ConfigOptions.h"
#include "gumps/GumpShell.h"
#include "platform/MappedFile.h"

namespace {

int32_t Le32(const uint8_t* d)
{
    return int32_t(uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24);
}

// The low bits are filled with zeros, not with a repeat of the high ones: 0xFFFF in 565 becomes
// 0xF8FCF8, and 0x7FFF in 555 becomes 0xF8F8F8. A reference picture must hold these values, since
// 0xFFFFFF equals no screen pixel.
uint32_t Widen(uint16_t v, bool rgb565)
{
    uint32_t r, g, b = uint32_t(v & 0x1F) << 3;
    if (rgb565) {
        r = uint32_t((v >> 11) & 0x1F) << 3;
        g = uint32_t((v >> 5) & 0x3F) << 2;
    } else {
        r = uint32_t((v >> 10) & 0x1F) << 3;
        g = uint32_t((v >> 5) & 0x1F) << 3;
    }
    return r << 16 | g << 8 | b;
}

} // namespace

bool CompareScreenWithBitmap(const uint8_t* file, size_t size, const ZarnScreenView& screen)
{
    const int w = screen.width, h = screen.height;
    if (!file || size < BITMAP_HEADER_BYTES || !screen.pixels || w <= 0 || h <= 0)
        return false;
    const int64_t offset = Le32(file + 10), fileWidth = Le32(file + 18), fileHeight = Le32(file + 22);
    if (fileHeight != h)
        return false;
    // A screen width that is not a multiple of 4 may meet a file padded to the next one.
    if (fileWidth != w && (w % 4 == 0 || fileWidth != ((w + 3) & ~3)))
        return false;
    // The first stored row lies last in the file: its last pixel is the farthest byte read.
    const int64_t last = offset + 3 * ((fileHeight - 1) * fileWidth + (w - 1)) + 2;
    // With offset 54, w 5, fileWidth 8 and height 2, last is 54 + 3 * (8 + 4) + 2 = 92, so the
    // file needs at least 93 bytes.
    if (offset < 0 || last >= int64_t(size))
        return false;
    const size_t ring = size_t(w) * size_t(h);
    for (int i = 0; i < h; ++i) {
        const uint8_t* row = file + offset + 3 * (int64_t(h - 1 - i) * fileWidth);
        for (int j = 0; j < w; ++j) {
            const uint8_t* p = row + 3 * j;
            const uint32_t want = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            if (want == 0)
                continue;
            // The picture may run past the end of the buffer and go on at its start: in a 4 x 2
            // ring starting at 6, row 0 column 3 is read at (6 + 3) % 8 = 1.
            const uint16_t pixel =
                screen.pixels[(screen.ringStart + size_t(i) * size_t(w) + size_t(j)) % ring];
            if (Widen(pixel, screen.rgb565) != want)
                return false;
        }
    }
    return true;
}

bool CompareScreenWithBitmapFile(const char* fileName)
{
    if (!fileName)
        return false;
    platform::MappedFile file;
    if (!file.openRead(fileName))
        return false;
    const GumpScreen s = Shell().PresentedScreen();
    ZarnScreenView view;
    view.pixels = s.pixels;
    view.width = s.width;
    view.height = s.height;
    view.ringStart = s.ringStart;
    view.rgb565 = Options::state().Use565 != 0;
    return CompareScreenWithBitmap(file.data(), file.size(), view);
}
