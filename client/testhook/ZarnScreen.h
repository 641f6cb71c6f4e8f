// Comparing the picture on the screen with a reference picture: an uncompressed 24-bit bitmap
// file, rows bottom-up and file width x 3 bytes apart. Black file pixels match anything; every
// other one must equal the screen pixel widened to 8 bits a channel. The screen is read as it
// is displayed, from the ring start of the back buffer.
#pragma once

#include <cstddef>
#include <cstdint>

struct ZarnScreenView {
    const uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The ring index of the displayed picture's first pixel.
    size_t ringStart = 0;
    bool rgb565 = false;
};

// Bytes of the file headers: a file shorter than this, or than the last pixel the comparison
// reads, is a mismatch.
constexpr size_t BITMAP_HEADER_BYTES = 54;

bool CompareScreenWithBitmap(const uint8_t* file, size_t size, const ZarnScreenView& screen);
// The back buffer the gump shell presents against a file; a file that cannot be opened is a
// mismatch.
bool CompareScreenWithBitmapFile(const char* fileName);
