// Screen-sized test buffers kept from case to case. A new 640 x 480 buffer every case was a fresh
// 600 KB mapping under AddressSanitizer, then cleared pixel by pixel by the unoptimised test code.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

// Makes screen `size` zero pixels. Its storage, or spare's, is kept only when it holds exactly
// `size` pixels, so that the screen's end stays where the sanitizer checks it.
template <typename Pixel>
void ClearScreen(std::vector<Pixel>& screen, size_t size, std::vector<Pixel>& spare)
{
    if (screen.capacity() != size) {
        if (spare.capacity() == size)
            screen.swap(spare);
        else
            screen = std::vector<Pixel>(size);
    }
    screen.resize(size);
    std::memset(screen.data(), 0, size * sizeof(Pixel));
}

template <typename Pixel>
void ClearScreen(std::vector<Pixel>& screen, size_t size)
{
    std::vector<Pixel> none;
    ClearScreen(screen, size, none);
}
