// The 16-bit pixel every picture is made of: RGB 5-5-5 (red in bits 10-14, green 5-9, blue 0-4),
// 0 transparent in stored images, bit 15 clear in stored images. Shared pixel arithmetic lives
// here so the span, gump, font and frame blitters agree on it bit for bit.
#pragma once

#include <cstdint>
#include <cstring>

namespace render {

using Pixel = uint16_t;

constexpr int RED_SHIFT = 10;
constexpr int GREEN_SHIFT = 5;
// Each channel without its lowest bit (halving) and without its two lowest bits (quartering).
constexpr Pixel MASK_HALF = 0x7BDE;
constexpr Pixel MASK_QUARTER = 0x739C;
constexpr Pixel MASK_HALF_SHIFTED = 0x3DEF;

inline int RedOf(Pixel p)
{
    return (p >> 10) & 31;
}
inline int GreenOf(Pixel p)
{
    return (p >> 5) & 31;
}
inline int BlueOf(Pixel p)
{
    return p & 31;
}
inline Pixel MakePixel(int r, int g, int b)
{
    return static_cast<Pixel>((r << 10) | (g << 5) | b);
}

// Grey means red = green = blue; comparing the pixel shifted by one channel with its low ten bits
// also refuses any pixel with bit 15 set.
inline bool IsGrey(Pixel p)
{
    return (p >> 5) == (p & 0x3FF);
}

// Grey test on the three channels only (bit 15 ignored).
inline bool IsGreyChannels(Pixel p)
{
    return RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p);
}

// Three quarters source over destination; bit 0 keeps a mixed black from turning transparent.
inline Pixel Blend75(Pixel d, Pixel s)
{
    return static_cast<Pixel>(((((d & MASK_QUARTER) + (s & MASK_QUARTER)) >> 1) + (s & MASK_HALF)) >> 1 | 1);
}

inline Pixel BlendHalf(Pixel d, Pixel s)
{
    return static_cast<Pixel>((((d & MASK_HALF) + (s & MASK_HALF)) >> 1) | 1);
}

// 5-5-5 to 5-6-5 for a display that wants it; the green channel's new low bit stays 0.
inline Pixel To565(Pixel v)
{
    return static_cast<Pixel>(((v & 0xFFE0) << 1) | (v & 0x1F));
}

// Every 5-5-5 channel halved.
inline Pixel HalfBright(Pixel p)
{
    return static_cast<Pixel>((p >> 1) & MASK_HALF_SHIFTED);
}

// Little-endian reads from records that may sit at any byte offset.
inline uint16_t LoadLE16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t LoadLE32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A clip or dirty rectangle: right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

} // namespace render
