// The contrast ratio of two 5-5-5 colours as a display shows them, for tests that hold a text
// readable on what it is drawn over.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rendertest {

// Relative luminance of a 5-5-5 colour.
inline double Luminance(uint16_t p)
{
    const auto channel = [](int c) {
        const double v = c / 31.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((p >> 10) & 31) + 0.7152 * channel((p >> 5) & 31) + 0.0722 * channel(p & 31);
}

inline double Contrast(uint16_t a, uint16_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace rendertest
